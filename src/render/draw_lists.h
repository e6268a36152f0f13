// The draw lists of one frame, built from a scene's engine state with no GL call, so
// they can be built and checked without a context (the GL renderer only submits them):
// the 3D items opaque first then see-through far to near, the balls for the cloth's
// contact shadows, and the UI as triangles in framebuffer pixels (bottom-left origin)
// in batches that share one clip.
//
//   render::TextAtlas atlas;  atlas.Load(fontPath, why);
//   render::DrawLists lists;
//   lists.Build(scene, atlas);                // each frame; storage is reused
//   for (const render::MeshItem& m : lists.opaque()) ... SurfaceFor(m) ...
//
// The UI: images by their sprite (ui_sprites.h), texts laid out by their wrap and
// bestFit (the last layout of each text is kept while nothing it depends on changes),
// each clipped to the RectMask2Ds above it with a scissor rect (a turned mask clips in
// the fragment shader instead); a transform's rotation turns an object's subtree about
// its pivot (rect_transform.h); the animator poses "scale", "alpha", "offsetX/Y" and
// "tintR/G/B" (widget_data.h) apply to an object's subtree (tint to its own graphics).
// The cue's "cueForward" pose moves it along its forward.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "render/meshes.h"
#include "render/shader_ids.h"
#include "render/text_atlas.h"
#include "render/ui_sprites.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Graphic;
class Image;
class MeshRenderer;
class Text;
} // namespace engine

namespace render {

// One mesh renderer's draw this frame.
struct MeshItem {
    const engine::MeshRenderer* renderer;
    MeshKind kind;
    engine::Matrix4x4 model;
    float alpha;
    float distance; // from the camera, for the see-through ones' order
};

// The mesh shader's surface for an item (shader_ids.list).
MeshSurface SurfaceFor(const MeshItem& item);

struct UiVertex {
    float x, y, u, v, r, g, b, a, mode; // mode: a UiShape
    float lx, ly, hx, hy;               // shapes: offset from the centre and half size, pixels
};

// A turned mask: screen pixels to the mask's own frame, where it covers [0, w) x [0, h).
struct TurnedClip {
    engine::ScreenAffine toLocal;
    float w = 0.0f, h = 0.0f;
    bool operator==(const TurnedClip& o) const {
        const engine::ScreenAffine& a = toLocal;
        const engine::ScreenAffine& b = o.toLocal;
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty &&
               w == o.w && h == o.h;
    }
};

// How many turned masks one graphic can be clipped by (uClip* in ui.frag.glsl).
inline constexpr int kMaxTurnedClips = 2;

// A run of vertices drawn with one scissor state and one set of turned clips; it ends
// where the next batch begins (the last one at the end of the vertices).
struct UiBatch {
    std::size_t first = 0, count = 0;
    bool clipped = false;
    int x = 0, y = 0, w = 0, h = 0;
    int turnedClips = 0;
    TurnedClip turned[kMaxTurnedClips];
};

class DrawLists {
public:
    // At most this many balls cast contact shadows (uBalls' length in mesh.frag.glsl).
    static constexpr int kMaxShadowBalls = 24;

    // The lists for the scene as it stands; the atlas lays out the texts and must
    // outlive the next Build.
    void Build(const engine::Scene& scene, const TextAtlas& atlas);
    // The same lists with every UI placement found the plain way, walking up from each
    // graphic through its parents as the rules above read. Build carries the parents'
    // placements down the tree instead (draw_lists_place_top_down.cpp) and must give
    // these lists bit for bit; this one is the reference its tests compare against.
    void BuildPlain(const engine::Scene& scene, const TextAtlas& atlas);

    const std::vector<MeshItem>& opaque() const { return m_Opaque; }
    const std::vector<MeshItem>& transparent() const { return m_Transparent; }
    const std::vector<float>& balls() const { return m_Balls; } // x, y, z, radius per ball
    const std::vector<UiVertex>& uiVertices() const { return m_UiVertices; }
    const std::vector<UiBatch>& uiBatches() const { return m_UiBatches; }
    // Texts whose layout is kept (drawn lately).
    std::size_t cachedLayouts() const { return m_Layouts.size(); }

private:
    // Where and how an object's graphics are drawn this frame: its rect with the
    // transforms' scale applied, the poses' alpha and the clip of its masks. Under a
    // turned object the rect is the unscaled posed rect and `toScreen` carries the
    // turns and scales to the screen.
    struct Placement {
        float x0, y0, x1, y1;
        float scaleY;
        float alpha;
        bool clipped;
        float cx0, cy0, cx1, cy1;
        bool turned;
        engine::ScreenAffine toScreen;
        int turnedClips;
        TurnedClip turnedClip[kMaxTurnedClips];
    };

    // What the top-down walk knows of an object once it has entered it: what Place,
    // posedScreenRect, canvasScale, drawnAlpha and the turn test would find by walking
    // up from it. The stacks below hold the parents' entries; an object's counts say how
    // many of each are its own and its parents' (innermost last).
    struct UiNode {
        const engine::GameObject* object = nullptr;
        const engine::RectTransform* rt = nullptr; // null: no rect
        engine::Rect canvasRect;                   // rt->canvasRect()
        engine::Rect posed;                        // rt->posedScreenRect()
        engine::Rect fullCanvas;                   // the whole canvas, when rootCanvas
        bool rootCanvas = false;                   // carries a root canvas
        bool canvasOnOrAbove = false;
        const engine::Canvas* outerCanvas = nullptr; // the outermost canvas on or above
        float canvasScale = 1.0f;                    // its scale factor, 1 without
        bool turned = false;                         // it or a parent with a rect is turned
        std::size_t offsets = 0, scales = 0, alphas = 0, masks = 0, groups = 0;
    };
    struct PosedOffset {
        float x, y;
        bool hasX, hasY;
    };
    // A scaled object's scale about its pivot (screen pixels).
    struct PivotScale {
        float px, py, sx, sy;
    };
    struct GroupAlpha {
        float alpha;
        bool ignoreParentGroups;
        const engine::GameObject* object;
    };

    void BuildMeshList(const engine::Scene& scene, const engine::Camera& cam);
    void BuildUiList(const engine::Scene& scene, bool plain);
    void WalkUi(const engine::GameObject& o);
    Placement Place(const engine::GameObject& o, const engine::RectTransform& rt) const;
    Placement PlaceTurned(const engine::GameObject& o, const engine::RectTransform& rt) const;
    // The top-down twins (draw_lists_place_top_down.cpp).
    void WalkUiTopDown(const engine::Canvas& root);
    void WalkUiTopDown(const UiNode& node);
    UiNode Enter(const engine::GameObject& o, const UiNode* parent);
    void Leave(const UiNode& parent);
    engine::Rect ScaledTopDown(const engine::Rect& posed, std::size_t scales, float* scaleY) const;
    Placement PlaceTopDown(const UiNode& node) const;
    float CombinedGroupAlpha(const UiNode& node) const;
    // node: the graphic's object as the top-down walk entered it; null on the plain walk.
    void AddGraphic(const engine::Graphic& g, const UiNode* node);
    void AddGraphicVertices(const engine::Graphic& g, const Placement& place, float rgba[4],
                            const UiNode* node);
    // The image's sprite, parsed again only when its name changed.
    const UiSprite& SpriteOf(const engine::Image& image);
    // The text's layout at this size and fit, from the cache when nothing changed.
    const TextBlock& LaidOut(const engine::Text& text, float em, const TextFit& fit);
    void UseClip(const Placement& p);
    void AddFilled(const engine::Image& image, float x0, float y0, float x1, float y1, const float rgba[4]);
    void AddDim(const engine::GameObject& o, float x0, float y0, float x1, float y1, const float rgba[4],
                const UiNode* node);
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 const float rgba[4], bool textured);
    // A quad of a procedural shape; the local frame turns so that +y is (dirX, dirY).
    void AddShape(float x0, float y0, float x1, float y1, const float rgba[4], int mode, float dirX = 0,
                  float dirY = 1);

    const TextAtlas* m_Atlas = nullptr;
    mutable bool m_WarnedTurnedMasks = false;
    std::set<std::string> m_Warned; // mesh names without a mesh, warned once each
    // Kept between frames so that they reuse their storage.
    std::vector<MeshItem> m_Opaque, m_Transparent;
    std::vector<float> m_Balls;
    std::vector<UiVertex> m_UiVertices;
    std::vector<UiBatch> m_UiBatches;
    std::vector<engine::MeshRenderer*> m_MeshRenderers;
    std::vector<engine::Canvas*> m_Canvases, m_RootCanvases;
    std::vector<const engine::GameObject*> m_Above; // a root canvas's parents, for the walk
    std::vector<PosedOffset> m_OffsetStack;
    std::vector<PivotScale> m_ScaleStack;
    std::vector<float> m_AlphaStack;
    std::vector<engine::Rect> m_MaskStack;
    std::vector<GroupAlpha> m_GroupStack;
    struct CachedLayout {
        bool valid = false;
        std::string text;
        float em = 0.0f, lineSpacing = 0.0f;
        TextFit fit;
        TextBlock block;
        std::uint64_t frame = 0; // the last UI frame that drew it
    };
    std::unordered_map<const engine::Text*, CachedLayout> m_Layouts;
    struct CachedSprite {
        bool valid = false;
        std::string name;
        UiSprite sprite;
        std::uint64_t frame = 0; // the last UI frame that drew it
    };
    std::unordered_map<const engine::Image*, CachedSprite> m_Sprites;
    std::size_t m_SpritesUsed = 0; // entries drawn this UI frame
    std::uint64_t m_UiFrame = 0;
    std::size_t m_LayoutsUsed = 0; // entries drawn this UI frame
};

} // namespace render
