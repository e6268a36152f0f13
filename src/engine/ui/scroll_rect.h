// A scroll view: dragging inside it moves its content by the pointer's motion.
//
//   auto* view = window->AddComponent<engine::ScrollRect>(); // window: RectTransform + Image
//   view->content = strip->GetComponent<engine::RectTransform>();
//   view->horizontal = false;                                // slides up and down only
//   view->onValueChanged.Subscribe(...);                     // content position moved
//
// While a drag lasts, content's anchoredPosition = its position when the drag began +
// the pointer's motion since then in canvas units (pixels / canvas scale), on the
// enabled axes only. velocity() is the content's motion per real second, measured
// late in each frame. After release, with inertia, the content glides on and slows by
// decelerationRate per second (0.135: 13.5 % of the speed is left after one second)
// until below one unit per second; without inertia (the default) it stops at once.
// Clamped keeps the content covering the viewport (or, when smaller, inside it).
//
// content may be the scroll rect's own rect: a strip that drags itself. A press taken
// by another object ends when the drag begins (pointer.h), so a PointerEvents that
// must see the finger held until it lifts goes on the scroll rect's own object.
#pragma once

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/pointer.h"

namespace engine {

class RectTransform;
struct Rect;

class ScrollRect : public Cloneable<ScrollRect>, public DragHandler {
public:
    enum class MovementType { Unrestricted, Clamped };

    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr; // null: this object's own rect
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Unrestricted;
    bool inertia = false;
    float decelerationRate = 0.135f;
    Event<Vector2> onValueChanged; // the content's new anchoredPosition

    bool isDragging() const { return m_Dragging; }
    Vector2 velocity() const { return m_Velocity; }
    void StopMovement() { m_Velocity = {}; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnLateFrame() override;
    void OnDeactivate() override;

private:
    // Moves the content (enabled axes only, clamped if asked) and raises the event
    // when it moved.
    void MoveContent(Vector2 position);
    Vector2 ClampOffset(Vector2 position) const;
    float CanvasScale() const;

    bool m_Dragging = false;
    int m_DragPointer = -1;
    Vector2 m_PointerStart{}; // canvas units
    Vector2 m_ContentStart{};
    Vector2 m_Velocity{};
    Vector2 m_PrevPosition{};
    bool m_HavePrev = false;
};

} // namespace engine
