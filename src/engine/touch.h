// Touch input: fingers going down and up, and a per-frame gesture over the touching
// fingers. On desktop the mouse is finger 0 while a button is held.
//
//   auto* touch = scene.CreateObject("Touch")->AddComponent<engine::TouchInput>();
//   touch->onGesture.Subscribe(player, &Player::HandleGesture);
//   //   void Player::HandleGesture(const std::vector<engine::Finger>& fingers) {
//   //       engine::Vector2 d = engine::TouchInput::ScreenDelta(fingers); ... }
//   touch->FingerDown(0, {100, 200});   // the platform, as input arrives
//   touch->FingerMove(0, {130, 200});
//   scene.Frame(dt);                    // raised in the frame's touch phase
//
// Each frame, in the TouchEvents phase (after the UI events): fingers lifted in the
// previous frame are forgotten; the queued input is applied in order; each finger's
// screenDelta becomes its motion since the previous frame; then onFingerDown is raised
// for every finger that went down this frame, onFingerUp for every one that went up
// (each in the order it happened), and onGesture once with every finger touching in
// this frame, those lifted in it included (their last motion counts), when there is
// at least one. Positions are screen pixels, bottom-left origin.
#pragma once

#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/event_system.h"

namespace engine {

struct Finger {
    int index = 0;                 // the platform's finger (pointer) id
    Vector2 screenPosition{};      // now
    Vector2 startScreenPosition{}; // where it went down
    Vector2 lastScreenPosition{};  // at the end of the previous frame (or where it went down)
    Vector2 screenDelta{};         // screenPosition - lastScreenPosition
    float age = 0.0f;              // real seconds since it went down
    bool down = false;             // went down this frame
    bool up = false;               // went up this frame; forgotten next frame
    bool startedOverGui = false;   // the event system reported its pointer over the UI when it went down
};

class TouchInput : public Cloneable<TouchInput> {
public:
    ~TouchInput() override;

    Event<const Finger&> onFingerDown;
    Event<const Finger&> onFingerUp;
    Event<const std::vector<Finger>&> onGesture;

    void FingerDown(int index, Vector2 screen) { Queue(index, Kind::Down, screen); }
    void FingerMove(int index, Vector2 screen) { Queue(index, Kind::Move, screen); }
    void FingerUp(int index, Vector2 screen) { Queue(index, Kind::Up, screen); }

    // The fingers of the current frame (see above).
    const std::vector<Finger>& fingers() const { return m_Fingers; }
    // The fingers' average screenDelta; (0, 0) for none.
    static Vector2 ScreenDelta(const std::vector<Finger>& fingers);

    // The touch input activated most recently and still active; null if none.
    static TouchInput* current();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    enum class Kind { Down, Move, Up };
    struct Input {
        int index;
        Kind kind;
        Vector2 position;
    };

    void Queue(int index, Kind kind, Vector2 screen) { m_Queue.push_back({index, kind, screen}); }
    void Process();
    Finger* Find(int index);
    bool OverGui(int index) const;

    std::vector<Input> m_Queue;
    std::vector<Finger> m_Fingers;
    // Reused by Process: the queue being handled, event positions, the listeners' copy.
    std::vector<Input> m_Processing;
    std::vector<size_t> m_Downs, m_Ups;
    std::vector<Finger> m_FrameCopy;
    detail::HookLink m_Hook;
};

} // namespace engine
