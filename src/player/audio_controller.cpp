// Named sounds on their own sources; see audio_controller.h.
#include "player/audio_controller.h"

#include "engine/log.h"
#include "engine/ui/button.h"

namespace Veltrane::Snooker {

void AudioController::OnCreate() {
    for (Sound& s : Sounds) {
        // Each entry is taken by reference, so the source stored in it below is the one Play finds
        // later.
        auto* src = gameObject().AddComponent<engine::AudioSource>();
        src->clip = s.Clips;
        src->volume = s.Volume;
        src->loop = s.loop;
        s.source = src;
    }
}

void AudioController::OnActivate() {
    // The listening flag keeps a repeated activation from subscribing twice. PressSound is tested
    // only here, so a name set while active takes effect at the next activation.
    if (PressSound.empty() || m_Press.listening) return;
    m_Press.token = engine::Button::anyClick().Subscribe(this, &AudioController::Pressed);
    m_Press.listening = true;
}

void AudioController::OnDeactivate() {
    if (!m_Press.listening) return;
    engine::Button::anyClick().Unsubscribe(m_Press.token);
    m_Press.listening = false;
}

void AudioController::Play(const std::string& name) {
    for (Sound& s : Sounds) {
        if (s.name != name) continue;
        if (s.source) s.source->Play(); // restarts a sound that is still playing
        return;
    }
    engine::Debug::LogError("sound missing");
}

void AudioController::Play(const std::string& name, float Delay) {
    // The routine takes the name by value: its frame then owns a copy that outlives the caller's
    // string during the wait.
    StartRoutine(IeDelayPlaySound(name, Delay));
}

engine::Routine AudioController::IeDelayPlaySound(std::string name, float Delay) {
    co_await engine::WaitSeconds{Delay};
    Play(name);
}

} // namespace Veltrane::Snooker
