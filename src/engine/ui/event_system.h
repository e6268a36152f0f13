// The UI event system: turns queued pointer input into pointer notifications for
// the UI (pointer.h) and answers whether a pointer is over the UI.
//
//   auto* es = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
//   es->PointerDown(0, {640, 360});      // the platform, as input arrives
//   es->PointerUp(0, {640, 360});
//   scene.Frame(dt);                     // processed in the frame's UI phase
//   if (engine::EventSystem::current()->IsPointerOverGameObject(0)) ...
//
// Queued input is handled in order in the UiEvents phase of the next frame, before
// the touch events and the components' frame calls. Pointers are screen pixels with
// a bottom-left origin (the platform flips y); on desktop the mouse is pointer 0 and
// also sends moves while no button is down (hover).
//
// Hits. The raycast targets are the drawn graphics (graphic.h) with raycastTarget set
// whose canvas groups block raycasts, tested against their screen rects as drawn
// (turns included, rect_transform.h). The
// front-most is the last in drawing order: root canvases by sortingOrder, then the
// hierarchy (parents before children, siblings in order). Inactive objects, disabled
// graphics and disabled canvases are skipped, and so are the parts of a graphic that a
// RectMask2D above it clips away (rect_mask.h).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/pointer.h"

namespace engine {

class Graphic;

namespace detail {
// A scene's phase hooks cannot be removed, so a component's hook holds a weak link
// that dies with the component. A copy (Instantiate) starts unlinked.
class HookLink {
public:
    HookLink() = default;
    HookLink(const HookLink&) {}
    HookLink& operator=(const HookLink&) { return *this; }

    template <typename F>
    void Register(Scene& scene, FramePhase phase, F callback) {
        if (m_Alive) return;
        m_Alive = std::make_shared<bool>(true);
        std::weak_ptr<bool> alive = m_Alive;
        scene.AddPhaseHook(phase, [alive, callback] {
            if (alive.lock()) callback();
        });
    }

private:
    std::shared_ptr<bool> m_Alive;
};
} // namespace detail

enum class PointerAction { Down, Move, Up, Leave };

class EventSystem : public Cloneable<EventSystem> {
public:
    ~EventSystem() override;

    // Pixels a pressed pointer must travel before a drag begins.
    float dragThreshold = 10.0f;

    void QueuePointer(int pointerId, PointerAction action, Vector2 screen);
    void PointerDown(int pointerId, Vector2 screen) { QueuePointer(pointerId, PointerAction::Down, screen); }
    void PointerMove(int pointerId, Vector2 screen) { QueuePointer(pointerId, PointerAction::Move, screen); }
    void PointerUp(int pointerId, Vector2 screen) { QueuePointer(pointerId, PointerAction::Up, screen); }
    // The pointer is gone (the mouse left the window): hover ends, a press is released.
    void PointerLeave(int pointerId) { QueuePointer(pointerId, PointerAction::Leave, {}); }

    // Whether the pointer's last known position is over a raycast target now. A
    // pointer never seen, or gone, is not over anything.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    // The front-most raycast target's object at a screen point, or null.
    GameObject* RaycastTop(Vector2 screen) const;
    // Every raycast target at the point, front-most first.
    std::vector<Graphic*> RaycastAll(Vector2 screen) const;

    // The event system activated most recently and still active; null if none.
    static EventSystem* current();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct Input {
        int pointerId;
        PointerAction action;
        Vector2 position;
    };
    struct Pointer {
        PointerEventData data;
        bool known = false;
        bool pressed = false;
        bool eligibleForClick = false;
        GameObject* hovered = nullptr;
        GameObject* press = nullptr; // took the press: its down handler, else its click handler
        GameObject* drag = nullptr;
    };

    static bool Hits(const Graphic* g, Vector2 screen);
    void ProcessQueue();
    void Process(const Input& in);
    void Release(Pointer& p, GameObject* hit);
    void CancelAll();
    void UpdateHover(Pointer& p, GameObject* hit);
    // Whether an object seen earlier is still in this scene's hierarchy.
    bool Alive(const GameObject* object) const;

    std::vector<Input> m_Queue;
    std::vector<Input> m_Handling; // the queue ProcessQueue works through
    static constexpr size_t kReservedInputs = 64;
    mutable std::vector<Graphic*> m_Candidates; // reused by RaycastTop
    std::map<int, Pointer> m_Pointers;
    detail::HookLink m_Hook;
    bool m_Processing = false;
    bool m_CancelPending = false;
};

} // namespace engine
