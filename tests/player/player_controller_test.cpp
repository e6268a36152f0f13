// The player controller in the whole game scene, driven as the platform would: fingers
// queued on the touch input, presses through the UI event system, a frame pump with a
// fixed delta. A full 20-ball game, the touch gate, the drag's turn, the strike's
// record and grade, the strike's timing and the end of the game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/text.h"
#include "platform/memory_save_store.h"
#include "player/player_controller.h"
#include "player/readouts.h"
#include "scene/hud_data.h"
#include "simulation/snooker_math.h"
#include "training/potting_window.h"
#include "training/true_cut.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::ObjectLockMode;
using Veltrane::Snooker::PlayerController;
using Veltrane::Snooker::PlayerState;
using Veltrane::Snooker::PopupMode;
using Veltrane::Snooker::SnookerMath;

constexpr float kDt = 0.02f;

class PlayerControllerGame : public ::testing::Test {
protected:
    void SetUp() override {
        scene.random().Seed(20240611u);
        g = scenes::BuildGame(scene);
        p = g.player;
        p->SaveStore = &store;
        p->SaveGoodPercentage = [this](float v) { savedGood.push_back(v); };
        p->SaveSettings = [this] { ++settingsSaves; };
        scene.Start();
    }

    // What the game controller and the camera rig do when a game starts.
    void StartGame(int balls) {
        p->MaximumBallCount = balls;
        p->InitialSpawnBall();
        p->SetEnabled(true);
        g.view.aimView->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kDt);
    }
    double Now() const { return scene.time().time; }

    Vector2 Centre(engine::Component* c) const {
        return c->gameObject().GetComponent<engine::RectTransform>()->screenRect().center();
    }
    // A tap on a control: down in one frame, up in the next; then the touch is gone.
    void Tap(engine::Button* b) {
        const Vector2 at = Centre(b);
        g.hud.eventSystem->PointerDown(0, at);
        Frames(1);
        g.hud.eventSystem->PointerUp(0, at);
        g.hud.eventSystem->PointerLeave(0);
        Frames(1);
    }
    // A sideways drag over the table: down, one move of `px`, up, a frame each.
    void Drag(float px, float py = 0.0f) {
        const Vector2 from{900.0f, 500.0f};
        g.hud.touch->FingerDown(0, from);
        Frames(1);
        g.hud.touch->FingerMove(0, {from.x + px, from.y + py});
        Frames(1);
        g.hud.touch->FingerUp(0, {from.x + px, from.y + py});
        Frames(1);
    }
    // The pixels that turn the aim by `degrees` at the current sensitivity.
    float PixelsFor(float degrees) const {
        return degrees / p->RealScreenXSenitivity() * PlayerController::kReferenceScreenWidth;
    }
    // Frames until `done` holds (at most `limit`); the game time when it first held.
    template <typename F>
    double FirstTime(F done, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return Now();
            Frames(1);
        }
        return -1.0;
    }

    engine::Scene scene;
    scenes::GameScene g;
    PlayerController* p = nullptr;
    platform::MemorySaveStore store;
    std::vector<float> savedGood;
    int settingsSaves = 0;
};

TEST_F(PlayerControllerGame, ATwentyBallGamePlayedByTouchCountsEveryShotAndEndsOnTheLast) {
    StartGame(20);
    int good = 0, ok = 0, miss = 0;
    for (int shot = 0; shot < 20; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        ASSERT_EQ(p->CurrentPlayerState(), PlayerState::Stand);
        ASSERT_TRUE(g.hud.lieButton->gameObject().activeSelf());
        Tap(g.hud.lieButton);
        ASSERT_EQ(p->CurrentPlayerState(), PlayerState::Aim);
        Frames(50); // the Play button comes 1 s after Lie; the view is down by then
        ASSERT_TRUE(g.hud.playButton->gameObject().activeSelf());

        // Even shots onto the potting aim, odd ones 15 degrees off it.
        const float toPot = SnookerMath::CurrentAimAngle(p->RealAimAngleWorld, p->CurrentAimAngleWorld);
        const float turn = shot % 2 == 0 ? toPot : toPot + 15.0f;
        const float before = p->CurrentAimAngleWorld;
        Drag(PixelsFor(turn));
        // 1e-3 degrees: the drag's float arithmetic; a drag divided by the screen width
        // or doubled by a second gesture handler is off by far more.
        EXPECT_NEAR(p->CurrentAimAngleWorld - before, turn, 1e-3f);

        Tap(g.hud.playButton);
        ASSERT_EQ(p->CurrentPlayerState(), PlayerState::Played);
        const PopupMode mode = g.hud.popPercentage.popup->CurrentPopupMode;
        (mode == PopupMode::Green ? good : mode == PopupMode::Yellow ? ok : miss) += 1;
        if (shot % 2 == 0)
            EXPECT_EQ(mode, PopupMode::Green) << "an aim dragged onto the potting aim is Good";
        else
            EXPECT_EQ(mode, PopupMode::Red) << "15 degrees off the potting aim misses by far";
        EXPECT_EQ(p->BallCount, shot + 1);

        Frames(100); // Next comes 2 s after the strike
        ASSERT_TRUE(g.hud.nextButton->gameObject().activeSelf());
        if (shot < 19) Tap(g.hud.nextButton);
    }

    EXPECT_EQ(p->GoodCount, good);
    EXPECT_EQ(p->OkCount, ok);
    EXPECT_EQ(p->MissCount, miss);
    EXPECT_EQ(p->GoodCount, 10);
    EXPECT_EQ(p->BallCount, 20);
    EXPECT_EQ(p->GoodPercentage(), 50.0f);
    EXPECT_EQ(g.hud.goodCountText->text, "10");
    EXPECT_EQ(g.hud.ballCountText->text, "20");

    // The end: the share handed on, settings and "FinishedAGame" saved, input refused.
    EXPECT_FALSE(p->enabled());
    ASSERT_EQ(savedGood.size(), 1u);
    EXPECT_EQ(savedGood[0], 50.0f);
    EXPECT_EQ(settingsSaves, 1);
    EXPECT_TRUE(store.Load<bool>("FinishedAGame").value_or(false));
    EXPECT_FALSE(g.hud.inputPanel.group->interactable);
    EXPECT_FALSE(g.hud.statPanel.group->interactable);
    EXPECT_FALSE(g.hud.cameraPanel.group->interactable);

    // The Next button shows, but its panel refuses the press; drags turn nothing.
    const Vector2 cueAt = g.shot.table.whiteBall->CircleCenter();
    Tap(g.hud.nextButton);
    EXPECT_EQ(p->CurrentPlayerState(), PlayerState::Played);
    EXPECT_EQ(p->BallCount, 20);
    EXPECT_EQ(g.shot.table.whiteBall->CircleCenter(), cueAt) << "no new attempt was placed";
    const float aim = p->CurrentAimAngleWorld;
    g.view.aimView->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite; // even then
    Drag(500.0f);
    EXPECT_EQ(p->CurrentAimAngleWorld, aim);

    Frames(100);
    EXPECT_TRUE(g.hud.resultPanel.object->activeSelf());
    EXPECT_EQ(g.hud.resultTitle->text, "20 Black");
    EXPECT_EQ(g.hud.goodPercentageText->text, "50%");
    EXPECT_FALSE(g.hud.ratingLine->activeSelf()) << "no rating outside the rating mode";
}

TEST_F(PlayerControllerGame, TheStrikeFollowsItsFixedTimingUnderTheFramePump) {
    StartGame(1);
    Tap(g.hud.lieButton);
    const double lie = Now();
    const double play = FirstTime([&] { return g.hud.playButton->gameObject().activeSelf(); });
    // Each wait resumes in the first frame at or after its end: the window is one frame
    // (plus float time); a delay off by a frame (1.04 for 1.02) falls outside it.
    auto ExpectAt = [](double at, double from, double delay, const char* what) {
        EXPECT_GE(at - from, delay - 1e-4) << what;
        EXPECT_LE(at - from, delay + kDt + 1e-4) << what;
    };
    ExpectAt(play, lie, 1.0, "Play shown");

    const Vector2 cueStart = g.shot.table.whiteBall->PhysicalBall->GetVector2Position();
    engine::AudioSource* strikeSource = g.audio->Sounds[0].source;
    ASSERT_EQ(g.audio->Sounds[0].name, "Strike");
    p->PotBall(); // between frames, as a press handled in the UI phase
    const double strike = Now();
    EXPECT_EQ(g.view.aimView->CurrentObjectLockMode(), ObjectLockMode::Static);
    EXPECT_EQ(g.shot.engine->DelayTimer, -PlayerController::kReplayDelay) << "replay asked for 1.02 s later";
    EXPECT_EQ(PlayerController::kReplayDelay, 1.02f);
    EXPECT_TRUE(g.hud.lockImage->activeSelf());
    EXPECT_TRUE(g.hud.popPercentage.object->activeSelf()) << "pop-ups show at once";
    EXPECT_EQ(g.hud.ballCountText->text, "0") << "counters wait 1.04 s";

    const double sound = FirstTime([&] { return strikeSource->playCount() > 0; });
    ExpectAt(sound, strike, 0.9, "Strike sound");
    const double moves =
        FirstTime([&] { return !(g.shot.table.whiteBall->PhysicalBall->GetVector2Position() == cueStart); });
    // The engine counts its start delay on fixed ticks and moves the balls on the
    // tick after the delay has run out, up to two ticks later than the delay itself;
    // a replay started at once, or at the 2 s of Next, falls far outside.
    EXPECT_GE(moves - strike, 1.02 - 1e-4) << "replay start";
    EXPECT_LE(moves - strike, 1.02 + 3 * kDt + 1e-4) << "replay start";
    const double counters = FirstTime([&] { return g.hud.ballCountText->text == "1"; });
    ExpectAt(counters, strike, 1.04, "counters");
    const double next = FirstTime([&] { return g.hud.nextButton->gameObject().activeSelf(); });
    ExpectAt(next, strike, 2.0, "Next shown");
    const double result = FirstTime([&] { return g.hud.resultPanel.object->activeSelf(); });
    // Two waits (3 s, then 0.5 s), each rounding up to a frame.
    EXPECT_GE(result - strike, 3.5 - 1e-4);
    EXPECT_LE(result - strike, 3.5 + 2 * kDt + 1e-4);
    EXPECT_EQ(g.hud.resultTitle->text, "1 Black");
}

// The gate: each case starts a drag of 300 px and says whether it may turn the aim.
TEST_F(PlayerControllerGame, TouchAimingPassesOnlyOffTheUiWhileAiming) {
    StartGame(20);
    int ups = 0;
    p->TouchUp.Subscribe([&] { ++ups; });
    struct Case {
        const char* name;
        ObjectLockMode mode;
        bool overUi;
        bool turns;
    };
    const Case cases[] = {
        {"aiming, on the table", ObjectLockMode::LockOnWhite, false, true},
        {"aiming, finger on the Lie button", ObjectLockMode::LockOnWhite, true, false},
        {"after a strike", ObjectLockMode::Static, false, false},
        {"home screen", ObjectLockMode::Null, false, false},
        {"flying to the table", ObjectLockMode::TransformGame, false, false},
        {"flying home", ObjectLockMode::TransformHome, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.view.aimView->m_CurrentObjectLockMode = c.mode;
        const float before = p->CurrentAimAngleWorld;
        const int upsBefore = ups;
        if (c.overUi) g.hud.eventSystem->PointerDown(0, Centre(g.hud.lieButton));
        Drag(300.0f);
        if (c.overUi) {
            g.hud.eventSystem->PointerLeave(0);
            Frames(1);
        }
        EXPECT_EQ(p->CurrentAimAngleWorld != before, c.turns);
        EXPECT_EQ(ups, upsBefore + 1) << "TouchUp is raised whatever the gate says";
    }
}

TEST_F(PlayerControllerGame, ADragOf960PixelsAtSensitivity10TurnsFiveDegreesAndVerticalNone) {
    StartGame(20);
    p->ScreenXSenitivity = 10.0f;
    p->ZoomSenitivityRatio = engine::AnimationCurve::Constant(1.0f);
    ASSERT_EQ(p->RealScreenXSenitivity(), 10.0f);
    float before = p->CurrentAimAngleWorld;
    Drag(960.0f);
    // 1e-4: one rounding of the sum near 360; a divisor of the real screen width or a
    // sign flip gives another value by degrees.
    EXPECT_NEAR(p->CurrentAimAngleWorld - before, 5.0f, 1e-4f);
    before = p->CurrentAimAngleWorld;
    Drag(0.0f, 700.0f);
    EXPECT_EQ(p->CurrentAimAngleWorld, before);
    before = p->CurrentAimAngleWorld;
    Drag(-960.0f);
    EXPECT_NEAR(p->CurrentAimAngleWorld - before, -5.0f, 1e-4f);
}

// Fine aim: Shift (the platform's modifier) or a second finger resting turns the aim a
// tenth as fast; two fingers that both move, or Shift let go, turn it at full speed.
TEST_F(PlayerControllerGame, AHeldModifierOrARestingSecondFingerTurnsTheAimATenthAsFast) {
    StartGame(20);
    p->ScreenXSenitivity = 10.0f;
    p->ZoomSenitivityRatio = engine::AnimationCurve::Constant(1.0f);
    bool shift = false;
    p->FineAimHeld = [&shift] { return shift; };
    const Vector2 from{900.0f, 500.0f}, onCloth{300.0f, 300.0f};
    const Vector2 onControl = Centre(g.hud.muteToggle.button); // a press there only mutes
    // A drag of 960 pixels by finger 0; finger 1 is down at `rest` first when `second`,
    // and moves along by `secondMoves` pixels in the same frame.
    Vector2 rest = onCloth;
    auto drag = [&](bool second, float secondMoves) {
        if (second) {
            g.hud.eventSystem->PointerDown(1, rest); // the UI learns where it is, as the platform tells it
            g.hud.touch->FingerDown(1, rest);
            Frames(1);
        }
        g.hud.touch->FingerDown(0, from);
        Frames(1);
        g.hud.touch->FingerMove(0, {from.x + 960.0f, from.y});
        if (second) g.hud.touch->FingerMove(1, {rest.x + secondMoves, rest.y});
        Frames(1);
        g.hud.touch->FingerUp(0, {from.x + 960.0f, from.y});
        if (second) {
            g.hud.touch->FingerUp(1, {rest.x + secondMoves, rest.y});
            g.hud.eventSystem->PointerUp(1, {rest.x + secondMoves, rest.y});
        }
        Frames(1);
    };
    const struct {
        const char* what;
        bool shift, second;
        float secondMoves;
        bool onControl;
        float degrees;
    } cases[] = {
        {"one finger", false, false, 0.0f, false, 5.0f},
        {"Shift held", true, false, 0.0f, false, 0.5f},
        {"a second finger resting", false, true, 0.0f, false, 0.5f},
        {"a second finger trembling by a pixel", false, true, 1.0f, false, 0.5f},
        {"two fingers moving together", false, true, 960.0f, false, 5.0f},
        // Pressing a control is no hold: the fingers' mean turns the aim, as before.
        {"a second finger pressing a control", false, true, 0.0f, true, 2.5f},
        {"Shift let go", false, false, 0.0f, false, 5.0f},
    };
    for (const auto& c : cases) {
        shift = c.shift;
        rest = c.onControl ? onControl : onCloth;
        const float before = p->CurrentAimAngleWorld;
        drag(c.second, c.secondMoves);
        // 1e-4: the sum's rounding near 360; an average over a resting finger (2.5 or
        // 0.25) or no slowing (5) is far outside.
        EXPECT_NEAR(p->CurrentAimAngleWorld - before, c.degrees, 1e-4f) << c.what;
    }
}

TEST_F(PlayerControllerGame, TheHudSensitivityTurnsFarStandingAndFinelyDownOnTheShot) {
    StartGame(20);
    // Standing: a swipe across a 2400-pixel phone screen turns tens of degrees.
    ASSERT_EQ(g.view.aimView->Zoom, 0.7f);
    const float standing = p->RealScreenXSenitivity() * 2400.0f / 1920.0f;
    EXPECT_GT(standing, 30.0f);
    EXPECT_LT(standing, 120.0f);
    // Down: one pixel turns less than the Good band at the longest pot on the bed, whose
    // contact may be off by 2 % of a ball diameter (5.25) over 400 table units.
    Tap(g.hud.lieButton);
    Frames(50);
    ASSERT_EQ(g.view.aimView->Zoom, 0.0f);
    const float perPixel = p->RealScreenXSenitivity() / 1920.0f;
    const float goodBand = (0.02f * 5.25f / 400.0f) * 180.0f / 3.1415927f;
    EXPECT_LT(perPixel, goodBand);
    EXPECT_GT(perPixel * 1920.0f, 1.0f) << "a full swipe down on the shot still turns a degree or more";
}

TEST_F(PlayerControllerGame, InitialPotAssistEndsOnlyOnTheSecondFrameOfADragDownOnTheShot) {
    StartGame(20);
    auto TwoMoveDrag = [&] {
        g.hud.touch->FingerDown(0, {900, 500});
        Frames(1);
        g.hud.touch->FingerMove(0, {910, 500});
        Frames(1);
        const bool afterFirstMove = p->InitialPotAssit;
        g.hud.touch->FingerMove(0, {920, 500});
        Frames(1);
        g.hud.touch->FingerUp(0, {920, 500});
        Frames(1);
        return afterFirstMove;
    };
    EXPECT_TRUE(TwoMoveDrag());
    EXPECT_TRUE(p->InitialPotAssit) << "standing, a drag never clears it";
    Tap(g.hud.lieButton);
    EXPECT_TRUE(TwoMoveDrag()) << "the first frame of a drag keeps it";
    EXPECT_FALSE(p->InitialPotAssit);
}

TEST_F(PlayerControllerGame, CheatSnapsTheAimOntoThePotAndTheStrikeGradesGood) {
    bool cheat = true;
    p->UseCheat = [&] { return cheat; };
    StartGame(20);
    EXPECT_TRUE(g.hud.cheatButton->gameObject().activeSelf()) << "shown in the cheat mode";
    p->CurrentAimAngleWorld += 20.0f;
    Frames(1);
    ASSERT_NE(p->CurrentAimAnglePlayer, p->RealAimAnglePlayer);
    Tap(g.hud.cheatButton);
    EXPECT_EQ(p->CurrentAimAnglePlayer, p->RealAimAnglePlayer);
    EXPECT_EQ(g.hud.realAimText->text, Veltrane::Snooker::Readouts::CheatAngle(p->RealAimAnglePlayer, true));
    EXPECT_EQ(g.hud.realAimText->text.front(), '(');
    cheat = false;
    Frames(1);
    EXPECT_EQ(g.hud.realAimText->text, "") << "a mode switch shows from the next frame";
    p->PotBall();
    EXPECT_EQ(p->GoodCount, 1);
    EXPECT_EQ(g.hud.popAimAngle.popup->Value, 0.0f);
    EXPECT_EQ(g.hud.popAimAngle.popup->CurrentPopupMode, PopupMode::Green);
}

TEST_F(PlayerControllerGame, TheRecordGradesOnTheRoundedBallDifferenceAndWrapsTheAngles) {
    StartGame(20);
    // The current fraction against a real one of 0.5: differences of just above 2 and
    // 5 that round to 2.00/2.01 and 5.00/5.01.
    struct Case {
        float current;
        PopupMode mode;
        float shown;
    };
    const Case cases[] = {
        {0.47996f, PopupMode::Green, 2.0f},
        {0.47994f, PopupMode::Yellow, 2.01f},
        {0.44996f, PopupMode::Yellow, 5.0f},
        {0.44994f, PopupMode::Red, 5.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        p->RealBallPercentage = 0.5f;
        p->CurrentBallPercentage = c.current;
        p->UIUpdate();
        EXPECT_EQ(g.hud.popPercentage.popup->CurrentPopupMode, c.mode);
        EXPECT_EQ(std::fabs(g.hud.popPercentage.popup->Value), c.shown);
    }
    EXPECT_EQ(p->GoodCount, 1);
    EXPECT_EQ(p->OkCount, 2);
    EXPECT_EQ(p->MissCount, 1);

    // Aim and pot differences wrap once each way.
    struct Wrap {
        float current, real, recorded;
    };
    for (const Wrap& w :
         {Wrap{350.0f, 0.0f, -10.0f}, Wrap{-190.0f, 0.0f, 170.0f}, Wrap{10.0f, -5.0f, 15.0f}}) {
        SCOPED_TRACE(w.current);
        const float sumBefore = p->CumulativeAimAngle;
        p->CurrentAimAnglePlayer = w.current;
        p->RealAimAnglePlayer = w.real;
        p->CurrentPottingAngle = w.current;
        p->RealPottingAngle = w.real;
        p->UIUpdate();
        EXPECT_EQ(g.hud.popAimAngle.popup->Value, w.recorded);
        EXPECT_EQ(g.hud.popPotAngle.popup->Value, w.recorded);
        EXPECT_EQ(p->CumulativeAimAngle - sumBefore, std::fabs(w.recorded)) << "sums add the magnitude";
    }
    EXPECT_EQ(g.hud.popAimAngle.text->text, "\xC2\xB1"
                                            "15\xC2\xB0");
}

TEST_F(PlayerControllerGame, TheGhostBallStandsAtTheContactAndHidesWhenTheAimMisses) {
    bool ghost = true;
    p->UseGhostBall = [&] { return ghost; };
    StartGame(20);
    EXPECT_TRUE(g.hud.ghostBall->activeSelf()) << "a fresh attempt aims at the object ball's centre";
    const engine::Vector3 at = g.hud.ghostBall->transform().position();
    EXPECT_EQ(at.x, p->CollisionPoint.x);
    EXPECT_EQ(at.z, p->CollisionPoint.y);
    p->CurrentAimAngleWorld += 90.0f;
    Frames(1);
    EXPECT_FALSE(g.hud.ghostBall->activeSelf());
    EXPECT_EQ(p->CurrentPottingAngle, 90.0f);
    EXPECT_EQ(g.hud.currentPercentageText->text, "0%");
    EXPECT_EQ(g.hud.currentPotText->text, "90\xC2\xB0");
    p->CurrentAimAngleWorld -= 90.0f;
    Frames(1);
    EXPECT_TRUE(g.hud.ghostBall->activeSelf());
    ghost = false;
    Frames(1);
    EXPECT_FALSE(g.hud.ghostBall->activeSelf());
}

TEST_F(PlayerControllerGame, NextDuringTheReplayPlacesAtOnceAndALateButtonRoutineCannotReturn) {
    StartGame(20);
    Tap(g.hud.lieButton);
    Frames(50);
    p->PotBall();
    Frames(60); // the replay runs
    // The game controller's Restart places the next attempt before Next was shown.
    p->SpawnBall();
    EXPECT_FALSE(p->Simulating());
    EXPECT_EQ(g.view.aimView->CurrentObjectLockMode(), ObjectLockMode::LockOnWhite);
    EXPECT_FALSE(g.hud.lockImage->activeSelf());
    EXPECT_FALSE(g.hud.popPercentage.object->activeSelf());
    Frames(60); // past the strike's 2 s
    EXPECT_FALSE(g.hud.nextButton->gameObject().activeSelf()) << "the old Next routine was stopped";
    EXPECT_TRUE(g.hud.lieButton->gameObject().activeSelf());
}

TEST_F(PlayerControllerGame, ReturnHomeClosesThePanelsAndANewGameStartsFromZero) {
    StartGame(1);
    p->PotBall();
    Frames(200); // the result is open
    ASSERT_TRUE(g.hud.resultPanel.object->activeSelf());
    p->ReturnHome();
    Frames(20);
    EXPECT_FALSE(g.hud.inputPanel.object->activeSelf());
    EXPECT_FALSE(g.hud.muteToggle.object->activeSelf());
    EXPECT_FALSE(g.hud.lockImage->activeSelf());
    EXPECT_TRUE(g.hud.resultPanel.object->activeSelf()) << "closed by the next activation";
    StartGame(20);
    EXPECT_EQ(p->BallCount, 0);
    EXPECT_EQ(g.hud.ballCountText->text, "0");
    EXPECT_TRUE(g.hud.inputPanel.group->interactable);
    Frames(20);
    EXPECT_FALSE(g.hud.resultPanel.object->activeSelf());
}

} // namespace

namespace {

namespace Training = Veltrane::Snooker::Training;

TEST_F(PlayerControllerGame, TheLiveCutIsTheTrueCutWhileTheGradeKeepsTheOlderMeasure) {
    bool cheat = true;
    p->UseCheat = [&] { return cheat; };
    StartGame(20);
    // Turned a degree off the object ball's centre: the older measure reads the angle
    // at the object ball only, low by the aim's turn.
    p->CurrentAimAngleWorld = p->LookOnObjectBallAngle + 1.0f;
    Frames(1);
    const Vector2 cue = p->WhiteBall->CircleCenter();
    const Vector2 object = p->ObjectBall()->CircleCenter();
    const float R = p->WhiteBall->Radius() + p->ObjectBall()->Radius();
    const float cut = Training::TrueCut(cue, object, R, p->CurrentAimAngleWorld);
    const float realCut = Training::TrueCut(cue, object, R, p->RealAimAngleWorld);
    namespace Readouts = Veltrane::Snooker::Readouts;
    EXPECT_EQ(g.hud.currentPotText->text, Readouts::LiveAngle(cut));
    EXPECT_EQ(g.hud.currentPercentageText->text, Readouts::LivePercentage(Training::TrueBallFraction(cut)));
    EXPECT_EQ(g.hud.realPotText->text, Readouts::CheatAngle(realCut, true));
    EXPECT_EQ(g.hud.realPercentageText->text,
              Readouts::CheatPercentage(Training::TrueBallFraction(realCut), true));
    // The true cut is the older one plus the turn (1° here): the texts must differ.
    EXPECT_NEAR(std::fabs(cut) - std::fabs(p->CurrentPottingAngle), 1.0f, 0.01f);
    EXPECT_NE(g.hud.currentPotText->text, Readouts::LiveAngle(p->CurrentPottingAngle));

    // The grade still compares the older measures.
    p->PotBall();
    const float older = Veltrane::Snooker::SnookerMath::BallDifferencePencentage(
        p->CurrentBallPercentage * 100.0f, p->RealBallPercentage * 100.0f);
    EXPECT_EQ(g.hud.popPercentage.popup->Value, SnookerMath::RoundTo2DP(older));
}

TEST_F(PlayerControllerGame, EachStrikeShowsItsWindowAndWhereTheAimFellInWords) {
    StartGame(20);
    EXPECT_FALSE(g.hud.popWindow.object->activeSelf());
    EXPECT_FALSE(p->HasWindow());

    // At the potting aim: inside, in green, beside the other pop-ups.
    p->Cheat();
    Frames(1);
    p->PotBall();
    // The search runs a few trials a frame, not all in the strike's frame.
    EXPECT_FALSE(p->HasWindow());
    EXPECT_FALSE(g.hud.popWindow.object->activeSelf());
    int frames = 0;
    while (!p->HasWindow() && frames < 30) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(p->HasWindow());
    const Training::PottingWindow w = p->LastWindow();
    EXPECT_GE(frames * PlayerController::kWindowTrialsPerFrame,
              w.Trials - PlayerController::kWindowTrialsPerFrame);
    EXPECT_LE(frames * PlayerController::kWindowTrialsPerFrame, w.Trials) << "a frame of trials lost";
    ASSERT_TRUE(w.PotsAtAim);
    EXPECT_LT(w.Lower, 0.0f);
    EXPECT_GT(w.Upper, 0.0f);
    EXPECT_TRUE(g.hud.popWindow.object->activeSelf());
    EXPECT_TRUE(g.hud.popWindowFall.object->activeSelf());
    EXPECT_EQ(g.hud.popWindow.text->text, Veltrane::Snooker::Readouts::WindowWidth(w));
    EXPECT_EQ(g.hud.popWindow.text->text.rfind("window ", 0), 0u);
    EXPECT_EQ(g.hud.popWindowFall.text->text, "inside the window");
    EXPECT_EQ(g.hud.popWindowFall.popup->CurrentPopupMode, PopupMode::Green);
    // The replay the player sees is the real shot: the object ball drops.
    EXPECT_TRUE(p->ObjectBall()->SimulationGoal);

    // The next attempt hides them until its strike.
    p->SpawnBall();
    Frames(1);
    EXPECT_FALSE(g.hud.popWindow.object->activeSelf());
    EXPECT_FALSE(g.hud.popWindowFall.object->activeSelf());
    EXPECT_FALSE(p->HasWindow());

    // Half a degree beyond each edge of two fresh attempts: the words name the side by
    // the cut it makes (more cut than the pot needs is thin), on a left and a right cut.
    std::vector<float> cutSides;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        p->SpawnBall();
        Frames(1);
        if (attempt == 1 && (p->RealAimAnglePlayer > 0.0f) == (cutSides[0] > 0.0f)) {
            p->SpawnBall(); // the same side again: the next attempt (the seeded game's cuts the other way)
            Frames(1);
        }
        cutSides.push_back(p->RealAimAnglePlayer);
        // The window of this attempt, found by the trainer at the potting aim.
        Training::WindowTrials trials(Training::WindowShot{.Engine = g.shot.engine,
                                                           .CueBall = p->WhiteBall,
                                                           .ObjectBall = p->ObjectBall(),
                                                           .TargetPocket = g.spawner->TargetPocket,
                                                           .CueAt = p->WhiteBall->CircleCenter(),
                                                           .ObjectAt = p->ObjectBall()->CircleCenter(),
                                                           .PottingAim = p->RealAimAngleWorld});
        const Training::PottingWindow here = Training::FindPottingWindow(trials);
        const Vector2 cue = p->WhiteBall->CircleCenter();
        const Vector2 object = p->ObjectBall()->CircleCenter();
        const float R = p->WhiteBall->Radius() + p->ObjectBall()->Radius();
        std::vector<std::string> words;
        for (float side : {1.0f, -1.0f}) {
            SCOPED_TRACE(side);
            const float edge = side > 0.0f ? here.Upper : here.Lower;
            p->CurrentAimAngleWorld = p->RealAimAngleWorld + edge + side * 0.5f;
            const bool moreCut = std::fabs(Training::TrueCut(cue, object, R, p->CurrentAimAngleWorld)) >
                                 std::fabs(Training::TrueCut(cue, object, R, p->RealAimAngleWorld));
            if (side > 0.0f) {
                Frames(1);
                p->PotBall();
            } else {
                p->UIUpdate(); // the same attempt struck again, as the record test does
            }
            Frames(20);
            ASSERT_TRUE(p->HasWindow());
            EXPECT_EQ(p->LastWindow().Lower, here.Lower) << "the same window at the strike";
            EXPECT_EQ(p->LastWindow().Upper, here.Upper);
            // 1e-3: the offset is a difference of floats near a few hundred degrees.
            EXPECT_NEAR(p->LastWindowFall().Outside, 0.5f, 1e-3f);
            EXPECT_EQ(g.hud.popWindowFall.text->text,
                      std::string("0.5\xC2\xB0") + (moreCut ? " thin" : " thick"));
            EXPECT_EQ(g.hud.popWindowFall.popup->CurrentPopupMode, PopupMode::Red);
            words.push_back(g.hud.popWindowFall.text->text);
        }
        EXPECT_NE(words[0], words[1]) << "past one edge is thick, past the other thin";
    }
    EXPECT_LT(cutSides[0] * cutSides[1], 0.0f) << "a left and a right cut";
}

} // namespace
