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
// log line each. Materials: "ghost" draws see-through, "matte" without highlights,
// "lamp" glows on its underside (the lamp over the table);
// anything else is the mesh's own surface.
//
// What is drawn and in which order is the draw lists' job (draw_lists.h, no GL); this
// class compiles the shaders, uploads the meshes and the font atlas, and submits the lists.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "render/draw_lists.h"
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
    // A multisampled framebuffer object (OffscreenTarget) gets the table's meshes; they
    // are then resolved into the renderer's own plain twin, where the UI is drawn
    // single-sampled so text keeps its crisp stems. The multisampled one stays bound
    // for drawing and the twin for reading: ReadPixels reads the finished frame.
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
    GpuMesh Upload(const MeshData& data);
    void SubmitMeshes(const engine::Camera& camera);
    void SubmitUi(int width, int height);
    // The plain twin of a multisampled target at this size; false if it cannot be made.
    bool ResolveTarget(int width, int height);
    void ReleaseResolveTarget();

    // One program a surface (see mesh.frag.glsl), with its uniforms' locations.
    struct MeshProgram {
        unsigned id = 0;
        std::map<std::string, int> uniforms;
    };
    // Links every surface's program; false with the surface named in `why`.
    bool LinkMeshPrograms(std::string& why);
    void DeleteMeshPrograms();

    bool m_Ready = false;
    bool m_MeasureInstalled = false;
    std::array<MeshProgram, kMeshSurfaceCount> m_MeshPrograms;
    unsigned m_UiProgram = 0;
    unsigned m_UiVao = 0, m_UiVbo = 0;
    unsigned m_AtlasTexture = 0;
    unsigned m_ResolveFbo = 0, m_ResolveColour = 0;
    int m_ResolveWidth = 0, m_ResolveHeight = 0;
    std::map<MeshKind, GpuMesh> m_Meshes;
    TextAtlas m_Atlas;
    DrawLists m_Lists; // built with no GL call, then submitted
    // The names a renderer's property block set, reset to 0 after its draw so the next
    // draw with that program starts clean; members so a frame allocates nothing.
    std::vector<const std::string*> m_SetFloats, m_SetVectors;
};

} // namespace render
