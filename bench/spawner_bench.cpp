// Cost of placing one attempt (BallSpawner::SpawnBall: the reset, the pot-angle
// searches of the pockets tried and the cue-ball draws) on the full-size table, for
// every spawn mode and condition, each iteration under a new seed. The counters give
// the share of placements that ran out of draws ("fml") and the searches per placement.
//
//   ./build/bench/larkspire_bench --benchmark_filter=Spawner
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "scene/spawner_data.h"
#include "setup/ball_spawner.h"
#include "simulation/ball.h"

namespace {

using Veltrane::Snooker::BallSpawner;

// The table, the engine with the game's shot parameters and the configured spawner.
struct SpawnerTable {
    SpawnerTable() : t(scenes::BuildShotTable(scene)) {
        spawner = scene.CreateObject("Spawner")->AddComponent<BallSpawner>();
        scenes::ConfigureSpawner(*spawner, t.table);
        spawner->Engine = t.engine;
        scene.Start();
    }
    engine::Scene scene;
    scenes::ShotTable t;
    BallSpawner* spawner = nullptr;
};

void BM_Spawner_Placement(benchmark::State& state) {
    static SpawnerTable table; // built once for all the runs
    BallSpawner& spawner = *table.spawner;
    spawner.CurrentSpawnMode = static_cast<BallSpawner::SpawnMode>(state.range(0));
    spawner.CurrentSpawnConditionState = static_cast<BallSpawner::SpawnConditionEnum>(state.range(1));
    state.SetLabel(std::string(Veltrane::Snooker::Name(spawner.CurrentSpawnMode)) + "/" +
                   std::string(Veltrane::Snooker::Name(spawner.CurrentSpawnConditionState)));

    engine::LogCapture log; // counts "fml" and "NotPotable" and keeps them quiet
    std::uint32_t seed = 1;
    Veltrane::Snooker::Physic::Ball* objectBall = nullptr;
    engine::Vector2 potAngle, direction;
    for (auto _ : state) {
        table.scene.random().Seed(seed++);
        spawner.SpawnBall(objectBall, potAngle, direction);
        benchmark::DoNotOptimize(potAngle);
        benchmark::DoNotOptimize(direction);
    }
    const double placements = static_cast<double>(state.iterations());
    state.counters["fml_share"] = log.Count("fml") / placements;
    state.counters["unpottable_per_placement"] = log.Count("NotPotable") / placements;
    state.counters["fallbacks"] = log.Count("NoPotablePocket");
}
// Modes 0..7 (Black .. Red) × conditions 0..5 (Default .. LongRange).
BENCHMARK(BM_Spawner_Placement)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), benchmark::CreateDenseRange(0, 5, 1)})
    ->ArgNames({"mode", "condition"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
