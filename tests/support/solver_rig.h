// The solver rig: a physics engine and its collision solver wired to each other on
// one scene object, with the shot's parameters named. Colliders go straight into the
// engine's EnvironmentCollider; no table is built.
//
//   engine::Scene scene;
//   const larktest::SolverRig rig = larktest::AddSolverRig(scene, {.tableDeceleration = 12});
//   rig.engine->EnvironmentCollider.push_back(cushion);
//   scene.Start();
#pragma once

#include "engine/scene.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/snooker_physic_engine.h"

namespace larktest {

struct SolverParameters {
    float stepsPerSecond = 100;
    // 0: no rolling deceleration, so a ball's move is p + v·Δt.
    float tableDeceleration = 0;
    float cushionDampMax = 0.9f;
    float cushionDampMin = 0.5f;
    float maximumSeconds = 10;
    float whiteBallSpeed = 250;
};

struct SolverRig {
    Veltrane::Snooker::Physic::SnookerPhysicEngine* engine = nullptr;
    Veltrane::Snooker::Physic::NumericalColliderSolver* solver = nullptr;
};

// Adds the rig's object ("Simulation") to the scene; start the scene afterwards.
SolverRig AddSolverRig(engine::Scene& scene, SolverParameters parameters = {});

} // namespace larktest
