// The assist lines' shader parameters in the game scene: which line has a width when,
// the pot line of a fresh attempt, the lines frozen at the strike during the replay.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "scene/hud_data.h"
#include "simulation/snooker_math.h"

namespace {

using Veltrane::Snooker::ObjectLockMode;
using Veltrane::Snooker::SnookerMath;

// Drives the built game scene by hand in 0.02 s frames and reads the assist lines' parameters back
// from the overlay renderer's property block. The tests flip the two switch members or change the
// player's state, then run a frame before reading, since the parameters are checked as that frame
// left them. StartGame takes a test from the home preview to a running attempt.
class AimStyleGame : public ::testing::Test {
protected:
    void SetUp() override {
        scene.random().Seed(7u);
        g = scenes::BuildGame(scene);
        // The callbacks capture the fixture, so a test that flips the member later is seen without
        // installing them again.
        g.aimStyle->UseAimAssist = [this] { return aimAssist; };
        g.aimStyle->UsePotAssit = [this] { return potAssist; };
        scene.Start();
        g.player->MaximumBallCount = 20;
        g.player->InitialSpawnBall(); // the home screen's preview
        scene.Frame(0.02f);
    }
    void StartGame() {
        g.player->SetEnabled(true);
        g.view.aimView->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
        scene.Frame(0.02f);
    }
    // The fallback of -999 makes a parameter that was never set fail the checks, where a fallback
    // of 0 would pass for a hidden line.
    float Param(const char* name) const { return g.overlayRenderer->propertyBlock().GetFloat(name, -999.0f); }

    engine::Scene scene;
    scenes::GameScene g;
    bool aimAssist = false;
    bool potAssist = false;
};

TEST_F(AimStyleGame, TheLinesStartAtTheBallsAlongTheNegatedYaws) {
    StartGame();
    auto* p = g.player;
    EXPECT_EQ(Param("_X"), p->WhiteBall->CircleCenter().x);
    EXPECT_EQ(Param("_Y"), p->WhiteBall->CircleCenter().y);
    EXPECT_EQ(Param("_AimRotation"), -p->CurrentAimAngleWorld);
    EXPECT_EQ(Param("_X1"), p->ObjectBall()->CircleCenter().x);
    EXPECT_EQ(Param("_Y1"), p->ObjectBall()->CircleCenter().y);
    EXPECT_EQ(Param("_PotRotation"), -SnookerMath::AngleVectorToFloat(p->ObjectBallDirection));
}

TEST_F(AimStyleGame, WidthsFollowTheSwitchesAndTheFreshAttemptsPotLine) {
    const float w = scenes::HudData::kLineWidth;
    // At home the controller is disabled: its flag never shows the pot line.
    g.player->InitialPotAssit = true;
    scene.Frame(0.02f);
    EXPECT_EQ(Param("_AimLineWidth"), 0.0f);
    EXPECT_EQ(Param("_PotLineWidth"), 0.0f);
    StartGame();
    // The pot switch is still off here, so this width can come only from the fresh attempt.
    EXPECT_EQ(Param("_PotLineWidth"), w) << "a fresh attempt of a running game";
    EXPECT_EQ(Param("_AimLineWidth"), 0.0f);
    aimAssist = true;
    scene.Frame(0.02f);
    EXPECT_EQ(Param("_AimLineWidth"), w);
    g.player->PotBall();
    scene.Frame(0.02f);
    EXPECT_EQ(Param("_PotLineWidth"), 0.0f) << "the strike ends the initial pot line";
    // With the initial line ended by the strike, a width now shows that the switch works by
    // itself.
    potAssist = true;
    scene.Frame(0.02f);
    EXPECT_EQ(Param("_PotLineWidth"), w);
}

TEST_F(AimStyleGame, DuringTheReplayTheLinesStayWhereTheyStoodAtTheStrike) {
    StartGame();
    potAssist = true;
    scene.Frame(0.02f);
    // Taken before the strike, as the reference for the frozen values.
    const float x = Param("_X"), y = Param("_Y"), rot = Param("_AimRotation");
    g.player->PotBall();
    for (int i = 0; i < 100; ++i)
        scene.Frame(0.02f); // the cue ball rolls away
    // Without this movement, the unchanged start point checked below would prove nothing.
    ASSERT_NE(g.player->WhiteBall->CircleCenter().x, x);
    // Turning the aim by 30 degrees does the same for the rotation.
    g.player->CurrentAimAngleWorld += 30.0f;
    scene.Frame(0.02f);
    EXPECT_EQ(Param("_X"), x);
    EXPECT_EQ(Param("_Y"), y);
    EXPECT_EQ(Param("_AimRotation"), rot);
    potAssist = false;
    scene.Frame(0.02f);
    EXPECT_EQ(Param("_PotLineWidth"), 0.0f) << "widths still follow the switches";
    g.player->SpawnBall();
    scene.Frame(0.02f);
    EXPECT_EQ(Param("_AimRotation"), -g.player->CurrentAimAngleWorld) << "the next attempt moves them again";
}

} // namespace
