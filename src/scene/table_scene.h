// Builds the table into a scene: one object holding every cushion and jaw (so a
// simulation component on it finds them in its subtree), the six pockets, and the
// balls, each ball one object carrying its simulated Ball and its rendered
// PhysicalBall.
//
//   engine::Scene scene;
//   scenes::TableScene table = scenes::BuildTable(scene);
//   scene.Start();
#pragma once

#include <array>
#include <vector>

#include "engine/scene.h"
#include "simulation/ball.h"
#include "simulation/colliders.h"
#include "simulation/physical_ball.h"
#include "simulation/pocket.h"

namespace scenes {

namespace Physic = Veltrane::Snooker::Physic;

struct TableScene {
    engine::GameObject* table = nullptr; // root of the table and its colliders
    std::vector<Physic::Cushion*> cushions;
    std::vector<Physic::Jaw*> jaws;
    std::vector<Physic::Pocket*> pockets;
    Physic::Ball* whiteBall = nullptr;
    std::array<Physic::Ball*, 6> colourBalls{}; // yellow, green, brown, blue, pink, black
    Physic::Ball* redBall = nullptr;
    // Every ball, the cue ball first: the order in which a shot moves them.
    std::vector<Physic::Ball*> BallsOnTable() const;
};

TableScene BuildTable(engine::Scene& scene);

} // namespace scenes
