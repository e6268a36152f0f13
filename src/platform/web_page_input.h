// The page's input (browser build only): touches with several fingers and the mouse on
// the canvas, into a PointerFeed; Space and Escape as the desktop's shortcuts; the page
// hidden or shown as pause and resume; the canvas following the page's size.
//
//   platform::WebInput input("#canvas", session.pointers(), session.scene());
//   input.onShortcut = [&](platform::Shortcut s) { session.Shortcut(s); };
//   input.onGesture = [] { platform::UnlockWebAudio(); };
//   each frame: if (input.FitCanvas()) session.Fit(input.width(), input.height());
//
// Input comes from these callbacks only: touch events are default-prevented, so the
// browser sends no mouse events made from them, and the desktop window's mouse is not
// used in the page. Screen points are canvas pixels from the bottom-left, as the
// renderer draws them.
#pragma once

#include <functional>
#include <string>

#include "engine/scene.h"
#include "platform/glfw_window.h"
#include "platform/pointer_feed.h"
#include "platform/web_touch_ids.h"

struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;
struct EmscriptenKeyboardEvent;
struct EmscriptenVisibilityChangeEvent;
struct EmscriptenUiEvent;

namespace platform {

class WebInput {
public:
    // `target` is the canvas's CSS selector. The feed and the scene must outlive this.
    WebInput(std::string target, PointerFeed& feed, engine::Scene& scene);
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;
    ~WebInput();

    // Sizes the canvas's pixels to its size on the page times the device's pixel ratio
    // (at most kMaxPixelRatio). True when the size changed (and at the first call).
    bool FitCanvas();
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    // The canvas's size on the page, in CSS pixels.
    double cssWidth() const { return m_CssWidth; }
    double cssHeight() const { return m_CssHeight; }

    std::function<void(Shortcut)> onShortcut;
    // Called inside each press and release, while the browser counts it as the player's
    // gesture: the moment sound may be started.
    std::function<void()> onGesture;

    // Phones have pixel ratios of 3 and more; the table does not need them all.
    static constexpr double kMaxPixelRatio = 2.0;

private:
    static int OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static int OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static int OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static int OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static int OnResize(int type, const EmscriptenUiEvent* e, void* self);

    engine::Vector2 ToScreen(double clientX, double clientY) const;
    void Gesture();
    void Hidden(bool hidden);

    std::string m_Target;
    PointerFeed& m_Feed;
    engine::Scene& m_Scene;
    TouchIds m_Ids;
    int m_Width = 0, m_Height = 0;
    double m_CssWidth = 0, m_CssHeight = 0, m_Left = 0, m_Top = 0;
    bool m_SizeDirty = true;
    bool m_Paused = false;
};

// Resumes the sound's audio contexts that the browser started suspended. Call from
// inside a press or release; harmless when sound is running or absent.
void UnlockWebAudio();

} // namespace platform
