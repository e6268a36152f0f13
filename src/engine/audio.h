// Sound as engine state: clips, sources that play them, and the listener's master
// volume. Nothing here makes a sound; the audio backend reads this state each frame.
//
//   auto clip = engine::AudioClip::FromSamples("Strike", samples, 44100);
//   auto* src = obj->AddComponent<engine::AudioSource>();
//   src->clip = clip;
//   src->volume = 0.8f;
//   src->Play();                        // (re)starts from the beginning
//   engine::AudioListener::SetVolume(0); // mute everything
//
// A source's play position advances with game time in its frame call, starting the
// frame after Play (so the order of components within a frame does not matter); a
// source that does not loop stops once its clip's length has passed. Time stands
// still while the listener is paused.
//
// For the backend: each start of a voice (Play, or the end of a PlayDelayed wait)
// bumps generation(); when it changes, restart the voice at time(). Stop when
// isPlaying() turns false. The gain is effectiveVolume().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// A sound: its length and, when it was loaded or synthesized here, its samples.
struct AudioClip {
    std::string name;
    float length = 0.0f;        // seconds
    std::vector<float> samples; // mono, -1..1; empty when the backend loads the clip by name
    int sampleRate = 0;         // samples per second; 0 without samples

    // A clip known by name and length only.
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds);
    // A clip from mono samples; its length is samples / rate.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                  int sampleRate);
    bool hasSamples() const { return !samples.empty() && sampleRate > 0; }
};

// One start of a source's voice.
struct AudioPlayRecord {
    double time = 0.0; // game time at which the clip started sounding
    std::string clip;  // the clip's name
    std::uint64_t generation = 0;
};

class AudioSource : public Cloneable<AudioSource> {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f; // 0..1
    bool loop = false;
    bool mute = false;           // keeps playing silently
    bool playOnActivate = false; // Play() each time the source is activated

    // Starts the clip from its beginning, also when it is already playing. Without a
    // clip it logs "audio source has no clip"; on an inactive or disabled source it
    // logs "audio source is inactive"; either way nothing changes. Both lines name
    // the source's object.
    void Play();
    // Starts the clip after `seconds` of game time; a pending delay is replaced.
    void PlayDelayed(float seconds);
    // Stops the clip and any pending delayed start; the position goes back to 0.
    void Stop();

    bool isPlaying() const { return m_Playing; }
    bool isScheduled() const { return m_Scheduled; }          // a PlayDelayed is waiting
    float time() const { return static_cast<float>(m_Time); } // seconds into the clip
    std::uint64_t generation() const { return m_Generation; }
    // Gain for the backend: volume (clamped to 0..1) x the listener's volume, 0 when muted.
    float effectiveVolume() const;

    // Every start so far, and the most recent ones (at most kPlayHistory).
    static constexpr std::size_t kPlayHistory = 64;
    int playCount() const { return m_PlayCount; }
    const std::vector<AudioPlayRecord>& plays() const { return m_Plays; }

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    void OnDeactivate() override;

private:
    bool Playable(const char*& reason) const;
    void StartVoice(double offset);
    std::uint64_t FrameNow() const;
    double TimeNow() const;

    bool m_Playing = false;
    bool m_Scheduled = false;
    double m_Time = 0.0;
    double m_Delay = 0.0;
    std::uint64_t m_StartFrame = 0; // frame of the last Play/PlayDelayed; time runs from the next
    bool m_StartedAnyFrame = false;
    std::uint64_t m_Generation = 0;
    int m_PlayCount = 0;
    std::vector<AudioPlayRecord> m_Plays;
};

// The ears of the scene; one master volume and pause switch for every source.
// The values are process-wide (one listener per application), so tests set them
// back when they change them.
class AudioListener : public Cloneable<AudioListener> {
public:
    static float volume();
    // Clamped to 0..1; NaN logs "audio listener volume is not a number" and is ignored.
    static void SetVolume(float volume);
    static bool paused();
    static void SetPaused(bool paused);
};

} // namespace engine
