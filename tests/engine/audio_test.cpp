// Audio sources on game time: restart on Play, the end of a clip, loops, delayed
// starts, misuse, deactivation, and the listener's volume and pause.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/scene.h"

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::Scene;

namespace {

// Frame times of 0.02 s accumulate with rounding; 1e-5 s still tells one frame
// (0.02 s) from the next.
constexpr float kTimeTol = 1e-5f;

struct AudioSourceFixture : ::testing::Test {
    Scene scene;
    engine::GameObject* obj = nullptr;
    AudioSource* src = nullptr;

    void SetUp() override {
        obj = scene.CreateObject("Sound");
        src = obj->AddComponent<AudioSource>();
        src->clip = AudioClip::Create("Strike", 1.0f);
        scene.Start();
    }
    // The listener is process-wide: put it back for the next test.
    void TearDown() override {
        AudioListener::SetVolume(1.0f);
        AudioListener::SetPaused(false);
    }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
};

TEST_F(AudioSourceFixture, PlayRestartsFromTheBeginningAndRecordsEachStart) {
    src->Play();
    Frames(25);
    EXPECT_NEAR(src->time(), 0.5f, kTimeTol);
    const auto firstGeneration = src->generation();
    src->Play(); // still playing: starts again
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    EXPECT_GT(src->generation(), firstGeneration); // the backend restarts its voice
    Frames(1);
    EXPECT_NEAR(src->time(), 0.02f, kTimeTol);

    ASSERT_EQ(src->playCount(), 2);
    ASSERT_EQ(src->plays().size(), 2u);
    EXPECT_NEAR(src->plays()[0].time, 0.0, kTimeTol);
    EXPECT_NEAR(src->plays()[1].time, 0.5, kTimeTol);
    EXPECT_EQ(src->plays()[1].clip, "Strike");
}

TEST_F(AudioSourceFixture, NonLoopingSourceStopsWhenItsLengthHasPassed) {
    src->Play();
    Frames(49);
    EXPECT_TRUE(src->isPlaying());
    Frames(1); // 50 x 0.02 s = the 1 s clip
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(AudioSourceFixture, LoopingSourceWrapsAndKeepsPlaying) {
    src->loop = true;
    src->Play();
    Frames(60);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.2f, 1e-4f);
    EXPECT_EQ(src->playCount(), 1); // a loop is not a new start
}

TEST_F(AudioSourceFixture, TimeRunsOnGameTime) {
    src->Play();
    scene.time().timeScale = 0.0f;
    Frames(100);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(AudioSourceFixture, PlayDelayedStartsAfterTheDelayAndRecordsThatTime) {
    Frames(5); // game time 0.1 s
    src->PlayDelayed(0.5f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->isScheduled());
    Frames(24);
    EXPECT_FALSE(src->isPlaying());
    Frames(1);
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(src->plays().size(), 1u);
    EXPECT_NEAR(src->plays()[0].time, 0.6, kTimeTol);
    // A Stop cancels a pending start.
    src->PlayDelayed(0.1f);
    src->Stop();
    Frames(10);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->playCount(), 1);
}

TEST_F(AudioSourceFixture, MisuseLogsAndChangesNothing) {
    engine::LogCapture log;
    src->clip = nullptr;
    src->Play();
    EXPECT_EQ(log.Count("audio source has no clip on 'Sound' (AudioSource)"), 1);
    src->clip = AudioClip::Create("Pocket", 1.0f);
    obj->SetActive(false);
    src->Play();
    EXPECT_EQ(log.Count("audio source is inactive on 'Sound' (AudioSource)"), 1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->playCount(), 0);
}

TEST_F(AudioSourceFixture, DeactivationStopsTheSource) {
    src->loop = true;
    src->Play();
    Frames(3);
    obj->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceFixture, ListenerVolumeScalesEveryGainAndPauseHoldsTime) {
    src->volume = 0.5f;
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(src->effectiveVolume(), 0.25f);
    AudioListener::SetVolume(3.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(0.0f); // the game's mute
    EXPECT_EQ(src->effectiveVolume(), 0.0f);
    AudioListener::SetVolume(1.0f);
    src->mute = true;
    EXPECT_EQ(src->effectiveVolume(), 0.0f);

    src->Play();
    AudioListener::SetPaused(true);
    Frames(10);
    EXPECT_EQ(src->time(), 0.0f);
    AudioListener::SetPaused(false);
    Frames(10);
    EXPECT_NEAR(src->time(), 0.2f, kTimeTol);
}

TEST(AudioClipTest, SampledClipLengthIsSamplesOverRate) {
    auto clip = AudioClip::FromSamples("Click", std::vector<float>(22050, 0.0f), 44100);
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_TRUE(clip->hasSamples());
    EXPECT_FALSE(AudioClip::Create("Named", 2.0f)->hasSamples());
}

} // namespace
