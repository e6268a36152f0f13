// engine::AnimationCurve: values at and between keys against the Hermite formula
// worked by hand, the meaning of tangents as slopes, clamping, key order, and the
// degenerate curves.
#include "engine/curve.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/log.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

constexpr float kInf = std::numeric_limits<float>::infinity();

// Two keys whose tangents all differ, so using the wrong one of a key's pair, the
// wrong key's, or an unscaled one (the segment is 2 s long) changes the values.
AnimationCurve Asymmetric() {
    return AnimationCurve({{2.0f, 1.0f, -7.0f, 3.0f}, {4.0f, -1.0f, -5.0f, 9.0f}});
}

TEST(CurveHermiteTest, AsymmetricSegmentMatchesHandWorkedValues) {
    // p(s) = h00 * 1 + h10 * (2 * 3) + h01 * (-1) + h11 * (2 * -5) at s = (t - 2) / 2.
    // Dyadic s: every step is exact in float, so the values are exact.
    //   s = 0.25: h = (0.84375, 0.140625, 0.15625, -0.046875) -> 2
    //   s = 0.5:  h = (0.5, 0.125, 0.5, -0.125)               -> 2
    //   s = 0.75: h = (0.15625, 0.046875, 0.84375, -0.140625) -> 1
    AnimationCurve c = Asymmetric();
    EXPECT_EQ(c.Evaluate(2.5f), 2.0f);
    EXPECT_EQ(c.Evaluate(3.0f), 2.0f);
    EXPECT_EQ(c.Evaluate(3.5f), 1.0f);
    //   s = 0.3: h = (0.784, 0.147, 0.216, -0.063) -> 2.08. 2.6f is not exact, so a few
    // ulps; 1e-5 still rejects any wrong tangent (the smallest change is 0.063 * 2).
    EXPECT_NEAR(c.Evaluate(2.6f), 2.08f, 1e-5f);
}

TEST(CurveHermiteTest, TangentsAreSlopesPerSecond) {
    // Finite differences at both ends of the segment. The error of a one-sided
    // difference with h = 1e-3 is about |p''| h / 2 < 0.01 here; 0.03 rejects an
    // unscaled tangent (slope halved) and the neighbouring key's tangent.
    AnimationCurve c = Asymmetric();
    const float h = 1e-3f;
    EXPECT_NEAR((c.Evaluate(2.0f + h) - c.Evaluate(2.0f)) / h, 3.0f, 0.03f);
    EXPECT_NEAR((c.Evaluate(4.0f - h) - c.Evaluate(4.0f)) / -h, -5.0f, 0.03f);
}

TEST(CurveHermiteTest, ExactAtEveryKeyOfAnUnsortedCurve) {
    const std::vector<Keyframe> given = {
        // Huge tangents on the key at 1 s: the tangent term 0 * (dt * FLT_MAX) would be
        // NaN, so a key's own time must not go through the polynomial.
        {3.0f, -2.0f, 1.0f, 4.0f}, {0.5f, 7.0f, -3.0f, 2.0f},  {1.0f, 0.3f, FLT_MAX, -FLT_MAX},
        {-1.0f, 1.5f, 9.0f, 9.0f}, {2.25f, 0.1f, 5.0f, -5.0f},
    };
    AnimationCurve c(given);
    ASSERT_EQ(c.KeyCount(), 5);
    const float times[] = {-1.0f, 0.5f, 1.0f, 2.25f, 3.0f};
    for (int i = 0; i < c.KeyCount(); ++i) {
        EXPECT_EQ(c.Key(i).time, times[i]);
        EXPECT_EQ(c.Evaluate(c.Key(i).time), c.Key(i).value) << "key " << i;
    }
    EXPECT_EQ(c.LastKeyTime(), 3.0f);
    // The keys are kept whole, tangents and all.
    EXPECT_EQ(c.Key(1), given[1]);
}

TEST(CurveHermiteTest, LinearIsStraight) {
    // Quarter points, not only the midpoint: at s = 0.5 the two tangent terms cancel
    // whatever their scale, at s = 0.25 an unscaled tangent is off by 0.375.
    AnimationCurve c = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 10.0f);
    struct Case {
        float t, v;
    };
    const Case cases[] = {{1.0f, 2.0f}, {1.5f, 4.0f},  {2.0f, 6.0f},
                          {2.5f, 8.0f}, {3.0f, 10.0f}, {1.1f, 2.4f}};
    // 2e-6: a few ulps at these values (1.1f is inexact).
    for (const Case& k : cases)
        EXPECT_NEAR(c.Evaluate(k.t), k.v, 2e-6f) << k.t;
    EXPECT_EQ(c.Key(0).outTangent, 4.0f);
    EXPECT_EQ(c.Key(1).inTangent, 4.0f);

    // Decreasing, given right to left: the same line.
    AnimationCurve d = AnimationCurve::Linear(4.0f, 0.0f, 0.0f, 8.0f);
    EXPECT_NEAR(d.Evaluate(1.0f), 6.0f, 2e-6f);
    EXPECT_NEAR(d.Evaluate(3.0f), 2.0f, 2e-6f);
}

TEST(CurveHermiteTest, EaseInOutMidpointIsTheAverageAndEndsAreFlat) {
    AnimationCurve c = AnimationCurve::EaseInOut(0.0f, 1.0f, 0.3f, 5.0f);
    EXPECT_EQ(c.Evaluate(0.15f), 3.0f);
    // Flat ends: after 1% of the segment the value has moved 3 * 0.01^2 of the way
    // (smoothstep), where a linear curve would have moved 0.01.
    EXPECT_NEAR(c.Evaluate(0.003f), 1.0f + 4.0f * 0.000298f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(0.297f), 5.0f - 4.0f * 0.000298f, 1e-5f);
}

TEST(CurveClampTest, HoldsTheEndValuesOutsideTheKeys) {
    AnimationCurve c({{1.0f, 3.0f, 10.0f, 10.0f}, {2.0f, -4.0f, 10.0f, 10.0f}});
    // Steep tangents: extrapolating the end slopes would be far from the end values.
    for (float t : {0.999f, 0.0f, -1e6f, -kInf})
        EXPECT_EQ(c.Evaluate(t), 3.0f) << t;
    for (float t : {2.001f, 5.0f, 1e30f, kInf})
        EXPECT_EQ(c.Evaluate(t), -4.0f) << t;
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.0f);
}

TEST(CurveKeysTest, EmptyOneKeyAndConstant) {
    AnimationCurve empty;
    EXPECT_EQ(empty.KeyCount(), 0);
    EXPECT_EQ(empty.LastKeyTime(), 0.0f);
    for (float t : {-1.0f, 0.0f, 3.0f})
        EXPECT_EQ(empty.Evaluate(t), 0.0f);

    AnimationCurve one({{2.0f, 6.5f, 100.0f, -100.0f}});
    EXPECT_EQ(one.LastKeyTime(), 2.0f);
    for (float t : {-10.0f, 2.0f, 2.5f, 10.0f})
        EXPECT_EQ(one.Evaluate(t), 6.5f);

    AnimationCurve k = AnimationCurve::Constant(-1.25f);
    EXPECT_EQ(k.KeyCount(), 1);
    for (float t : {-10.0f, 0.0f, 10.0f})
        EXPECT_EQ(k.Evaluate(t), -1.25f);
}

TEST(CurveKeysTest, AddKeyKeepsTimeOrder) {
    AnimationCurve c;
    c.AddKey({2.0f, 20.0f, 0.0f, 0.0f});
    c.AddKey({0.0f, 0.0f, 0.0f, 0.0f});
    c.AddKey({3.0f, 30.0f, 0.0f, 0.0f});
    c.AddKey({1.0f, 10.0f, 0.0f, 0.0f});
    ASSERT_EQ(c.KeyCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.Key(i).time, static_cast<float>(i));
    EXPECT_EQ(c.LastKeyTime(), 3.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 10.0f);
    EXPECT_EQ(c.Evaluate(1.5f), 15.0f); // flat tangents: smoothstep midpoint

    // A key at an existing time goes after it, and is the one that holds from then on.
    c.AddKey({1.0f, -10.0f, 0.0f, 0.0f});
    EXPECT_EQ(c.Key(1).value, 10.0f);
    EXPECT_EQ(c.Key(2).value, -10.0f);
    EXPECT_EQ(c.Evaluate(1.0f), -10.0f);
}

TEST(CurveKeysTest, KeysAtOneTimeMakeAJump) {
    // Given in this order: the later of the two keys at 1 s wins at 1 s and after.
    AnimationCurve c({{0.0f, 0.0f, 0.0f, 0.0f},
                      {1.0f, 5.0f, 0.0f, 0.0f},
                      {1.0f, 8.0f, 0.0f, 0.0f},
                      {2.0f, 8.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(c.Evaluate(0.9999f), 5.0f, 1e-6f);
    EXPECT_EQ(c.Evaluate(1.0f), 8.0f);
    EXPECT_EQ(c.Evaluate(1.5f), 8.0f);

    // Many keys on few times, given out of order: the keys at each time stay in the
    // order given (an unstable sort would shuffle them on a list this long).
    std::vector<Keyframe> many;
    for (int i = 0; i < 100; ++i)
        many.push_back({static_cast<float>((i * 7) % 5), static_cast<float>(i), 0, 0});
    AnimationCurve m(many);
    for (int i = 1; i < m.KeyCount(); ++i) {
        if (m.Key(i).time == m.Key(i - 1).time) {
            ASSERT_GT(m.Key(i).value, m.Key(i - 1).value) << i;
        }
    }
    EXPECT_EQ(m.Evaluate(2.0f), 96.0f); // the last key given for 2 s (i = 96)

    AnimationCurve step = AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 3.0f);
    EXPECT_EQ(step.Evaluate(0.5f), 2.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 3.0f);
    EXPECT_FALSE(std::isnan(step.Key(0).outTangent));
}

TEST(CurveKeysTest, NaNTimesAreLoggedAndDropped) {
    engine::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AnimationCurve c({{1.0f, 1.0f, 0.0f, 0.0f}, {nan, 9.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_EQ(c.KeyCount(), 2);
    c.AddKey({nan, 5.0f, 0.0f, 0.0f});
    EXPECT_EQ(c.KeyCount(), 2);
    EXPECT_EQ(log.Count("AnimationCurve: key with a NaN time ignored"), 2);
    EXPECT_EQ(c.Evaluate(0.5f), 0.5f);
}

} // namespace
