// Cost of placing one attempt (BallSpawner::SpawnBall: the reset, the pot-angle
// searches of the pockets tried and the cue-ball draws) on the full-size table, for
// every spawn mode and condition, each iteration under a new seed. The counters give
// the share of placements that ran out of draws ("fml") and the searches per placement.
// BM_Spawner_10000Seeds times 10,000 single placements (seeds 1..10000, modes and
// conditions taken in turn) and reports their median and maximum in milliseconds: the
// frame budget is about the worst placement, which an average hides.
//
//   ./build/larkspire-bench --benchmark_filter=Spawner
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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

void BM_Spawner_10000Seeds(benchmark::State& state) {
    SpawnerTable table;
    table.t.solver->m_Culling = state.range(0) == 1;
    BallSpawner& spawner = *table.spawner;
    engine::LogCapture log;
    std::vector<double> ms(10000);
    Veltrane::Snooker::Physic::Ball* objectBall = nullptr;
    engine::Vector2 potAngle, direction;
    for (auto _ : state) {
        for (std::uint32_t seed = 1; seed <= ms.size(); ++seed) {
            spawner.CurrentSpawnMode = static_cast<BallSpawner::SpawnMode>(seed % 8);
            spawner.CurrentSpawnConditionState = static_cast<BallSpawner::SpawnConditionEnum>((seed / 8) % 6);
            table.scene.random().Seed(seed);
            const auto start = std::chrono::steady_clock::now();
            spawner.SpawnBall(objectBall, potAngle, direction);
            ms[seed - 1] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(potAngle);
            benchmark::DoNotOptimize(direction);
            log.Clear();
        }
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["max_ms"] = sorted.back();
}
// culling:0 is the plain solver, for comparison.
BENCHMARK(BM_Spawner_10000Seeds)
    ->ArgName("culling")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
