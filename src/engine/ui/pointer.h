// Pointer notifications the event system sends to UI components.
//
// A component takes part by also deriving from one or more handler interfaces:
//
//   class Knob : public engine::Cloneable<Knob>, public engine::PointerDownHandler {
//       void OnPointerDown(engine::PointerEventData& e) override { grabbed = e.position; }
//   };
//
// For a pointer the event system finds the front-most raycast target under it and
// then, for each kind of notification, the nearest object from that target upwards
// that has a handler of that kind; all enabled handlers of that kind on that object
// are called. Enter and exit go to every object between the old and the new target
// and their nearest common parent. A drag starts when a pressed pointer has moved
// dragThreshold pixels (at once for a handler that asks for no threshold); once a
// drag starts on another object than the press, the press is released without a
// click. A click needs the release over the object that took the press.
//
// Scenes that only want to react, without a component of their own, add PointerEvents.
#pragma once

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{};      // screen pixels, bottom-left origin
    Vector2 delta{};         // since this pointer's previous event
    Vector2 pressPosition{}; // where it went down
    bool dragging = false;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData& e) = 0;
    // false: the drag starts with the first move, however small (a slider's knob).
    virtual bool usesDragThreshold() const { return true; }
};

// Raises plain events for the pointer notifications on its object, for scene wiring
// ("the strip's pointer-down calls OnPointerDown"). lastEvent() holds the data of the
// most recent one.
class PointerEvents : public Cloneable<PointerEvents>,
                      public PointerDownHandler,
                      public PointerUpHandler,
                      public PointerClickHandler,
                      public PointerEnterHandler,
                      public PointerExitHandler {
public:
    Event<> onPointerDown;
    Event<> onPointerUp;
    Event<> onPointerClick;
    Event<> onPointerEnter;
    Event<> onPointerExit;

    const PointerEventData& lastEvent() const { return m_Last; }

    void OnPointerDown(PointerEventData& e) override { Raise(onPointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Raise(onPointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Raise(onPointerClick, e); }
    void OnPointerEnter(PointerEventData& e) override { Raise(onPointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Raise(onPointerExit, e); }

private:
    void Raise(const Event<>& event, const PointerEventData& e) {
        m_Last = e;
        event.Invoke();
    }
    PointerEventData m_Last;
};

} // namespace engine
