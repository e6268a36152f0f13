// The first-run tutorial in the whole game scene (game, flow and tutorial as the game
// builds them) under a frame pump of 0.02 s: the step order and its refusals, the
// delayed overlays, the ghost wait, the return home, End, the overlays following a
// moving control late in the frame, the mode held at Cheat during Home, and the saves
// at the start and the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "flow/tutorial.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "platform/os_services.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/tutorial_data.h"
#include "scene/view_data.h"
#include "settings/aim_assits.h"

namespace {

using Veltrane::Snooker::AimAssits;
using Veltrane::Snooker::GameMode;
using Veltrane::Snooker::Tutorial;
using State = Tutorial::TutorialState;

constexpr float kDt = 0.02f;

int N(State s) {
    return static_cast<int>(s);
}

// Shifts a rect a little every frame, from OnFrame, as a sliding strip does. Made after
// the tutorial, so it runs after the tutorial's own frame call: only a tutorial that
// follows late in the frame sees this frame's position.
class Mover : public engine::Component {
public:
    engine::RectTransform* target = nullptr;
    void OnFrame() override { target->anchoredPosition += engine::Vector2{7.0f, -3.0f}; }
};

class TutorialScene : public ::testing::Test {
protected:
    // The store can be filled before the scene is built; the first frame opens the
    // tutorial (no "Tutorial" key).
    void Build() {
        scene.random().Seed(5u);
        g = scenes::BuildGame(scene);
        f = scenes::BuildFlow(scene, g, {store, services, dialogs, os});
        t = scenes::BuildTutorial(scene, g, f);
        tut = t.tutorial;
        gc = f.controller;
        ps = f.settings.settings;
        scene.Start();
        Frames(1);
        ASSERT_TRUE(f.tutorial->activeSelf());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kDt);
    }
    void Wait(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }

    const scenes::TutorialOverlay& Overlay(State s) const {
        return t.overlays.at(static_cast<std::size_t>(N(s)));
    }
    bool Shown(State s) const {
        const auto& o = Overlay(s);
        return o.mask->activeSelf() && o.text.object->activeSelf() && o.text.panel->IsOpened();
    }
    // Exactly the overlays of `s` are up.
    void ExpectOnlyShown(State s) const {
        for (const auto& o : t.overlays)
            EXPECT_EQ(o.mask->activeSelf() || o.text.object->activeSelf(), o.state == s)
                << "overlay of step " << N(o.state) << " while showing " << N(s);
    }
    void ExpectNoneShown() const {
        for (const auto& o : t.overlays)
            EXPECT_FALSE(o.mask->activeSelf() || o.text.object->activeSelf())
                << "overlay of step " << N(o.state);
    }
    // From Home to `to` by the controls' calls, each delay waited out.
    void Advance(State to) {
        while (tut->CurrentTutorialState != to) {
            const State at = tut->CurrentTutorialState;
            if (at == State::Ghost) ps->SetCurrentAimAssit(AimAssits::GhostBall);
            tut->NextState(N(at));
            ASSERT_NE(tut->CurrentTutorialState, at) << "stuck at " << N(at);
            const State now = tut->CurrentTutorialState;
            // Only the delayed overlays are waited for: a wait at GhostWait would let
            // the ghost wait move on by itself.
            if (now == State::Stand || now == State::Ghost || now == State::End) Wait(1.1f);
        }
    }

    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{"Rating"}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    scenes::GameScene g;
    scenes::FlowScene f;
    scenes::TutorialScene t;
    Tutorial* tut = nullptr;
    Veltrane::Snooker::GameController* gc = nullptr;
    Veltrane::Snooker::PlayerSettings* ps = nullptr;
};

// ---- Steps ----------------------------------------------------------------------------------

TEST_F(TutorialScene, StepsRunInOrderAndEveryOtherNumberIsRefused) {
    Build();
    EXPECT_EQ(tut->CurrentTutorialState, State::Home);
    ExpectOnlyShown(State::Home);
    const State order[] = {State::Home,      State::Stand,   State::Lie,        State::Ghost,
                           State::GhostWait, State::Stat,    State::ActualStat, State::Cheat,
                           State::Pot,       State::WaitEnd, State::End};
    ps->SetCurrentAimAssit(AimAssits::GhostBall); // so Ghost can move on
    for (std::size_t k = 0; k + 1 < std::size(order); ++k) {
        const State at = order[k];
        ASSERT_EQ(tut->CurrentTutorialState, at);
        // Every other step's number, and numbers outside the steps, change nothing.
        for (int n = -1; n <= 12; ++n) {
            if (n == N(at)) continue;
            tut->NextState(n);
            ASSERT_EQ(tut->CurrentTutorialState, at) << "NextState(" << n << ") at step " << N(at);
        }
        tut->NextState(N(at));
        EXPECT_EQ(tut->CurrentTutorialState, order[k + 1]) << "from step " << N(at);
        Frames(1); // the ghost wait would move GhostWait on by itself after 1 s
    }
    tut->NextState(N(State::End)); // the last step goes nowhere
    EXPECT_EQ(tut->CurrentTutorialState, State::End);
    EXPECT_TRUE(f.tutorial->activeSelf());
}

TEST_F(TutorialScene, GhostWaitsForTheGhostBallThenMovesOnAfterOneSecond) {
    Build();
    Advance(State::Ghost);
    ps->SetCurrentAimAssit(AimAssits::Null);
    tut->NextState(N(State::Ghost));
    EXPECT_EQ(tut->CurrentTutorialState, State::Ghost); // not the ghost ball: stays
    // The assist button cycles Null -> TableGrid -> GhostBall; its press reaches the
    // settings first, so the second press finds the ghost ball and moves on.
    g.hud.aimStyleButton->onClick.Invoke();
    EXPECT_EQ(ps->CurrentAimAssits, AimAssits::TableGrid);
    EXPECT_EQ(tut->CurrentTutorialState, State::Ghost);
    g.hud.aimStyleButton->onClick.Invoke();
    EXPECT_EQ(ps->CurrentAimAssits, AimAssits::GhostBall);
    EXPECT_EQ(tut->CurrentTutorialState, State::GhostWait);
    ExpectOnlyShown(State::GhostWait);
    g.hud.statToggle.toggle->SetState(false, 1.0f); // the drawer shut, however the HUD starts
    // 0.9 s and 1.1 s: a frame either side of the one-second wait rejects a wait of any
    // other length that the 0.02 s pump can tell apart.
    Wait(0.9f);
    EXPECT_EQ(tut->CurrentTutorialState, State::GhostWait);
    Wait(0.2f);
    EXPECT_EQ(tut->CurrentTutorialState, State::Stat);
    EXPECT_TRUE(Shown(State::Stat));
    EXPECT_TRUE(g.hud.statToggle.toggle->Open); // opened for the step
}

TEST_F(TutorialScene, StatisticsPanelIsOpenedOnlyWhenClosed) {
    Build();
    Advance(State::GhostWait);
    // Already open: the step must not toggle it shut.
    g.hud.statToggle.toggle->SetState(true, 1.0f);
    ASSERT_TRUE(g.hud.statToggle.toggle->Open);
    Wait(1.1f);
    ASSERT_EQ(tut->CurrentTutorialState, State::Stat);
    EXPECT_TRUE(g.hud.statToggle.toggle->Open);
    // Closed by the player during Stat: ActualStat opens it again, through the toggle's
    // own event, so the settings record it.
    g.hud.statToggle.toggle->SpawnState();
    ASSERT_FALSE(ps->OpenStat);
    tut->NextState(N(State::Stat));
    EXPECT_EQ(tut->CurrentTutorialState, State::ActualStat);
    EXPECT_TRUE(g.hud.statToggle.toggle->Open);
    EXPECT_TRUE(ps->OpenStat);
}

// ---- Delayed overlays ---------------------------------------------------------------------------

TEST_F(TutorialScene, DelayedOverlaysShowAfterTheirWaitAndOthersAtOnce) {
    Build();
    struct Case {
        State from, to;
        float delay; // 0: at once
    };
    const Case cases[] = {
        {State::Home, State::Stand, 1.0f},      {State::Stand, State::Lie, 0.0f},
        {State::Lie, State::Ghost, 0.5f},       {State::Ghost, State::GhostWait, 0.0f},
        {State::Stat, State::ActualStat, 0.0f}, {State::ActualStat, State::Cheat, 0.0f},
        {State::Cheat, State::Pot, 0.0f},       {State::Pot, State::WaitEnd, 0.0f},
        {State::WaitEnd, State::End, 1.0f},
    };
    ps->SetCurrentAimAssit(AimAssits::GhostBall);
    for (const Case& c : cases) {
        if (tut->CurrentTutorialState == State::GhostWait) Wait(1.1f); // the ghost wait moves on
        ASSERT_EQ(tut->CurrentTutorialState, c.from);
        tut->NextState(N(c.from));
        ASSERT_EQ(tut->CurrentTutorialState, c.to) << "the state is stored before its overlay shows";
        if (c.delay == 0.0f) {
            EXPECT_TRUE(Shown(c.to)) << N(c.to);
            ExpectOnlyShown(c.to);
            continue;
        }
        // The old step goes at once; the new one is not there yet.
        ExpectNoneShown();
        // A frame and a half on either side of the delay: rejects showing at once, a
        // delay in real frames instead of game seconds, and a delay of the other step.
        Wait(c.delay - 0.06f);
        EXPECT_FALSE(Shown(c.to)) << N(c.to) << " too early";
        Wait(0.08f);
        EXPECT_TRUE(Shown(c.to)) << N(c.to) << " after " << c.delay << " s";
        ExpectOnlyShown(c.to);
    }
}

TEST_F(TutorialScene, AStepChangeCancelsAPendingOverlay) {
    Build();
    tut->NextState(N(State::Home)); // Stand, due in 1 s
    Wait(0.4f);
    tut->NextState(N(State::Stand)); // Lie at once
    EXPECT_TRUE(Shown(State::Lie));
    Wait(1.0f);
    EXPECT_FALSE(Overlay(State::Stand).mask->activeSelf()) << "the cancelled Stand overlay came up late";
    ExpectOnlyShown(State::Lie);
}

TEST_F(TutorialScene, TwoOverlaysOfOneStepShowTogether) {
    Build();
    // A second overlay for Stand, made like the builder's.
    engine::GameObject* mask = scene.CreateObject("ExtraMask", f.tutorial);
    mask->SetActive(false);
    scenes::PanelParts text = scenes::MakePanel(scene, f.tutorial, "ExtraText");
    text.object->SetActive(false);
    tut->Tutorials.push_back({mask, nullptr, nullptr, nullptr, State::Stand, text.panel});
    tut->NextState(N(State::Home));
    Wait(1.1f);
    EXPECT_TRUE(Shown(State::Stand));
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_TRUE(text.panel->IsOpened());
    tut->NextState(N(State::Stand));
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_FALSE(text.object->activeSelf());
}

// ---- Following and holding ------------------------------------------------------------------------

TEST_F(TutorialScene, HoleAndArrowFollowTheControlLateInTheFrame) {
    Build();
    const auto& home = Overlay(State::Home);
    const auto& stand = Overlay(State::Stand);
    ASSERT_NE(home.hole, nullptr);
    ASSERT_NE(home.arrow, nullptr);
    // The home step points at Start; moved each frame, the hole and arrow must follow.
    engine::RectTransform* choice = f.startButton->gameObject().GetComponent<engine::RectTransform>();
    auto* mover = scene.CreateObject("Mover")->AddComponent<Mover>();
    mover->target = choice;
    const engine::Vector2 standHole = stand.hole->pivotPosition();
    engine::Vector2 before = choice->pivotPosition();
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        const engine::Vector2 now = choice->pivotPosition();
        ASSERT_NE(now, before) << "the control did not move: the test shows nothing";
        before = now;
        // Exact: one shift by the difference lands the pivot on the target.
        EXPECT_FLOAT_EQ(home.hole->pivotPosition().x, now.x);
        EXPECT_FLOAT_EQ(home.hole->pivotPosition().y, now.y);
        EXPECT_FLOAT_EQ(home.arrow->pivotPosition().x, now.x);
        EXPECT_FLOAT_EQ(home.arrow->pivotPosition().y, now.y);
    }
    // Only the current step's overlay follows.
    EXPECT_EQ(stand.hole->pivotPosition(), standHole);
}

TEST_F(TutorialScene, HomeHoldsTheCheatModeAndTheSelectorOnItsCheatChoice) {
    Build();
    // The first frame put the game in Rating; the tutorial takes it to Cheat at once.
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Cheat);
    Wait(1.0f);
    EXPECT_EQ(f.mode.scroll->CurrentPivotNumber, 1);
    // The player drags the selector to Rating: undone.
    f.mode.scroll->SetTargetNumber(2);
    gc->SetMode(2);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Rating);
    Wait(1.0f);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Cheat);
    EXPECT_EQ(f.mode.scroll->CurrentPivotNumber, 1);
    EXPECT_EQ(f.mode.scroll->TargetPivotNumber, 1);
    // After Home the hold stops.
    tut->NextState(N(State::Home));
    gc->SetMode(0);
    Wait(0.5f);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Normal);
}

// ---- Saves, End, the return home ----------------------------------------------------------------

TEST_F(TutorialScene, StartClearsTheAssistAndSavesIt) {
    store.Save("AimAssit", AimAssits::GhostBall);
    Build();
    EXPECT_EQ(ps->CurrentAimAssits, AimAssits::Null);
    // Without the save at the start the store would still hold the ghost ball.
    EXPECT_EQ(store.Load<std::int32_t>("AimAssit", -1), static_cast<std::int32_t>(AimAssits::Null));
}

TEST_F(TutorialScene, EndResetsSavesHidesAndIgnoresLaterSteps) {
    Build();
    Advance(State::Cheat);
    ps->SetCurrentAimAssit(AimAssits::GhostBall);
    ps->SaveSettings();
    ASSERT_EQ(store.Load<std::int32_t>("AimAssit", -1), static_cast<std::int32_t>(AimAssits::GhostBall));
    tut->End();
    EXPECT_FALSE(f.tutorial->activeSelf());
    EXPECT_EQ(ps->CurrentAimAssits, AimAssits::Null);
    EXPECT_EQ(store.Load<std::int32_t>("AimAssit", -1), static_cast<std::int32_t>(AimAssits::Null));
    for (const auto& o : t.overlays) {
        EXPECT_FALSE(o.mask->activeSelf()) << N(o.state);
        EXPECT_FALSE(o.text.object->activeSelf()) << N(o.state);
    }
    // Back in the Rating mode with the selector showing it (it must not glide there
    // through Cheat, nor rest on Normal while the mode is Rating).
    Wait(0.5f);
    EXPECT_EQ(f.mode.scroll->CurrentPivotNumber, 2);
    EXPECT_EQ(f.mode.scroll->TargetPivotNumber, 2);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Rating);
    // Inactive: the steps' controls do nothing, End only logs.
    tut->NextState(N(State::Cheat));
    EXPECT_EQ(tut->CurrentTutorialState, State::Cheat);
    engine::LogCapture log;
    gc->SetMode(1);
    tut->End();
    EXPECT_TRUE(log.Contains(Tutorial::kEndWhileIdle));
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Cheat);
    // Asked for again, it starts over at Home.
    f.tutorialButton->onClick.Invoke();
    EXPECT_EQ(tut->CurrentTutorialState, State::Home);
    ExpectOnlyShown(State::Home);
}

TEST_F(TutorialScene, PotGoesHomeThreeSecondsLaterAndCloses) {
    Build();
    Advance(State::Pot);
    ps->SetCurrentAimAssit(AimAssits::GhostBall);
    tut->NextState(N(State::Pot));
    EXPECT_EQ(tut->CurrentTutorialState, State::WaitEnd);
    ExpectOnlyShown(State::WaitEnd);
    engine::LogCapture log;
    Wait(2.9f);
    EXPECT_TRUE(f.tutorial->activeSelf());
    EXPECT_EQ(tut->CurrentTutorialState, State::WaitEnd);
    Wait(0.2f);
    EXPECT_FALSE(f.tutorial->activeSelf());
    EXPECT_EQ(ps->CurrentAimAssits, AimAssits::Null);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Rating);
    ExpectNoneShown();
    // The game went home, without the store-rating request.
    Wait(1.7f);
    EXPECT_TRUE(f.home.object->activeSelf());
    EXPECT_EQ(g.view.aimView->m_CurrentObjectLockMode, Veltrane::Snooker::ObjectLockMode::Null);
    EXPECT_EQ(f.mode.scroll->CurrentPivotNumber, 2) << "the mode selector shows Rating";
    EXPECT_TRUE(dialogs.Requests().empty());
}

TEST_F(TutorialScene, FinishingWaitEndCancelsTheReturnHome) {
    Build();
    Advance(State::WaitEnd);
    tut->NextState(N(State::WaitEnd));
    Wait(4.0f);
    EXPECT_TRUE(f.tutorial->activeSelf());
    EXPECT_EQ(tut->CurrentTutorialState, State::End);
    EXPECT_TRUE(Shown(State::End));
    t.overlays.back().button->onClick.Invoke(); // "Done"
    EXPECT_FALSE(f.tutorial->activeSelf());
}

// The whole walk with the real controls, from the first frame to the home screen.
TEST_F(TutorialScene, AWholeFirstRunWithTheScenesControls) {
    Build();
    f.startButton->onClick.Invoke();
    EXPECT_EQ(tut->CurrentTutorialState, State::Stand);
    Wait(scenes::ViewData::kFlightSeconds + 0.1f);
    ASSERT_TRUE(Shown(State::Stand));
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Cheat); // the game runs in the mode Home held
    g.hud.lieButton->onClick.Invoke();
    ASSERT_EQ(tut->CurrentTutorialState, State::Lie);
    Overlay(State::Lie).button->onClick.Invoke();
    Wait(0.6f);
    ASSERT_TRUE(Shown(State::Ghost));
    g.hud.aimStyleButton->onClick.Invoke();
    g.hud.aimStyleButton->onClick.Invoke();
    ASSERT_EQ(tut->CurrentTutorialState, State::GhostWait);
    Wait(1.1f);
    ASSERT_EQ(tut->CurrentTutorialState, State::Stat);
    Overlay(State::Stat).button->onClick.Invoke();
    Overlay(State::ActualStat).button->onClick.Invoke();
    ASSERT_EQ(tut->CurrentTutorialState, State::Cheat);
    g.hud.cheatButton->onClick.Invoke();
    ASSERT_EQ(tut->CurrentTutorialState, State::Pot);
    g.hud.playButton->onClick.Invoke();
    ASSERT_EQ(tut->CurrentTutorialState, State::WaitEnd);
    Wait(3.1f);
    EXPECT_FALSE(f.tutorial->activeSelf());
    Wait(1.6f);
    EXPECT_TRUE(f.home.object->activeSelf());
    EXPECT_EQ(g.view.aimView->m_CurrentObjectLockMode, Veltrane::Snooker::ObjectLockMode::Null);
    EXPECT_EQ(ps->CurrentAimAssits, AimAssits::Null);
}

} // namespace

namespace {

// The game's Home button stays live under the tutorial's dim, so a new player can leave
// the tutorial's game at any step. That ends the tutorial as its last step does: no
// overlay of a game step left on the home screen, the mode back on Rating with the
// selector showing it (not the Cheat the Home step held), no assist, and a later Start
// plays a plain game.
struct LeaveCase {
    const char* name;
    State leaveAt;
};

class TutorialLeftMidway : public TutorialScene, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TutorialLeftMidway, HomeFromTheTutorialsGameEndsItInTheRatingMode) {
    Build();
    f.startButton->onClick.Invoke();
    Wait(scenes::ViewData::kFlightSeconds + 0.1f);
    Advance(GetParam().leaveAt);
    ASSERT_EQ(gc->CurrentGameMode, GameMode::Cheat);
    f.gameHomeButton->onClick.Invoke();
    Wait(4.0f);
    EXPECT_FALSE(f.tutorial->activeSelf()) << "the tutorial is over";
    ExpectNoneShown();
    EXPECT_TRUE(f.home.object->activeSelf());
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Rating);
    EXPECT_EQ(f.mode.scroll->CurrentPivotNumber, 2) << "the mode selector shows Rating";
    EXPECT_EQ(f.mode.scroll->TargetPivotNumber, 2);
    EXPECT_EQ(ps->CurrentAimAssits, AimAssits::Null);
    EXPECT_TRUE(dialogs.Requests().empty()) << "no store-rating request for a tutorial left midway";
    f.startButton->onClick.Invoke();
    Wait(scenes::ViewData::kFlightSeconds + 0.5f);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Rating) << "the next game is a plain one";
    EXPECT_FALSE(f.tutorial->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    AtEachKindOfStep, TutorialLeftMidway,
    ::testing::Values(LeaveCase{"Standing", State::Stand}, LeaveCase{"DownOnTheShot", State::Lie},
                      LeaveCase{"Statistics", State::Stat}, LeaveCase{"CheatStep", State::Cheat}),
    [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });
} // namespace
