// Cost of the trainer's potting window on the full-size table: one trial (one whole
// shot, the same as BM_Shot_Ours plus setting the real shot aside and back) and a
// whole window (a few dozen trials), on the named shots that pot, so the game's
// strike call is known to stay inside a frame.
//
//   ./build/larkspire-bench --benchmark_filter=Window
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene.h"
#include "scene/scenarios.h"
#include "simulation/ball.h"
#include "simulation/snooker_math.h"
#include "simulation/snooker_physic_engine.h"
#include "training/potting_window.h"

namespace {

namespace Physic = Veltrane::Snooker::Physic;
namespace Training = Veltrane::Snooker::Training;

// The named shots whose aim is the game's potting aim.
const char* const kShots[] = {
    "straight pot of the blue into a corner",
    "cut into a middle pocket",
    "long pot of the red into a bottom corner",
};

// A started table with the shot set up and struck once, as at the game's strike.
struct StruckShot {
    engine::Scene scene;
    scenes::ShotTable t;
    Training::WindowShot shot;
    explicit StruckShot(const char* name) {
        t = scenes::BuildShotTable(scene);
        scene.Start();
        const scenes::ShotScenario& s = scenes::FindShot(name);
        Physic::Ball* ob = scenes::SetUpShot(t, s);
        t.engine->StartSimulation(scenes::ShotParameters::kStartDelay, ob);
        shot = Training::WindowShot{.Engine = t.engine,
                                    .CueBall = t.table.whiteBall,
                                    .ObjectBall = ob,
                                    .TargetPocket = t.table.pockets[static_cast<std::size_t>(s.potPocket)],
                                    .CueAt = s.cueAt,
                                    .ObjectAt = s.objectAt,
                                    .PottingAim = t.aim->CurrentAimAngleWorld};
    }
};

void BM_Window_Trial(benchmark::State& state) {
    StruckShot s(kShots[state.range(0)]);
    Training::WindowTrials trials(s.shot);
    for (auto _ : state)
        benchmark::DoNotOptimize(trials.Pots(0.0f));
    state.SetLabel(kShots[state.range(0)]);
}
BENCHMARK(BM_Window_Trial)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_Window_Whole(benchmark::State& state) {
    StruckShot s(kShots[state.range(0)]);
    int trials = 0;
    float width = 0.0f;
    for (auto _ : state) {
        Training::WindowTrials t(s.shot);
        const Training::PottingWindow w = Training::FindPottingWindow(t);
        trials = w.Trials;
        width = w.Width();
        benchmark::DoNotOptimize(width);
    }
    state.counters["trials"] = trials;
    state.counters["width_deg"] = width;
    state.SetLabel(kShots[state.range(0)]);
}
BENCHMARK(BM_Window_Whole)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
