// The UI event system: what the pointer is over, clicks, canvas groups, hover,
// slider dragging and scroll views, driven through queued pointer input and frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"

using engine::Button;
using engine::CanvasGroup;
using engine::EventSystem;
using engine::GameObject;
using engine::Image;
using engine::Rect;
using engine::RectTransform;
using engine::Scene;
using engine::Vector2;

namespace {

// A canvas on a 960 x 540 screen: half the 1920 x 1080 reference, so one pixel is
// two canvas units and a mix-up of pixels and units shows.
struct UiEventFixture : ::testing::Test {
    Scene scene;
    GameObject* canvas = nullptr;
    EventSystem* events = nullptr;

    void SetUp() override {
        canvas = scene.CreateObject("Canvas");
        // The screen size has to be set on the canvas for the half scale to apply: screen (150,
        // 150) then means canvas (300, 300).
        canvas->AddComponent<engine::Canvas>()->screenSize = {960, 540};
        canvas->AddComponent<RectTransform>();
        events = scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
    }
    // An object whose image covers r (canvas units, bottom-left origin) of its parent.
    GameObject* Box(const std::string& name, Rect r, GameObject* parent = nullptr, bool image = true) {
        // Without a parent the box goes straight under the canvas. With one, r is measured from
        // the parent's bottom-left corner, so {0, 0, 400, 200} inside a 400 x 200 button covers it
        // exactly.
        GameObject* o = scene.CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        // With both anchors and the pivot at the bottom-left, anchoredPosition is the rect's
        // corner and sizeDelta its full size, so r can be copied across unchanged.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        // Without an image the object still has a rect and can carry groups or children, but
        // nothing on it catches the pointer.
        if (image) o->AddComponent<Image>();
        return o;
    }
    Button* MakeButton(const std::string& name, Rect r, int* clicks, GameObject* parent = nullptr) {
        auto* b = Box(name, r, parent)->AddComponent<Button>();
        // The handler keeps the pointer to the counter, so the counter must outlive every frame
        // that can deliver a click.
        b->onClick.Subscribe([clicks] { ++*clicks; });
        return b;
    }
    // The press gets a frame of its own before the move and the release, which share the second
    // frame. When Tap returns, the pointer is up and rests at the release point.
    void Tap(Vector2 down, Vector2 up, int pointer = 0) {
        events->PointerDown(pointer, down);
        scene.Frame(0.02f);
        events->PointerMove(pointer, up);
        events->PointerUp(pointer, up);
        scene.Frame(0.02f);
    }
};

// A button at canvas (200, 200)-(600, 400) is screen (100, 100)-(300, 200).
TEST_F(UiEventFixture, ClickOnlyWhenReleasedOverTheButtonThatWasPressed) {
    int okClicks = 0, otherClicks = 0;
    MakeButton("Ok", {200, 200, 400, 200}, &okClicks);
    MakeButton("Other", {800, 200, 400, 200}, &otherClicks); // screen (400, 100)-(600, 200)
    scene.Start();
    struct Case {
        const char* what;
        Vector2 down, up;
        int wantOk, wantOther;
    };
    // Each point doubles into canvas units. (299, 199) becomes (598, 398), just inside the
    // button's far corner at (600, 400), but read as raw units its y of 199 would fall below the
    // button's lower edge at 200. (450, 150) becomes (900, 300), which is on Other.
    const Case cases[] = {
        {"down and up on it", {150, 150}, {160, 150}, 1, 0},
        {"released on another button", {150, 150}, {450, 150}, 0, 0},
        {"pressed elsewhere, released on it", {700, 400}, {150, 150}, 0, 0},
        {"dragged off and released outside", {150, 150}, {150, 300}, 0, 0},
        {"units mistaken for pixels would miss", {299, 199}, {299, 199}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the same two buttons, so the counters are cleared to keep one case's
        // click out of the next.
        okClicks = otherClicks = 0;
        Tap(c.down, c.up);
        EXPECT_EQ(okClicks, c.wantOk);
        EXPECT_EQ(otherClicks, c.wantOther);
    }
}

TEST_F(UiEventFixture, NoClickUnlessInteractableThroughEveryCanvasGroup) {
    int clicks = 0;
    // Panel and Inner have no image, so the button's own image is what the taps hit and the two
    // objects serve purely as levels in the group chain.
    GameObject* panel = Box("Panel", {0, 0, 1920, 1080}, nullptr, false);
    GameObject* inner = Box("Inner", {0, 0, 1920, 1080}, panel, false);
    Button* b = MakeButton("Play", {200, 200, 400, 200}, &clicks, inner);
    auto* outerGroup = panel->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    scene.Start();

    // The button's own flag is tested first, while both groups are left at their defaults.
    b->interactable = false;
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks, 0);
    b->interactable = true;

    outerGroup->interactable = false; // the grandparent's group refuses input
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events->IsPointerOverGameObject(0)); // it still catches the pointer

    // The outer group still refuses input here. The click gets through because the check stops at
    // the inner group instead of climbing on to the panel.
    innerGroup->ignoreParentGroups = true; // the nearer group shields it
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks, 1);

    innerGroup->ignoreParentGroups = false;
    outerGroup->interactable = true;
    outerGroup->SetEnabled(false); // a disabled group has no say
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks, 2);

    // Becoming non-interactable while held: no click on release.
    events->PointerDown(0, {150, 150});
    scene.Frame(0.02f);
    // The press was accepted in the previous frame, so this change falls between press and
    // release. Interactability therefore has to be checked again at release, or the count would
    // reach 3.
    innerGroup->interactable = false;
    events->PointerUp(0, {150, 150});
    scene.Frame(0.02f);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventFixture, ClickOnALabelReachesItsButtonAndHoldEventsBracketThePress) {
    int clicks = 0;
    Button* b = MakeButton("Next", {200, 200, 400, 200}, &clicks);
    // The label covers the whole button and is drawn over it, so the pointer hits the label first.
    // The press has to climb from the label to the parent that holds the Button.
    Box("Label", {0, 0, 400, 200}, &b->gameObject())->AddComponent<engine::Text>();
    std::vector<std::string> log;
    b->onPointerDown.Subscribe([&] { log.push_back("down"); });
    b->onPointerUp.Subscribe([&] { log.push_back("up"); });
    b->onClick.Subscribe([&] { log.push_back("click"); });
    scene.Start();
    Tap({150, 150}, {150, 150});
    // The up event comes before the click, so a handler that ends a hold has run by the time the
    // click handler starts.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_FALSE(b->isPressed());
}

TEST_F(UiEventFixture, PointerOverHonoursActiveFlagsTargetsAndRaycastBlocking) {
    GameObject* grand = Box("Screen", {0, 0, 1920, 1080}, nullptr, false);
    GameObject* parent = Box("Panel", {0, 0, 1920, 1080}, grand, false);
    GameObject* button = Box("Button", {200, 200, 400, 200}, parent);
    auto* image = button->GetComponent<Image>();
    scene.Start();
    // Pointer 0 lands at canvas (300, 300), on the button, and pointer 1 at (1400, 1000), on empty
    // space. Hover is tracked per id, so each gets its own answer.
    events->PointerMove(0, {150, 150});
    events->PointerMove(1, {700, 500});
    scene.Frame(0.02f);
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    EXPECT_FALSE(events->IsPointerOverGameObject(1)); // nothing there
    EXPECT_FALSE(events->IsPointerOverGameObject(7)); // never seen

    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    auto* group = parent->AddComponent<CanvasGroup>();
    const Case cases[] = {
        {"grandparent inactive", [&] { grand->SetActive(false); }, [&] { grand->SetActive(true); }},
        {"parent inactive", [&] { parent->SetActive(false); }, [&] { parent->SetActive(true); }},
        {"image not a raycast target", [&] { image->raycastTarget = false; },
         [&] { image->raycastTarget = true; }},
        {"image disabled", [&] { image->SetEnabled(false); }, [&] { image->SetEnabled(true); }},
        {"group lets rays through", [&] { group->blocksRaycasts = false; },
         [&] { group->blocksRaycasts = true; }},
        {"canvas disabled", [&] { canvas->GetComponent<engine::Canvas>()->SetEnabled(false); },
         [&] { canvas->GetComponent<engine::Canvas>()->SetEnabled(true); }},
    };
    // No frame runs between the change and the query, so the answer has to come from the scene's
    // present state and the pointer's last position, not from a result stored during the last
    // frame. Checking again after undo proves that the change alone caused the miss and gives the
    // next case a working start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_FALSE(events->IsPointerOverGameObject(0));
        c.undo();
        EXPECT_TRUE(events->IsPointerOverGameObject(0));
    }
}

TEST_F(UiEventFixture, TheFrontMostTargetTakesThePointer) {
    int backClicks = 0, frontClicks = 0, overlayClicks = 0;
    MakeButton("Back", {200, 200, 400, 200}, &backClicks);
    MakeButton("Front", {300, 200, 400, 200}, &frontClicks); // later sibling: drawn over Back
    scene.Start();
    // In canvas units Back spans x 200 to 600 and Front 300 to 700. Screen x 160 is canvas 320,
    // inside both, while 120 is canvas 240, on Back alone. Each counter ends at 1 because the
    // overlapped tap goes to Front without also reaching Back.
    Tap({160, 150}, {160, 150}); // where both overlap
    Tap({120, 150}, {120, 150}); // Back only
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 1);

    // A second root canvas, later in the hierarchy, covering everything: the
    // canvases' sortingOrder decides, not the hierarchy.
    GameObject* overlay = scene.CreateObject("Overlay");
    auto* oc = overlay->AddComponent<engine::Canvas>();
    // This canvas needs the same screen size as the first one, so that both map a pixel to the
    // same canvas point.
    oc->screenSize = {960, 540};
    overlay->AddComponent<RectTransform>();
    MakeButton("Modal", {0, 0, 1920, 1080}, &overlayClicks, overlay);
    // Raising the first canvas above the overlay's untouched order keeps Front on top, even though
    // Modal covers the same spot and comes later in the hierarchy.
    canvas->GetComponent<engine::Canvas>()->sortingOrder = 1;
    Tap({160, 150}, {160, 150});
    EXPECT_EQ(frontClicks, 2);
    EXPECT_EQ(overlayClicks, 0);
    // With 5 against 1 the overlay is now in front and Modal takes the tap, so Front stays at 2.
    oc->sortingOrder = 5;
    Tap({160, 150}, {160, 150});
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(frontClicks, 2);
}

TEST_F(UiEventFixture, HoverEntersAndExitsAsThePointerMoves) {
    std::vector<std::string> log;
    auto watch = [&](const std::string& name, Rect r) {
        auto* pe = Box(name, r)->AddComponent<engine::PointerEvents>();
        // The name is captured by value because the handler outlives this call to watch. The log
        // is captured by reference so that both dots write into one sequence.
        pe->onPointerEnter.Subscribe([&log, name] { log.push_back("enter " + name); });
        pe->onPointerExit.Subscribe([&log, name] { log.push_back("exit " + name); });
    };
    // On screen dot1 covers (100, 100)-(120, 120) and dot2 covers (200, 100)-(220, 120). The step
    // from (110, 110) to (112, 112) stays inside dot1 and must not repeat its enter. The jump to
    // (210, 110) goes straight from one dot to the other, and the exit has to come before the
    // enter.
    watch("dot1", {200, 200, 40, 40});
    watch("dot2", {400, 200, 40, 40});
    scene.Start();
    for (Vector2 at :
         {Vector2{0, 0}, Vector2{110, 110}, Vector2{112, 112}, Vector2{210, 110}, Vector2{0, 0}}) {
        events->PointerMove(0, at);
        scene.Frame(0.02f);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"enter dot1", "exit dot1", "enter dot2", "exit dot2"}));
}

TEST_F(UiEventFixture, SliderFollowsThePointerAcrossItsRect) {
    // Track at canvas x 200..1000, screen x 100..500, y 100..120.
    auto* slider = Box("FOV", {200, 200, 800, 40})->AddComponent<engine::Slider>();
    std::vector<float> changes;
    slider->onValueChanged.Subscribe([&](float v) { changes.push_back(v); });
    scene.Start();
    // The press alone moves the value, without any drag: (200 - 100) / 400 = 0.25.
    events->PointerDown(0, {200, 110}); // a quarter of the way
    scene.Frame(0.02f);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // (201 - 100) / 400 = 0.2525.
    events->PointerMove(0, {201, 110}); // one pixel: no drag threshold for a slider
    scene.Frame(0.02f);
    EXPECT_FLOAT_EQ(slider->value(), 0.2525f);
    // Just the x position matters once the slider is held: (300 - 100) / 400 = 0.5, even with the
    // pointer far above the track.
    events->PointerMove(0, {300, 400}); // off the slider, still dragging
    scene.Frame(0.02f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // x = 900 is past the track's end at 500, so the value stops at 1 instead of reaching 2.
    events->PointerMove(0, {900, 110});
    events->PointerUp(0, {900, 110});
    scene.Frame(0.02f);
    EXPECT_EQ(slider->value(), 1.0f);
    // The four changes are the press and the three moves. The release at the same position reports
    // nothing more.
    EXPECT_EQ(changes.size(), 4u);

    slider->interactable = false;
    // The left end of the track would give 0, so a value still at 1 shows that the press was
    // ignored.
    events->PointerDown(0, {100, 110});
    scene.Frame(0.02f);
    EXPECT_EQ(slider->value(), 1.0f);
}

struct ScrollRectFixture : UiEventFixture {
    engine::ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
    Button* item = nullptr;
    int itemClicks = 0;
    void SetUp() override {
        // The base set-up creates the canvas and the event system, and Box needs the canvas as its
        // default parent.
        UiEventFixture::SetUp();
        // The window is screen (100, 100)-(300, 400). The strip inside it is twice as tall and
        // starts with its bottom edge on the window's, so the Choice button at the strip's foot is
        // screen (100, 100)-(300, 200), right under the test presses at (150, 150).
        GameObject* window = Box("Window", {200, 200, 400, 600});
        view = window->AddComponent<engine::ScrollRect>();
        GameObject* strip = Box("Strip", {0, 0, 400, 1200}, window, false);
        content = strip->GetComponent<RectTransform>();
        view->content = content;
        view->horizontal = false;
        item = MakeButton("Choice", {0, 0, 400, 200}, &itemClicks, strip);
    }
};

TEST_F(ScrollRectFixture, DragMovesTheContentByThePointerMotionInCanvasUnits) {
    std::vector<Vector2> moves;
    view->onValueChanged.Subscribe([&](Vector2 p) { moves.push_back(p); });
    scene.Start();
    events->PointerDown(0, {150, 150});
    scene.Frame(0.02f);
    // The motion is (3, 5), about 5.8 px long, so the press is still a possible click and the
    // content must not move.
    events->PointerMove(0, {153, 155}); // under the 10 px threshold
    scene.Frame(0.02f);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(content->anchoredPosition, Vector2(0, 0));
    // Now (10, 20) from the press, about 22 px. This frame starts the drag but moves nothing: the
    // content is measured from this point, so the distance spent on the threshold causes no jump.
    events->PointerMove(0, {160, 170}); // the drag begins here
    scene.Frame(0.02f);
    EXPECT_TRUE(view->isDragging());
    // The content ends at y = 60, above the limit of 0 that clamping would set for this strip, so
    // the default movement type lets it go there.
    events->PointerMove(0, {170, 200});
    scene.Frame(0.02f);
    // 30 px up since the drag began = 60 units; x is locked.
    EXPECT_EQ(content->anchoredPosition, Vector2(0, 60));
    EXPECT_NEAR(view->velocity().y, 60.0f / 0.02f, 1e-2f);
    events->PointerUp(0, {170, 200});
    scene.Frame(0.02f);
    EXPECT_FALSE(view->isDragging());
    // Letting go clears the velocity of 3000 units per second within the same frame. The single
    // entry in moves below also shows that neither the start of the drag nor the release reports a
    // change.
    EXPECT_EQ(view->velocity(), Vector2(0, 0)); // no inertia by default
    EXPECT_EQ(moves, (std::vector<Vector2>{{0, 60}}));
    // Dragging the view over the choice never clicks it.
    EXPECT_EQ(itemClicks, 0);
    EXPECT_FALSE(item->isPressed());
}

TEST_F(ScrollRectFixture, TapOnAChoiceStillClicksAndInertiaGlidesThenStops) {
    scene.Start();
    // The motion of (2, 1) is about 2.2 px, so no drag begins and the press still ends as a click
    // on the choice.
    Tap({150, 150}, {152, 151}); // inside the threshold
    EXPECT_EQ(itemClicks, 1);

    view->inertia = true;
    events->PointerDown(0, {150, 150});
    scene.Frame(0.02f);
    // The first 20 px start the drag, and the next 10 px move the content and give it the velocity
    // that the glide continues with.
    events->PointerMove(0, {150, 170});
    scene.Frame(0.02f);
    events->PointerMove(0, {150, 180});
    scene.Frame(0.02f);
    events->PointerUp(0, {150, 180});
    scene.Frame(0.02f);
    // This is read after the release frame, so any further rise comes from inertia and not from
    // the pointer.
    const float released = content->anchoredPosition.y;
    scene.Frame(0.02f);
    EXPECT_GT(content->anchoredPosition.y, released);
    // 500 frames are 10 seconds of glide. The velocity must then be exactly zero and the position
    // must repeat exactly, so the glide has to be cut off at some point rather than shrink without
    // end.
    for (int i = 0; i < 500; ++i)
        scene.Frame(0.02f);
    const float settled = content->anchoredPosition.y;
    scene.Frame(0.02f);
    EXPECT_EQ(content->anchoredPosition.y, settled);
    EXPECT_EQ(view->velocity(), Vector2(0, 0));
}

// A strip that drags itself (content = its own rect), with PointerEvents on it to
// know while it is held: the press is the drag's own object, so it lasts until the
// finger lifts, not just until the drag begins.
TEST_F(UiEventFixture, SelfDraggingStripStaysHeldUntilRelease) {
    GameObject* strip = Box("Strip", {200, 200, 400, 1200}, nullptr, false);
    auto* self = strip->AddComponent<engine::ScrollRect>();
    // The strip serves as both view and content, so its own position of (200, 200) is what the
    // drag changes.
    self->content = strip->GetComponent<RectTransform>();
    self->horizontal = false;
    auto* hold = strip->AddComponent<engine::PointerEvents>();
    std::vector<std::string> log;
    hold->onPointerDown.Subscribe([&] { log.push_back("down"); });
    hold->onPointerUp.Subscribe([&] { log.push_back("up"); });
    Box("Choice", {0, 0, 400, 200}, strip); // the image the finger lands on
    scene.Start();
    events->PointerDown(0, {150, 150});
    scene.Frame(0.02f);
    // This move starts the drag without shifting the strip. The next 20 px then take y from 200 to
    // 240, and x keeps its 200 because horizontal movement is off.
    events->PointerMove(0, {150, 170});
    scene.Frame(0.02f);
    events->PointerMove(0, {150, 190});
    scene.Frame(0.02f);
    // No up event may appear when the drag starts, because the object being held is also the one
    // being dragged.
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    EXPECT_EQ(self->content->anchoredPosition, Vector2(200, 240)); // 20 px = 40 units up
    events->PointerUp(0, {150, 190});
    scene.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ScrollRectFixture, ClampedContentKeepsCoveringTheViewport) {
    // The 1200-unit strip in a 600-unit window may sit from y = -600 to y = 0.
    view->movementType = engine::ScrollRect::MovementType::Clamped;
    scene.Start();
    events->PointerDown(0, {150, 150});
    scene.Frame(0.02f);
    // The move is 11 px against a threshold of 10, so y = 139 becomes the reference point for all
    // the steps below.
    events->PointerMove(0, {150, 139}); // past the threshold: the drag starts from here
    scene.Frame(0.02f);
    struct Step {
        float pointerY, wantY;
    };
    // Each step is twice the distance from 139, then clamped. 239 gives +200, held at 0; 39 gives
    // -200; -111 gives -500; -300 gives -878, held at -600. The last, 89, gives -100 at once: the
    // offset is taken from the drag's start, so overshoot beyond a limit is not carried along.
    // Adding up frame by frame would instead give -600 + 778 and end at 0.
    for (const Step s : {Step{239, 0}, Step{39, -200}, Step{-111, -500}, Step{-300, -600}, Step{89, -100}}) {
        SCOPED_TRACE(s.pointerY);
        events->PointerMove(0, {150, s.pointerY});
        scene.Frame(0.02f);
        EXPECT_FLOAT_EQ(content->anchoredPosition.y, s.wantY);
    }
}

} // namespace
