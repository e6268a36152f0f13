// Cost of the pot-angle search on the full-size table: one trial, and a search that
// succeeds and one that finds nothing (1023 trials). The whole two-ball shot is
// measured beside its Box2D peer in box2d_peer_bench.cpp. The set-ups are the named
// scenarios of scene/scenarios.h, so the numbers follow the shots the tests check.
//
//   ./build/larkspire-bench --benchmark_filter=PotSearch
#include <benchmark/benchmark.h>

#include "engine/log.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/pocket.h"
#include "simulation/snooker_physic_engine.h"

namespace {

namespace Physic = Veltrane::Snooker::Physic;
using engine::Vector2;
using Access = Physic::NumericalColliderSolverTestAccess;

// A started scene with the table and the simulation on it.
struct Table {
    engine::Scene scene;
    scenes::ShotTable t;
    Table() {
        t = scenes::BuildShotTable(scene);
        scene.Start();
    }
};

// One trial of the search: the blue sent along its potting direction into the corner
// (a couple of hundred steps), and sent off the other way (the full 1000 steps, the
// cost of every trial that misses the mouth entirely).
void BM_PotSearch_Trial(benchmark::State& state) {
    const bool pots = state.range(0) == 1;
    Table table;
    scenes::ShotTable& t = table.t;
    const scenes::PotSearchScenario& s = scenes::FindPotSearch("blue into a corner");
    Physic::Ball* ball = scenes::ObjectBallOf(t, s.objectBall);
    scenes::PlaceBall(ball, s.objectAt);
    Physic::Pocket* pocket = t.table.pockets[s.pocket];
    const Vector2 potting = t.engine->SearchObjectBallPotAngle(pocket, ball);
    const Vector2 direction = pots ? potting : -potting;
    const Physic::BallStat start{false, s.objectAt, direction * t.engine->InitialWhiteBallSpeed};
    for (auto _ : state) {
        ball->Ballstat = start;
        benchmark::DoNotOptimize(Access::TestPathInpocket(*t.solver, ball, pocket));
    }
    state.SetLabel(pots ? "pots" : "runs to the time limit");
}
BENCHMARK(BM_PotSearch_Trial)->Arg(1)->Arg(0);

void PotSearch(benchmark::State& state, const char* name) {
    Table table;
    scenes::ShotTable& t = table.t;
    const scenes::PotSearchScenario& s = scenes::FindPotSearch(name);
    Physic::Ball* ball = scenes::ObjectBallOf(t, s.objectBall);
    scenes::PlaceBall(ball, s.objectAt);
    Physic::Pocket* pocket = t.table.pockets[s.pocket];
    engine::LogCapture log; // "NotPotable" on every failing search
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.engine->SearchObjectBallPotAngle(pocket, ball));
        log.Clear();
    }
}

void BM_PotSearch_Succeeds(benchmark::State& state) {
    PotSearch(state, "blue into a corner");
}
BENCHMARK(BM_PotSearch_Succeeds)->Unit(benchmark::kMicrosecond);

void BM_PotSearch_FindsNothing(benchmark::State& state) {
    PotSearch(state, "along the rail into the middle pocket");
}
BENCHMARK(BM_PotSearch_FindsNothing)->Unit(benchmark::kMicrosecond);

} // namespace
