// The game's sound effects made in code, so the build ships no audio files.
//
//   auto strike = platform::SynthesizeClip("Strike");         // its own natural length
//   auto pocket = platform::SynthesizeClip("Pocket", 0.5f);    // laid into a 0.5 s clip
//   platform::FillSynthesizedClips(scene);                     // after scene.Start()
//
// Known names: "Strike" (cue tip on the cue ball), "Pocket" (a ball dropping into a
// pocket) and "BallClick" (two balls touching). Samples are mono floats at
// kSynthSampleRate, peak below 1, and start and end at silence so a voice never clicks
// when it starts or is cut. Built only from + - * / and engine::det::Sin, so every
// platform makes the very same bits.
#pragma once

#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/scene.h"

namespace platform {

inline constexpr int kSynthSampleRate = 44100;

// The named sound at its natural length, or nullptr for a name we cannot make.
std::shared_ptr<engine::AudioClip> SynthesizeClip(const std::string& name);

// The named sound in a clip of exactly `lengthSeconds` (the engine's play timing
// follows the clip's length): padded with silence, or faded out and cut when shorter.
// A length of 0 or less gives the natural length; nullptr for an unknown name.
std::shared_ptr<engine::AudioClip> SynthesizeClip(const std::string& name, float lengthSeconds);

// Gives every audio source in the scene (inactive ones too) whose clip has no samples
// and a known name a synthesized clip of the same name and length. Sources sharing a
// clip share its replacement. Clips are shared as const, so they are replaced, never
// written. Returns how many sources changed. Code that later assigns its own
// sample-less clip to a source undoes this; the OpenAL backend synthesizes those itself.
int FillSynthesizedClips(engine::Scene& scene);

} // namespace platform
