// The exact shortcuts of the culled step against the plain arithmetic they replace:
// NormalizeNearUnit against Vector2::Normalized, the step of a single ball with crafted
// velocities (along the axes, with tiny or subnormal components, at rest, not finite)
// against the plain step, and RunShot declining the cases its loop cannot take.
//
//   build/tests/larkspire_tests --gtest_filter='StepShortcut*'
//
// A shortcut that is right "almost always" fails here: every comparison is bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/snooker_physic_engine.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::BallStat;
using Veltrane::Snooker::Physic::NormalizeNearUnit;

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
bool SameBits(Vector2 a, Vector2 b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y);
}

// Small seeded generator, the same on every library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_State(seed * 0x9E3779B97F4A7C15ull + 7) {}
    std::uint32_t Next() {
        m_State = m_State * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(m_State >> 32);
    }
    float AnyFloat() { return std::bit_cast<float>(Next()); }

private:
    std::uint64_t m_State;
};

// The identity the shortcut stands on: x / (1 − 2⁻²⁴) = x + x·K, K = 2⁻²⁴(1 + 2⁻²³), for
// zero and every |x| ≥ 2⁻¹⁰² (a sample of all bit patterns, and every float of the
// binades where the product's rounding is tightest). An x·2⁻²⁴ or a plain next-float
// would fail the powers of two or the subnormal products.
TEST(StepShortcut, NextFloatAwayFromZeroIsTheDivisionByTheRoot) {
    const float m = 1.0f - 0x1p-24f;
    const float K = 0x1.000002p-24f;
    auto check = [&](float x) {
        if (std::isnan(x) || (x != 0.0f && std::fabs(x) < 0x1p-102f)) return;
        ASSERT_EQ(Bits(x / m), Bits(x + x * K)) << std::hexfloat << x;
    };
    Rng rng(11);
    for (int i = 0; i < 2000000; ++i)
        check(rng.AnyFloat());
    for (int e : {-102, -101, -1, 0}) {
        const std::uint32_t first = Bits(std::ldexp(1.0f, e));
        for (std::uint32_t b = first; b < first + (1u << 23); ++b) {
            check(std::bit_cast<float>(b));
            check(-std::bit_cast<float>(b));
        }
    }
    check(std::numeric_limits<float>::infinity());
    check(std::numeric_limits<float>::max());
}

// Vectors whose squared length lands on each of the four sums the shortcut takes (and
// just outside them), with components from zero through the 2⁻¹⁰² edge to one.
TEST(StepShortcut, NormalizeNearUnitIsNormalizedForEveryKindOfVector) {
    std::vector<Vector2> cases;
    Rng rng(12);
    // Unit directions as the step makes them: −(v.Normalized()) for varied v.
    for (int i = 0; i < 400000; ++i) {
        const float a = std::bit_cast<float>((rng.Next() & 0x007FFFFFu) | 0x3F800000u) - 1.0f; // [0, 1)
        const float scale = std::ldexp(1.0f, static_cast<int>(rng.Next() % 60) - 30);
        Vector2 v{(a - 0.5f) * scale,
                  (std::bit_cast<float>((rng.Next() & 0x007FFFFFu) | 0x3F800000u) - 1.5f) * scale};
        if (i % 5 == 0) v.x = 0.0f;
        if (i % 7 == 0) v.y *= 1e-20f;
        cases.push_back(-(v.Normalized()));
    }
    // Near one of the axes, with the small component at every scale, including
    // subnormal ones and both sides of 2⁻¹⁰².
    for (float small : {0.0f, -0.0f, 1e-45f, 1e-40f, 0x1p-126f, 0x1.fffffep-103f, 0x1p-102f, 0x1p-101f,
                        1e-20f, 1e-7f, 3e-4f}) {
        for (float big : {1.0f, 0.99999994f, 0.9999999f, 1.00000012f}) {
            cases.push_back({big, small});
            cases.push_back({-small, -big});
        }
    }
    // Off the window: long, short, zero, infinite and NaN vectors take the plain path.
    cases.push_back({3.0f, 4.0f});
    cases.push_back({0.3f, 0.4f});
    cases.push_back({0.0f, 0.0f});
    cases.push_back({std::numeric_limits<float>::infinity(), 0.0f});
    cases.push_back({std::nanf(""), 1.0f}); // Normalized gives (0, 0): its length test fails
    int shortcut = 0;
    for (const Vector2 u : cases) {
        const float s1 = u.x * u.x + u.y * u.y;
        if (s1 >= 0.99999988f && s1 <= 1.00000012f) ++shortcut;
        ASSERT_TRUE(SameBits(NormalizeNearUnit(u), u.Normalized())) << std::hexfloat << u.x << ", " << u.y;
    }
    // The sample must exercise the shortcut, not only the fallback (about 70 % of it
    // does; the deliberately tiny components fall back).
    EXPECT_GT(shortcut, 200000);
}

// One ball far from every collider, stepped 200 times plain and culled from crafted
// states: the recorded path and the log lines must agree.
TEST(StepShortcut, CraftedVelocitiesStepLikeThePlainStep) {
    engine::Scene scene;
    scenes::ShotTable t = scenes::BuildShotTable(scene);
    scene.Start();
    Ball* ball = t.table.whiteBall;
    const std::vector<Ball*> list{ball};
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Vector2> velocities{
        {0.0f, 0.0f},     {-0.0f, 0.0f},    {250.0f, 0.0f},   {0.0f, -250.0f},      {250.0f, 1e-38f},
        {250.0f, 1e-43f}, {-90.0f, 4e-29f}, {100.0f, 100.0f}, {0.05f, 0.0f},        {0.06f, 0.0f},
        {1e-6f, 1e-6f},   {7e-6f, 7e-6f},   {inf, 0.0f},      {std::nanf(""), 1.0f}};
    for (const Vector2 v : velocities) {
        SCOPED_TRACE(std::to_string(v.x) + ", " + std::to_string(v.y));
        std::vector<BallStat> paths[2];
        std::vector<std::string> logs[2];
        for (int culled = 0; culled < 2; ++culled) {
            engine::LogCapture log;
            t.solver->m_Culling = culled == 1;
            ball->SimulationPath.clear();
            ball->Ballstat = BallStat{false, {-60.0f, 10.0f}, v};
            for (int i = 0; i < 200; ++i)
                t.solver->ThisFrameDynamicColliderSnapShot(list);
            paths[culled] = ball->SimulationPath;
            logs[culled] = log.Texts();
        }
        ASSERT_EQ(paths[0].size(), paths[1].size());
        for (std::size_t i = 0; i < paths[0].size(); ++i) {
            ASSERT_TRUE(SameBits(paths[0][i].Position, paths[1][i].Position)) << "step " << i;
            ASSERT_TRUE(SameBits(paths[0][i].Velocity, paths[1][i].Velocity)) << "step " << i;
        }
        EXPECT_EQ(logs[0], logs[1]);
    }
    t.solver->m_Culling = true;
}

// RunShot takes only what its loop reproduces; otherwise it says no and records
// nothing, and the engine runs its own loop.
TEST(StepShortcut, RunShotDeclinesWhatItsLoopCannotTake) {
    engine::Scene scene;
    scenes::ShotTable t = scenes::BuildShotTable(scene);
    scene.Start();
    Ball* white = t.table.whiteBall;
    Ball* blue = t.table.colourBalls[3];
    scenes::PlaceBall(white, {-50.0f, 0.0f});
    scenes::PlaceBall(blue, {0.0f, 0.0f});
    auto pathsEmpty = [&] { return white->SimulationPath.empty() && blue->SimulationPath.empty(); };

    EXPECT_FALSE(t.solver->RunShot({white, blue, white}, blue, 10)); // a ball listed twice
    EXPECT_TRUE(pathsEmpty());
    EXPECT_FALSE(t.solver->RunShot({white}, blue, 10)); // the tracked ball is not moving
    EXPECT_TRUE(pathsEmpty());
    t.solver->m_Culling = false;
    EXPECT_FALSE(t.solver->RunShot({white, blue}, blue, 10));
    EXPECT_TRUE(pathsEmpty());
    t.solver->m_Culling = true;

    EXPECT_TRUE(t.solver->RunShot({white, blue}, blue, 10));
    EXPECT_EQ(white->SimulationPath.size(), 10u);
    EXPECT_EQ(blue->SimulationPath.size(), 10u);
}

} // namespace
