// AudioController: the game's named sounds. Each entry of Sounds gets its own audio
// source when the controller is created, so different sounds can play at once.
//
//   ac->Play("Pocket");       // now
//   ac->Play("Strike", 0.9f); // after 0.9 s of game time; the name is looked up then
//
// A name no entry carries (names compare exactly, case included) logs "sound missing".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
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

    void OnCreate() override;
    void Play(const std::string& name) override;
    void Play(const std::string& name, float Delay);

private:
    engine::Routine IeDelayPlaySound(std::string name, float Delay);
};

} // namespace Veltrane::Snooker
