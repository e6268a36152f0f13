// Touch, mouse, keys, visibility and the canvas size in the page; see web_page_input.h.
#include "platform/web_page_input.h"

#include <cmath>
#include <emscripten/em_asm.h>
#include <emscripten/html5.h>

namespace platform {

namespace {
// These two are special pointer values that html5.h recognises, not CSS selectors or readable
// text, so don't print them or copy them into a std::string.
const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;
const char* const kDocument = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
} // namespace

// Each callback gets this as its user data, which is why the object can't be copied and must stay
// at one address until the destructor unregisters it. Touches and mouse presses are listened for
// on the canvas alone, so a drag can begin only there.
WebInput::WebInput(std::string target, PointerFeed& feed, engine::Scene& scene)
    : m_Target(std::move(target)), m_Feed(feed), m_Scene(scene) {
    const char* t = m_Target.c_str();
    emscripten_set_touchstart_callback(t, this, false, &WebInput::OnTouch);
    emscripten_set_touchmove_callback(t, this, false, &WebInput::OnTouch);
    emscripten_set_touchend_callback(t, this, false, &WebInput::OnTouch);
    emscripten_set_touchcancel_callback(t, this, false, &WebInput::OnTouch);
    emscripten_set_mousedown_callback(t, this, false, &WebInput::OnMouse);
    emscripten_set_mouseleave_callback(t, this, false, &WebInput::OnMouse);
    // A drag that leaves the canvas is still followed, and its release seen.
    emscripten_set_mousemove_callback(kDocument, this, false, &WebInput::OnMouse);
    emscripten_set_mouseup_callback(kDocument, this, false, &WebInput::OnMouse);
    emscripten_set_keydown_callback(kDocument, this, false, &WebInput::OnKey);
    emscripten_set_visibilitychange_callback(this, false, &WebInput::OnVisibility);
    emscripten_set_resize_callback(kWindow, this, false, &WebInput::OnResize);
    // A reload or a closed tab: the pause saves now, while the page still runs code.
    emscripten_set_beforeunload_callback(this, [](int, const void*, void* self) -> const char* {
        // Hidden ignores a repeated state, so a page that was already hidden before closing does
        // not pause and save twice.
        static_cast<WebInput*>(self)->Hidden(true);
        // Null lets the page close without the browser's "leave this page?" question.
        return nullptr;
    });
    emscripten_set_orientationchange_callback(this, false,
                                              [](int, const EmscriptenOrientationChangeEvent*, void* self) {
                                                  // Turning the device can move the canvas or change
                                                  // its size; the flag makes the next FitCanvas
                                                  // measure again.
                                                  static_cast<WebInput*>(self)->m_SizeDirty = true;
                                                  return EM_FALSE;
                                              });
}

// Passing a null callback removes the handler. All of them must go, as the browser would otherwise
// call back with a pointer to a destroyed object. The feed outlives this, so pointers still down
// are lifted at the end.
WebInput::~WebInput() {
    const char* t = m_Target.c_str();
    emscripten_set_touchstart_callback(t, nullptr, false, nullptr);
    emscripten_set_touchmove_callback(t, nullptr, false, nullptr);
    emscripten_set_touchend_callback(t, nullptr, false, nullptr);
    emscripten_set_touchcancel_callback(t, nullptr, false, nullptr);
    emscripten_set_mousedown_callback(t, nullptr, false, nullptr);
    emscripten_set_mouseleave_callback(t, nullptr, false, nullptr);
    emscripten_set_mousemove_callback(kDocument, nullptr, false, nullptr);
    emscripten_set_mouseup_callback(kDocument, nullptr, false, nullptr);
    emscripten_set_keydown_callback(kDocument, nullptr, false, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
    emscripten_set_resize_callback(kWindow, nullptr, false, nullptr);
    emscripten_set_beforeunload_callback(nullptr, nullptr);
    emscripten_set_orientationchange_callback(nullptr, false, nullptr);
    m_Feed.UpAll();
}

// Meant to be called each frame: it returns early unless the CSS size changed or an event set
// m_SizeDirty. An 800x600 canvas on a device with ratio 3 is capped to 2 and gets 1600x1200
// pixels. The result tells whether the pixel size changed, so a dirty flag alone can refresh the
// position and still give false.
bool WebInput::FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(m_Target.c_str(), &cssW, &cssH);
    if (!m_SizeDirty && cssW == m_CssWidth && cssH == m_CssHeight) return false;
    m_SizeDirty = false;
    m_CssWidth = cssW, m_CssHeight = cssH;
    double ratio = emscripten_get_device_pixel_ratio();
    // Written as a negation so that NaN, as well as zero or a negative ratio, falls back to 1.
    if (!(ratio > 0.0)) ratio = 1.0;
    if (ratio > kMaxPixelRatio) ratio = kMaxPixelRatio;
    const int w = static_cast<int>(std::lround(cssW * ratio)),
              h = static_cast<int>(std::lround(cssH * ratio));
    // A canvas with no area on the page keeps its old pixel buffer, while width() and height() do
    // become 0.
    if (w > 0 && h > 0) emscripten_set_canvas_element_size(m_Target.c_str(), w, h);
    // Where the canvas sits on the page, for events reported in page coordinates.
    m_Left = EM_ASM_DOUBLE(
        {
            var c = document.querySelector(UTF8ToString($0));
            return c ? c.getBoundingClientRect().left : 0;
        },
        m_Target.c_str());
    m_Top = EM_ASM_DOUBLE(
        {
            var c = document.querySelector(UTF8ToString($0));
            return c ? c.getBoundingClientRect().top : 0;
        },
        m_Target.c_str());
    const bool changed = w != m_Width || h != m_Height;
    m_Width = w, m_Height = h;
    return changed;
}

// Turns page coordinates into canvas pixels and flips y, since the page counts down from the top.
// With an 800x600 CSS canvas of 1600x1200 pixels at left 10, top 20, the client point (110, 70)
// gives x = 100 * 2 = 200 and y = 1200 - 50 * 2 = 1100.
engine::Vector2 WebInput::ToScreen(double clientX, double clientY) const {
    // Before the first FitCanvas the CSS size is 0; a scale of 1 avoids dividing by it.
    const double sx = m_CssWidth > 0 ? m_Width / m_CssWidth : 1.0;
    const double sy = m_CssHeight > 0 ? m_Height / m_CssHeight : 1.0;
    return {static_cast<float>((clientX - m_Left) * sx),
            static_cast<float>(m_Height - (clientY - m_Top) * sy)};
}

void WebInput::Gesture() {
    if (onGesture) onGesture();
}

int WebInput::OnTouch(int type, const EmscriptenTouchEvent* e, void* p) {
    WebInput& self = *static_cast<WebInput*>(p);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did not change; handling those would repeat their
        // moves or lift fingers that are still down.
        if (!t.isChanged) continue;
        const engine::Vector2 at =
            self.ToScreen(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            // A finger that gets no id (negative) is dropped here, and its later moves and release
            // are dropped by the same test.
            if (const int id = self.m_Ids.Acquire(t.identifier); id >= 0) self.m_Feed.Down(id, at);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            if (const int id = self.m_Ids.Find(t.identifier); id >= 0) self.m_Feed.Move(id, at);
            break;
        default: // end and cancel: the finger is gone either way
            if (const int id = self.m_Ids.Release(t.identifier); id >= 0) self.m_Feed.Up(id, at);
            break;
        }
    }
    // Runs once per event, however many fingers changed. Moves and cancels are left out because
    // they are not a press or a release.
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND) self.Gesture();
    // Default-prevented: no scrolling or zooming, and no mouse events made from touches.
    return EM_TRUE;
}

int WebInput::OnMouse(int type, const EmscriptenMouseEvent* e, void* p) {
    WebInput& self = *static_cast<WebInput*>(p);
    const engine::Vector2 at =
        self.ToScreen(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
    // Negative unless a left press on the canvas is still held. Moves and releases arrive from the
    // whole document, so this separates a drag of ours from other mouse use on the page.
    const int held = self.m_Ids.Find(TouchIds::kMouse);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button != 0) return EM_FALSE;
        if (const int id = self.m_Ids.Acquire(TouchIds::kMouse); id >= 0) self.m_Feed.Down(id, at);
        self.Gesture();
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        // A release whose press began outside the canvas, or was already ended by Hidden, has
        // nothing to lift.
        if (e->button != 0 || held < 0) return EM_FALSE;
        self.m_Ids.Release(TouchIds::kMouse);
        self.m_Feed.Up(held, at);
        self.Gesture();
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        // A held button drags; hovering is reported only when no finger is down either, so a
        // resting mouse does not disturb a touch.
        if (held >= 0)
            self.m_Feed.Move(held, at);
        else if (self.m_Ids.active() == 0)
            self.m_Feed.Hover(at);
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
        // Leaving mid-drag is not reported, because the document's mousemove keeps following the
        // pointer.
        if (held < 0 && self.m_Ids.active() == 0) self.m_Feed.Leave();
        return EM_FALSE;
    default:
        return EM_FALSE;
    }
}

// Compares the physical key code, so the keyboard layout does not matter. Auto-repeat is skipped:
// holding Space fires one shortcut. With no onShortcut set, the keys keep their normal effect on
// the page.
int WebInput::OnKey(int, const EmscriptenKeyboardEvent* e, void* p) {
    WebInput& self = *static_cast<WebInput*>(p);
    if (e->repeat || !self.onShortcut) return EM_FALSE;
    const std::string code = e->code;
    if (code == "Space") {
        self.onShortcut(Shortcut::Space);
        return EM_TRUE; // the page would scroll
    }
    if (code == "Escape") {
        self.onShortcut(Shortcut::Escape);
        return EM_TRUE;
    }
    return EM_FALSE;
}

void WebInput::Hidden(bool hidden) {
    // Both visibilitychange and beforeunload lead here, so only a real change goes further.
    if (hidden == m_Paused) return;
    m_Paused = hidden;
    if (hidden) {
        // Releases the page will never report (the tab changed mid-drag).
        m_Feed.UpAll();
        // The ids are freed together with the feed's pointers; otherwise a later mouse move would
        // still find the mouse held. Both happen before the pause reaches the scene, which
        // therefore sees no pointer down.
        m_Ids.ReleaseAll();
    }
    // The game saves at a pause: a page closed while hidden keeps its settings.
    if (m_Scene.started()) m_Scene.NotifyPause(hidden);
}

int WebInput::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* p) {
    static_cast<WebInput*>(p)->Hidden(e->hidden != 0);
    return EM_FALSE;
}

int WebInput::OnResize(int, const EmscriptenUiEvent*, void* p) {
    // Measuring waits for FitCanvas, so a burst of resize events costs one measurement.
    static_cast<WebInput*>(p)->m_SizeDirty = true;
    return EM_FALSE;
}

// The block is JavaScript.
// clang-format off
void UnlockWebAudio() {
    // AL is the OpenAL layer's JavaScript object; without it or its contexts there is nothing to
    // resume.
    EM_ASM({
        if (typeof AL === "undefined" || !AL.contexts) return;
        for (var id in AL.contexts) {
            var c = AL.contexts[id];
            // resume() returns a promise that is not waited for, so sound may start slightly after
            // this function returns.
            if (c && c.audioCtx && c.audioCtx.state === "suspended") c.audioCtx.resume();
        }
    });
}

// clang-format on

} // namespace platform
