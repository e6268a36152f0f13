// The pointer feed: every input source (mouse, browser touches, scripts) reaches the
// touch input and the UI through it, so its bookkeeping of which contact is down decides
// whether a finger can get stuck or appear from nowhere.
#include "platform/pointer_feed.h"

#include <gtest/gtest.h>

#include "engine/touch.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Vector2;

struct FeedFixture : ::testing::Test {
    engine::Scene scene;
    engine::TouchInput* touch = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
    platform::PointerFeed feed;

    void SetUp() override {
        touch = scene.CreateObject("Touch")->AddComponent<engine::TouchInput>();
        scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        // A 200 x 100 button at the bottom-left corner of a 1920 x 1080 canvas.
        auto* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        auto* b = scene.CreateObject("Button", canvas);
        auto* rt = b->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = {200, 100};
        b->AddComponent<engine::Image>();
        button = b->AddComponent<engine::Button>();
        button->onClick.Subscribe([this] { ++clicks; });
        feed.Attach(scene);
        scene.Start();
    }

    const engine::Finger* FingerOf(int id) const {
        for (const engine::Finger& f : touch->fingers())
            if (f.index == id) return &f;
        return nullptr;
    }
};

TEST_F(FeedFixture, SeveralFingersArriveInOrderAndStrayEventsAreDropped) {
    feed.Down(0, {500, 500});
    feed.Down(1, {900, 600});
    feed.Down(0, {10, 10});   // already down: a source that repeats itself
    feed.Move(3, {100, 100}); // never went down: a source that lost the touchstart
    feed.Up(4, {100, 100});
    feed.Move(1, {950, 620});
    EXPECT_EQ(feed.pending(), 3u);
    scene.Frame(0.02f);

    ASSERT_EQ(touch->fingers().size(), 2u);
    ASSERT_NE(FingerOf(0), nullptr);
    ASSERT_NE(FingerOf(1), nullptr);
    EXPECT_EQ(FingerOf(0)->screenPosition, (Vector2{500, 500})); // not moved to (10, 10)
    EXPECT_EQ(FingerOf(1)->screenPosition, (Vector2{950, 620}));
    EXPECT_EQ(FingerOf(3), nullptr);
    EXPECT_EQ(feed.pending(), 0u);

    // Focus lost mid-drag: both end where they were last seen, and the ids are free again.
    feed.UpAll();
    scene.Frame(0.02f);
    ASSERT_NE(FingerOf(1), nullptr);
    EXPECT_TRUE(FingerOf(1)->up);
    EXPECT_EQ(FingerOf(1)->screenPosition, (Vector2{950, 620}));
    scene.Frame(0.02f);
    EXPECT_TRUE(touch->fingers().empty());
    EXPECT_FALSE(feed.IsDown(0));
    EXPECT_FALSE(feed.IsDown(1));
}

TEST_F(FeedFixture, ClicksReachTheUiAndHoverMakesNoFinger) {
    feed.Hover({50, 50});
    scene.Frame(0.02f);
    EXPECT_TRUE(touch->fingers().empty()); // a hovering mouse is no touch
    EXPECT_EQ(clicks, 0);

    feed.Down(0, {50, 50});
    feed.Up(0, {60, 40});
    scene.Frame(0.02f);
    EXPECT_EQ(clicks, 1);
    ASSERT_NE(FingerOf(0), nullptr); // down and up in one frame still shows as a tap
    EXPECT_TRUE(FingerOf(0)->up);

    // A second finger tapping the button while the first drags elsewhere clicks too.
    feed.Down(0, {800, 800});
    feed.Down(1, {20, 20});
    feed.Up(1, {20, 20});
    feed.Move(0, {820, 800});
    scene.Frame(0.02f);
    EXPECT_EQ(clicks, 2);
}

TEST_F(FeedFixture, DetachDropsWhatWasNotDelivered) {
    feed.Down(0, {500, 500});
    feed.Detach();
    scene.Frame(0.02f);
    EXPECT_TRUE(touch->fingers().empty());
    EXPECT_EQ(feed.pending(), 0u);
}

} // namespace
