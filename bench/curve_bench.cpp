// AnimationCurve::Evaluate on a 5-key curve, the size of a typical UI fade or
// cue-power curve, over times that sweep every segment and both clamped ends.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/curve.h"

namespace {

void BM_CurveEvaluate5Keys(benchmark::State& state) {
    engine::AnimationCurve curve({{0.0f, 0.0f, 0.0f, 2.0f},
                                  {0.25f, 0.6f, 1.0f, 1.0f},
                                  {0.5f, 0.8f, 0.5f, -0.5f},
                                  {0.75f, 0.4f, -2.0f, -1.0f},
                                  {1.0f, 1.0f, 3.0f, 0.0f}});
    std::vector<float> times;
    for (int i = 0; i < 256; ++i)
        times.push_back(-0.1f + 1.2f * static_cast<float>(i) / 255.0f);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(times[i]));
        i = (i + 1) & 255u;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurveEvaluate5Keys);

} // namespace
