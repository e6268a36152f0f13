// Pointer and finger input handed to the engine; see pointer_feed.h.
#include "platform/pointer_feed.h"

#include "engine/touch.h"
#include "engine/ui/event_system.h"

namespace platform {

// The hook made by Attach captures this, so it has to be removed before the feed's memory goes.
PointerFeed::~PointerFeed() {
    Detach();
}

void PointerFeed::Attach(engine::Scene& scene) {
    // Dropping an earlier attachment first keeps one queue from being delivered by two hooks. It
    // also discards whatever was queued before this call.
    Detach();
    m_Scene = &scene;
    m_HookToken = scene.AddPhaseHook(engine::FramePhase::PlatformInput, [this] { Deliver(); });
}

void PointerFeed::Detach() {
    if (m_Scene && m_HookToken >= 0) m_Scene->RemovePhaseHook(m_HookToken);
    m_Scene = nullptr;
    m_HookToken = -1;
    m_Pending.clear();
}

bool PointerFeed::IsDown(int id) const {
    return id >= 0 && id < kMaxPointers && m_Down[id];
}

void PointerFeed::Down(int id, engine::Vector2 screen) {
    // The range test comes first because it guards the array index: with kMaxPointers at 10, ids 0
    // to 9 pass.
    if (id < 0 || id >= kMaxPointers || m_Down[id]) return;
    m_Down[id] = true;
    m_Last[id] = screen;
    m_Pending.push_back({Action::Down, id, screen});
}

void PointerFeed::Move(int id, engine::Vector2 screen) {
    if (!IsDown(id)) return;
    m_Last[id] = screen;
    m_Pending.push_back({Action::Move, id, screen});
}

void PointerFeed::Up(int id, engine::Vector2 screen) {
    if (!IsDown(id)) return;
    m_Down[id] = false;
    m_Last[id] = screen;
    m_Pending.push_back({Action::Up, id, screen});
}

void PointerFeed::Hover(engine::Vector2 screen) {
    // With pointer 0 held, a hover is a drag, so it goes through Move and reaches the touch input
    // too.
    if (m_Down[0]) return Move(0, screen);
    m_Last[0] = screen;
    m_Pending.push_back({Action::Hover, 0, screen});
}

void PointerFeed::Leave() {
    if (m_Down[0]) return; // a held mouse is still tracked outside the window
    m_Pending.push_back({Action::Leave, 0, {}});
}

void PointerFeed::UpAll() {
    // Up queues the release at the last seen point and clears m_Down; the game hears of it at the
    // next delivery.
    for (int id = 0; id < kMaxPointers; ++id)
        if (m_Down[id]) Up(id, m_Last[id]);
}

void PointerFeed::Deliver() {
    // Both receivers are looked up at each delivery and either may be null; its share of the
    // events is then dropped, since the queue is cleared regardless.
    engine::EventSystem* es = engine::EventSystem::current();
    engine::TouchInput* touch = engine::TouchInput::current();
    for (const Event& e : m_Pending) {
        switch (e.action) {
        case Action::Down:
            if (es) es->PointerDown(e.id, e.position);
            if (touch) touch->FingerDown(e.id, e.position);
            break;
        case Action::Move:
            if (es) es->PointerMove(e.id, e.position);
            if (touch) touch->FingerMove(e.id, e.position);
            break;
        case Action::Up:
            if (es) es->PointerUp(e.id, e.position);
            if (touch) touch->FingerUp(e.id, e.position);
            break;
        case Action::Hover:
            if (es) es->PointerMove(e.id, e.position);
            break;
        case Action::Leave:
            if (es) es->PointerLeave(e.id);
            break;
        }
    }
    m_Pending.clear();
}

} // namespace platform
