// Turned UI: a transform's rotation turns a rect and its subtree about the pivot, and
// the pointer finds it where it is drawn, through turned masks too. A hit test on the
// unturned rect presses a thin turned line far from where it shows and misses it
// where it does; a mask that ignores its turn hides the wrong corners.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

// A canvas on a 960 x 540 screen at two canvas units a pixel, so a turn taken about a
// pivot in canvas units instead of pixels lands elsewhere.
struct UiTurn : ::testing::Test {
    engine::Scene scene;
    GameObject* canvas = nullptr;
    engine::EventSystem* events = nullptr;

    void SetUp() override {
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->screenSize = {960, 540};
        canvas->AddComponent<RectTransform>();
        events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        scene.Start();
    }
    // Centre and size in canvas units from the parent's bottom-left corner; pivot in the middle.
    GameObject* Box(const std::string& name, Vector2 centre, Vector2 size, float degrees,
                    GameObject* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        o->transform().SetLocalEulerAngles({0, 0, degrees});
        o->AddComponent<engine::Image>();
        return o;
    }
};

// A line 400 x 6 units (200 x 3 pixels) centred at pixel (250, 150), as a graph draws
// the segment between two points.
TEST_F(UiTurn, ThePointerFindsATurnedLineWhereItIsDrawn) {
    const struct {
        float degrees;
        Vector2 at; // pixels
        bool hit;
        const char* why;
    } cases[] = {
        {0, {340, 150}, true, "unturned: along x"},
        {0, {250, 240}, false, "unturned: nothing above the middle"},
        {90, {250, 240}, true, "a quarter turn stands the line up about its middle"},
        {90, {340, 150}, false, "and leaves its old ends bare"},
        {45, {250 + 63.6f, 150 + 63.6f}, true, "45 degrees: up and to the right, counter-clockwise"},
        {45, {250 + 63.6f, 150 - 63.6f}, false, "not down and to the right"},
        {45, {250 + 63.6f, 150 + 63.6f + 4.0f}, false, "the line stays 3 pixels thick when turned"},
        {-30, {250 + 86.6f, 150 - 50.0f}, true, "a negative turn goes clockwise"},
    };
    for (const auto& c : cases) {
        GameObject* line = Box("Line", {500, 300}, {400, 6}, c.degrees);
        EXPECT_EQ(events->RaycastTop(c.at) == line, c.hit) << c.why;
        line->SetActive(false); // out of the next case's way
    }
}

// Turns compose: a child turned within a turned parent turns about its own pivot, which
// the parent's turn has carried along.
TEST_F(UiTurn, AChildTurnsWithItsParentAboutTheParentsPivot) {
    GameObject* parent = Box("Parent", {500, 300}, {200, 200}, 90);
    // 150 units right of the parent's centre, unturned: after the parent's quarter turn it
    // stands 75 pixels above the parent's centre (250, 150).
    GameObject* child = Box("Child", {250, 100}, {20, 20}, 0, parent);
    EXPECT_EQ(events->RaycastTop({250, 225}), child);
    EXPECT_NE(events->RaycastTop({325, 150}), child) << "where it would be without the parent's turn";
    // Its own further quarter turn about its centre leaves a square where it is.
    child->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(events->RaycastTop({250, 225}), child);
    const engine::ScreenAffine m = child->GetComponent<RectTransform>()->ScreenTurn();
    // Two quarter turns: a half turn.
    EXPECT_NEAR(m.a, -1.0f, 1e-6f);
    EXPECT_NEAR(m.d, -1.0f, 1e-6f);
}

// A window turned 45 degrees masks its content along its turned edges: a corner of the
// unturned window lies outside the turned one, and a tip of the turned one outside the
// unturned rect.
TEST_F(UiTurn, ATurnedMaskClipsAlongItsTurnedEdges) {
    GameObject* window = Box("Window", {500, 300}, {200, 200}, 45); // 100 px square at (250, 150)
    window->GetComponent<engine::Image>()->raycastTarget = false;
    window->AddComponent<engine::RectMask2D>();
    GameObject* content = Box("Content", {100, 100}, {1000, 1000}, 0, window);
    const struct {
        Vector2 at;
        bool shows;
        const char* why;
    } cases[] = {
        {{250, 150}, true, "the middle"},
        {{295, 195}, false, "a corner of the unturned window is cut off by the turned edge"},
        {{250, 215}, true, "the turned window's top tip lies above the unturned rect"},
        {{250 + 72.0f, 150}, false, "just past its right tip"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::RectMask2D::Shows(*content, c.at), c.shows) << c.why;
        EXPECT_EQ(events->RaycastTop(c.at) == content, c.shows) << c.why;
    }
}

} // namespace
