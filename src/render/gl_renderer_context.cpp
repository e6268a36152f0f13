// The renderer across a lost GL context; see GlRenderer::ForgetGpuResources in
// gl_renderer.h. The browser build calls these from its webglcontextlost and
// webglcontextrestored handlers.
#include "render/gl_renderer.h"

namespace render {

void GlRenderer::ForgetGpuResources() {
    // Deleting would be pointless (the objects died with the context) and, on a context
    // that comes back, could delete the new objects that reuse the same names.
    m_Ready = false;
    m_Meshes.clear();
    // The programs and their uniform locations died with the old context.
    m_MeshPrograms = {};
    m_UiProgram = 0;
    m_UiVao = m_UiVbo = 0;
    m_AtlasTexture = 0;
    m_ResolveFbo = m_ResolveColour = 0;
    m_ResolveWidth = m_ResolveHeight = 0;
}

bool GlRenderer::RecreateGpuResources(std::string& why) {
    if (!m_Atlas.loaded()) {
        why = "the renderer was never set up: call Init before RecreateGpuResources";
        return false;
    }
    ForgetGpuResources(); // also when called without a loss first: nothing stale is kept
    return Init(why);
}

} // namespace render
