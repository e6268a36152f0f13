// Lifecycle order, frame phases, fixed ticks and routine timing, seen by a probe
// component that writes every call it gets into a shared log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::Scene;
using engine::WaitSeconds;

namespace {

using CallLog = std::vector<std::string>;

// Turns engine callbacks into "name:call" strings, so a test can compare a whole sequence of calls
// with one expected list. The tests build objects on a Scene, call Start, step it by hand with
// fixed frame lengths and then compare what was logged since the log was last emptied. Routines
// add the frame number after "@", which pins down the exact frame a wait ended on. Per-frame calls
// are logged when logFrames is set, so tests about activation or routines are not flooded by them.
// The hook and sibling tests at the end work on a Scene directly, without a probe.
class Probe : public engine::Cloneable<Probe> {
public:
    Probe(CallLog* log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    void OnCreate() override { Add("create"); }
    void OnActivate() override { Add("activate"); }
    void OnFirstFrame() override { Add("first"); }
    void OnFrame() override {
        if (logFrames) Add("frame");
    }
    void OnLateFrame() override {
        if (logFrames) Add("late");
    }
    void OnFixedTick() override {
        if (logFrames) Add("tick");
        // Counted even when logFrames is off, so tick totals can be checked over many frames
        // without filling the log.
        ticks++;
    }
    void OnDeactivate() override { Add("deactivate"); }
    void OnPause(bool p) override { Add(p ? "pause" : "resume"); }
    void OnQuit() override { Add("quit"); }

    // Logs "<name>:step0" at once, then each step after waiting `seconds`.
    Routine IeSteps(float seconds, int steps) {
        Add("step0");
        for (int i = 1; i <= steps; ++i) {
            // The wait is started afresh on each pass, so a step's delay counts from the frame
            // that resumed the previous step, not from the start of the routine.
            co_await WaitSeconds{seconds};
            Add("step" + std::to_string(i) + "@" + std::to_string(scene().time().frameCount));
        }
    }
    Routine IeFrames(int frames) {
        for (int i = 1; i <= frames; ++i) {
            // Nothing is logged before this first wait, so starting this routine leaves the log
            // empty, unlike IeSteps with its step0.
            co_await NextFrame{};
            Add("next@" + std::to_string(scene().time().frameCount));
        }
    }
    Routine IeStopSelf() {
        Add("before-stop");
        StopAllRoutines();
        Add("after-stop"); // a routine runs on to its next wait, like any code
        // StopAllRoutines has already dropped this routine, so this wait is never resumed and the
        // line after it must not show up in a log.
        co_await NextFrame{};
        Add("never");
    }

    // Set it before the frame under test; calls made while it is false leave no trace in the log.
    bool logFrames = false;
    int ticks = 0;

private:
    void Add(const std::string& what) { m_Log->push_back(m_Name + ":" + what); }
    // Not owned. A probe copied by Instantiate writes to the same log under the same name.
    CallLog* m_Log;
    std::string m_Name;
};

// Each test gets a fresh scene and an empty log, so frame numbers count from that test's own first
// frame.
struct Fixture : ::testing::Test {
    Scene scene;
    CallLog log;
    Probe* AddProbe(GameObject* obj, const std::string& name) { return obj->AddComponent<Probe>(&log, name); }
    // The default of 0.02 s makes waits easy to convert to frames: 0.1 s is 5 frames, 0.5 s is 25
    // and 1 s is 50.
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
    // Returns the calls logged so far and leaves the log empty, so the next expectation sees later
    // calls only. Calling it without using the result discards setup calls.
    CallLog Take() { return std::exchange(log, {}); }
};

using LifecycleTest = Fixture;
using RoutineTest = Fixture;
using FrameTest = Fixture;

// All creates come before the first activate, so a component can count on its neighbours having
// been created by the time it is activated. The disabled one gets its create but no activate.
TEST_F(LifecycleTest, StartCreatesAllThenActivatesLiveOnesInCreationOrder) {
    GameObject* a = scene.CreateObject("A");
    GameObject* hidden = scene.CreateObject("Hidden");
    hidden->SetActive(false);
    AddProbe(a, "a1");
    AddProbe(hidden, "h");
    Probe* off = AddProbe(a, "off");
    off->SetEnabled(false);
    AddProbe(a, "a2");
    EXPECT_TRUE(log.empty()) << "nothing is called before Start";

    scene.Start();
    // A disabled component is still created; one on an inactive object is not.
    EXPECT_EQ(Take(), (CallLog{"a1:create", "off:create", "a2:create", "a1:activate", "a2:activate"}));

    // Tick, frame and late calls also happen here but are not logged, as logFrames is off; only
    // the first-frame calls show.
    scene.Frame(0.02f);
    EXPECT_EQ(Take(), (CallLog{"a1:first", "a2:first"}));
    scene.Frame(0.02f);
    EXPECT_TRUE(log.empty()) << "first-frame call happens once";
}

TEST_F(LifecycleTest, ParentActivationDisableAndReenable) {
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* child = scene.CreateObject("Child", parent);
    parent->SetActive(false);
    Probe* p = AddProbe(child, "c");
    scene.Start();
    EXPECT_TRUE(Take().empty());

    // Creation was put off at Start because the parent was inactive, so create and activate both
    // arrive now, inside this call.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (CallLog{"c:create", "c:activate"}));
    EXPECT_TRUE(child->activeInHierarchy());

    p->SetEnabled(false);
    EXPECT_EQ(Take(), (CallLog{"c:deactivate"}));
    p->SetEnabled(true);
    EXPECT_EQ(Take(), (CallLog{"c:activate"})) << "re-enabling activates again but never re-creates";

    // The child's own flag stays set while its parent hides it.
    parent->SetActive(false);
    EXPECT_EQ(Take(), (CallLog{"c:deactivate"}));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    // The parent is already inactive, so clearing the child's flag changes nothing that the probe
    // can see and logs no second deactivate.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(Take().empty()) << "its own flag still keeps it inactive";
    child->SetActive(true);
    EXPECT_EQ(Take(), (CallLog{"c:activate"}));

    // Disabled components get no activation when their object becomes active.
    p->SetEnabled(false);
    // Drops the deactivate caused by the line above, so the check below sees just the two
    // SetActive calls.
    Take();
    child->SetActive(false);
    child->SetActive(true);
    EXPECT_TRUE(Take().empty());
}

// The late component gets its first-frame call ahead of the tick, in the same frame. Its tick
// shows up because one 0.02 s frame is long enough for one fixed tick.
TEST_F(LifecycleTest, ComponentAddedAfterStartIsCreatedAtOnceAndJoinsNextFrame) {
    GameObject* a = scene.CreateObject("A");
    scene.Start();
    Probe* late = AddProbe(a, "late");
    late->logFrames = true;
    EXPECT_EQ(Take(), (CallLog{"late:create", "late:activate"}));
    scene.Frame(0.02f);
    EXPECT_EQ(Take(), (CallLog{"late:first", "late:tick", "late:frame", "late:late"}));
}

// Pause and quit reach the disabled component too, but it gets no deactivate at the end because it
// was never activated. Both quit calls come before the first deactivate.
TEST_F(LifecycleTest, PauseAndQuitReachComponentsThenTearDown) {
    GameObject* a = scene.CreateObject("A");
    AddProbe(a, "a");
    Probe* off = AddProbe(a, "off");
    off->SetEnabled(false);
    scene.Start();
    Take();
    scene.NotifyPause(true);
    scene.NotifyPause(false);
    EXPECT_EQ(Take(), (CallLog{"a:pause", "off:pause", "a:resume", "off:resume"}));
    scene.Quit();
    EXPECT_EQ(Take(), (CallLog{"a:quit", "off:quit", "a:deactivate"}));
    scene.Frame(0.02f);
    EXPECT_TRUE(Take().empty()) << "no frames after quit";
}

// The routine resumes after the last frame call and before the first late call, which is where
// "a:next@1" sits in the list. Hooks write to the same log as the probes, so their place among
// component calls is checked as well.
TEST_F(FrameTest, PhasesRunInOrderAndComponentsInCreationOrder) {
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    Probe* pb = AddProbe(b, "b"); // created first although its object comes second
    Probe* pa = AddProbe(a, "a");
    pa->logFrames = pb->logFrames = true;
    scene.AddPhaseHook(engine::FramePhase::PlatformInput, [&] { log.push_back("input"); });
    scene.AddPhaseHook(engine::FramePhase::UiEvents, [&] { log.push_back("ui"); });
    scene.AddPhaseHook(engine::FramePhase::TouchEvents, [&] { log.push_back("touch"); });
    scene.AddPhaseHook(engine::FramePhase::Render, [&] { log.push_back("render"); });
    scene.Start();
    Take();
    pa->StartRoutine(pa->IeFrames(1));
    scene.Frame(0.02f);
    EXPECT_EQ(Take(), (CallLog{"input", "ui", "touch", "b:first", "a:first", "b:tick", "a:tick", "b:frame",
                               "a:frame", "a:next@1", "b:late", "a:late", "render"}));
}

TEST_F(FrameTest, FixedTicksAccumulateGameTime) {
    GameObject* a = scene.CreateObject("A");
    Probe* p = AddProbe(a, "a");
    scene.time().fixedDeltaTime = 0.02f;
    scene.Start();

    struct Case {
        float dt;
        int frames;
        int ticks;
    };
    // Half-length frames tick every other frame; 2.5 tick lengths per frame make
    // 2, 3, 2, 3 ...; equal lengths tick exactly once per frame despite rounding.
    const Case cases[] = {{0.01f, 10, 5}, {0.05f, 4, 10}, {0.02f, 50, 50}, {1.0f / 60.0f, 60, 50}};
    // The cases share one scene, so time left over from one carries into the next. Each case adds
    // up to a whole number of ticks (10 frames of 0.01 s are 0.1 s, or 5 ticks), which leaves next
    // to nothing behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        p->ticks = 0;
        Frames(c.frames, c.dt);
        EXPECT_EQ(p->ticks, c.ticks);
    }

    // Inside a tick the frame delta reads as the tick length.
    struct DeltaProbe : engine::Component {
        std::vector<float> seen;
        void OnFixedTick() override { seen.push_back(scene().time().deltaTime); }
        // The minus sign marks values read in the frame call, telling them apart from tick values
        // in the same list.
        void OnFrame() override { seen.push_back(-scene().time().deltaTime); }
    };
    auto* d = a->AddComponent<DeltaProbe>();
    // 0.05 s holds two ticks of 0.02 s with 0.01 s left over, so two tick entries come first, then
    // the frame call with the full delta.
    scene.Frame(0.05f);
    EXPECT_EQ(d->seen, (std::vector<float>{0.02f, 0.02f, -0.05f}));
}

// Real time gains 20 times 0.02 s, or 0.4 s, while game time stays at zero. The 0.1 s wait then
// needs 5 running frames: frame 1 has zero length, 2 to 21 are stopped, and 22 to 26 supply the
// time, hence step1@26.
TEST_F(FrameTest, TimeScaleZeroStopsGameTimeNotRealTime) {
    GameObject* a = scene.CreateObject("A");
    Probe* p = AddProbe(a, "a");
    scene.Start();
    p->StartRoutine(p->IeSteps(0.1f, 1));
    scene.Frame(0.0f); // the first-frame call, no time passes
    Take();
    scene.time().timeScale = 0.0f;
    Frames(20);
    EXPECT_EQ(p->ticks, 0);
    EXPECT_EQ(scene.time().time, 0.0);
    EXPECT_NEAR(scene.time().realtimeSinceStartup, 0.4, 1e-6);
    EXPECT_TRUE(Take().empty()) << "a game-time wait does not end while time is stopped";
    scene.time().timeScale = 1.0f;
    Frames(5);
    EXPECT_EQ(Take(), (CallLog{"a:step1@26"}));
}

TEST_F(RoutineTest, FirstStepsRunInsideStartAndWaitsEndOnTheRightFrame) {
    GameObject* a = scene.CreateObject("A");
    Probe* p = AddProbe(a, "a");
    scene.Start();
    // Moves past the first frame, so the wait below starts from a running clock at frame 1.
    Frames(1);
    Take();
    p->StartRoutine(p->IeSteps(1.0f, 2));
    EXPECT_EQ(Take(), (CallLog{"a:step0"})) << "runs at once, inside the starting call";
    Frames(49);
    EXPECT_TRUE(Take().empty()) << "not before a full second of game time";
    Frames(1);
    EXPECT_EQ(Take(), (CallLog{"a:step1@51"})) << "50 frames of 0.02 s after frame 1";
    // The second wait starts at frame 51, so 50 more frames end it at 101. A rounding error in the
    // summed time would shift this number by a frame.
    Frames(50);
    EXPECT_EQ(Take(), (CallLog{"a:step2@101"}));
    EXPECT_EQ(scene.RunningRoutineCount(p), 0);
}

// Each zero wait still costs one routine phase. Were it resumed at once, both steps would land in
// a single frame, or even inside StartRoutine.
TEST_F(RoutineTest, ZeroWaitResumesAtTheNextRoutinePhaseNeverInsideTheCall) {
    GameObject* a = scene.CreateObject("A");
    Probe* p = AddProbe(a, "a");
    scene.Start();
    Frames(1);
    Take();
    p->StartRoutine(p->IeSteps(0.0f, 2));
    EXPECT_EQ(Take(), (CallLog{"a:step0"}));
    Frames(1);
    // A routine resumed in a phase that waits again waits for the next phase.
    EXPECT_EQ(Take(), (CallLog{"a:step1@2"}));
    Frames(1);
    EXPECT_EQ(Take(), (CallLog{"a:step2@3"}));
}

TEST_F(RoutineTest, NextFrameWaitsOneFrame) {
    GameObject* a = scene.CreateObject("A");
    Probe* p = AddProbe(a, "a");
    scene.Start();
    Frames(3);
    Take();
    p->StartRoutine(p->IeFrames(3));
    EXPECT_TRUE(Take().empty());
    Frames(3);
    EXPECT_EQ(Take(), (CallLog{"a:next@4", "a:next@5", "a:next@6"}));
}

TEST_F(RoutineTest, DisablingKeepsRoutinesDeactivatingStopsThem) {
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* child = scene.CreateObject("Child", parent);
    Probe* p = AddProbe(child, "c");
    scene.Start();
    Frames(1);
    Take();

    p->StartRoutine(p->IeSteps(0.5f, 1));
    Frames(10);
    p->SetEnabled(false); // halfway through the wait
    // 10 frames before disabling and 15 after make up the 25 frames of the 0.5 s wait that began
    // at frame 1, so it ends at frame 26.
    Frames(15);
    EXPECT_EQ(Take(), (CallLog{"c:step0", "c:deactivate", "c:step1@26"}))
        << "a disabled component's routine goes on";

    p->SetEnabled(true);
    p->StartRoutine(p->IeSteps(0.5f, 1));
    Frames(10);
    parent->SetActive(false); // a parent's deactivation halfway through the wait
    parent->SetActive(true);
    // The wait had 15 frames left, so 40 are more than enough to show a step1 if the routine had
    // survived or been picked up again on reactivation.
    Frames(40);
    EXPECT_EQ(Take(), (CallLog{"c:activate", "c:step0", "c:deactivate", "c:activate"}))
        << "deactivating the object stops the routine for good";
    EXPECT_EQ(scene.RunningRoutineCount(p), 0);

    // Starting on an inactive object is refused with a log line.
    parent->SetActive(false);
    engine::LogCapture capture;
    // An id of 0 means that no routine was started.
    EXPECT_EQ(p->StartRoutine(p->IeSteps(0.1f, 1)), 0u);
    EXPECT_EQ(capture.Count("routine not started: its object is inactive on 'Child' (Probe)"), 1);
}

TEST_F(RoutineTest, StopAllStopsOnlyTheOwnersRoutines) {
    GameObject* a = scene.CreateObject("A");
    Probe* p = AddProbe(a, "p");
    Probe* q = AddProbe(a, "q");
    scene.Start();
    Frames(1);
    p->StartRoutine(p->IeSteps(0.1f, 1));
    p->StartRoutine(p->IeFrames(1));
    q->StartRoutine(q->IeSteps(0.1f, 1));
    Take();
    p->StopAllRoutines();
    // The survivor started at frame 1 and waits 0.1 s, or 5 frames, so it ends at frame 6. The
    // other frames would reveal a stopped routine that still ran.
    Frames(10);
    EXPECT_EQ(Take(), (CallLog{"q:step1@6"}));

    // A routine that stops its own component's routines finishes its current step only.
    engine::RoutineId other = p->StartRoutine(p->IeFrames(2));
    p->StartRoutine(p->IeStopSelf());
    Frames(3);
    EXPECT_EQ(Take(), (CallLog{"p:before-stop", "p:after-stop"}));
    EXPECT_EQ(scene.RunningRoutineCount(), 0);

    // Stopping one routine by its id leaves the others.
    other = p->StartRoutine(p->IeFrames(2));
    p->StartRoutine(p->IeSteps(0.02f, 1));
    p->StopRoutine(other);
    // The frame count stands at 14 here, so the one-frame wait of 0.02 s ends at frame 15.
    Frames(3);
    EXPECT_EQ(Take(), (CallLog{"p:step0", "p:step1@15"}));
}

TEST_F(LifecycleTest, ChangesDuringAPhaseAreSafe) {
    // One component's frame call deactivates, destroys and creates others.
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    GameObject* c = scene.CreateObject("C");
    // Its object's component is added before the probes, so its frame call runs first and the
    // changes hit components whose own frame call is still to come in the same phase.
    struct Meddler : engine::Component {
        GameObject *b, *c;
        CallLog* log;
        void OnFrame() override {
            // Acts in frame 1 only; otherwise later frames would use the destroyed object and
            // create more extras.
            if (scene().time().frameCount != 1) return;
            b->SetActive(false);
            scene().Destroy(c);
            auto* extra = scene().CreateObject("Extra");
            // logFrames is set after AddComponent returns, which is soon enough because create and
            // activate are logged regardless of it.
            extra->AddComponent<Probe>(log, "extra")->logFrames = true;
        }
    };
    auto* m = a->AddComponent<Meddler>();
    // Must be filled in before the first frame, since OnFrame uses these pointers without a check.
    m->b = b;
    m->c = c;
    m->log = &log;
    AddProbe(b, "b")->logFrames = true;
    AddProbe(c, "c")->logFrames = true;
    scene.Start();
    Take();
    scene.Frame(0.02f);
    // B and C lose their frame calls at once; Extra joins from the next phase.
    EXPECT_EQ(Take(), (CallLog{"b:first", "c:first", "b:tick", "c:tick", "b:deactivate", "c:deactivate",
                               "extra:create", "extra:activate", "extra:first", "extra:late"}));
    EXPECT_EQ(scene.Find("C"), nullptr);
    // Extra has had its first-frame call, so it now takes part in a full frame, tick included,
    // while B and C stay silent.
    scene.Frame(0.02f);
    EXPECT_EQ(Take(), (CallLog{"extra:tick", "extra:frame", "extra:late"}));
}

// Creation is held back for the copy just as for any inactive object, so its create arrives with
// SetActive. The pointer checks at the end make sure that the child object and its probe are new
// ones, not shared with the template.
TEST_F(LifecycleTest, InstantiateCopiesTheSubtreeAndItsComponents) {
    GameObject* tmpl = scene.CreateObject("Template");
    GameObject* child = scene.CreateObject("Part", tmpl);
    child->transform().SetLocalPosition({1, 2, 3});
    AddProbe(child, "copy");
    tmpl->SetActive(false); // a template usually sits inactive
    scene.Start();
    EXPECT_TRUE(Take().empty());
    GameObject* copy = scene.Instantiate(*tmpl);
    EXPECT_TRUE(Take().empty()) << "the copy is inactive like its template";
    copy->SetActive(true);
    EXPECT_EQ(Take(), (CallLog{"copy:create", "copy:activate"}));
    GameObject* part = copy->Find("Part");
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part, child);
    EXPECT_EQ(part->transform().localPosition(), (engine::Vector3{1, 2, 3}));
    EXPECT_NE(part->GetComponent<Probe>(), child->GetComponent<Probe>());
}

} // namespace

namespace {
TEST(SceneHooksTest, HooksAddedOrRemovedDuringAPhaseAreSafe) {
    engine::Scene scene;
    std::vector<std::string> log;
    int self = 0;
    // The hook captures self by reference because its id is known only once AddPhaseHook returns;
    // the assignment is done before the first frame runs the hook.
    self = scene.AddPhaseHook(engine::FramePhase::UiEvents, [&] {
        log.push_back("once");
        // The hook goes on using its captures after removing itself, so the scene has to keep the
        // running callable alive until it returns.
        scene.RemovePhaseHook(self);
        scene.AddPhaseHook(engine::FramePhase::UiEvents, [&] { log.push_back("added"); });
    });
    scene.Start();
    scene.Frame(0.02f);
    // The hook added during frame 1 first runs here. Had it joined the phase already under way,
    // "added" would appear twice.
    scene.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"once", "added"}));
}

TEST(SceneHooksTest, SiblingOrderDecidesHierarchyOrder) {
    engine::Scene scene;
    auto* parent = scene.CreateObject("P");
    auto* a = scene.CreateObject("A", parent);
    auto* b = scene.CreateObject("B", parent);
    auto* c = scene.CreateObject("C", parent);
    // A, B, C becomes C, A, B, and moving A last then gives C, B, A.
    c->SetAsFirstSibling();
    a->SetAsLastSibling();
    EXPECT_EQ(parent->children(), (std::vector<engine::GameObject*>{c, b, a}));
    // An index past the end is clamped to the last place, which is 2 among three siblings.
    b->SetSiblingIndex(99);
    EXPECT_EQ(b->GetSiblingIndex(), 2);
}
} // namespace
