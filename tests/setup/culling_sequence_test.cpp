// The solver's culling keeps no state that leaks from one call into the next: a run of
// placements and strikes, with direct pot trials between them, records the same bits
// with culling on as with it off.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/log.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "scene/spawner_data.h"
#include "setup/ball_spawner.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/snooker_math.h"

namespace {

using Veltrane::Snooker::BallSpawner;
using Veltrane::Snooker::Physic::Ball;
using Access = Veltrane::Snooker::Physic::NumericalColliderSolverTestAccess;

// FNV-1a over every recorded state of every ball, field by field.
void Mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
}

std::uint64_t RunSession(bool culling, std::uint32_t seed, int attempts) {
    engine::LogCapture quiet;
    engine::Scene scene;
    scenes::ShotTable t = scenes::BuildShotTable(scene);
    auto* spawner = scene.CreateObject("Spawner")->AddComponent<BallSpawner>();
    scenes::ConfigureSpawner(*spawner, t.table);
    spawner->Engine = t.engine;
    scene.Start();
    scene.random().Seed(seed);
    t.solver->m_Culling = culling;
    std::uint64_t h = 1469598103934665603ull;
    const BallSpawner::SpawnMode modes[] = {BallSpawner::SpawnMode::Blue, BallSpawner::SpawnMode::Red,
                                            BallSpawner::SpawnMode::Black, BallSpawner::SpawnMode::Color};
    for (int i = 0; i < attempts; ++i) {
        spawner->CurrentSpawnMode = modes[i % 4];
        Ball* object = nullptr;
        engine::Vector2 potAngle, objectDirection;
        spawner->SpawnBall(object, potAngle, objectDirection);
        Ball* white = t.table.whiteBall;
        white->gameObject().SetActive(true);
        t.aim->WhiteBall = white;
        // Off the potting aim by a little, different each time, so shots also miss.
        const float aim = Veltrane::Snooker::SnookerMath::AngleVectorToFloat(potAngle) + 0.1f * (i % 7 - 3);
        t.aim->CurrentAimAngleWorld = aim;
        t.engine->StartSimulation(scenes::ShotParameters::kStartDelay, object);
        for (Ball* b : t.engine->BallsOnTable)
            for (const auto& s : b->SimulationPath) {
                Mix(h, &s.CollisionWithBall, sizeof s.CollisionWithBall);
                Mix(h, &s.Position, sizeof s.Position);
                Mix(h, &s.Velocity, sizeof s.Velocity);
            }
        Mix(h, &object->SimulationGoal, sizeof object->SimulationGoal);
        // A direct trial of the object ball between shots, as a tool might run one.
        const bool potted = Access::TestPathInpocket(*t.solver, object, t.engine->Pockets[i % 6]);
        Mix(h, &potted, sizeof potted);
        Mix(h, &object->Ballstat.Position, sizeof object->Ballstat.Position);
    }
    return h;
}

TEST(CullingSequence, PlacementsStrikesAndTrialsMatchThePlainPath) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(RunSession(true, seed, 40), RunSession(false, seed, 40));
    }
}

} // namespace
