// Animated offsets ("offsetX" / "offsetY" poses): they move the drawn rect of the
// animator's object and its subtree, leave the layout alone, and the masks and the
// pointer follow them, so a drawer slid out of its window is not touched.
#include <gtest/gtest.h>

#include <string>

#include "engine/animator.h"
#include "engine/curve.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

namespace {

constexpr float kDt = 1.0f / 50.0f;

// A 960 x 540 screen on the 1920 x 1080 reference: one pixel is two canvas units, so
// an offset added in canvas units where pixels are meant is off by a factor of two.
struct PoseOffsetFixture : ::testing::Test {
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
    // A still state holding the offsets, entered at activation.
    engine::Animator* Offsets(GameObject* o, float x, float y) {
        auto* anim = o->AddComponent<engine::Animator>();
        engine::AnimatorState still{"Still", 0.0f};
        still.tracks.push_back({engine::kPoseOffsetX, engine::AnimationCurve::Constant(x)});
        still.tracks.push_back({engine::kPoseOffsetY, engine::AnimationCurve::Constant(y)});
        anim->layers.push_back({"Base", {still}, "Still"});
        return anim;
    }
    static Rect Posed(GameObject* o) { return o->GetComponent<RectTransform>()->posedScreenRect(); }
    static Rect Laid(GameObject* o) { return o->GetComponent<RectTransform>()->screenRect(); }
};

// Offsets of nested animators add up, in pixels, for the object and everything under
// it; layout does not see them. A renderer-only offset that skipped the parents (or
// forgot the canvas scale) lands elsewhere.
TEST_F(PoseOffsetFixture, OffsetsAddUpTheHierarchyInPixelsAndLeaveTheLayout) {
    GameObject* outer = Box("Outer", {100, 100, 400, 400});
    GameObject* inner = Box("Inner", {20, 20, 100, 60}, outer);
    GameObject* leaf = Box("Leaf", {10, 10, 20, 20}, inner);
    Offsets(outer, 40.0f, -60.0f);
    Offsets(inner, 0.0f, 100.0f);
    scene.Start();
    scene.Frame(kDt);

    struct Case {
        GameObject* object;
        Vector2 wantShift; // pixels
    };
    for (const Case c : {Case{outer, {20, -30}}, Case{inner, {20, 20}}, Case{leaf, {20, 20}}}) {
        SCOPED_TRACE(c.object->name());
        const Rect laid = Laid(c.object), posed = Posed(c.object);
        EXPECT_EQ(posed.x - laid.x, c.wantShift.x);
        EXPECT_EQ(posed.y - laid.y, c.wantShift.y);
        EXPECT_EQ(posed.width, laid.width);
        EXPECT_EQ(posed.height, laid.height);
    }
    // Layout: the leaf's laid rect is its parents' laid rects plus its own place.
    EXPECT_EQ(Laid(leaf), (Rect{65, 65, 10, 10}));
    // Without an animator nothing moves.
    GameObject* still = Box("Still", {0, 0, 50, 50});
    EXPECT_EQ(Posed(still), Laid(still));
}

// A drawer: a masking window and content that slides by the window's height. Closed,
// the button in the content is neither inside the mask nor under the pointer at its
// laid-out place; open, it takes the press again. A pointer test on the laid-out rect
// (ignoring the slide) would press a hidden button.
TEST_F(PoseOffsetFixture, APressMissesTheContentOfAClosedDrawer) {
    GameObject* window = Box("Window", {200, 200, 400, 200});
    window->AddComponent<engine::RectMask2D>();
    GameObject* content = Box("Content", {0, 0, 400, 200}, window);
    auto* anim = content->AddComponent<engine::Animator>();
    engine::AnimatorState opened{"Opened", 0.0f}, closed{"Closed", 0.0f};
    opened.tracks.push_back({engine::kPoseOffsetY, engine::AnimationCurve::Constant(0.0f)});
    closed.tracks.push_back({engine::kPoseOffsetY, engine::AnimationCurve::Constant(-200.0f)});
    anim->layers.push_back({"Base", {opened, closed}, "Opened"});
    GameObject* buttonObject = Box("Button", {100, 50, 200, 100}, content);
    buttonObject->AddComponent<engine::Image>();
    auto* button = buttonObject->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    scene.Start();
    scene.Frame(kDt);

    const Vector2 at = Laid(buttonObject).center(); // (200, 150) pixels
    auto click = [&] {
        events->QueuePointer(0, engine::PointerAction::Down, at);
        events->QueuePointer(0, engine::PointerAction::Up, at);
        scene.Frame(kDt);
    };
    click();
    EXPECT_EQ(clicks, 1) << "open: the button is where it was laid out";

    anim->Play("Closed");
    scene.Frame(kDt);
    EXPECT_EQ(events->RaycastTop(at), nullptr);
    click();
    EXPECT_EQ(clicks, 1) << "closed: the content is out of the window";
    // The button is drawn (it would be, below the window) but the mask hides it.
    engine::Rect clip;
    ASSERT_TRUE(engine::RectMask2D::ClipRect(*buttonObject, clip));
    EXPECT_EQ(engine::RectMask2D::Intersect(clip, Posed(buttonObject)).width, 0.0f);

    anim->Play("Opened");
    scene.Frame(kDt);
    click();
    EXPECT_EQ(clicks, 2);
}

} // namespace
