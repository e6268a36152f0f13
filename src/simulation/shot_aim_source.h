// ShotAimSource: what the simulation engine reads from the player at a strike, the
// aim angle and the cue ball, without depending on the game layer that owns them.
//
//   struct PlayerController : engine::Component, Physic::ShotAimSource { ... };  // game layer
//   engine->PlayerController = &player;  // StartSimulation shoots WhiteBall along the aim
//
// A plain base class, not a component: the game's player controller derives from it.
#pragma once

namespace Veltrane::Snooker::Physic {

class Ball;

class ShotAimSource {
public:
    virtual ~ShotAimSource() = default;

    // World yaw of the aim in degrees: 0 points along +y, 90 along +x.
    float CurrentAimAngleWorld = 0;
    // The cue ball; required once a shot is struck.
    Ball* WhiteBall = nullptr;
};

} // namespace Veltrane::Snooker::Physic
