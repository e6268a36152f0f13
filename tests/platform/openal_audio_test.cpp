// The OpenAL backend on OpenAL Soft's null device: voices follow the engine's sources
// (start, restart on a new generation, stop, pause, gain, looping, removal), clips go
// to buffers once, and without a device everything does nothing.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/openal_audio.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using platform::OpenAlAudio;

ALint State(unsigned voice) {
    ALint state = 0;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state;
}

struct OpenAlAudioNull : ::testing::Test {
    engine::Scene scene; // before the backend, which detaches from it at its end
    OpenAlAudio audio;
    AudioSource* src = nullptr;

    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        if (!audio.Open()) GTEST_SKIP() << "OpenAL Soft opened no null device here";
        auto* obj = scene.CreateObject("Audio");
        src = obj->AddComponent<AudioSource>();
        // Looping, so the null device's real-time mixing cannot end the voice while a
        // test looks at it. Sampleless: the backend synthesizes it by name.
        src->clip = AudioClip::Create("Strike", 0.3f);
        src->loop = true;
        scene.Start();
        audio.Attach(scene);
    }
    void TearDown() override {
        AudioListener::SetVolume(1.0f);
        AudioListener::SetPaused(false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.0f / 60.0f);
    }
};

TEST_F(OpenAlAudioNull, PlayStartsAVoiceAndStopStopsIt) {
    Frames(2);
    EXPECT_EQ(audio.voiceOf(src), 0u) << "no voice before the source first plays";

    src->Play();
    Frames(1);
    const unsigned voice = audio.voiceOf(src);
    ASSERT_NE(voice, 0u);
    EXPECT_EQ(State(voice), AL_PLAYING);
    ALint buffer = 0, looping = 0;
    alGetSourcei(voice, AL_BUFFER, &buffer);
    alGetSourcei(voice, AL_LOOPING, &looping);
    EXPECT_NE(buffer, 0) << "the sampleless clip was synthesized by name";
    EXPECT_EQ(looping, AL_TRUE);
    ALint size = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    EXPECT_EQ(size, 13230 * 2) << "0.3 s of 16-bit mono at 44100 Hz: the clip's own length";

    src->Stop();
    Frames(1);
    EXPECT_NE(State(voice), AL_PLAYING);
    EXPECT_NE(State(voice), AL_PAUSED);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenAlAudioNull, OnlyANewGenerationRestartsTheVoice) {
    src->Play();
    Frames(1);
    const unsigned voice = audio.voiceOf(src);
    ASSERT_NE(voice, 0u);
    alSourceStop(voice); // as if OpenAL had finished it
    Frames(3);
    // Rejects a backend that calls play every frame the engine plays: that restarts
    // a finished sound from its beginning, over and over.
    EXPECT_EQ(State(voice), AL_STOPPED);
    src->Play();
    Frames(1);
    EXPECT_EQ(audio.voiceOf(src), voice) << "the same voice, reused";
    EXPECT_EQ(State(voice), AL_PLAYING);
}

TEST_F(OpenAlAudioNull, GainsFollowTheSourceAndTheListenerOnce) {
    struct Case {
        float listener, volume;
        bool mute;
        float listenerGain, sourceGain;
    };
    // The engine's effective volume already holds the listener's; a source gain of
    // 0.3 in the second row would apply the listener twice.
    const Case cases[] = {{1.0f, 1.0f, false, 1.0f, 1.0f},
                          {0.5f, 0.6f, false, 0.5f, 0.6f},
                          {0.0f, 0.6f, false, 0.0f, 0.0f},
                          {1.0f, 0.6f, true, 1.0f, 0.0f}};
    src->Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.listener << " " << c.volume << " " << c.mute);
        AudioListener::SetVolume(c.listener);
        src->volume = c.volume;
        src->mute = c.mute;
        Frames(1);
        ALfloat listenerGain = -1.0f, sourceGain = -1.0f;
        alGetListenerf(AL_GAIN, &listenerGain);
        alGetSourcef(audio.voiceOf(src), AL_GAIN, &sourceGain);
        EXPECT_FLOAT_EQ(listenerGain, c.listenerGain);
        EXPECT_FLOAT_EQ(sourceGain, c.sourceGain);
    }
}

TEST_F(OpenAlAudioNull, ListenerPauseHoldsTheVoice) {
    src->Play();
    Frames(1);
    const unsigned voice = audio.voiceOf(src);
    AudioListener::SetPaused(true);
    Frames(1);
    EXPECT_EQ(State(voice), AL_PAUSED);
    AudioListener::SetPaused(false);
    Frames(1);
    EXPECT_EQ(State(voice), AL_PLAYING);
}

TEST_F(OpenAlAudioNull, ClipsLoadOnceAndVoicesGoWithTheirSources) {
    auto* ball = scene.CreateObject("Ball");
    AudioSource* other = ball->AddComponent<AudioSource>();
    other->clip = src->clip; // one clip, one buffer
    other->loop = true;
    auto* rec = ball->AddComponent<AudioSource>();
    rec->clip = AudioClip::FromSamples("Recorded", std::vector<float>(2205, 0.1f), 22050);
    rec->loop = true;
    auto* unknown = ball->AddComponent<AudioSource>();
    unknown->clip = AudioClip::Create("Whistle", 1.0f);
    Frames(1);
    src->Play();
    other->Play();
    rec->Play();
    unknown->Play();
    Frames(2);
    EXPECT_EQ(audio.bufferCount(), 3u); // Strike, Recorded, and Whistle remembered as silent
    ALint buffer = 0, size = 0;
    alGetSourcei(audio.voiceOf(rec), AL_BUFFER, &buffer);
    alGetBufferi(buffer, AL_SIZE, &size);
    EXPECT_EQ(size, 2205 * 2) << "the clip's own samples, not a synthesized sound";
    EXPECT_EQ(audio.voiceOf(unknown), 0u) << "a clip nobody can make plays silently";
    EXPECT_EQ(State(audio.voiceOf(other)), AL_PLAYING);

    const unsigned gone = audio.voiceOf(other);
    scene.Destroy(ball);
    Frames(2);
    EXPECT_EQ(audio.voiceOf(other), 0u);
    EXPECT_EQ(alIsSource(gone), AL_FALSE) << "the destroyed source's voice is freed";
    EXPECT_EQ(audio.voiceCount(), 1u);
    EXPECT_EQ(State(audio.voiceOf(src)), AL_PLAYING);
}

TEST_F(OpenAlAudioNull, DetachFreesTheVoices) {
    src->Play();
    Frames(1);
    const unsigned voice = audio.voiceOf(src);
    ASSERT_NE(voice, 0u);
    audio.Detach();
    EXPECT_EQ(alIsSource(voice), AL_FALSE);
    src->Play();
    Frames(1);
    EXPECT_EQ(audio.voiceCount(), 0u) << "detached: the frame no longer reaches the backend";
}

TEST(OpenAlAudioNoDevice, EverythingIsANoOp) {
    engine::Scene scene;
    OpenAlAudio audio([](const char*) -> void* { return nullptr; });
    engine::LogCapture log;
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.Open()); // tries once, says so once
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(log.Count("sound: no audio device, playing silently"), 1);
    EXPECT_EQ(log.Entries().size(), 1u);

    auto* src = scene.CreateObject("Audio")->AddComponent<AudioSource>();
    src->clip = AudioClip::Create("Strike", 0.3f);
    scene.Start();
    audio.Attach(scene);
    src->Play();
    for (int i = 0; i < 5; ++i)
        scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(audio.voiceCount(), 0u);
    EXPECT_EQ(audio.bufferCount(), 0u);
    EXPECT_EQ(audio.voiceOf(src), 0u);
    audio.Detach();
    EXPECT_EQ(log.Entries().size(), 1u);
}

} // namespace
