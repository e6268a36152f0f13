// Cue: fades the cue stick while it lies over a ball, so the player sees the balls
// under it. Each frame the aim line through the stick's tip is tested, backwards from
// the tip, against every ball of the simulation engine, and the stick's renderer gets
// "_Alpha" 0.8 (over a ball) or 1.
//
//   auto* cue = cueObject->AddComponent<Veltrane::Snooker::Cue>();  // beside its MeshRenderer
//   cue->Engine = engine;                  // the ball list
//   cue->ObjectPositionController = view;  // the aim direction
//
// Create it after the ObjectPositionController, so it tests the cue where the aim view
// placed it in the same frame.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "simulation/snooker_physic_engine.h"
#include "view/object_position_controller.h"

namespace Veltrane::Snooker {

class Cue : public engine::Cloneable<Cue> {
public:
    // Scene data.
    Physic::SnookerPhysicEngine* Engine = nullptr;
    Snooker::ObjectPositionController* ObjectPositionController = nullptr;
    // The stick's renderer, taken from this object on the first frame.
    engine::MeshRenderer* meshRenderer = nullptr;
    engine::MaterialPropertyBlock propBlock;
    // The last overlap result.
    bool b = false;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    // The tip's table point (x, z); the stick's height does not matter.
    engine::Vector2 VertexA() const;
    engine::Vector2 FlipPlaneVector() const { return ObjectPositionController->AimDirectionVector(); }
    engine::Vector3 Position() const { return transform().position(); }
    const std::vector<Physic::Ball*>& BallsOnTable() const { return Engine->BallsOnTable; }
    bool OverLap();
};

} // namespace Veltrane::Snooker
