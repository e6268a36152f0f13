// AudioController: the game's named sounds. Each entry of Sounds gets its own audio
// source when the controller is created, so different sounds can play at once.
//
//   ac->Play("Pocket");       // now
//   ac->Play("Strike", 0.9f); // after 0.9 s of game time; the name is looked up then
//
// A name no entry carries (names compare exactly, case included) logs "sound missing".
// With PressSound set, every press of a button (engine::Button::anyClick) plays that
// sound while the controller is active.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/event.h"
#include "engine/object.h"
#include "simulation/named_sound_player.h"

namespace Veltrane::Snooker {

struct Sound {
    std::string name;
    std::shared_ptr<const engine::AudioClip> Clips;
    float Volume = 1.0f;
    engine::AudioSource* source = nullptr; // made when the controller is created
    bool loop = false;
};

class AudioController : public engine::Cloneable<AudioController>, public Physic::NamedSoundPlayer {
public:
    // Scene data. When two entries share a name the first one wins.
    std::vector<Sound> Sounds;
    // The entry played for each button press; empty: presses are silent.
    std::string PressSound;

    AudioController() = default;
    AudioController(const AudioController&) = default;
    AudioController& operator=(const AudioController&) = delete;
    // The press listener is a static event's: a scene torn down without deactivating
    // its components must not leave it calling a freed controller.
    ~AudioController() override { OnDeactivate(); }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Play(const std::string& name) override;
    void Play(const std::string& name, float Delay);

private:
    void Pressed() { Play(PressSound); }
    // A copy (Instantiate) starts without the original's subscription.
    struct PressLink {
        engine::EventToken token = 0;
        bool listening = false;
        PressLink() = default;
        PressLink(const PressLink&) {}
        PressLink& operator=(const PressLink&) { return *this; }
    };
    PressLink m_Press;
    engine::Routine IeDelayPlaySound(std::string name, float Delay);
};

} // namespace Veltrane::Snooker
