// Touch input: per-frame deltas, the gesture's average over fingers, the order of
// finger events within a frame, started-over-UI, and age on real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using engine::Finger;
using engine::Scene;
using engine::TouchInput;
using engine::Vector2;

namespace {

// Writes every touch event it hears, as a game component would receive them.
class TouchProbe : public engine::Cloneable<TouchProbe> {
public:
    std::vector<std::string> log;
    std::vector<Vector2> gestureDeltas;
    // HandleGesture appends here and to gestureDeltas together, so the same index in both vectors
    // describes one gesture event.
    std::vector<size_t> gestureSizes;
    // This gets one entry for each down event, in delivery order, so entry 0 belongs to the first
    // finger that went down.
    std::vector<bool> downOverGui;

    void HandleDown(const Finger& f) {
        log.push_back("down" + std::to_string(f.index));
        downOverGui.push_back(f.startedOverGui);
    }
    void HandleUp(const Finger& f) { log.push_back("up" + std::to_string(f.index)); }
    void HandleGesture(const std::vector<Finger>& fingers) {
        log.push_back("gesture");
        gestureDeltas.push_back(TouchInput::ScreenDelta(fingers));
        gestureSizes.push_back(fingers.size());
    }
};

struct TouchInputFixture : ::testing::Test {
    Scene scene;
    TouchInput* touch = nullptr;
    TouchProbe* probe = nullptr;
    void SetUp() override {
        // Subscribing before the test calls scene.Start() means the probe hears events from the
        // very first frame.
        touch = scene.CreateObject("Touch")->AddComponent<TouchInput>();
        probe = scene.CreateObject("Player")->AddComponent<TouchProbe>();
        touch->onFingerDown.Subscribe(probe, &TouchProbe::HandleDown);
        touch->onFingerUp.Subscribe(probe, &TouchProbe::HandleUp);
        touch->onGesture.Subscribe(probe, &TouchProbe::HandleGesture);
    }
};

TEST_F(TouchInputFixture, GestureDeltaIsTheAverageOverTouchingFingersPerFrame) {
    scene.Start();
    touch->FingerDown(0, {100, 100});
    touch->FingerDown(1, {500, 300});
    scene.Frame(0.02f);
    // Finger 0 moves by (10, 0) and finger 1 by (30, 20) between these two frames. Both moves are
    // fed in before Frame, so they count towards a single gesture.
    touch->FingerMove(0, {110, 100});
    touch->FingerMove(1, {530, 320});
    scene.Frame(0.02f);
    // A resting finger adds nothing to the sum but still counts in the divisor: (5 + 0) / 2 = 2.5.
    touch->FingerMove(0, {115, 100}); // finger 1 rests
    scene.Frame(0.02f);
    ASSERT_EQ(probe->gestureDeltas.size(), 3u);
    EXPECT_EQ(probe->gestureDeltas[0], Vector2(0, 0));    // the down frame has no motion yet
    EXPECT_EQ(probe->gestureDeltas[1], Vector2(20, 10));  // (10 + 30) / 2, (0 + 20) / 2
    EXPECT_EQ(probe->gestureDeltas[2], Vector2(2.5f, 0)); // since the last frame, not the start
    EXPECT_EQ(probe->gestureSizes[1], 2u);
    // Moves leave the start position alone: after going from x = 100 to 110 to 115, finger 0 still
    // reports where it went down.
    EXPECT_EQ(touch->fingers()[0].startScreenPosition, Vector2(100, 100));
}

TEST_F(TouchInputFixture, FingerEventsComeDownsThenUpsThenOneGestureAndStopWhenNoneTouch) {
    scene.Start();
    // Everything fed in before Frame is delivered by that one Frame, grouped by kind rather than
    // by call order. Finger 1 goes down after finger 0 lifts, yet down1 is expected ahead of up0.
    // The position passed to FingerUp counts as motion too: 50 - 10 = 40.
    touch->FingerDown(0, {10, 10});
    touch->FingerMove(0, {40, 10});
    touch->FingerUp(0, {50, 10}); // a quick flick inside one frame
    touch->FingerDown(1, {0, 0});
    scene.Frame(0.02f);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down0", "down1", "up0", "gesture"}));
    // The lifted finger's last motion is in the gesture: (40 + 0) / 2.
    EXPECT_EQ(probe->gestureDeltas.back(), Vector2(20, 0));

    probe->log.clear();
    // A finger still belongs to the gesture of the frame in which it lifts, so one last gesture
    // follows up1. The frames after that find no fingers and stay silent.
    touch->FingerUp(1, {0, 0});
    scene.Frame(0.02f);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"up1", "gesture"}));
    probe->log.clear();
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_TRUE(probe->log.empty()); // no fingers, no gesture
    EXPECT_TRUE(touch->fingers().empty());
}

TEST_F(TouchInputFixture, MovesOfUnknownFingersAreDroppedAndADoubleDownEndsTheOldTouch) {
    scene.Start();
    // Neither finger 0 nor finger 3 has gone down, so the move and the up must leave no trace, not
    // even an up3 event.
    touch->FingerMove(0, {5, 5}); // a hovering mouse
    touch->FingerUp(3, {5, 5});
    scene.Frame(0.02f);
    EXPECT_TRUE(probe->log.empty());

    touch->FingerDown(0, {0, 0});
    scene.Frame(0.02f);
    probe->log.clear();
    // The capture begins after the first, legitimate down, so the count of 1 below belongs to the
    // repeated down alone.
    engine::LogCapture capture;
    touch->FingerDown(0, {9, 9});
    scene.Frame(0.02f);
    EXPECT_EQ(capture.Count("finger down twice without finger up"), 1);
    // Downs are delivered before ups, so the new touch's down0 precedes the up0 that closes the
    // old touch, although both carry index 0.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down0", "up0", "gesture"}));
    // One more frame lets the ended touch leave the list. The finger that remains starts at (9,
    // 9), which shows it is the second touch and not the first one moved.
    scene.Frame(0.02f);
    ASSERT_EQ(touch->fingers().size(), 1u);
    EXPECT_EQ(touch->fingers()[0].startScreenPosition, Vector2(9, 9));
}

TEST_F(TouchInputFixture, AgeCountsRealTimeEvenWhenGameTimeStops) {
    scene.Start();
    scene.time().timeScale = 0.0f;
    touch->FingerDown(0, {0, 0});
    scene.Frame(0.02f);
    // The frame that delivers the down adds no time, so the age is exactly zero here and the five
    // frames below account for all of the 0.1.
    EXPECT_EQ(touch->fingers()[0].age, 0.0f);
    for (int i = 0; i < 5; ++i)
        scene.Frame(0.02f);
    EXPECT_NEAR(touch->fingers()[0].age, 0.1f, 1e-6f); // five 0.02 s frames, not 0
}

TEST_F(TouchInputFixture, StartedOverGuiAsksTheEventSystemForThatPointer) {
    // A 200 x 100 image at the bottom-left corner of a 1920 x 1080 canvas.
    auto* canvasObj = scene.CreateObject("Canvas");
    canvasObj->AddComponent<engine::Canvas>();
    canvasObj->AddComponent<engine::RectTransform>();
    auto* button = scene.CreateObject("Button", canvasObj);
    auto* rt = button->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {200, 100};
    button->AddComponent<engine::Image>();
    auto* events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    scene.Start();

    // The platform feeds both the event system and the touch input.
    for (auto [id, at] : {std::pair{0, Vector2{50, 50}}, std::pair{1, Vector2{900, 500}}}) {
        // Both receivers must get the same id, because the touch input looks up the pointer by its
        // finger index. (50, 50) lies inside the 200 x 100 image and (900, 500) outside it, giving
        // true and then false.
        events->PointerDown(id, at);
        touch->FingerDown(id, at);
    }
    scene.Frame(0.02f);
    EXPECT_EQ(probe->downOverGui, (std::vector<bool>{true, false}));
}

TEST_F(TouchInputFixture, InactiveTouchInputDropsInput) {
    scene.Start();
    touch->gameObject().SetActive(false);
    touch->FingerDown(0, {0, 0});
    scene.Frame(0.02f);
    // Reactivating and running another frame shows that the down was discarded while inactive, not
    // held back and delivered late.
    touch->gameObject().SetActive(true);
    scene.Frame(0.02f);
    EXPECT_TRUE(probe->log.empty());
}

} // namespace
