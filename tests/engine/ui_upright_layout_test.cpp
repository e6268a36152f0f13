// A screen held upright: the canvas's turned reference (the scale fits 1080 x 1920 on a
// tall screen, 1920 x 1080 on a wide one) and UprightLayout's second placements, which
// Canvas::SetScreenSize switches with the screen's shape.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/upright_layout.h"

using engine::Canvas;
using engine::GameObject;
using engine::RectTransform;
using engine::UprightLayout;
using engine::Vector2;

namespace {

// The scale for a screen: wide screens as before the turn (1280 x 720 is 2/3), tall
// ones against 1080 x 1920, and any shape fits the whole reference (the smaller
// ratio). Scaling a phone held upright by its width (0.375) gives 13-pixel text; by
// its height (1.19), a layout twice the screen's width.
TEST(CanvasTurnedReference, FitsTheReferenceTurnedToTheScreensShape) {
    struct Case {
        Vector2 screen;
        float want;
    };
    for (const Case c :
         {Case{{1280, 720}, 1280.0f / 1920.0f}, Case{{720, 1280}, 720.0f / 1080.0f}, Case{{1920, 1080}, 1.0f},
          Case{{1080, 1920}, 1.0f}, Case{{2560, 1080}, 1.0f}, // wider than 16:9: by the height
          Case{{1024, 768}, 1024.0f / 1920.0f},               // 4:3: by the width
          Case{{720, 900}, 900.0f / 1920.0f}}) {              // barely tall: by the height
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
        engine::Scene scene;
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
        canvas->fitTurnedReference = true;
        canvas->screenSize = c.screen;
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.want);
        const Vector2 units = canvas->canvasSize();
        EXPECT_GE(units.x * 1.0001f, c.screen.x > c.screen.y ? 1920.0f : 1080.0f);
        EXPECT_GE(units.y * 1.0001f, c.screen.x > c.screen.y ? 1080.0f : 1920.0f);
    }
    // Without the flag the match rules as before: by the width.
    engine::Scene scene;
    auto* plain = scene.CreateObject("Canvas")->AddComponent<Canvas>();
    plain->screenSize = {720, 1280};
    EXPECT_FLOAT_EQ(plain->scaleFactor(), 720.0f / 1920.0f);
}

struct UprightLayoutTest : ::testing::Test {
    engine::Scene scene;
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    UprightLayout* layout = nullptr;
    RectTransform* moved = nullptr;
    RectTransform* placed = nullptr;
    RectTransform* untouched = nullptr;

    RectTransform* Child(const char* name, Vector2 position) {
        auto* rt = scene.CreateObject(name, panel)->AddComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = {200, 100};
        return rt;
    }
    void SetUp() override {
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>()->fitTurnedReference = true;
        canvas->AddComponent<RectTransform>();
        panel = scene.CreateObject("Panel", canvas);
        panel->AddComponent<RectTransform>();
        layout = panel->AddComponent<UprightLayout>();
        moved = Child("Moved", {-500, 100});
        placed = Child("Placed", {300, 0});
        untouched = Child("Untouched", {10, 20});
        layout->AddShifted(moved, {400, 250});
        layout->Add(placed, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0, 150}, {360, 120}});
        scene.Start();
    }
};

// Upright, the entries take their second placements; back to wide, exactly their
// first ones (a layout that only ever shifted would drift on each turn). Objects the
// layout was not given keep whatever they have, even when changed in between.
TEST_F(UprightLayoutTest, TurningSwitchesThePlacementsBothWaysAndLeavesTheRest) {
    Canvas::SetScreenSize(scene, {1280, 720});
    EXPECT_FALSE(layout->portrait());
    EXPECT_EQ(moved->anchoredPosition, (Vector2{-500, 100}));
    EXPECT_EQ(placed->anchoredPosition, (Vector2{300, 0}));

    Canvas::SetScreenSize(scene, {720, 1280});
    EXPECT_TRUE(layout->portrait());
    EXPECT_EQ(moved->anchoredPosition, (Vector2{-100, 350}));
    EXPECT_EQ(moved->sizeDelta, (Vector2{200, 100}));
    EXPECT_EQ(placed->anchorMin, (Vector2{0.5f, 0.0f}));
    EXPECT_EQ(placed->anchorMax, (Vector2{0.5f, 0.0f}));
    EXPECT_EQ(placed->anchoredPosition, (Vector2{0, 150}));
    EXPECT_EQ(placed->sizeDelta, (Vector2{360, 120}));
    untouched->anchoredPosition = {7, 7};

    for (int turn = 0; turn < 3; ++turn) {
        Canvas::SetScreenSize(scene, {1280, 720});
        Canvas::SetScreenSize(scene, {720, 1280});
    }
    EXPECT_EQ(moved->anchoredPosition, (Vector2{-100, 350})) << "no drift over turns";
    Canvas::SetScreenSize(scene, {1920, 1080});
    EXPECT_EQ(moved->anchoredPosition, (Vector2{-500, 100}));
    EXPECT_EQ(placed->anchorMin, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(placed->anchoredPosition, (Vector2{300, 0}));
    EXPECT_EQ(placed->sizeDelta, (Vector2{200, 100}));
    EXPECT_EQ(untouched->anchoredPosition, (Vector2{7, 7}));
}

// A layout on an inactive panel still turns (the home screen is hidden during a game,
// and must come back upright), and an entry added while upright takes its upright
// placement at once.
TEST_F(UprightLayoutTest, HiddenPanelsTurnTooAndLateEntriesFollowTheShape) {
    panel->SetActive(false);
    Canvas::SetScreenSize(scene, {720, 1280});
    EXPECT_EQ(moved->anchoredPosition, (Vector2{-100, 350}));
    RectTransform* late = Child("Late", {0, 0});
    layout->AddShifted(late, {0, -300});
    EXPECT_EQ(late->anchoredPosition, (Vector2{0, -300}));
    Canvas::SetScreenSize(scene, {1280, 720});
    EXPECT_EQ(late->anchoredPosition, (Vector2{0, 0}));
}

} // namespace
