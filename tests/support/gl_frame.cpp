// The GL frame: the window's context, the renderer, the target and one read-back.
#include "support/gl_frame.h"

namespace larktest {

bool GlFrame::OpenWindow(std::string& why) {
    platform::WindowConfig config;
    config.visible = false;
    config.width = 320, config.height = 180;
    return window.Open(config, why);
}

bool GlFrame::Start(GlFrameSize size, std::string& why) {
    m_Size = size;
    // Short-circuits: a renderer that fails to start leaves the target uncreated, and the text
    // measure is installed only once both have succeeded.
    if (!renderer.Init(why) || !target.Create(size.width, size.height, why)) return false;
    if (size.measureText) renderer.InstallTextMeasure();
    return true;
}

render::Image GlFrame::Draw(const engine::Scene& scene) {
    target.Bind();
    renderer.Render(scene, m_Size.width, m_Size.height);
    render::Image image = render::ReadPixels(m_Size.width, m_Size.height);
    // Unbound after the read-back, since ReadPixels is given only a size and so reads whatever
    // target is bound.
    render::OffscreenTarget::BindDefault();
    return image;
}

} // namespace larktest
