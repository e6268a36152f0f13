// Cost of the two SnookerMath calls that sit in hot loops: the potting angle (every
// frame while aiming, and per candidate while a placement is searched) and the
// circle crossing (per step and trial of the pot-angle search).
//
//   ./build/bench/larkspire_bench --benchmark_filter=SnookerMath
#include <benchmark/benchmark.h>

#include <array>

#include "engine/detmath.h"
#include "simulation/snooker_math.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::Physic::FloatArray2;
using Veltrane::Snooker::Physic::SnookerMath;

// A fan of aims from one cue ball across one object ball: hits, thin cuts and misses,
// so the branches are exercised in a realistic mix.
struct AimFan {
    static constexpr int kCount = 256;
    Vector2 cue{-60.0f, -30.0f};
    Vector2 objectBall{40.0f, 10.0f};
    float R = 5.25f;
    std::array<float, kCount> aims{};
    std::array<Vector2, kCount> directions{};

    AimFan() {
        const float centre = SnookerMath::AngleVectorToFloat((objectBall - cue).Normalized());
        for (int i = 0; i < kCount; ++i) {
            aims[i] = centre - 6.0f + 12.0f * static_cast<float>(i) / kCount;
            const float r = aims[i] * SnookerMath::Pi / 180.0f;
            directions[i] = {engine::det::Sin(r), engine::det::Cos(r)};
        }
    }
};

void BM_SnookerMath_PottingAngle(benchmark::State& state) {
    const AimFan fan;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SnookerMath::PottingAngle(fan.cue, fan.objectBall, fan.R, fan.aims[i]));
        i = (i + 1) % AimFan::kCount;
    }
}
BENCHMARK(BM_SnookerMath_PottingAngle);

void BM_SnookerMath_PottingAngleWithContact(benchmark::State& state) {
    const AimFan fan;
    int i = 0;
    Vector2 contact;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            SnookerMath::PottingAngle(fan.cue, fan.objectBall, fan.R, fan.aims[i], contact));
        benchmark::DoNotOptimize(contact);
        i = (i + 1) % AimFan::kCount;
    }
}
BENCHMARK(BM_SnookerMath_PottingAngleWithContact);

void BM_SnookerMath_CircleLineIntersection(benchmark::State& state) {
    const AimFan fan;
    int i = 0;
    for (auto _ : state) {
        const FloatArray2 t =
            SnookerMath::CircleLineIntersection(fan.cue, fan.directions[i], fan.objectBall, fan.R);
        benchmark::DoNotOptimize(t);
        i = (i + 1) % AimFan::kCount;
    }
}
BENCHMARK(BM_SnookerMath_CircleLineIntersection);

} // namespace
