// Scroll view dragging, velocity and inertia (see scroll_rect.h).
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kStopSpeed = 1.0f; // canvas units per second
}

// Pixels are divided by this, so a missing rect or a scale that is not positive gives 1 instead of
// a division by zero.
float ScrollRect::CanvasScale() const {
    const RectTransform* rt = content ? content : gameObject().GetComponent<RectTransform>();
    const float s = rt ? rt->canvasScale() : 1.0f;
    return s > 0.0f ? s : 1.0f;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    // A second pointer cannot take over a running drag; the first keeps it until its own release
    // or deactivation.
    if (!isActiveAndEnabled() || !content || m_Dragging) return;
    m_Dragging = true;
    m_DragPointer = e.pointerId;
    m_PointerStart = e.position / CanvasScale();
    m_ContentStart = content->anchoredPosition;
    m_Velocity = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_Dragging || e.pointerId != m_DragPointer || !content) return;
    // Measured from the start of the drag, not summed per event, so a clamped drag picks up no
    // drift. At scale 2, a 100 pixel motion moves the content 50 units.
    const Vector2 moved = e.position / CanvasScale() - m_PointerStart;
    MoveContent(m_ContentStart + moved);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (!m_Dragging || e.pointerId != m_DragPointer) return;
    m_Dragging = false;
    m_DragPointer = -1;
    // With inertia the last measured velocity stays, and OnLateFrame glides on from it.
    if (!inertia) m_Velocity = {};
}

void ScrollRect::OnDeactivate() {
    m_Dragging = false;
    m_DragPointer = -1;
    m_Velocity = {};
    m_HavePrev = false;
}

Vector2 ScrollRect::ClampOffset(Vector2 position) const {
    if (movementType != MovementType::Clamped) return {};
    const RectTransform* view = viewport ? viewport : gameObject().GetComponent<RectTransform>();
    if (!view) return {};
    // The content's rect if it stood at `position`.
    Rect c = content->canvasRect();
    // Layout adds anchoredPosition directly to the rect's origin, so the difference in position is
    // the difference in rect.
    c.x += position.x - content->anchoredPosition.x;
    c.y += position.y - content->anchoredPosition.y;
    const Rect v = view->canvasRect();
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        const float cMax = cMin + cSize, vMax = vMin + vSize;
        // Content at least as large as the view may leave no gap: 300 wide at 20 over a view of 0
        // to 100 gets -20. Smaller content must stay inside: 50 wide at 70 ends at 120 and also
        // gets -20.
        if (cSize >= vSize) {
            if (cMin > vMin) return vMin - cMin;
            if (cMax < vMax) return vMax - cMax;
        } else {
            if (cMin < vMin) return vMin - cMin;
            if (cMax > vMax) return vMax - cMax;
        }
        return 0.0f;
    };
    return {axis(c.x, c.width, v.x, v.width), axis(c.y, c.height, v.y, v.height)};
}

void ScrollRect::MoveContent(Vector2 position) {
    if (!content) return;
    const Vector2 old = content->anchoredPosition;
    position += ClampOffset(position);
    // After the clamp, so that its correction cannot move a disabled axis either.
    if (!horizontal) position.x = old.x;
    if (!vertical) position.y = old.y;
    if (position == old) return;
    content->anchoredPosition = position;
    onValueChanged.Invoke(position);
}

void ScrollRect::OnLateFrame() {
    if (!content) return;
    const float dt = scene().time().unscaledDeltaTime;
    if (m_Dragging) {
        // Taken from where the content really went, so a drag held against a clamped edge measures
        // zero. Without a previous position there is nothing to measure from.
        if (m_HavePrev && dt > 0.0f) m_Velocity = (content->anchoredPosition - m_PrevPosition) / dt;
    } else if (inertia && dt > 0.0f && (m_Velocity.x != 0.0f || m_Velocity.y != 0.0f)) {
        // The power of dt makes the slowdown independent of frame rate: two half-second frames at
        // 0.135 leave about 0.367 each, 0.135 together.
        m_Velocity *= std::pow(decelerationRate, dt);
        if (m_Velocity.Magnitude() < kStopSpeed) m_Velocity = {};
        MoveContent(content->anchoredPosition + m_Velocity * dt);
    }
    // Recorded on idle frames too, so a new drag's first measurement spans one frame only.
    m_PrevPosition = content->anchoredPosition;
    m_HavePrev = true;
}

} // namespace engine
