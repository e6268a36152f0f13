// A GLES 3.0 context with no window and no display, through EGL: for screenshots of a
// headless run, for tests and for benchmarks on a machine without X.
//
//   render::OffscreenGl gl;
//   std::string why;
//   if (!gl.Open(1280, 720, why)) { report why; }   // the context is now current
//   gl.Bind();                                       // before each frame's drawing
//   renderer.Render(scene, gl.width(), gl.height());
//   render::Image shot = render::ReadPixels(gl.width(), gl.height());
//
// It tries Mesa's surfaceless platform first, drawing into a framebuffer object of the
// requested size, then the default display with a pbuffer surface of that size. Open
// returns false with both reasons when neither gives a context. Both are multisampled
// where the context allows (see OffscreenTarget in capture.h).
#pragma once

#include <memory>
#include <string>

#include "render/capture.h"

namespace render {

class OffscreenGl {
public:
    enum class Kind { None, Surfaceless, Pbuffer };

    OffscreenGl() = default;
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;
    ~OffscreenGl();

    // `only` limits the attempt to one way (tests use it to try each); None tries both.
    bool Open(int width, int height, std::string& why, Kind only = Kind::None);
    // The same with a multisample count of its own instead of OffscreenTarget's
    // RequestedSamples (0: plain; benchmarks time both).
    bool Open(int width, int height, std::string& why, Kind only, int samples);
    void Close();
    // Makes the render target the bound framebuffer: the FBO, or the pbuffer's own.
    void Bind() const;

    bool open() const { return m_Kind != Kind::None; }
    Kind kind() const { return m_Kind; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }

private:
    bool OpenSurfaceless(std::string& why);
    bool OpenPbuffer(std::string& why);
    bool MakeContext(void* config, std::string& why);

    Kind m_Kind = Kind::None;
    int m_Width = 0, m_Height = 0;
    int m_Samples = 0;         // asked for
    void* m_Display = nullptr; // EGLDisplay, EGLContext, EGLSurface: kept out of this header
    void* m_Context = nullptr;
    void* m_Surface = nullptr;
    std::unique_ptr<OffscreenTarget> m_Target; // surfaceless only; goes before the context
};

} // namespace render
