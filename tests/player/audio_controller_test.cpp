// Named sounds: first entry wins, exact names, delayed plays; and the rendered ball's
// pocket sound, once per drop although the replay reports the pot every tick.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/scene.h"
#include "player/audio_controller.h"
#include "simulation/physical_ball.h"

namespace {

using Veltrane::Snooker::AudioController;
using Veltrane::Snooker::Sound;

struct AudioControllerTest : ::testing::Test {
    engine::Scene scene;
    AudioController* ac = nullptr;
    void SetUp() override {
        ac = scene.CreateObject("Audio")->AddComponent<AudioController>();
        auto clip = [](const char* n) { return engine::AudioClip::Create(n, 2.0f); };
        ac->Sounds = {Sound{"Strike", clip("strike-a"), 0.8f}, Sound{"Strike", clip("strike-b"), 1.0f},
                      Sound{"Pocket", clip("pocket"), 1.0f}};
        scene.Start();
    }
    int Plays(int entry) const { return static_cast<int>(ac->Sounds[entry].source->playCount()); }
};

TEST_F(AudioControllerTest, EachEntryHasItsOwnSourceAndTheFirstNameWins) {
    ASSERT_NE(ac->Sounds[0].source, ac->Sounds[1].source);
    EXPECT_EQ(ac->Sounds[0].source->volume, 0.8f);
    ac->Play("Strike");
    EXPECT_EQ(Plays(0), 1);
    EXPECT_EQ(Plays(1), 0) << "a later entry with the same name never plays";

    engine::LogCapture log;
    ac->Play("strike");
    EXPECT_EQ(log.Count("sound missing"), 1) << "names compare with their case";
    EXPECT_EQ(Plays(0), 1);
}

TEST_F(AudioControllerTest, DelayedPlayWaitsGameTimeWhileOthersPlayAtOnce) {
    ac->Play("Strike", 0.9f);
    ac->Play("Pocket");
    EXPECT_EQ(Plays(2), 1);
    EXPECT_EQ(Plays(0), 0);
    for (int i = 0; i < 44; ++i) scene.Frame(0.02f);
    EXPECT_EQ(Plays(0), 0) << "not before 0.9 s";
    scene.Frame(0.02f);
    EXPECT_EQ(Plays(0), 1) << "on the 45th frame of 0.02 s";
}

TEST_F(AudioControllerTest, PocketSoundsOncePerDrop) {
    auto* obj = scene.CreateObject("Ball");
    auto* ball = obj->AddComponent<Veltrane::Snooker::Physic::PhysicalBall>();
    ball->ThisBallGameObject = obj;
    ball->AC = ac;
    // The replay calls the goal on every tick while the record lies in the pocket.
    for (int tick = 0; tick < 10; ++tick) {
        ball->PhysicalBallGoal();
        ball->SetBallPoistionPhysically({170, 0, 80});
    }
    EXPECT_EQ(Plays(2), 1);
    EXPECT_TRUE(ball->IsDropping());
    ball->ResetPhysicalBall(); // the next attempt
    ball->PhysicalBallGoal();
    EXPECT_EQ(Plays(2), 2) << "a new drop sounds again";
}

TEST(PhysicalBallClickTest, CollisionClipPlaysFromTheStartOnTheBallsSource) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("White");
    auto* ball = obj->AddComponent<Veltrane::Snooker::Physic::PhysicalBall>();
    ball->As = obj->AddComponent<engine::AudioSource>();
    ball->Collision = engine::AudioClip::Create("click", 0.05f);
    scene.Start();
    ball->PlayCollisionClip();
    ball->PlayCollisionClip();
    EXPECT_EQ(ball->As->clip, ball->Collision);
    EXPECT_EQ(ball->As->playCount(), 2);
    EXPECT_EQ(ball->As->time(), 0.0f);
}

} // namespace
