// Benchmarks of engine::det::Sin, Cos, Asin, Acos and Atan2 against the C library.
//
//   detmath_bench --benchmark_filter=Sin
//
// Each case runs over a fixed table of 4096 seeded inputs, so the time is the
// average over the mix: game-sized angles (|x| < 2 pi, the common path), large
// arguments (the exact integer reduction), and [-1, 1] for asin/acos. The inputs
// are the same every run, so the rare slow path (a few per million) is absent or
// identical between runs.
#include "engine/detmath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr size_t kCount = 4096;

std::vector<float> MakeInputs(float lo, float hi, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<float> v(kCount);
    for (float& x : v)
        x = lo + (hi - lo) * static_cast<float>(rng() >> 40) * 0x1p-24f;
    return v;
}

const std::vector<float>& Angles() {
    static const std::vector<float> v = MakeInputs(-6.2831855f, 6.2831855f, 1);
    return v;
}
const std::vector<float>& LargeAngles() {
    static const std::vector<float> v = MakeInputs(1e9f, 1e30f, 2);
    return v;
}
const std::vector<float>& UnitInterval() {
    static const std::vector<float> v = MakeInputs(-1.0f, 1.0f, 3);
    return v;
}

template <typename F>
void Run(benchmark::State& state, const std::vector<float>& inputs, F f) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(inputs[i]));
        i = (i + 1) & (kCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DetSin(benchmark::State& s) {
    Run(s, Angles(), engine::det::Sin);
}
void BM_LibSinf(benchmark::State& s) {
    Run(s, Angles(), [](float x) { return std::sin(x); });
}
void BM_DetCos(benchmark::State& s) {
    Run(s, Angles(), engine::det::Cos);
}
void BM_LibCosf(benchmark::State& s) {
    Run(s, Angles(), [](float x) { return std::cos(x); });
}
void BM_DetSinLarge(benchmark::State& s) {
    Run(s, LargeAngles(), engine::det::Sin);
}
void BM_LibSinfLarge(benchmark::State& s) {
    Run(s, LargeAngles(), [](float x) { return std::sin(x); });
}
void BM_DetAsin(benchmark::State& s) {
    Run(s, UnitInterval(), engine::det::Asin);
}
void BM_LibAsinf(benchmark::State& s) {
    Run(s, UnitInterval(), [](float x) { return std::asin(x); });
}
void BM_DetAcos(benchmark::State& s) {
    Run(s, UnitInterval(), engine::det::Acos);
}
void BM_LibAcosf(benchmark::State& s) {
    Run(s, UnitInterval(), [](float x) { return std::acos(x); });
}

void BM_DetAtan2(benchmark::State& s) {
    const auto& y = UnitInterval();
    const auto& x = Angles();
    size_t i = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(engine::det::Atan2(y[i], x[i]));
        i = (i + 1) & (kCount - 1);
    }
    s.SetItemsProcessed(s.iterations());
}
void BM_LibAtan2f(benchmark::State& s) {
    const auto& y = UnitInterval();
    const auto& x = Angles();
    size_t i = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(std::atan2(y[i], x[i]));
        i = (i + 1) & (kCount - 1);
    }
    s.SetItemsProcessed(s.iterations());
}

BENCHMARK(BM_DetSin);
BENCHMARK(BM_LibSinf);
BENCHMARK(BM_DetCos);
BENCHMARK(BM_LibCosf);
BENCHMARK(BM_DetSinLarge);
BENCHMARK(BM_LibSinfLarge);
BENCHMARK(BM_DetAsin);
BENCHMARK(BM_LibAsinf);
BENCHMARK(BM_DetAcos);
BENCHMARK(BM_LibAcosf);
BENCHMARK(BM_DetAtan2);
BENCHMARK(BM_LibAtan2f);

} // namespace
