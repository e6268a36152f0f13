// LazySpawn: a layout tool that lays 32 copies of a template object on a fixed grid
// (8 along +x, 4 towards −z, 44.45 apart), each turned to Euler (−90, 0, 0).
//
//   auto* grid = obj->AddComponent<Veltrane::Snooker::LazySpawn>();
//   grid->Go = templateObject;
//   grid->FirstSpawnPoint = {0, 0, 0};
//   button->onClick.Subscribe([grid] { grid->Spawn(); });   // nothing in the game calls it
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace Veltrane::Snooker {

class LazySpawn : public engine::Cloneable<LazySpawn> {
public:
    // Scene data.
    engine::GameObject* Go = nullptr;
    engine::Vector3 FirstSpawnPoint{};

    // Each call adds a full grid; calling twice stacks a second grid on the first.
    void Spawn();

private:
    float f = 44.45f; // grid pitch
};

} // namespace Veltrane::Snooker
