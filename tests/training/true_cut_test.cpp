// The true cut against the geometry of hand-placed contacts: a cue ball aimed so that
// its line passes b = R·sin(cut) from the object ball's centre makes that cut and the
// ball fraction 1 − sin(cut); the older measure reads low by the aim's offset.
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/snooker_math.h"
#include "training/true_cut.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::SnookerMath;
namespace Training = Veltrane::Snooker::Training;

constexpr double kPi = 3.14159265358979323846;
constexpr float kR = 5.25f; // two balls' radii
constexpr Vector2 kObject{0.0f, 0.0f};

struct Contact {
    double fraction;  // the ball fraction the player wants
    double cut;       // asin(1 − fraction), degrees
    double distance;  // cue ball to object ball
    double direction; // world yaw from the cue ball to the object ball
};

// The cue ball `distance` from the object ball along the reverse of `direction`, and
// the aim turned off the centre line so that the line passes R·sin(cut) from it.
struct Placed {
    Vector2 cue;
    float aim;
    double offset; // the aim's turn off the centre line, degrees
};
Placed Place(const Contact& c, double side) {
    const double yaw = c.direction * kPi / 180.0;
    const Vector2 cue{static_cast<float>(-std::sin(yaw) * c.distance),
                      static_cast<float>(-std::cos(yaw) * c.distance)};
    const double b = kR * std::sin(c.cut * kPi / 180.0);
    const double offset = std::asin(b / c.distance) * 180.0 / kPi;
    return {cue, static_cast<float>(c.direction + side * offset), offset};
}

TEST(TrueCut, QuarterHalfAndThreeQuarterBallContactsOnBothSidesMatchTheGeometry) {
    const Contact contacts[] = {
        {0.75, 14.4775, 40.0, 30.0},
        {0.5, 30.0, 25.0, -120.0},
        {0.25, 48.5904, 90.0, 200.0},
        {0.25, 48.5904, 12.0, 75.0}, // close: the aim turns by 19.7°
    };
    for (const Contact& c : contacts) {
        for (double side : {1.0, -1.0}) {
            SCOPED_TRACE(::testing::Message()
                         << "fraction " << c.fraction << " side " << side << " at " << c.distance);
            const Placed p = Place(c, side);
            const float cut = Training::TrueCut(p.cue, kObject, kR, p.aim);
            // 0.01°: float geometry over these distances is good to a few thousandths;
            // the older measure is off by the aim's turn (0.3° to 19.7° here).
            EXPECT_NEAR(std::fabs(cut), c.cut, 0.01);
            EXPECT_NEAR(std::fabs(Training::TrueBallFraction(cut)), c.fraction, 2e-4);
            // The two sides are mirror images: the sign follows the side, as the older
            // measure's does.
            const float older = SnookerMath::PottingAngle(p.cue, kObject, kR, p.aim);
            EXPECT_EQ(cut > 0.0f, older > 0.0f);
            EXPECT_EQ(Training::TrueBallFraction(cut) > 0.0f, cut > 0.0f);
            // The older measure is the angle at the object ball alone: low by the turn.
            EXPECT_NEAR(std::fabs(older), c.cut - p.offset, 0.01);
        }
    }
}

TEST(TrueCut, AFullBallAimIsNoCutAndAnAimThatMissesReadsNinetyAndZero) {
    const Vector2 cue{0.0f, -60.0f};
    EXPECT_NEAR(Training::TrueCut(cue, kObject, kR, 0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(Training::TrueBallFraction(Training::TrueCut(cue, kObject, kR, 0.0f)), 1.0f, 1e-6f);
    // A tiny turn: the atan2 form keeps it, where acos of a dot near 1 would step by
    // about 0.02°. sin(cut) = 60·sin(0.001°)/5.25, cut ≈ 0.01143°.
    const double expected = std::asin(60.0 * std::sin(0.001 * kPi / 180.0) / kR) * 180.0 / kPi;
    EXPECT_NEAR(std::fabs(Training::TrueCut(cue, kObject, kR, 0.001f)), expected, 5e-4);
    // Past the object ball by a degree more than a thin touch: a miss.
    const float thinnest = static_cast<float>(std::asin(kR / 60.0) * 180.0 / kPi);
    EXPECT_EQ(Training::TrueCut(cue, kObject, kR, thinnest + 1.0f), 90.0f);
    EXPECT_EQ(Training::TrueBallFraction(90.0f), 0.0f);
}

TEST(TrueCut, ReadCutsGivesBothAimsAndTheirFractions) {
    const Contact half{0.5, 30.0, 50.0, 10.0};
    const Contact quarter{0.25, 48.5904, 50.0, 10.0};
    const Placed now = Place(half, 1.0);
    const Placed real = Place(quarter, -1.0);
    const Training::CutReadout r = Training::ReadCuts(now.cue, kObject, kR, now.aim, real.aim);
    EXPECT_NEAR(std::fabs(r.CurrentCut), 30.0, 0.01);
    EXPECT_NEAR(std::fabs(r.RealCut), 48.5904, 0.01);
    EXPECT_LT(r.CurrentCut * r.RealCut, 0.0f) << "the two aims cut to opposite sides";
    EXPECT_NEAR(std::fabs(r.CurrentFraction), 0.5, 2e-4);
    EXPECT_NEAR(std::fabs(r.RealFraction), 0.25, 2e-4);
}

TEST(TrueCut, ReadCutsReadsAFullBallAimAsAFullBallOnEitherSideOfTheNoise) {
    // Aims a hair either side of dead straight (well under the read-out's 0.01°): the
    // fraction shows 100 %, never "-100%" from the sign of a rounding residue.
    const Vector2 cue{0.0f, -60.0f};
    for (float aim : {0.0f, 1e-5f, -1e-5f, 2e-4f, -2e-4f}) {
        SCOPED_TRACE(::testing::Message() << "aim " << aim);
        const Training::CutReadout r = Training::ReadCuts(cue, kObject, kR, aim, aim);
        EXPECT_EQ(r.CurrentCut, 0.0f);
        EXPECT_EQ(r.CurrentFraction, 1.0f);
        EXPECT_EQ(r.RealFraction, 1.0f);
    }
    // A cut that shows keeps its side.
    const Training::CutReadout left = Training::ReadCuts(cue, kObject, kR, -0.5f, -0.5f);
    EXPECT_LT(left.CurrentFraction, 0.0f);
}

} // namespace
