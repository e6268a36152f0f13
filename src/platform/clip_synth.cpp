// Synthesis of the game's sound effects; see clip_synth.h.
//
// Each sound is a sum of exponentially damped sine partials and filtered noise, shaped
// by a short attack and a fade at its end, then scaled to a peak of kPeak. Decays run
// as one multiplication per sample and the noise is our own xorshift generator, so no
// libm call can make two platforms differ.
#include "platform/clip_synth.h"

#include <cstdint>
#include <map>
#include <vector>

#include "engine/detmath.h"

namespace platform {

namespace {

constexpr float kRate = static_cast<float>(kSynthSampleRate);
constexpr float kTwoPi = 2.0f * engine::det::kPi;
constexpr float kPeak = 0.9f; // headroom: two sounds at once rarely clip

int Samples(float seconds) {
    return static_cast<int>(seconds * kRate + 0.5f);
}

// Per-sample factor of a decay with time constant tau seconds: 1 - 1/(tau*rate) is
// exp(-1/(tau*rate)) to well within what the ear hears, without calling exp.
float DecayFactor(float tau) {
    return 1.0f - 1.0f / (tau * kRate);
}

// 0 at u <= 0, 1 at u >= 1, flat at both ends (so the ramp itself adds no click).
float Smooth(float u) {
    if (u <= 0.0f) return 0.0f;
    if (u >= 1.0f) return 1.0f;
    return u * u * (3.0f - 2.0f * u);
}

// Noise in [-1, 1); a fixed seed per sound keeps each clip the same every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_State(seed) {}
    float Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<float>(m_State >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t m_State;
};

struct Partial {
    float frequency; // Hz
    float amplitude;
    float tau; // seconds
};

// Adds damped partials starting at sample `start`. Each starts at phase 0, so at
// amplitude 0: the onset is a corner, not a step.
void AddPartials(std::vector<float>& out, int start, const std::vector<Partial>& partials) {
    for (const Partial& p : partials) {
        const float step = p.frequency / kRate;
        const float decay = DecayFactor(p.tau);
        float phase = 0.0f;
        float gain = p.amplitude;
        for (int i = start; i < static_cast<int>(out.size()); ++i) {
            out[i] += gain * engine::det::Sin(kTwoPi * phase);
            phase += step;
            if (phase >= 1.0f) phase -= 1.0f;
            gain *= decay;
        }
    }
}

// Adds one-pole low-passed noise with a damped envelope; smoothing 1 is white noise,
// smaller values darker.
void AddNoise(std::vector<float>& out, int start, Noise& noise, float amplitude, float tau, float smoothing) {
    const float decay = DecayFactor(tau);
    float gain = amplitude;
    float y = 0.0f;
    for (int i = start; i < static_cast<int>(out.size()); ++i) {
        y += smoothing * (noise.Next() - y);
        out[i] += gain * y;
        gain *= decay;
    }
}

// Ramps the first `attack` seconds up from 0 and the last `fade` seconds down to 0.
void Shape(std::vector<float>& out, float attack, float fade) {
    const int n = static_cast<int>(out.size());
    const int a = Samples(attack);
    const int f = Samples(fade);
    for (int i = 0; i < a && i < n; ++i)
        out[i] *= Smooth(static_cast<float>(i) / static_cast<float>(a));
    for (int k = 0; k < f && k < n; ++k) // k samples before the last one
        out[n - 1 - k] *= Smooth(static_cast<float>(k) / static_cast<float>(f));
}

void Normalize(std::vector<float>& out) {
    float peak = 0.0f;
    for (float s : out)
        peak = s > peak ? s : (-s > peak ? -s : peak);
    if (!(peak > 0.0f)) return;
    const float scale = kPeak / peak;
    for (float& s : out)
        s *= scale;
}

// Cue tip on ball: a woody knock, a few low partials gone within tens of ms, over a
// brief darkened noise burst for the leather's contact.
std::vector<float> Strike() {
    std::vector<float> out(Samples(0.080f), 0.0f);
    AddPartials(out, 0, {{440.0f, 0.60f, 0.018f}, {1130.0f, 0.35f, 0.010f}, {2450.0f, 0.18f, 0.005f}});
    Noise noise(0x5EED0001u);
    AddNoise(out, 0, noise, 0.50f, 0.003f, 0.35f);
    Shape(out, 0.0006f, 0.015f);
    Normalize(out);
    return out;
}

// Ball into pocket: a dull thud whose pitch sinks as it dies, then the ball rattling
// against the pocket's iron in ever smaller knocks.
std::vector<float> Pocket() {
    std::vector<float> out(Samples(0.250f), 0.0f);
    {
        // The thud: a sine gliding from 140 Hz down to 70 Hz.
        const float amplitudeDecay = DecayFactor(0.070f);
        const float glideDecay = DecayFactor(0.040f);
        float phase = 0.0f, gain = 0.80f, glide = 1.0f;
        for (float& s : out) {
            s += gain * engine::det::Sin(kTwoPi * phase);
            phase += (70.0f + 70.0f * glide) / kRate;
            if (phase >= 1.0f) phase -= 1.0f;
            gain *= amplitudeDecay;
            glide *= glideDecay;
        }
    }
    Noise noise(0x5EED0002u);
    AddNoise(out, 0, noise, 0.50f, 0.050f, 0.05f); // the body of the drop
    struct Knock {
        float at, amplitude;
    };
    for (const Knock& k : {Knock{0.045f, 0.45f}, Knock{0.085f, 0.35f}, Knock{0.118f, 0.30f},
                           Knock{0.150f, 0.22f}, Knock{0.178f, 0.15f}, Knock{0.200f, 0.10f}}) {
        std::vector<float> knock(Samples(0.020f), 0.0f);
        AddPartials(knock, 0, {{1700.0f, k.amplitude, 0.003f}, {2900.0f, 0.5f * k.amplitude, 0.002f}});
        AddNoise(knock, 0, noise, 0.5f * k.amplitude, 0.002f, 0.6f);
        Shape(knock, 0.0003f, 0.004f);
        const int start = Samples(k.at);
        for (int i = 0; i < static_cast<int>(knock.size()) && start + i < static_cast<int>(out.size()); ++i)
            out[start + i] += knock[i];
    }
    Shape(out, 0.0015f, 0.030f);
    Normalize(out);
    return out;
}

// Ball on ball: phenolic resin rings high and very briefly.
std::vector<float> BallClick() {
    std::vector<float> out(Samples(0.040f), 0.0f);
    AddPartials(out, 0, {{3100.0f, 0.50f, 0.004f}, {4700.0f, 0.30f, 0.003f}, {6900.0f, 0.20f, 0.002f}});
    Noise noise(0x5EED0003u);
    AddNoise(out, 0, noise, 0.40f, 0.0015f, 1.0f);
    Shape(out, 0.00025f, 0.008f);
    Normalize(out);
    return out;
}

// A control pressed: a soft, short wooden tick, lower and quieter than a ball click so
// the table's sounds stay apart from the menus'.
std::vector<float> Press() {
    std::vector<float> out(Samples(0.030f), 0.0f);
    AddPartials(out, 0, {{1800.0f, 0.55f, 0.005f}, {2600.0f, 0.25f, 0.003f}});
    Noise noise(0x5EED0004u);
    AddNoise(out, 0, noise, 0.20f, 0.0010f, 1.0f);
    Shape(out, 0.0004f, 0.010f);
    Normalize(out);
    return out;
}

bool Synthesize(const std::string& name, std::vector<float>& out) {
    if (name == "Strike")
        out = Strike();
    else if (name == "Pocket")
        out = Pocket();
    else if (name == "BallClick")
        out = BallClick();
    else if (name == "Press")
        out = Press();
    else
        return false;
    return true;
}

} // namespace

std::shared_ptr<engine::AudioClip> SynthesizeClip(const std::string& name) {
    std::vector<float> samples;
    if (!Synthesize(name, samples)) return nullptr;
    return engine::AudioClip::FromSamples(name, std::move(samples), kSynthSampleRate);
}

std::shared_ptr<engine::AudioClip> SynthesizeClip(const std::string& name, float lengthSeconds) {
    if (!(lengthSeconds > 0.0f)) return SynthesizeClip(name);
    std::vector<float> samples;
    if (!Synthesize(name, samples)) return nullptr;
    const int n = Samples(lengthSeconds) > 0 ? Samples(lengthSeconds) : 1;
    if (n < static_cast<int>(samples.size())) {
        samples.resize(n);
        // Cut mid-sound: fade the last few ms so the end is silent anyway.
        Shape(samples, 0.0f, lengthSeconds < 0.010f ? 0.5f * lengthSeconds : 0.005f);
        samples.back() = 0.0f;
    } else {
        samples.resize(n, 0.0f);
    }
    auto clip = engine::AudioClip::FromSamples(name, std::move(samples), kSynthSampleRate);
    // The engine times the voice by the clip's length; keep the one the game asked for
    // exactly, not its rounding to whole samples.
    clip->length = lengthSeconds;
    return clip;
}

int FillSynthesizedClips(engine::Scene& scene) {
    // Keyed by the original clip itself (held here), so a clip freed by its last
    // replacement cannot lend its address to another one during the walk.
    std::map<std::shared_ptr<const engine::AudioClip>, std::shared_ptr<const engine::AudioClip>> made;
    int changed = 0;
    for (engine::AudioSource* source : scene.FindAll<engine::AudioSource>(true)) {
        const std::shared_ptr<const engine::AudioClip> clip = source->clip;
        if (!clip || clip->hasSamples()) continue;
        auto it = made.find(clip);
        if (it == made.end()) it = made.emplace(clip, SynthesizeClip(clip->name, clip->length)).first;
        if (!it->second) continue; // a name we cannot make
        source->clip = it->second;
        ++changed;
    }
    return changed;
}

} // namespace platform
