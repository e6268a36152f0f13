// The seam through which a rendered ball asks for a named sound ("Pocket") without
// the simulation layer depending on the game's audio controller, which derives from
// this and lives above it.
#pragma once

#include <string>

namespace Veltrane::Snooker::Physic {

class NamedSoundPlayer {
public:
    virtual ~NamedSoundPlayer() = default;
    // Plays the named sound now; an unknown name is logged, never fatal.
    virtual void Play(const std::string& name) = 0;
};

} // namespace Veltrane::Snooker::Physic
