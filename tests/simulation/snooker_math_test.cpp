// SnookerMath: circle crossings, potting angle and its straight-pot snap, the shot
// measures, rounding and the small geometry helpers the solver builds on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/detmath.h"
#include "simulation/snooker_math.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Veltrane::Snooker::Physic::FloatArray2;
using Veltrane::Snooker::Physic::SnookerMath;

constexpr double kPiD = 3.14159265358979323846;

std::string Str(Vector2 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// The player code reaches it from the outer namespace.
static_assert(sizeof(Veltrane::Snooker::SnookerMath) > 0);

// ---- CircleLineIntersection -----------------------------------------------------

TEST(SnookerMathCircleLine, CrossingsOfWorkedCases) {
    struct Case {
        const char* name;
        Vector2 start, dir, centre;
        float radius;
        int length;
        float t1, t2;
    };
    const Case cases[] = {
        {"through the centre", {0, 0}, {1, 0}, {5, 0}, 1, 2, 4, 6},
        {"miss reads as t = 0", {0, 0}, {1, 0}, {5, 2}, 1, 1, 0, 0},
        {"tangent enters and leaves at once", {0, 0}, {1, 0}, {5, 1}, 1, 2, 5, 5},
        {"start inside: behind and ahead", {5, 0}, {1, 0}, {5, 0}, 1, 2, -1, 1},
        {"circle behind the start", {10, 0}, {1, 0}, {5, 0}, 1, 2, -6, -4},
        {"parameters count direction lengths", {0, 0}, {2, 0}, {5, 0}, 1, 2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FloatArray2 r = SnookerMath::CircleLineIntersection(c.start, c.dir, c.centre, c.radius);
        ASSERT_EQ(r.Length, c.length);
        EXPECT_EQ(r[0], c.t1);
        if (c.length == 2) {
            EXPECT_EQ(r[1], c.t2);
        }
    }
}

TEST(SnookerMathCircleLine, CrossingPointsLieOnTheCircle) {
    // Lines from a ring of starts in a fan of directions, each against the same
    // circle; both forms, several scales.
    const Vector2 centre{12.5f, -7.25f};
    const float radius = 5.25f;
    int crossings = 0;
    for (int s = 0; s < 8; ++s) {
        const float sa = static_cast<float>(s) * 0.785f;
        const Vector2 start = centre + Vector2{engine::det::Cos(sa), engine::det::Sin(sa)} * 40.0f;
        for (int k = -6; k <= 6; ++k) {
            const Vector2 toCentre = (centre - start).Normalized();
            const float turn = static_cast<float>(k) * 0.025f;
            const Vector2 dir{toCentre.x * engine::det::Cos(turn) - toCentre.y * engine::det::Sin(turn),
                              toCentre.x * engine::det::Sin(turn) + toCentre.y * engine::det::Cos(turn)};
            for (float L : {1.0f, 500.0f, 2000.0f}) {
                SCOPED_TRACE("start " + Str(start) + " dir " + Str(dir) + " L " + std::to_string(L));
                const FloatArray2 r = SnookerMath::CircleLineIntersection(start, dir, L, centre, radius);
                if (r.Length == 1) continue; // the fan's outer lines miss
                ++crossings;
                EXPECT_LE(r[0], r[1]);
                for (int i = 0; i < 2; ++i) {
                    const float onCircle = SnookerMath::RelativeDistance(start + dir * r[i], centre);
                    // 1e-4 of the radius: float rounding of a 40-unit line; a result
                    // left unscaled by L, or with b's sign flipped, is off by units.
                    EXPECT_NEAR(onCircle, radius, 1e-4f * radius) << "t" << i + 1;
                }
            }
        }
    }
    EXPECT_GT(crossings, 100); // the fixture really crosses the circle
}

// ---- PottingAngle ------------------------------------------------------------------

TEST(SnookerMathPottingAngle, MissGives90AndLeavesCollisionPointAtTheCueBall) {
    const Vector2 cue{0, -50}, objectBall{20, 0};
    EXPECT_EQ(SnookerMath::PottingAngle(cue, objectBall, 5, 0), 90.0f);
    Vector2 contact{123, 456};
    EXPECT_EQ(SnookerMath::PottingAngle(cue, objectBall, 5, 0, contact), 90.0f);
    EXPECT_EQ(contact, cue);
}

TEST(SnookerMathPottingAngle, StraightPotIsZeroInBothForms) {
    const Vector2 cue{0, -50}, objectBall{0, 0};
    EXPECT_EQ(SnookerMath::PottingAngle(cue, objectBall, 5, 0), 0.0f);
    Vector2 contact;
    EXPECT_EQ(SnookerMath::PottingAngle(cue, objectBall, 5, 0, contact), 0.0f);
    // The ghost ball stands one R short of the object ball on the aim line. 1e-4:
    // the ×500 scaling rounds t; stopping at the exit point would give y = +5.
    EXPECT_EQ(contact.x, 0.0f);
    EXPECT_NEAR(contact.y, -5.0f, 1e-4f);
}

TEST(SnookerMathPottingAngle, NearStraightSnapsOnlyInTheSecondForm) {
    const Vector2 cue{0, -50}, objectBall{0, 0};
    const float R = 5;
    // Aim θ passes the object ball's centre at e = 50 sin θ; the contact's line of
    // centres is asin(e / R) off the aim, and the cut is that minus θ.
    struct Case {
        float theta;
        bool snaps; // |pR·g| = e / R below 0.01
    };
    const Case cases[] = {{0.05f, true}, {-0.05f, true}, {0.07f, false}, {-0.07f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("theta " + std::to_string(c.theta));
        const double thetaRad = c.theta * kPiD / 180.0;
        const double expected = (std::asin(50.0 * std::sin(thetaRad) / R) - thetaRad) * 180.0 / kPiD;
        const float first = SnookerMath::PottingAngle(cue, objectBall, R, c.theta);
        // 0.005°: float acos near 1 is coarse; returning θ itself (0.05) or the line
        // of centres without subtracting θ (0.5) is far outside.
        EXPECT_NEAR(first, expected, 0.005);
        Vector2 contact;
        const float second = SnookerMath::PottingAngle(cue, objectBall, R, c.theta, contact);
        if (c.snaps) {
            EXPECT_EQ(second, 0.0f);
        } else {
            EXPECT_EQ(second, first); // same arithmetic when not snapped, bit for bit
        }
    }
}

TEST(SnookerMathPottingAngle, SnapThresholdIsTheDouble001) {
    // Aim 0 makes pR exactly (1, −0), so pR·g is g.x. This cue position puts g.x at
    // exactly 0.01f (0.0099999998): below the double 0.01, not below 0.01f.
    const Vector2 cue{0.049999997f, -30.0f}, objectBall{0, 0};
    Vector2 contact;
    const float second = SnookerMath::PottingAngle(cue, objectBall, 5, 0, contact);
    ASSERT_EQ((contact - objectBall).Normalized().x, 0.01f) << "fixture no longer sits on the threshold";
    EXPECT_EQ(second, 0.0f) << "compared with 0.01f instead of the double 0.01";
    EXPECT_GT(SnookerMath::PottingAngle(cue, objectBall, 5, 0), 0.4f);
}

TEST(SnookerMathPottingAngle, CutAngleAndSideOfBuiltContacts) {
    // The ghost ball is placed on the object ball's circle γ degrees round from the
    // line to the cue ball; aiming at it must measure a cut of γ, positive when the
    // contact lies right of the object ball (x > 0 here, aiming up the table).
    const Vector2 cue{0, -50}, objectBall{0, 0};
    const float R = 5;
    for (float gamma : {-60.0f, -45.0f, -20.0f, -3.0f, 3.0f, 20.0f, 45.0f, 60.0f}) {
        SCOPED_TRACE("gamma " + std::to_string(gamma));
        const float g = gamma * SnookerMath::Pi / 180.0f;
        const Vector2 ghost = objectBall + Vector2{engine::det::Sin(g), -engine::det::Cos(g)} * R;
        const float aim = SnookerMath::AngleVectorToFloat((ghost - cue).Normalized());
        Vector2 contact;
        const float second = SnookerMath::PottingAngle(cue, objectBall, R, aim, contact);
        // 0.01°: float round trip through the aim angle; the angle at the cue ball,
        // the exit point or a flipped side is degrees away.
        EXPECT_NEAR(SnookerMath::PottingAngle(cue, objectBall, R, aim), gamma, 0.01f);
        EXPECT_NEAR(second, gamma, 0.01f);
        // 1e-3: the same rounding, in table units, at 50 units from the cue ball.
        EXPECT_NEAR(contact.x, ghost.x, 1e-3f);
        EXPECT_NEAR(contact.y, ghost.y, 1e-3f);
    }
}

// ---- Shot measures -------------------------------------------------------------------

TEST(SnookerMathMeasures, BallPercentage) {
    struct Case {
        float angle, expected;
    };
    const Case cases[] = {{0, 1}, {30, 0.5f}, {-30, -0.5f}, {90, 0}, {-90, 0}, {60, 1 - 0.8660254f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        // 1e-6: single-precision sine; cos instead of sin, or the sign taken from
        // 1 alone (−30 giving 1.5), is off by tenths.
        EXPECT_NEAR(SnookerMath::BallPercentage(c.angle), c.expected, 1e-6f);
    }
}

TEST(SnookerMathMeasures, CurrentAimAngleWrapsIntoAHalfTurnEachWay) {
    struct Case {
        float aim, look, expected;
    };
    const Case cases[] = {
        {170, -20, -170}, {-170, 20, 170}, {10, 20, -10},  {350, 10, -20},
        {180, 0, 180},    {-180, 0, -180}, {200, 20, 180}, {-200, -20, -180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.aim) + " vs " + std::to_string(c.look));
        EXPECT_EQ(SnookerMath::CurrentAimAngle(c.aim, c.look), c.expected);
    }
}

TEST(SnookerMathMeasures, AngleVectorToFloat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float t = 269.9f * SnookerMath::Pi / 180.0f;
    struct Case {
        const char* name;
        Vector2 dir;
        float expected, tolerance;
    };
    // The tolerance of the near-270 case is the float rounding of its direction; the
    // front-half branch would give −89.9.
    const Case cases[] = {
        {"+y", {0, 1}, 0, 0},
        {"+x", {1, 0}, 90, 0},
        {"-y", {0, -1}, 180, 0},
        {"-x counts as front", {-1, 0}, -90, 0},
        {"NaN y counts as negative", {0, nan}, 180, 0},
        {"just below -x", {engine::det::Sin(t), engine::det::Cos(t)}, 269.9f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(SnookerMath::AngleVectorToFloat(c.dir), c.expected, c.tolerance);
    }
}

TEST(SnookerMathMeasures, AngleVectorToFloatInvertsTheYawConvention) {
    for (int deg = -89; deg < 270; deg += 7) {
        if (deg > 88 && deg < 92) continue; // asin is ill-conditioned at x = ±1
        SCOPED_TRACE("yaw " + std::to_string(deg));
        const float r = static_cast<float>(deg) * SnookerMath::Pi / 180.0f;
        // 0.01°: float trig round trip; a swapped x/y or a missing back-half branch
        // is tens of degrees off.
        EXPECT_NEAR(SnookerMath::AngleVectorToFloat({engine::det::Sin(r), engine::det::Cos(r)}),
                    static_cast<float>(deg), 0.01f);
    }
}

TEST(SnookerMathMeasures, BallDifferencePencentage) {
    struct Case {
        float a, b, expected;
    };
    const Case cases[] = {{100, 100, 0},   {-30, 30, -140}, {30, -30, 140}, {50, 20, -30},
                          {-100, -100, 0}, {0, 100, 100},   {-20, -50, -30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        EXPECT_EQ(SnookerMath::BallDifferencePencentage(c.a, c.b), c.expected);
    }
}

// ---- Rounding ----------------------------------------------------------------------

TEST(SnookerMathRounding, HalvesGoToTheEvenNeighbourAndDivideAsFloats) {
    using Fn = float (*)(float);
    struct Case {
        const char* name;
        Fn fn;
        float value, expected;
    };
    // Each value times 10^n is an exact half in float (0.12345f × 10000 = 1234.5), so
    // half-up or half-away-from-zero land on the other neighbour. 0.9, 0.2 and
    // 0.0012 are quotients that differ from i × 0.1f / 0.01f / 0.0001f.
    const Case cases[] = {
        {"1dp 0.25", SnookerMath::RoundTo1DP, 0.25f, 0.2f},
        {"1dp 0.75", SnookerMath::RoundTo1DP, 0.75f, 0.8f},
        {"1dp -0.25", SnookerMath::RoundTo1DP, -0.25f, -0.2f},
        {"1dp 0.9", SnookerMath::RoundTo1DP, 0.9f, 0.9f},
        {"2dp 0.125", SnookerMath::RoundTo2DP, 0.125f, 0.12f},
        {"2dp 0.375", SnookerMath::RoundTo2DP, 0.375f, 0.38f},
        {"2dp -0.125", SnookerMath::RoundTo2DP, -0.125f, -0.12f},
        {"2dp 0.195", SnookerMath::RoundTo2DP, 0.195f, 0.2f},
        {"4dp 0.00025", SnookerMath::RoundTo4DP, 0.00025f, 0.0002f},
        {"4dp 0.00075", SnookerMath::RoundTo4DP, 0.00075f, 0.0008f},
        {"4dp 0.00125", SnookerMath::RoundTo4DP, 0.00125f, 0.0012f},
        {"4dp 0.12345", SnookerMath::RoundTo4DP, 0.12345f, 0.1234f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fn(c.value), c.expected);
    }
}

// ---- Geometry helpers ------------------------------------------------------------------

TEST(SnookerMathGeometry, DistanceProjectionAndFootOnALine) {
    struct Case {
        const char* name;
        Vector2 onLine, line, point;
        float distance;
        Vector2 foot;
    };
    const Case cases[] = {
        {"unit line", {0, 0}, {1, 0}, {3, 4}, 4, {3, 0}},
        {"line vector's length and sign do not matter", {0, 0}, {-5, 0}, {3, 4}, 4, {3, 0}},
        {"offset line", {1, 1}, {0, 2}, {4, 5}, 3, {1, 5}},
        {"point on the line", {2, 2}, {1, 1}, {5, 5}, 0, {5, 5}},
        {"zero line: point to point", {0, 0}, {0, 0}, {3, 4}, 5, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 1e-5: float rounding of |w|² − s²; forgetting to normalise the line vector
        // (the second case) gives sqrt(|9·25 − 25|) ≠ 4.
        EXPECT_NEAR(SnookerMath::MinimumDistancePointLine(c.onLine, c.line, c.point), c.distance, 1e-5f);
        EXPECT_EQ(SnookerMath::ClosetPointOnLine(c.onLine, c.line, c.point), c.foot);
    }
    EXPECT_EQ(SnookerMath::ProjectVectorOnPlane({3, 4}, {0, 2}), (Vector2{0, 4}));
    EXPECT_EQ(SnookerMath::ProjectVectorOnPlane({3, 4}, {0, 0}), (Vector2{0, 0}));
}

TEST(SnookerMathGeometry, ReflectKeepsTheAlongPartAndFlipsTheAcrossPart) {
    struct Case {
        Vector2 incident, plane, expected;
    };
    const Case cases[] = {
        {{1, -1}, {2, 0}, {1, 1}},  // plane length does not matter
        {{1, -1}, {-1, 0}, {1, 1}}, // nor its sign
        {{0, -3}, {1, 0}, {0, 3}},  // head-on comes straight back
        {{4, 0}, {1, 0}, {4, 0}},   // along the plane: unchanged
        {{3, 1}, {0, 1}, {-3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.incident) + " on " + Str(c.plane));
        EXPECT_EQ(SnookerMath::ReflectVector(c.incident, c.plane), c.expected);
    }
}

TEST(SnookerMathGeometry, LineEquationHoldsAtBothDefiningPoints) {
    const Vector2 points[][2] = {{{1, 2}, {3, 4}}, {{-5, 0.5f}, {0, -2}}, {{0, 0}, {1, 0}}};
    for (const auto& pd : points) {
        SCOPED_TRACE(Str(pd[0]) + " + " + Str(pd[1]));
        const auto [A, B, C] = SnookerMath::LineEquation(pd[0], pd[1]);
        EXPECT_FALSE(A == 0 && B == 0);
        for (Vector2 p : {pd[0], pd[0] + pd[1]})
            EXPECT_EQ(A * p.x + B * p.y + C, 0.0f);
    }
    const auto eq = SnookerMath::LineEquation({1, 2}, {3, 4});
    EXPECT_EQ(eq[0], -4.0f); // A = y1 − y2: the orientation callers rely on
    EXPECT_EQ(eq[1], 3.0f);
    EXPECT_EQ(eq[2], -2.0f);
}

TEST(SnookerMathGeometry, RangesAndInterpolation) {
    EXPECT_TRUE(SnookerMath::InRange(5, 0, 10));
    EXPECT_TRUE(SnookerMath::InRange(5, 10, 0));
    EXPECT_TRUE(SnookerMath::InRange(0, 10, 0));
    EXPECT_TRUE(SnookerMath::InRange(10, 10, 0));
    EXPECT_FALSE(SnookerMath::InRange(std::nextafter(10.0f, 11.0f), 0, 10));
    EXPECT_FALSE(SnookerMath::InRange(-1, 10, 0));
    EXPECT_FALSE(SnookerMath::InRange(std::numeric_limits<float>::quiet_NaN(), 0, 10));

    EXPECT_EQ(SnookerMath::PercentageInterpolation(10, 20, 15), 0.5f);
    EXPECT_EQ(SnookerMath::PercentageInterpolation(10, 20, 20), 1.0f);
    EXPECT_EQ(SnookerMath::PercentageInterpolation(20, 10, 12), 0.8f);
    EXPECT_EQ(SnookerMath::PointInterpolation(Vector3{0, 2, 4}, Vector3{2, 6, -4}, 0.25f),
              (Vector3{0.5f, 3, 2}));
    EXPECT_EQ(SnookerMath::PointInterpolation(Vector2{0, 2}, Vector2{2, 6}, 1.5f), (Vector2{3, 8}));
    EXPECT_EQ(SnookerMath::SimulationToPhysicalVector({3, -4}), (Vector3{3, 0, -4}));
    EXPECT_EQ(SnookerMath::RelativeDistance({1, 1}, {4, 5}), 5.0f);
}

} // namespace
