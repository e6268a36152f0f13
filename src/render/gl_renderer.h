// Draws a scene's engine state with GLES 3: every visible MeshRenderer's mesh at its
// object's world matrix through the main camera, then every root canvas's images and
// texts in hierarchy order. Reads engine state only; the meshes' names are agreed
// with the scene builder (see meshes.h).
//
//   render::GlRenderer renderer;                     // with a GLES 3.0 context current
//   std::string why;
//   if (!renderer.Init(why)) { report why; }
//   renderer.InstallTextMeasure();                   // engine::Text sizes from the real font
//   ...each frame, from the scene's Render phase:
//   renderer.Render(scene, framebufferWidth, framebufferHeight);
//
// It draws into whatever framebuffer is bound. Unknown mesh names are skipped with one
// log line each. Materials: "ghost" draws see-through, "matte" without highlights;
// anything else is the mesh's own surface.
//
// The UI: images by their sprite (ui_sprites.h: procedural shapes and colours), texts
// laid out by their wrap and bestFit, each clipped to the RectMask2Ds above it with a
// scissor rect (a turned mask clips in the fragment shader instead); a transform's
// rotation turns an object's subtree about its pivot (rect_transform.h); the animator poses "scale", "alpha",
// "offsetX/Y" and "tintR/G/B" (widget_data.h) apply to an object's subtree (tint to its own graphics).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "render/meshes.h"
#include "render/text_atlas.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Graphic;
class MeshRenderer;
class Text;
class Image;
class RectTransform;
} // namespace engine

namespace render {

class GlRenderer {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer();

    // Compiles the shaders, uploads the meshes and bakes the font. False with the
    // reason when any of it fails (the renderer then draws nothing).
    bool Init(std::string& why, const std::string& fontPath = kDefaultFont);
    bool ready() const { return m_Ready; }

    // Makes engine::Text::preferredSize measure with the baked font. The renderer must
    // outlive the texts' use of it; ~GlRenderer puts the estimate back.
    void InstallTextMeasure();

    void Render(const engine::Scene& scene, int width, int height);
    // Render in its two halves: the draw lists from the scene's state, with no GL call
    // (benchmarks time it alone), then the lists drawn into the bound framebuffer.
    void BuildDrawLists(const engine::Scene& scene);
    void Submit(const engine::Scene& scene, int width, int height);

    const TextAtlas& atlas() const { return m_Atlas; }

    // A lost context (a phone's browser drops it when the page goes to the background)
    // takes every GL object with it. Forget the handles without deleting them and draw
    // nothing; once the context is back, Recreate builds the shaders, meshes and atlas
    // texture again from the font baked by Init (no file is read). False with the
    // reason, as Init. Defined in gl_renderer_context.cpp.
    void ForgetGpuResources();
    bool RecreateGpuResources(std::string& why);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct UiVertex {
        float x, y, u, v, r, g, b, a, mode;
        float lx, ly, hx, hy; // shapes: offset from the centre and half size, pixels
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
    static constexpr int kMaxTurnedClips = 2;
    // A run of vertices drawn with one scissor state and one set of turned clips.
    struct UiBatch {
        std::size_t first = 0, count = 0;
        bool clipped = false;
        int x = 0, y = 0, w = 0, h = 0;
        int turnedClips = 0;
        TurnedClip turned[kMaxTurnedClips];
    };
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

    // One mesh renderer's draw this frame.
    struct MeshItem {
        const engine::MeshRenderer* renderer;
        MeshKind kind;
        engine::Matrix4x4 model;
        float alpha;
        float distance;
    };

    GpuMesh Upload(const MeshData& data);
    void BuildMeshList(const engine::Scene& scene);
    void SubmitMeshes(const engine::Camera& camera);
    void BuildUiList(const engine::Scene& scene);
    void WalkUi(const engine::GameObject& o);
    void SubmitUi(int width, int height);
    Placement Place(const engine::GameObject& o, const engine::RectTransform& rt) const;
    Placement PlaceTurned(const engine::GameObject& o, const engine::RectTransform& rt) const;
    void AddGraphic(const engine::Graphic& g);
    void AddGraphicVertices(const engine::Graphic& g, const Placement& place, float rgba[4]);
    // The text's layout at this size and fit, from the cache when nothing changed.
    const TextBlock& LaidOut(const engine::Text& text, float em, const TextFit& fit);
    void UseClip(const Placement& p);
    void AddFilled(const engine::Image& image, float x0, float y0, float x1, float y1, const float rgba[4]);
    void AddDim(const engine::GameObject& o, float x0, float y0, float x1, float y1, const float rgba[4]);
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 const float rgba[4], bool textured);
    // A quad of a procedural shape; the local frame turns so that +y is (dirX, dirY).
    void AddShape(float x0, float y0, float x1, float y1, const float rgba[4], int mode, float dirX = 0,
                  float dirY = 1);

    bool m_Ready = false;
    bool m_MeasureInstalled = false;
    mutable bool m_WarnedTurnedMasks = false;
    unsigned m_MeshProgram = 0;
    unsigned m_UiProgram = 0;
    unsigned m_UiVao = 0, m_UiVbo = 0;
    unsigned m_AtlasTexture = 0;
    std::map<MeshKind, GpuMesh> m_Meshes;
    std::map<std::string, int> m_UniformCache;
    std::set<std::string> m_Warned;
    TextAtlas m_Atlas;
    // The draw lists, kept between frames so that they reuse their storage.
    std::vector<MeshItem> m_Opaque, m_Transparent;
    std::vector<float> m_Balls; // contact shadows: x, y, z, radius per ball
    std::vector<UiVertex> m_UiVertices;
    std::vector<UiBatch> m_UiBatches;
    std::vector<engine::MeshRenderer*> m_MeshRenderers;
    std::vector<engine::Canvas*> m_Canvases, m_RootCanvases;
    std::vector<const std::string*> m_LastFloats, m_LastVectors;
    struct CachedLayout {
        bool valid = false;
        std::string text;
        float em = 0.0f, lineSpacing = 0.0f;
        TextFit fit;
        TextBlock block;
        std::uint64_t frame = 0; // the last UI frame that drew it
    };
    std::unordered_map<const engine::Text*, CachedLayout> m_Layouts;
    std::uint64_t m_UiFrame = 0;
    std::size_t m_LayoutsUsed = 0; // entries drawn this UI frame
};

} // namespace render
