// RectMask2D: the clip rect it gives the renderer (nesting, disabled masks, disjoint
// masks) and the pointer ignoring what a mask hides.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

using engine::GameObject;
using engine::Rect;
using engine::RectMask2D;
using engine::RectTransform;
using engine::Vector2;

namespace {

// A canvas on a 960 x 540 screen: one pixel is two canvas units, so a clip rect left
// in canvas units instead of pixels is off by a factor of two.
struct RectMaskFixture : ::testing::Test {
    engine::Scene scene;
    GameObject* canvas = nullptr;
    engine::EventSystem* events = nullptr;

    void SetUp() override {
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->screenSize = {960, 540};
        canvas->AddComponent<RectTransform>();
        events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    }
    // r in canvas units of the parent, bottom-left origin.
    GameObject* Box(const std::string& name, Rect r, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }
};

TEST_F(RectMaskFixture, ClipIsTheIntersectionOfTheEnabledMasksInPixels) {
    GameObject* outer = Box("Outer", {100, 100, 400, 200});
    GameObject* inner = Box("Inner", {200, -50, 400, 200}, outer); // runs past outer's right and bottom
    GameObject* leaf = Box("Leaf", {0, 0, 10, 10}, inner);
    Rect clip;
    EXPECT_FALSE(RectMask2D::ClipRect(*leaf, clip)) << "no mask: nothing is clipped";

    auto* outerMask = outer->AddComponent<RectMask2D>();
    inner->AddComponent<RectMask2D>();
    ASSERT_TRUE(RectMask2D::ClipRect(*leaf, clip));
    // Outer is pixels (50, 50)-(250, 150); inner (150, 25)-(350, 125): they share
    // (150, 50)-(250, 125). Either mask alone gives a different rect.
    EXPECT_EQ(clip, (Rect{150, 50, 100, 75}));
    // The mask clips its own object too.
    ASSERT_TRUE(RectMask2D::ClipRect(*outer, clip));
    EXPECT_EQ(clip, (Rect{50, 50, 200, 100}));

    outerMask->SetEnabled(false);
    ASSERT_TRUE(RectMask2D::ClipRect(*leaf, clip));
    EXPECT_EQ(clip, (Rect{150, 25, 200, 100}));

    // Masks that do not meet leave nothing to show.
    outerMask->SetEnabled(true);
    inner->GetComponent<RectTransform>()->anchoredPosition = {500, 0};
    ASSERT_TRUE(RectMask2D::ClipRect(*leaf, clip));
    EXPECT_EQ(clip.width * clip.height, 0.0f);
    EXPECT_FALSE(RectMask2D::Shows(*leaf, {260, 60}));
}

// A strip of two choices in a one-choice window, over a button behind the window's
// neighbourhood: the hidden choice lies on top of the button in drawing order, so a
// hit test that ignores the mask gives the press to the hidden choice.
TEST_F(RectMaskFixture, ThePointerSkipsWhatTheMaskHides) {
    int behind = 0, shown = 0, hidden = 0;
    auto button = [&](GameObject* o, int* count) {
        o->AddComponent<engine::Image>();
        o->AddComponent<engine::Button>()->onClick.Subscribe([count] { ++*count; });
    };
    button(Box("Behind", {0, 0, 800, 200}), &behind);
    GameObject* window = Box("Window", {0, 0, 200, 200});
    window->AddComponent<RectMask2D>();
    button(Box("Shown", {0, 0, 200, 200}, window), &shown);
    button(Box("Hidden", {200, 0, 200, 200}, window), &hidden);
    scene.Start();

    const struct {
        Vector2 at; // pixels
        int* expected;
    } cases[] = {{{50, 50}, &shown}, {{150, 50}, &behind}};
    for (const auto& c : cases) {
        const int before = *c.expected;
        events->PointerDown(0, c.at);
        events->PointerUp(0, c.at);
        scene.Frame(0.02f);
        EXPECT_EQ(*c.expected, before + 1) << "at " << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(events->RaycastAll({150, 50}).size(), 1u) << "only Behind is under the hidden choice";
}

} // namespace
