// The desktop window: a GLFW 3.3 window with an OpenGL ES 3.0 context, and the mouse
// fed to the engine as finger 0 and UI pointer 0 through a PointerFeed.
//
//   platform::GlfwWindow window;
//   std::string why;
//   if (!window.Open({1280, 720, "Larkspire"}, why)) { report why; }
//   window.Attach(scene, pointers);    // the mouse goes into `pointers` (attached to the scene)
//   window.onShortcut = [&](platform::Shortcut s) { ... };
//   while (!window.closeRequested()) {
//       window.PollEvents();           // outside Frame: pause notifications go straight in
//       scene.Frame(dt);               // mouse input is handed over in its PlatformInput phase
//       window.SwapBuffers();
//   }
//
// Screen points handed to the engine are framebuffer pixels with a bottom-left origin,
// so on a high-DPI screen they match what the renderer draws.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/scene.h"
#include "platform/pointer_feed.h"

struct GLFWwindow;

namespace platform {

// Keys that act as shortcuts for on-screen controls; the keyboard drives nothing else.
enum class Shortcut { Space, Escape };

// The multisample count a window asks for is 4 unless LARK_WINDOW_SAMPLES holds a whole
// number from 0 to 16 (the end-to-end tests set 0: a software renderer spends most of a
// frame shading four samples). nullopt: `text` is not such a number.
inline constexpr int kDefaultWindowSamples = 4;
std::optional<int> ParseWindowSamples(std::string_view text);

struct WindowConfig {
    int width = 1280; // screen coordinates (the framebuffer may be larger)
    int height = 720;
    std::string title = "Larkspire";
    bool visible = true; // false: an offscreen context for tests and tools
};

class GlfwWindow {
public:
    GlfwWindow() = default;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;
    ~GlfwWindow();

    // Creates the window and makes its GLES 3.0 context current. False (with the
    // reason) when there is no display or no such context.
    bool Open(const WindowConfig& config, std::string& why);
    bool isOpen() const { return m_Window != nullptr; }

    // Routes this window's mouse into `pointers` and its pause events into `scene` until
    // Detach (or the window's end). Both must outlive the attachment.
    void Attach(engine::Scene& scene, PointerFeed& pointers);
    void Detach();

    // Handles the pending window events: iconify pauses the scene, resize is recorded,
    // the mouse goes into the feed.
    void PollEvents();
    void SwapBuffers();
    // The user closed the window (or RequestClose was called).
    bool closeRequested() const;
    void RequestClose();

    int framebufferWidth() const { return m_FramebufferWidth; }
    int framebufferHeight() const { return m_FramebufferHeight; }

    std::function<void(Shortcut)> onShortcut;
    // Either Shift key is down now (the fine-aim modifier).
    bool shiftHeld() const;

private:
    static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
    static void OnCursorPos(GLFWwindow* w, double x, double y);
    static void OnCursorEnter(GLFWwindow* w, int entered);
    static void OnIconify(GLFWwindow* w, int iconified);
    static void OnFocus(GLFWwindow* w, int focused);
    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void OnFramebufferSize(GLFWwindow* w, int width, int height);

    engine::Vector2 ToScreen(double x, double y) const;

    GLFWwindow* m_Window = nullptr;
    engine::Scene* m_Scene = nullptr;
    PointerFeed* m_Pointers = nullptr;
    int m_FramebufferWidth = 0;
    int m_FramebufferHeight = 0;
    bool m_Pressed = false;
};

} // namespace platform
