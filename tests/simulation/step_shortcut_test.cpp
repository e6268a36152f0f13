// The exact shortcuts of the culled step against the plain arithmetic they replace:
// the next rolling velocity against the step's formula, the step of a single ball with crafted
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
#include "support/rng.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::BallStat;
using Veltrane::Snooker::Physic::NextRollingVelocity;
using Veltrane::Snooker::Physic::NextRollingVelocityPortable;

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
bool SameBits(Vector2 a, Vector2 b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y);
}

using larktest::Rng;

// The identity the shortcut stands on: x / (1 − 2⁻²⁴) is the next float away from zero
// (the bit pattern plus one) for every normal x, and x itself for zero and every
// subnormal x (a sample of all bit patterns, and every float of the binades at both
// ends of the normal range, around one and the subnormals, where the quotient's
// rounding is tightest).
TEST(StepShortcut, NextFloatAwayFromZeroIsTheDivisionByTheRoot) {
    const float m = 1.0f - 0x1p-24f;
    auto check = [&](float x) {
        if (!std::isfinite(x)) return;
        const bool normal = std::fabs(x) >= std::numeric_limits<float>::min();
        const float away = normal ? std::bit_cast<float>(Bits(x) + 1u) : x;
        ASSERT_EQ(Bits(x / m), Bits(away)) << std::hexfloat << x;
    };
    Rng rng(11);
    for (int i = 0; i < 2000000; ++i)
        check(rng.AnyFloat());
    for (int e : {-126, -125, -1, 0, 126}) {
        const std::uint32_t first = Bits(std::ldexp(1.0f, e));
        for (std::uint32_t b = first; b < first + (1u << 23); ++b) {
            check(std::bit_cast<float>(b));
            check(-std::bit_cast<float>(b));
        }
    }
    for (std::uint32_t b = 0; b < (1u << 23); ++b) { // zero and the subnormals
        check(std::bit_cast<float>(b));
        check(-std::bit_cast<float>(b));
    }
}

// The shot loop's next velocity, in the form this build runs and in the portable one,
// against the step's formula: velocities at every scale and direction, near the axes
// with tiny and subnormal components, around the 0.00001 length edge, not finite, and
// whole rolling chains from the strike to the swing about rest.
TEST(StepShortcut, NextRollingVelocityIsTheStepsFormula) {
    auto formula = [](Vector2 v, float c) { return v + (-(v.Normalized())).Normalized() * c; };
    int compared = 0, shortcut = 0;
    auto check = [&](Vector2 v, float c) {
        const Vector2 want = formula(v, c);
        ASSERT_TRUE(SameBits(NextRollingVelocity(v, c), want))
            << std::hexfloat << v.x << ", " << v.y << " c " << c;
        ASSERT_TRUE(SameBits(NextRollingVelocityPortable(v, c), want))
            << std::hexfloat << v.x << ", " << v.y << " c " << c;
        const Vector2 u = -(v.Normalized());
        const float s1 = u.x * u.x + u.y * u.y;
        if (v.Magnitude() > 1e-05f && s1 >= 0.99999988f && s1 <= 1.00000012f) ++shortcut;
        ++compared;
    };
    Rng rng(12);
    auto unitFloat = [&] { return std::bit_cast<float>((rng.Next() & 0x007FFFFFu) | 0x3F800000u) - 1.0f; };
    for (const float c : {0.12f, 1.0f, 0.05f, 3e-7f}) {
        for (int i = 0; i < 100000; ++i) {
            const float scale = std::ldexp(1.0f, static_cast<int>(rng.Next() % 60) - 30);
            Vector2 v{(unitFloat() - 0.5f) * scale, (unitFloat() - 0.5f) * scale};
            if (i % 5 == 0) v.x = 0.0f;
            if (i % 7 == 0) v.y *= 1e-20f;
            check(v, c);
        }
        // Near the axes, the small component at every scale, subnormal ones included.
        for (float small : {0.0f, -0.0f, 1e-45f, 1e-40f, 0x1p-126f, 0x1.fffffep-127f, 1e-20f, 1e-7f, 3e-4f})
            for (float big : {250.0f, 1.0f, 0.3f, 1.1e-5f, 1e-5f})
                for (const Vector2 v : {Vector2{big, small}, Vector2{-small, -big}, Vector2{small, big}})
                    check(v, c);
        const float inf = std::numeric_limits<float>::infinity();
        for (const Vector2 v : {Vector2{inf, 0.0f}, Vector2{-inf, inf}, Vector2{std::nanf(""), 1.0f},
                                Vector2{1.0f, std::nanf("")}, Vector2{3e38f, 3e38f}})
            check(v, c);
    }
    // Rolling chains as the game makes them, from strike speeds down to rest and past.
    for (int chain = 0; chain < 300; ++chain) {
        const float angle = unitFloat() * 6.2831853f;
        Vector2 v{std::cos(angle) * 300.0f * unitFloat(), std::sin(angle) * 300.0f * unitFloat()};
        if (chain % 10 == 0) v = {0.0f, v.y};
        for (int step = 0; step < 2600; ++step) {
            check(v, 0.12f);
            v = formula(v, 0.12f);
        }
    }
    // The shortcut must carry most of it, not only the fallback.
    EXPECT_GT(shortcut, compared / 2);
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
        Veltrane::Snooker::Physic::BallPath paths[2];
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
