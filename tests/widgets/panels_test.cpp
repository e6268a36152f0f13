// Panels and toggles: the animated panel's state table (with its timed closes at
// exact frame counts), its open timer, the two-state toggle, the two-object switch
// and the two-sprite icon. Frames of 0.02 s, so a wait of 0.2 s ends on the 10th.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "scene/widget_data.h"
#include "widgets/sprite_swapper.h"
#include "widgets/ui_disable_animation.h"
#include "widgets/ui_game_object_switch.h"
#include "widgets/ui_open_close.h"

namespace {

using Veltrane::Snooker::SpriteSwapper;
using Veltrane::Snooker::UIDisableAnimation;
using Veltrane::Snooker::UIGameObjectSwitch;
using Veltrane::Snooker::UIOpenClose;

// The frame counts below are durations divided by this step: a 0.2 s wait is 10 frames and a 1 s
// wait is 50. Changing it moves the expected frames in the tables.
constexpr float kDt = 0.02f;

// ---- UIDisableAnimation ---------------------------------------------------------------

struct UIDisableAnimationTest : ::testing::Test {
    engine::Scene scene;
    scenes::PanelParts parts;
    UIDisableAnimation* panel = nullptr;
    // Stands in for the button that belongs to the panel: the panel copies its open state into
    // this toggle's flag, which the snapshot reads back.
    UIOpenClose* mirror = nullptr;

    void SetUp() override {
        engine::GameObject* root = scene.CreateObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        parts = scenes::MakePanel(scene, root, "Panel");
        panel = parts.panel;
        // The 9 and 10 frame steps in the state table rest on this delay, so another default stops
        // the test here instead of failing case by case.
        ASSERT_EQ(panel->DisableTime, 0.2f);
        mirror = scene.CreateObject("Toggle")->AddComponent<UIOpenClose>();
        // Wired by hand, before the scene starts, because the panel parts come without a partner
        // toggle.
        panel->UIOpenClose = mirror;
        scene.Start();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(kDt);
    }

    // What can be seen of the panel at one moment, compared as a whole, so that a case also fails
    // on a side effect it was not written for, such as a routine left running.
    struct Snapshot {
        bool active, opened;
        int routines;
        std::string anim; // "" when the panel is hidden: its pose is not seen
        bool interactable, mirrored;
        bool operator==(const Snapshot&) const = default;
    };
    // The values are given in the order the fields are declared. The animator is asked for its
    // state only while the panel is active.
    Snapshot Now() const {
        const bool active = panel->gameObject().activeSelf();
        return {active,
                panel->IsOpened(),
                scene.RunningRoutineCount(panel),
                active ? parts.animator->currentStateName() : "",
                parts.group->interactable,
                mirror->Open};
    }
};

// Lets a failed comparison print the fields by name. It has to stay in the namespace of the
// fixture, where the test library's argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const UIDisableAnimationTest::Snapshot& s) {
    return os << "{active " << s.active << ", opened " << s.opened << ", routines " << s.routines
              << ", anim '" << s.anim << "', interactable " << s.interactable << ", mirror " << s.mirrored
              << "}";
}

enum class Op { Open, Close, CloseNotDisable, OpenAndClose1s, Hide };

// Plays each case's steps on one shared panel and compares the snapshot once, after the last
// step's frames. The last frame count therefore picks the moment being tested, as with 9 against
// 10 frames after a close.
TEST_F(UIDisableAnimationTest, StateTable) {
    struct Step {
        Op op;
        // Frames run after the operation and before the next one, so a short count makes the next
        // operation interrupt a wait.
        int framesAfter;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Snapshot want;
    };
    using O = Op;
    // A timed open of 1 s closes on frame 50 and hides 10 frames later, on frame 60. Restarted
    // after 30 frames it is still open 49 frames on, though the first timer would have ended at
    // frame 50. The opened flag falls with Close but not with CloseNotDisable: closed in place
    // straight from open it stays true, while after a Close it is already false.
    const Case cases[] = {
        {"open", {{O::Open, 30}}, {true, true, 0, "Open", true, true}},
        {"close hides after DisableTime, not before",
         {{O::Open, 5}, {O::Close, 9}},
         {true, false, 1, "Close", false, false}},
        {"close hides on the 10th frame",
         {{O::Open, 5}, {O::Close, 10}},
         {false, false, 0, "", false, false}},
        {"open during the closing delay cancels it",
         {{O::Open, 5}, {O::Close, 5}, {O::Open, 30}},
         {true, true, 0, "Open", true, true}},
        {"a second close restarts the delay",
         {{O::Open, 5}, {O::Close, 5}, {O::Close, 9}},
         {true, false, 1, "Close", false, false}},
        {"timed open holds for its duration", {{O::OpenAndClose1s, 49}}, {true, true, 1, "Open", true, true}},
        {"timed open closes by itself", {{O::OpenAndClose1s, 50}}, {true, false, 1, "Close", false, false}},
        {"timed open then hides", {{O::OpenAndClose1s, 60}}, {false, false, 0, "", false, false}},
        {"timed open restarted keeps the full duration",
         {{O::OpenAndClose1s, 30}, {O::OpenAndClose1s, 49}},
         {true, true, 1, "Open", true, true}},
        {"restarted timed open closes a full duration after the restart",
         {{O::OpenAndClose1s, 30}, {O::OpenAndClose1s, 50}},
         {true, false, 1, "Close", false, false}},
        {"close in the first wait starts an ordinary delay",
         {{O::OpenAndClose1s, 25}, {O::Close, 9}},
         {true, false, 1, "Close", false, false}},
        {"close in the first wait hides DisableTime later",
         {{O::OpenAndClose1s, 25}, {O::Close, 10}},
         {false, false, 0, "", false, false}},
        {"close-not-disable cancels a pending deactivation",
         {{O::Open, 5}, {O::Close, 5}, {O::CloseNotDisable, 30}},
         {true, false, 0, "Close", false, false}},
        {"closed in place still counts as open",
         {{O::Open, 5}, {O::CloseNotDisable, 30}},
         {true, true, 0, "Close", false, false}},
        {"closed in place, then closed",
         {{O::Open, 5}, {O::CloseNotDisable, 5}, {O::Close, 10}},
         {false, false, 0, "", false, false}},
        {"open from hidden", {{O::Hide, 1}, {O::Open, 1}}, {true, true, 0, "Open", true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to a known start: hidden, closed, routines gone.
        panel->gameObject().SetActive(false);
        for (const Step& s : c.steps) {
            switch (s.op) {
            case O::Open:
                panel->Open();
                break;
            case O::Close:
                panel->Close();
                break;
            case O::CloseNotDisable:
                panel->CloseNotDisable();
                break;
            case O::OpenAndClose1s:
                panel->OpenAndClose(1.0f);
                break;
            case O::Hide:
                panel->gameObject().SetActive(false);
                break;
            }
            Run(s.framesAfter);
        }
        EXPECT_EQ(Now(), c.want);
    }
}

// A panel or drawer that starts active rests in its still state instead of playing
// one of its animations by itself.
TEST_F(UIDisableAnimationTest, APanelThatStartsActiveStaysShown) {
    // No operation is called first, so whatever plays here was started by the panel itself.
    Run(30);
    EXPECT_EQ(parts.animator->currentStateName(), "Shown");
    EXPECT_EQ(parts.animator->GetPoseValue(scenes::kPropAlpha, -1.0f), 1.0f);
    // Both starting states are tried, because a closed drawer has to rest at its hidden offset
    // just as an open one rests at zero. The distance of 300 given to the factory reads back as
    // -300.
    for (bool open : {true, false}) {
        auto toggle = scenes::MakeToggle(scene, nullptr, "Drawer", {"o"}, {"c"}, open, 300.0f);
        Run(30);
        EXPECT_EQ(toggle.animator->GetPoseValue(scenes::kPropOffsetY, 1.0f), open ? 0.0f : -300.0f) << open;
        EXPECT_EQ(toggle.image->sprite.name, open ? "o" : "c");
    }
}

TEST_F(UIDisableAnimationTest, CloseOnAHiddenPanelChangesNothing) {
    panel->Open();
    Run(3);
    // Hiding the object directly, not through Close, is what leaves the opened flag set.
    panel->gameObject().SetActive(false); // hidden while it still counts as open
    // Set to true so that a Close which wrote its usual false here would show in the comparison.
    mirror->Open = true;
    const Snapshot before = Now();
    panel->Close();
    EXPECT_EQ(Now(), before) << "no flag, no canvas group, no mirror, no timer";
    EXPECT_TRUE(panel->IsOpened());
    // Twenty frames outlast the 10 frame closing delay, so a timer started by mistake would have
    // run out by now.
    Run(20);
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(UIDisableAnimationTest, ClosedInPlaceShowsTheClosingEndPose) {
    panel->Open();
    Run(20);
    EXPECT_EQ(parts.animator->GetPoseValue(scenes::kPropAlpha, -1.0f), 1.0f);
    // The closing animation runs to its end and leaves alpha at 0, yet the object stays active,
    // since this way of closing starts no deactivation.
    panel->CloseNotDisable();
    Run(30);
    EXPECT_TRUE(parts.animator->isFinished());
    EXPECT_EQ(parts.animator->GetPoseValue(scenes::kPropAlpha, -1.0f), 0.0f);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_FALSE(parts.group->interactable);
}

// The expected time is built up in parts: 10 frames of 0.02 s give 0.2, 10 more at half speed add
// 0.1, and 10 frames while disabled add nothing, which leaves 0.3.
TEST_F(UIDisableAnimationTest, OpenTimerCountsGameTimeWhileOpenAndRunning) {
    panel->Open();
    EXPECT_EQ(panel->OpenTimed(), 0.0f);
    Run(10);
    // 1e-5: ten float additions of 0.02; a timer on frames or on real time under the
    // scale below would be off by far more.
    EXPECT_NEAR(panel->OpenTimed(), 0.2f, 1e-5f);
    scene.time().timeScale = 0.5f;
    Run(10);
    EXPECT_NEAR(panel->OpenTimed(), 0.3f, 1e-5f) << "game time, not real time";
    // Full speed is restored first, so that only the disabled component can be what holds the
    // timer still.
    scene.time().timeScale = 1.0f;
    panel->SetEnabled(false);
    Run(10);
    EXPECT_NEAR(panel->OpenTimed(), 0.3f, 1e-5f) << "a disabled panel does not run";
    panel->SetEnabled(true);
    // Opening again while already open restarts the timer from zero.
    panel->Open();
    EXPECT_EQ(panel->OpenTimed(), 0.0f);
    panel->Close();
    // Five frames is half the closing delay, so the panel is still active and the zero comes from
    // its being closed, not from its being hidden.
    Run(5);
    EXPECT_EQ(panel->OpenTimed(), 0.0f) << "not while closing";
}

TEST_F(UIDisableAnimationTest, SetStateChoosesTheOperation) {
    struct Case {
        bool b, disable;
        bool wantActiveLater, wantOpened;
    };
    // With b true the panel opens whatever disable says. With b false, disable picks between
    // Close, which hides and clears the opened flag, and CloseNotDisable, which does neither.
    for (const Case c : {Case{true, false, true, true}, Case{true, true, true, true},
                         Case{false, true, false, false}, Case{false, false, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.b << " " << c.disable);
        // Each case starts from an open panel, since the case before may have left it hidden or
        // closed in place.
        panel->Open();
        Run(2);
        panel->SetState(c.b, c.disable);
        Run(20);
        EXPECT_EQ(panel->gameObject().activeSelf(), c.wantActiveLater);
        EXPECT_EQ(panel->IsOpened(), c.wantOpened);
        if (c.wantActiveLater) {
            EXPECT_EQ(parts.animator->currentStateName(), c.b ? "Open" : "Close");
        }
    }
}

// No routine can run under an inactive parent, so the panel is hidden at once
// instead of staying active forever.
TEST_F(UIDisableAnimationTest, CloseUnderAnInactiveParentHidesAtOnce) {
    engine::GameObject* parent = scene.CreateObject("Screen");
    panel->Open();
    // The panel is opened first and moved afterwards, so it is active itself and inactive only
    // through its parent.
    panel->gameObject().SetParent(parent);
    parent->SetActive(false);
    engine::LogCapture log;
    panel->Close();
    // Checked without running a frame: the hiding has to happen inside Close. The empty log below
    // shows that it gets there without reporting an error.
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_TRUE(log.Entries().empty());
}

// ---- UIOpenClose ----------------------------------------------------------------------

struct UIOpenCloseTest : ::testing::Test {
    engine::Scene scene;
    scenes::ToggleParts parts;
    std::vector<bool> events;
    const engine::Sprite opened{"opened", {64, 64}};
    const engine::Sprite closed{"closed", {64, 64}};

    void SetUp() override {
        parts = scenes::MakeToggle(scene, nullptr, "CameraToggle", opened, closed, true, 400.0f);
        // Subscribed before the scene starts, so a report sent during start-up would also land in
        // the list and fail the tests that expect it empty.
        parts.toggle->EventToggleState.Subscribe([this](bool b) { events.push_back(b); });
        scene.Start();
        scene.Frame(kDt);
    }
    // The drawer's slide: 0 in the open look and -400, the distance given to the factory, in the
    // closed one.
    float Offset() const { return parts.animator->GetPoseValue(scenes::kPropOffsetY, 1.0f); }
};

TEST_F(UIOpenCloseTest, RestoredCloseShowsTheEndPoseAndTheUsersToggleReports) {
    EXPECT_EQ(Offset(), 0.0f) << "starts in the open look";
    // The second argument is the point in the animation to start from, as a fraction: 1 lands on
    // the end pose with no frame run. SetState tells no listener, whereas SpawnState below flips
    // the flag and reports it.
    parts.toggle->SetState(false, 1.0f);
    EXPECT_FALSE(parts.toggle->Open);
    EXPECT_EQ(parts.animator->currentStateName(), "Close");
    EXPECT_EQ(parts.animator->normalizedTime(), 1.0f);
    EXPECT_EQ(Offset(), -400.0f) << "the closed pose at once";
    EXPECT_EQ(parts.image->sprite, closed);
    EXPECT_TRUE(events.empty());

    parts.toggle->SpawnState();
    EXPECT_TRUE(parts.toggle->Open);
    EXPECT_EQ(events, (std::vector<bool>{true}));
    EXPECT_EQ(parts.animator->currentStateName(), "Open");
    EXPECT_EQ(Offset(), -400.0f) << "the opening plays from its start";
    EXPECT_EQ(parts.image->sprite, opened);
    // Fifteen frames, 0.3 s, are enough for the slide from -400 to 0 to finish.
    for (int i = 0; i < 15; ++i)
        scene.Frame(kDt);
    EXPECT_EQ(Offset(), 0.0f);
}

TEST_F(UIOpenCloseTest, RestoredStateHonoursTheTimeBothWays) {
    struct Case {
        bool b;
        float t;
        float wantOffset;
    };
    // Opening runs from -400 to 0 and closing from 0 to -400, so the same time gives opposite
    // offsets: open at time 0 still looks closed, and closed at time 0 still looks open.
    for (const Case c : {Case{true, 1.0f, 0.0f}, Case{true, 0.0f, -400.0f}, Case{false, 0.0f, 0.0f},
                         Case{false, 1.0f, -400.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.b << " at " << c.t);
        parts.toggle->SetState(c.b, c.t);
        EXPECT_EQ(parts.toggle->Open, c.b);
        EXPECT_EQ(parts.animator->currentStateName(), c.b ? "Open" : "Close");
        EXPECT_EQ(Offset(), c.wantOffset);
        EXPECT_EQ(parts.image->sprite, c.b ? opened : closed);
    }
    EXPECT_TRUE(events.empty()) << "stored state never reports";
}

// A toggle with no animator or image must still flip its flag and call its listeners, in the order
// they subscribed.
TEST(UIOpenCloseBare, WithoutAnimatorOrImageOnlyTheFlagAndListenersInOrder) {
    engine::Scene scene;
    auto* toggle = scene.CreateObject("Mute")->AddComponent<UIOpenClose>();
    scene.Start();
    std::vector<std::string> calls;
    toggle->EventToggleState.Subscribe(
        [&](bool b) { calls.push_back(std::string("first ") + (b ? "1" : "0")); });
    toggle->EventToggleState.Subscribe(
        [&](bool b) { calls.push_back(std::string("second ") + (b ? "1" : "0")); });
    toggle->SpawnState();
    toggle->SpawnState();
    // The two flips have brought the flag back to false, so true can only come from this call, and
    // the list of four calls shows that it reported nothing.
    toggle->SetState(true, 0.0f);
    EXPECT_TRUE(toggle->Open);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 0", "second 0"}));
}

// ---- UIGameObjectSwitch ---------------------------------------------------------------

TEST(UIGameObjectSwitchTest, ShowsExactlyOneOrLogsAWrongIndex) {
    struct Case {
        int i;
        bool start1, start2;
        bool want1, want2;
        bool logs;
    };
    const Case cases[] = {
        {0, false, true, true, false, false},  {0, true, true, true, false, false},
        {0, true, false, true, false, false},  {1, true, false, false, true, false},
        {1, false, false, false, true, false}, {2, true, false, true, false, true},
        {-1, false, true, false, true, true},  {2, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "i " << c.i << " from " << c.start1 << c.start2);
        engine::Scene scene;
        scenes::SwitchParts parts = scenes::MakeSwitch(scene, nullptr, "Rating");
        scene.Start();
        // Set after the scene starts, so the case's own starting state is the one in force when
        // the switch is called.
        parts.first->SetActive(c.start1);
        parts.second->SetActive(c.start2);
        engine::LogCapture log;
        parts.uiSwitch->SwitchToUI(c.i);
        EXPECT_EQ(parts.first->activeSelf(), c.want1);
        EXPECT_EQ(parts.second->activeSelf(), c.want2);
        const std::vector<engine::LogEntry> wantLog =
            c.logs ? std::vector<engine::LogEntry>{{engine::LogLevel::Error, "Number Not exist"}}
                   : std::vector<engine::LogEntry>{};
        // Comparing the whole list also catches a doubled message, or one logged for a valid
        // index.
        EXPECT_EQ(log.Entries(), wantLog);
    }
}

// ---- SpriteSwapper --------------------------------------------------------------------

struct SpriteSwapperTest : ::testing::Test {
    engine::Scene scene;
    scenes::SliderIconParts parts;
    const engine::Sprite on{"cheat_on", {48, 48}};
    const engine::Sprite off{"cheat_off", {48, 48}};
    // The scene is not started here, because one test has to change the swapper's slider reference
    // before the start.
    void SetUp() override { parts = scenes::MakeSliderIcon(scene, nullptr, "Cheat", on, off); }
};

TEST_F(SpriteSwapperTest, OnlyASliderAtExactlyOneShowsTheOnSprite) {
    scene.Start();
    scene.Frame(kDt);
    struct Case {
        float value;
        bool on;
    };
    // The largest float under 1, which a comparison with a tolerance would take for 1.
    const float justBelow = std::nextafter(1.0f, 0.0f);
    // The value returns to 1 after falling just below it, so the icon is seen to switch in both
    // directions.
    for (const Case c :
         {Case{1.0f, true}, Case{justBelow, false}, Case{1.0f, true}, Case{0.5f, false}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.value);
        parts.slider->SetValue(c.value);
        EXPECT_EQ(parts.image->sprite, c.on ? on : off);
    }
}

TEST_F(SpriteSwapperTest, SliderSwapDoesNothingOnAnInactiveIcon) {
    scene.Start();
    scene.Frame(kDt);
    parts.icon->SetActive(false);
    // The slider moves to 1 while the icon is inactive and the sprite stays as it was. Once the
    // icon is active again, SwapSprite reads the slider's present value and catches up.
    parts.slider->SetValue(1.0f);
    EXPECT_EQ(parts.image->sprite, off);
    parts.icon->SetActive(true);
    parts.swapper->SwapSprite();
    EXPECT_EQ(parts.image->sprite, on);
}

TEST_F(SpriteSwapperTest, OwnStateFlipsAndSets) {
    scene.Start();
    scene.Frame(kDt);
    struct Case {
        char op; // s = StateSwap, t / f = SetState(true / false)
        bool wantOpened;
    };
    // The cases run on one swapper and each starts from the state the last one left, so their
    // order matters. The second 't' shows that SetState sets the state and does not flip it.
    for (const Case c : {Case{'s', true}, Case{'s', false}, Case{'t', true}, Case{'t', true},
                         Case{'s', false}, Case{'f', false}}) {
        if (c.op == 's')
            parts.swapper->StateSwap();
        else
            parts.swapper->SetState(c.op == 't');
        EXPECT_EQ(parts.swapper->Opened, c.wantOpened) << c.op;
        EXPECT_EQ(parts.image->sprite, c.wantOpened ? on : off) << c.op;
    }
}

// Stored settings are restored on activation, before any first frame: the lookups
// are made early then, and the first frame still overwrites whatever the scene set.
TEST_F(SpriteSwapperTest, CallsBeforeTheFirstFrameFindTheReferences) {
    auto* stray = scene.CreateObject("Stray")->AddComponent<engine::Slider>();
    // Points the field at a slider unrelated to the icon, so the check after the first frame can
    // tell a fresh lookup from a value left alone.
    parts.swapper->Slider = stray;
    scene.Start();
    // No frame has run yet, so this call has to find the image itself to be able to change the
    // sprite.
    parts.swapper->SetState(true);
    EXPECT_EQ(parts.image->sprite, on);
    scene.Frame(kDt);
    EXPECT_EQ(parts.swapper->Slider, parts.slider) << "the slider above the icon, not the scene's";
    EXPECT_EQ(parts.swapper->m_image, parts.image);
}

} // namespace
