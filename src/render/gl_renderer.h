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
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/scene.h"
#include "render/meshes.h"
#include "render/text_atlas.h"

namespace engine {
class Graphic;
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

    const TextAtlas& atlas() const { return m_Atlas; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct UiVertex {
        float x, y, u, v, r, g, b, a, textured;
    };

    GpuMesh Upload(const MeshData& data);
    void DrawScene(const engine::Scene& scene);
    void DrawUi(const engine::Scene& scene, int width, int height);
    void AddGraphic(const engine::Graphic& g);
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 const float rgba[4], bool textured);

    bool m_Ready = false;
    bool m_MeasureInstalled = false;
    unsigned m_MeshProgram = 0;
    unsigned m_UiProgram = 0;
    unsigned m_UiVao = 0, m_UiVbo = 0;
    unsigned m_AtlasTexture = 0;
    std::map<MeshKind, GpuMesh> m_Meshes;
    std::map<std::string, int> m_UniformCache;
    std::set<std::string> m_Warned;
    TextAtlas m_Atlas;
    std::vector<UiVertex> m_UiVertices;
};

} // namespace render
