// The synthesized sound effects: lengths, levels, silent ends, bit-for-bit repeats,
// each sound's character, fitting into the game's clip lengths, and the scene walk
// that hands synthesized clips to sources.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"
#include "platform/clip_synth.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using platform::kSynthSampleRate;
using platform::SynthesizeClip;

struct ClipCase {
    const char* name;
    int samples; // natural length at 44100 Hz
};
const ClipCase kClips[] = {{"Strike", 3528}, {"Pocket", 11025}, {"BallClick", 1764}}; // 80, 250, 40 ms

float MaxAbs(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float m = 0.0f;
    for (std::size_t i = from; i < to; ++i)
        m = std::fabs(s[i]) > m ? std::fabs(s[i]) : m;
    return m;
}

int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
    return n;
}

TEST(ClipSynth, EachClipHasItsLengthALevelBelowFullScaleAndSilentEnds) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        auto clip = SynthesizeClip(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->sampleRate, kSynthSampleRate);
        ASSERT_EQ(clip->samples.size(), static_cast<std::size_t>(c.samples));
        EXPECT_FLOAT_EQ(clip->length, static_cast<float>(c.samples) / kSynthSampleRate);
        for (float s : clip->samples)
            ASSERT_TRUE(std::isfinite(s)) << "a NaN or infinity in the samples";
        const std::vector<float>& s = clip->samples;
        const float peak = MaxAbs(s, 0, s.size());
        EXPECT_GT(peak, 0.0f) << "silent clip";
        EXPECT_LE(peak, 1.0f) << "would clip at full scale";
        // A voice starting on a sample above ~1e-3 of full scale is an audible step;
        // 0.05 on the second sample rejects a sound that starts at full level at once.
        EXPECT_LT(std::fabs(s[0]), 1e-3f);
        EXPECT_LT(std::fabs(s[1]), 0.05f);
        // The last millisecond (44 samples) under 1 % of full scale rejects a clip cut
        // off while it still rings, which clicks when the voice ends.
        EXPECT_LT(MaxAbs(s, s.size() - 44, s.size()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 1e-3f);
    }
}

TEST(ClipSynth, SameBitsEveryTimeAndEachNameItsOwnSound) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        auto a = SynthesizeClip(c.name);
        auto b = SynthesizeClip(c.name); // a generator state carried between calls differs here
        ASSERT_EQ(a->samples.size(), b->samples.size());
        EXPECT_EQ(std::memcmp(a->samples.data(), b->samples.data(), a->samples.size() * sizeof(float)), 0);
    }
    // The click of two balls rings highest, the pocket's thud lowest: rejects a name
    // table that hands out the wrong sound.
    const auto rate = [](const char* name) {
        auto clip = SynthesizeClip(name);
        return ZeroCrossings(clip->samples) / clip->length;
    };
    EXPECT_GT(rate("BallClick"), rate("Strike"));
    EXPECT_GT(rate("Strike"), rate("Pocket"));
}

TEST(ClipSynth, UnknownNamesGiveNoClip) {
    for (const char* name : {"", "strike", "Whistle", "BallClick "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SynthesizeClip(name), nullptr);
        EXPECT_EQ(SynthesizeClip(name, 0.3f), nullptr);
    }
}

TEST(ClipSynth, FittedClipKeepsTheAskedLengthPaddingOrFadingTheSound) {
    const auto natural = SynthesizeClip("Strike");
    // Longer: the game's 0.3 s strike clip. The length must be the float asked for,
    // or the engine's voice timing would drift from the game's own.
    auto padded = SynthesizeClip("Strike", 0.3f);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(padded->length, 0.3f);
    ASSERT_EQ(padded->samples.size(), 13230u);
    EXPECT_EQ(
        std::memcmp(padded->samples.data(), natural->samples.data(), natural->samples.size() * sizeof(float)),
        0);
    EXPECT_EQ(MaxAbs(padded->samples, natural->samples.size(), padded->samples.size()), 0.0f);

    // Shorter: cut at 0.1 s of a 0.25 s thud, so it must fade out rather than stop dead.
    const auto pocket = SynthesizeClip("Pocket");
    auto cut = SynthesizeClip("Pocket", 0.1f);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->length, 0.1f);
    ASSERT_EQ(cut->samples.size(), 4410u);
    const std::size_t fadeStart = 4410 - 221; // 5 ms fade
    EXPECT_EQ(std::memcmp(cut->samples.data(), pocket->samples.data(), fadeStart * sizeof(float)), 0);
    EXPECT_GT(MaxAbs(pocket->samples, 4366, 4410), 0.01f) << "the case needs a cut while it still sounds";
    EXPECT_LT(MaxAbs(cut->samples, 4366, 4410), 0.01f); // as the natural clips' last ms
    EXPECT_LT(std::fabs(cut->samples.back()), 1e-3f);

    // No length: the natural one.
    EXPECT_EQ(SynthesizeClip("BallClick", 0.0f)->samples.size(), 1764u);
}

TEST(ClipSynthFill, SourcesWithNamedSamplelessClipsGetSynthesizedOnes) {
    engine::Scene scene;
    auto strike = AudioClip::Create("Strike", 0.3f);
    auto click = AudioClip::Create("BallClick", 0.08f);
    auto whistle = AudioClip::Create("Whistle", 1.0f);
    auto recorded = AudioClip::FromSamples("Pocket", std::vector<float>(100, 0.25f), 22050);

    auto* audio = scene.CreateObject("Audio");
    AudioSource* strikeA = audio->AddComponent<AudioSource>();
    AudioSource* strikeB = audio->AddComponent<AudioSource>();
    strikeA->clip = strikeB->clip = strike;
    auto* ball = scene.CreateObject("Ball");
    AudioSource* clickSource = ball->AddComponent<AudioSource>();
    clickSource->clip = click;
    ball->SetActive(false); // a pocketed ball's source still needs its sound later
    AudioSource* unknown = audio->AddComponent<AudioSource>();
    unknown->clip = whistle;
    AudioSource* withSamples = audio->AddComponent<AudioSource>();
    withSamples->clip = recorded;
    AudioSource* none = audio->AddComponent<AudioSource>();
    scene.Start();

    EXPECT_EQ(platform::FillSynthesizedClips(scene), 3);

    ASSERT_TRUE(strikeA->clip->hasSamples());
    EXPECT_EQ(strikeA->clip, strikeB->clip) << "one shared clip, one replacement";
    EXPECT_EQ(strikeA->clip->name, "Strike");
    EXPECT_EQ(strikeA->clip->length, 0.3f);
    ASSERT_TRUE(clickSource->clip->hasSamples());
    EXPECT_EQ(clickSource->clip->name, "BallClick");
    EXPECT_EQ(clickSource->clip->length, 0.08f);
    EXPECT_EQ(unknown->clip, whistle);
    EXPECT_EQ(withSamples->clip, recorded) << "a clip with its own samples is kept";
    EXPECT_EQ(none->clip, nullptr);

    EXPECT_EQ(platform::FillSynthesizedClips(scene), 0) << "a second walk finds nothing left to do";
}

} // namespace
