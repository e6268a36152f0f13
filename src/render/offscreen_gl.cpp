// The EGL offscreen context; see offscreen_gl.h. The browser has its canvas and no
// such context: there Open says so and returns false.
#include "render/offscreen_gl.h"

#ifndef __EMSCRIPTEN__

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

#include "engine/log.h"

namespace render {
namespace {

// Reading the error also resets it to EGL_SUCCESS, so call this straight after the failing call,
// before any other EGL call. An uninitialised display, for example, gives "eglInitialize failed
// (EGL error 0x3001)".
std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// Looks for name as a whole word in a space-separated extension list. A null list counts as empty:
// eglQueryString gives null for EGL_NO_DISPLAY where client extensions are unsupported.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    // A hit counts only between spaces or the ends of the list, so a longer name that merely
    // contains this one does not match. The p == list test comes first because p[-1] would read
    // before the string there.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

} // namespace

OffscreenGl::~OffscreenGl() {
    Close();
}

bool OffscreenGl::Open(int width, int height, std::string& why, Kind only) {
    return Open(width, height, why, only, OffscreenTarget::RequestedSamples());
}

// Tries the surfaceless way, then the pbuffer, with a Close before each so that neither starts on
// the other's leftovers. The helpers return on failure without cleaning up and rely on these Close
// calls.
bool OffscreenGl::Open(int width, int height, std::string& why, Kind only, int samples) {
    Close();
    m_Samples = samples;
    // Checked after Close, so a refused size still ends the context that was open before.
    if (width <= 0 || height <= 0) {
        why = "the offscreen size must be positive";
        return false;
    }
    m_Width = width, m_Height = height;
    std::string surfacelessWhy, pbufferWhy;
    if (only != Kind::Pbuffer && OpenSurfaceless(surfacelessWhy)) return true;
    Close();
    // Close has just zeroed the size, and OpenPbuffer reads it from the members. m_Samples
    // survives Close and needs no second assignment.
    m_Width = width, m_Height = height;
    if (only != Kind::Surfaceless && OpenPbuffer(pbufferWhy)) return true;
    Close();
    why = "no offscreen GLES 3 context: ";
    if (only != Kind::Pbuffer) why += "surfaceless: " + surfacelessWhy;
    // Only Kind::None tried both ways, so only then are there two reasons to separate.
    if (only == Kind::None) why += "; ";
    if (only != Kind::Surfaceless) why += "pbuffer: " + pbufferWhy;
    return false;
}

bool OffscreenGl::OpenSurfaceless(std::string& why) {
    if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
        why = "EGL_MESA_platform_surfaceless is not offered";
        return false;
    }
    EGLDisplay dpy = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) {
        why = EglError("eglGetPlatformDisplay");
        return false;
    }
    if (!eglInitialize(dpy, nullptr, nullptr)) {
        why = EglError("eglInitialize");
        return false;
    }
    // Stored only once initialised, and before the next check can fail, so Close terminates this
    // display on every later failure.
    m_Display = dpy;
    // Drawing with no surface at all needs this; the FBO is the only target.
    if (!HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        why = "EGL_KHR_surfaceless_context is not offered";
        return false;
    }
    // A surface type of 0 matches every config: there are no windows here to ask for.
    const EGLint attribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(dpy, attribs, &config, 1, &count) || count < 1) {
        why = "no GLES 3 config on the surfaceless display";
        return false;
    }
    if (!MakeContext(config, why)) return false;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_Context))) {
        why = EglError("eglMakeCurrent");
        return false;
    }
    // The target makes GL objects, so the context has to be current by now. If Create fails,
    // Open's Close deletes the target and then the context.
    m_Target = std::make_unique<OffscreenTarget>();
    if (!m_Target->Create(m_Width, m_Height, why, m_Samples)) return false;
    // Set last: open() reads m_Kind and so stays false until every step has succeeded.
    m_Kind = Kind::Surfaceless;
    Bind();
    return true;
}

bool OffscreenGl::OpenPbuffer(std::string& why) {
    EGLDisplay dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (dpy == EGL_NO_DISPLAY) {
        why = EglError("eglGetDisplay");
        return false;
    }
    if (!eglInitialize(dpy, nullptr, nullptr)) {
        why = EglError("eglInitialize");
        return false;
    }
    m_Display = dpy;
    // Depth for the table's meshes; 8-bit colour so the read-back is what a window shows;
    // multisampled for clean edges where the display offers it, else plain (said once).
    EGLint attribs[] = {EGL_SURFACE_TYPE,
                        EGL_PBUFFER_BIT,
                        EGL_RENDERABLE_TYPE,
                        EGL_OPENGL_ES3_BIT,
                        EGL_RED_SIZE,
                        8,
                        EGL_GREEN_SIZE,
                        8,
                        EGL_BLUE_SIZE,
                        8,
                        EGL_ALPHA_SIZE,
                        8,
                        EGL_DEPTH_SIZE,
                        24,
                        EGL_SAMPLE_BUFFERS,
                        1,
                        EGL_SAMPLES,
                        OffscreenTarget::kDefaultSamples,
                        EGL_NONE};
    const int samples = m_Samples;
    // Index 17 is the value after EGL_SAMPLES, and index 14 below is EGL_SAMPLE_BUFFERS. Both are
    // counted by hand, so adding or moving a pair in the list means changing them too.
    attribs[17] = samples;
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A count of 0 skips the multisampled query and goes straight to the plain list.
    if (samples == 0 || !eglChooseConfig(dpy, attribs, &config, 1, &count) || count < 1) {
        // The sample pair is last before EGL_NONE: end the list there.
        attribs[14] = EGL_NONE;
        // The check after this block goes by count alone, so nothing from the first query may
        // remain in it.
        count = 0;
        if (eglChooseConfig(dpy, attribs, &config, 1, &count) && count >= 1) {
            static bool s_Told = false;
            if (!s_Told && samples > 0)
                engine::Debug::LogWarning("the offscreen pbuffer is drawn without multisampling: the display "
                                          "offers no multisampled GLES 3 config; edges will be jagged");
            s_Told = true;
        }
    }
    if (count < 1) {
        why = "no GLES 3 pbuffer config on the default display";
        return false;
    }
    const EGLint size[] = {EGL_WIDTH, m_Width, EGL_HEIGHT, m_Height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(dpy, config, size);
    if (surface == EGL_NO_SURFACE) {
        why = EglError("eglCreatePbufferSurface");
        return false;
    }
    // Kept before MakeContext can fail, so that Close destroys the surface too.
    m_Surface = surface;
    if (!MakeContext(config, why)) return false;
    if (!eglMakeCurrent(dpy, surface, surface, static_cast<EGLContext>(m_Context))) {
        why = EglError("eglMakeCurrent");
        return false;
    }
    m_Kind = Kind::Pbuffer;
    Bind();
    return true;
}

bool OffscreenGl::MakeContext(void* config, std::string& why) {
    // eglCreateContext makes a context for the thread's currently bound API, so this has to come
    // first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        why = EglError("eglBindAPI");
        return false;
    }
    const EGLint attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    EGLContext ctx = eglCreateContext(static_cast<EGLDisplay>(m_Display), static_cast<EGLConfig>(config),
                                      EGL_NO_CONTEXT, attribs);
    if (ctx == EGL_NO_CONTEXT) {
        why = EglError("eglCreateContext");
        return false;
    }
    m_Context = ctx;
    return true;
}

// Works on a half-opened object as well: each handle is tested before it is destroyed and cleared
// afterwards, so a second call does nothing.
void OffscreenGl::Close() {
    // The FBO's names belong to the context: delete them while it is still current.
    m_Target.reset();
    if (m_Display) {
        EGLDisplay dpy = static_cast<EGLDisplay>(m_Display);
        // EGL puts off destroying a context or surface while it is current, so both are released
        // first.
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Context) eglDestroyContext(dpy, static_cast<EGLContext>(m_Context));
        if (m_Surface) eglDestroySurface(dpy, static_cast<EGLSurface>(m_Surface));
        eglTerminate(dpy);
    }
    m_Display = m_Context = m_Surface = nullptr;
    m_Kind = Kind::None;
    m_Width = m_Height = 0;
}

void OffscreenGl::Bind() const {
    // Only the surfaceless way has a target; a pbuffer is drawn through the context's default
    // framebuffer.
    if (m_Target)
        m_Target->Bind();
    else
        OffscreenTarget::BindDefault();
    glViewport(0, 0, m_Width, m_Height);
}

} // namespace render

#else // __EMSCRIPTEN__

namespace render {

OffscreenGl::~OffscreenGl() = default;

bool OffscreenGl::Open(int width, int height, std::string& why, Kind only) {
    return Open(width, height, why, only, 0);
}

// Creates nothing and leaves m_Kind at None, so open() stays false and Close and Bind have nothing
// to do.
bool OffscreenGl::Open(int, int, std::string& why, Kind, int) {
    why = "no offscreen GLES 3 context in the browser";
    return false;
}

void OffscreenGl::Close() {}
void OffscreenGl::Bind() const {}
// This and the two below only satisfy the header's declarations; neither Open in this branch calls
// them.
bool OffscreenGl::OpenSurfaceless(std::string&) {
    return false;
}
bool OffscreenGl::OpenPbuffer(std::string&) {
    return false;
}
bool OffscreenGl::MakeContext(void*, std::string&) {
    return false;
}

} // namespace render

#endif
