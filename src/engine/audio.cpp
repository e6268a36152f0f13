// Play positions of audio sources on game time, and the listener's master state.
#include "engine/audio.h"

#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace engine {

namespace {
// As the scene's waits: fifty frames of 0.02 s end a 1 s clip in the fiftieth frame,
// not the fifty-first, despite float rounding of the frame times.
constexpr double kTimeSlack = 1e-5;

struct ListenerState {
    float volume = 1.0f;
    bool paused = false;
};
// A function-local static is built on first use, so it is ready even if another file's static
// initialization asks for it.
ListenerState& Listener() {
    static ListenerState state;
    return state;
}
} // namespace

// ---- AudioClip --------------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // NaN fails the comparison as well, so it becomes 0 like a negative length.
    clip->length = lengthSeconds > 0.0f ? lengthSeconds : 0.0f;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                  int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // The caller still gets a clip, not null: it has its name, length 0 and no samples, so
    // hasSamples() is false.
    if (sampleRate <= 0) {
        Debug::LogWarning("audio clip sample rate must be positive");
        return clip;
    }
    // The size must be read before the samples are moved away. For example, 22050 samples at 44100
    // per second last 0.5 s.
    clip->length = static_cast<float>(static_cast<double>(samples.size()) / sampleRate);
    clip->samples = std::move(samples);
    clip->sampleRate = sampleRate;
    return clip;
}

// ---- AudioSource ------------------------------------------------------------------

std::uint64_t AudioSource::FrameNow() const {
    return scene().time().frameCount;
}
double AudioSource::TimeNow() const {
    return scene().time().time;
}

// `reason` is set only when the result is false.
bool AudioSource::Playable(const char*& reason) const {
    if (!clip) {
        reason = "audio source has no clip";
        return false;
    }
    if (!isActiveAndEnabled()) {
        reason = "audio source is inactive";
        return false;
    }
    return true;
}

void AudioSource::Play() {
    const char* reason = nullptr;
    if (!Playable(reason)) {
        Debug::LogWarning(reason, *this);
        return;
    }
    m_StartFrame = FrameNow();
    // Needed because m_StartFrame is 0 before any start, which could be mistaken for a start in
    // frame 0.
    m_StartedAnyFrame = true;
    StartVoice(0.0);
}

void AudioSource::PlayDelayed(float seconds) {
    const char* reason = nullptr;
    if (!Playable(reason)) {
        Debug::LogWarning(reason, *this);
        return;
    }
    m_StartFrame = FrameNow();
    m_StartedAnyFrame = true;
    // Zero, negative and NaN delays start at once.
    if (!(seconds > 0.0f)) {
        StartVoice(0.0);
        return;
    }
    // A voice already sounding falls silent for the wait; the generation changes only when
    // StartVoice runs.
    m_Playing = false;
    m_Time = 0.0;
    m_Scheduled = true;
    m_Delay = seconds;
}

// The whole history's room up front, so that starts during play (a replay's clicks and
// pocket sounds) never allocate as it grows.
void AudioSource::OnCreate() {
    m_Plays.reserve(kPlayHistory);
}

// Needs a clip, whose name it records. `offset` is how long ago the voice should have begun, so
// the record's time is moved back by as much.
void AudioSource::StartVoice(double offset) {
    m_Scheduled = false;
    m_Playing = true;
    m_Time = offset;
    ++m_Generation;
    ++m_PlayCount;
    // Dropping the oldest record first keeps the list within the room OnCreate reserved.
    if (m_Plays.size() == kPlayHistory) m_Plays.erase(m_Plays.begin());
    m_Plays.push_back({TimeNow() - offset, clip->name, m_Generation});
}

void AudioSource::Stop() {
    m_Playing = false;
    m_Scheduled = false;
    m_Time = 0.0;
    m_Delay = 0.0;
}

float AudioSource::effectiveVolume() const {
    if (mute) return 0.0f;
    return mathf::Clamp01(volume) * Listener().volume;
}

void AudioSource::OnActivate() {
    if (playOnActivate) Play();
}

void AudioSource::OnDeactivate() {
    Stop();
}

void AudioSource::OnFrame() {
    // Returning here freezes pending delays as well as play positions.
    if (Listener().paused) return;
    if (m_StartedAnyFrame && m_StartFrame == FrameNow()) return; // started this frame
    const double dt = scene().time().deltaTime;
    if (m_Scheduled) {
        m_Delay -= dt;
        if (m_Delay > kTimeSlack) return;
        if (!clip) { // the clip was taken away while waiting
            Stop();
            return;
        }
        // A 0.05 s delay over 0.02 s frames reaches -0.01 in the third, so the voice starts 0.01 s
        // into the clip. The end check below then runs in the same frame, for clips shorter than
        // that overshoot.
        StartVoice(m_Delay < 0.0 ? -m_Delay : 0.0);
    } else if (m_Playing) {
        m_Time += dt;
    } else {
        return;
    }
    // A clip removed during play counts as length 0, which stops the source.
    const double length = clip ? clip->length : 0.0;
    if (m_Time + kTimeSlack < length) return;
    if (loop && length > 0.0) {
        // A long frame can pass several ends: 0.6 s in a 0.25 s clip becomes 0.35, then 0.1.
        // Wrapping does not bump the generation.
        while (m_Time + kTimeSlack >= length)
            m_Time -= length;
        // The slack lets a wrap happen just before the end, which leaves the time slightly below
        // 0.
        if (m_Time < 0.0) m_Time = 0.0;
    } else {
        Stop();
    }
}

// ---- AudioListener ----------------------------------------------------------------

float AudioListener::volume() {
    return Listener().volume;
}

void AudioListener::SetVolume(float volume) {
    // Only NaN differs from itself; the stored volume is kept.
    if (volume != volume) {
        Debug::LogWarning("audio listener volume is not a number");
        return;
    }
    Listener().volume = mathf::Clamp01(volume);
}

bool AudioListener::paused() {
    return Listener().paused;
}
void AudioListener::SetPaused(bool paused) {
    Listener().paused = paused;
}

} // namespace engine
