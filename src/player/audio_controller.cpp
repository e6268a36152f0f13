// Named sounds on their own sources; see audio_controller.h.
#include "player/audio_controller.h"

#include "engine/log.h"

namespace Veltrane::Snooker {

void AudioController::OnCreate() {
    for (Sound& s : Sounds) {
        auto* src = gameObject().AddComponent<engine::AudioSource>();
        src->clip = s.Clips;
        src->volume = s.Volume;
        src->loop = s.loop;
        s.source = src;
    }
}

void AudioController::Play(const std::string& name) {
    for (Sound& s : Sounds) {
        if (s.name != name) continue;
        if (s.source) s.source->Play(); // restarts a sound that is still playing
        return;
    }
    engine::Debug::LogError("sound missing");
}

void AudioController::Play(const std::string& name, float Delay) { StartRoutine(IeDelayPlaySound(name, Delay)); }

engine::Routine AudioController::IeDelayPlaySound(std::string name, float Delay) {
    co_await engine::WaitSeconds{Delay};
    Play(name);
}

} // namespace Veltrane::Snooker
