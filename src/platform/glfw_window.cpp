// GLFW window, context and mouse input; see glfw_window.h.
#include "platform/glfw_window.h"

#include <GLFW/glfw3.h>

#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/touch.h"
#include "engine/ui/event_system.h"

namespace platform {

namespace {
// GLFW is initialised once per process and terminated with the last window.
int g_OpenWindows = 0;

GlfwWindow* Owner(GLFWwindow* w) {
    return static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
}

// LARK_WINDOW_SAMPLES or 4; a value that is no count is named, not silently taken.
int WindowSamples() {
    const char* text = std::getenv("LARK_WINDOW_SAMPLES");
    if (!text || !*text) return kDefaultWindowSamples;
    if (std::optional<int> samples = ParseWindowSamples(text)) return *samples;
    engine::Debug::LogWarning(std::string("LARK_WINDOW_SAMPLES is '") + text +
                              "': give a whole number from 0 to 16 (using 4)");
    return kDefaultWindowSamples;
}
} // namespace

std::optional<int> ParseWindowSamples(std::string_view text) {
    int samples = 0;
    auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), samples);
    if (text.empty() || error != std::errc() || at != text.data() + text.size()) return std::nullopt;
    if (samples < 0 || samples > 16) return std::nullopt;
    return samples;
}

GlfwWindow::~GlfwWindow() {
    Detach();
    if (m_Window) {
        glfwDestroyWindow(m_Window);
        m_Window = nullptr;
        if (--g_OpenWindows == 0) glfwTerminate();
    }
}

bool GlfwWindow::Open(const WindowConfig& config, std::string& why) {
    if (m_Window) {
        why = "the window is already open";
        return false;
    }
    if (g_OpenWindows == 0 && !glfwInit()) {
        why = "GLFW could not start (no display?)";
        return false;
    }
    glfwDefaultWindowHints();
    // ES 3.0, the same API the browser's WebGL2 offers, so one renderer serves both.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, config.visible ? GLFW_TRUE : GLFW_FALSE);
#ifndef __EMSCRIPTEN__
    // The browser's GLFW (3.2's API) has no such hint; the page is never opened through it.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_SAMPLES, WindowSamples());
    m_Window = glfwCreateWindow(config.width, config.height, config.title.c_str(), nullptr, nullptr);
    if (!m_Window) {
        // Some drivers refuse multisampling; the table still looks right without it.
        glfwWindowHint(GLFW_SAMPLES, 0);
        m_Window = glfwCreateWindow(config.width, config.height, config.title.c_str(), nullptr, nullptr);
    }
    if (!m_Window) {
        if (g_OpenWindows == 0) glfwTerminate();
        why = "no OpenGL ES 3.0 window could be created";
        return false;
    }
    ++g_OpenWindows;
    glfwMakeContextCurrent(m_Window);
    glfwSwapInterval(1);
    glfwSetWindowUserPointer(m_Window, this);
    glfwSetMouseButtonCallback(m_Window, &GlfwWindow::OnMouseButton);
    glfwSetCursorPosCallback(m_Window, &GlfwWindow::OnCursorPos);
    glfwSetCursorEnterCallback(m_Window, &GlfwWindow::OnCursorEnter);
    glfwSetWindowIconifyCallback(m_Window, &GlfwWindow::OnIconify);
    glfwSetWindowFocusCallback(m_Window, &GlfwWindow::OnFocus);
    glfwSetKeyCallback(m_Window, &GlfwWindow::OnKey);
    glfwSetFramebufferSizeCallback(m_Window, &GlfwWindow::OnFramebufferSize);
    glfwGetFramebufferSize(m_Window, &m_FramebufferWidth, &m_FramebufferHeight);
    return true;
}

void GlfwWindow::Attach(engine::Scene& scene, PointerFeed& pointers) {
    Detach();
    m_Scene = &scene;
    m_Pointers = &pointers;
}

void GlfwWindow::Detach() {
    // A press still held would stay down in the feed after the window lets go of it.
    if (m_Pointers && m_Pressed) m_Pointers->UpAll();
    m_Scene = nullptr;
    m_Pointers = nullptr;
    m_Pressed = false;
}

void GlfwWindow::PollEvents() {
    if (m_Window) glfwPollEvents();
}

void GlfwWindow::SwapBuffers() {
    if (m_Window) glfwSwapBuffers(m_Window);
}

bool GlfwWindow::closeRequested() const {
    return !m_Window || glfwWindowShouldClose(m_Window);
}

void GlfwWindow::RequestClose() {
    if (m_Window) glfwSetWindowShouldClose(m_Window, GLFW_TRUE);
}

engine::Vector2 GlfwWindow::ToScreen(double x, double y) const {
    // Cursor positions are screen coordinates from the top-left; the engine wants
    // framebuffer pixels from the bottom-left.
    int w = 0, h = 0;
    glfwGetWindowSize(m_Window, &w, &h);
    const float sx = w > 0 ? static_cast<float>(m_FramebufferWidth) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(m_FramebufferHeight) / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(m_FramebufferHeight) - static_cast<float>(y) * sy};
}

void GlfwWindow::OnMouseButton(GLFWwindow* w, int button, int action, int) {
    GlfwWindow* self = Owner(w);
    if (!self || !self->m_Pointers || button != GLFW_MOUSE_BUTTON_LEFT) return;
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    const engine::Vector2 p = self->ToScreen(x, y);
    if (action == GLFW_PRESS && !self->m_Pressed) {
        self->m_Pressed = true;
        self->m_Pointers->Down(0, p);
    } else if (action == GLFW_RELEASE && self->m_Pressed) {
        self->m_Pressed = false;
        self->m_Pointers->Up(0, p);
    }
}

void GlfwWindow::OnCursorPos(GLFWwindow* w, double x, double y) {
    GlfwWindow* self = Owner(w);
    if (!self || !self->m_Pointers) return;
    const engine::Vector2 p = self->ToScreen(x, y);
    if (self->m_Pressed)
        self->m_Pointers->Move(0, p);
    else
        self->m_Pointers->Hover(p);
}

void GlfwWindow::OnCursorEnter(GLFWwindow* w, int entered) {
    GlfwWindow* self = Owner(w);
    // While the button is held the cursor is still tracked outside the window; the
    // release ends the press there.
    if (self && self->m_Pointers && !entered && !self->m_Pressed) self->m_Pointers->Leave();
}

void GlfwWindow::OnFocus(GLFWwindow* w, int focused) {
    GlfwWindow* self = Owner(w);
    // A release the window never sees (focus taken mid-drag) would leave finger 0 down.
    if (self && self->m_Pointers && !focused && self->m_Pressed) {
        self->m_Pressed = false;
        self->m_Pointers->UpAll();
    }
}

void GlfwWindow::OnIconify(GLFWwindow* w, int iconified) {
    GlfwWindow* self = Owner(w);
    if (self && self->m_Scene && self->m_Scene->started()) self->m_Scene->NotifyPause(iconified == GLFW_TRUE);
}

bool GlfwWindow::shiftHeld() const {
    return m_Window && (glfwGetKey(m_Window, GLFW_KEY_LEFT_SHIFT) == GLFW_PRESS ||
                        glfwGetKey(m_Window, GLFW_KEY_RIGHT_SHIFT) == GLFW_PRESS);
}

void GlfwWindow::OnKey(GLFWwindow* w, int key, int, int action, int) {
    GlfwWindow* self = Owner(w);
    if (!self || action != GLFW_PRESS || !self->onShortcut) return;
    if (key == GLFW_KEY_SPACE) self->onShortcut(Shortcut::Space);
    if (key == GLFW_KEY_ESCAPE) self->onShortcut(Shortcut::Escape);
}

void GlfwWindow::OnFramebufferSize(GLFWwindow* w, int width, int height) {
    GlfwWindow* self = Owner(w);
    if (!self) return;
    self->m_FramebufferWidth = width;
    self->m_FramebufferHeight = height;
}

} // namespace platform
