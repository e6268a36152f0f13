// The shot measures and the grade: the potting aim read against the player's aim on a
// fixture of known cut angles, the wrap of the differences, the inclusive limits
// applied to the ball difference rounded to two decimals, and a missed object ball.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/detmath.h"
#include "player/shot_grade.h"
#include "simulation/snooker_math.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::AimReading;
using Veltrane::Snooker::GradeForBallDifference;
using Veltrane::Snooker::LiveMeasures;
using Veltrane::Snooker::MeasureAim;
using Veltrane::Snooker::RecordStrike;
using Veltrane::Snooker::ShotGrade;
using Veltrane::Snooker::SnookerMath;
using Veltrane::Snooker::StrikeRecord;

constexpr float kRadiusSum = 5.25f;
const Vector2 kCue{0.0f, 0.0f};
const Vector2 kObject{0.0f, 50.0f}; // straight ahead of the cue ball: the look-on yaw is 0

// The cue ball 50 below the object ball and the potting aim for a cut of `cut`
// degrees: the object ball must leave at `cut` from the line of the two centres,
// towards -x for a positive cut (the contact then lies right of the ball seen from the
// cue ball). The player aims at aimWorld.
AimReading Fixture(float cutDegrees, float aimWorld) {
    const float rad = (cutDegrees * SnookerMath::Pi) / 180.0f;
    const Vector2 objectDirection{-engine::det::Sin(rad), engine::det::Cos(rad)};
    const Vector2 contact = kObject - objectDirection * kRadiusSum;
    AimReading r;
    r.WhiteBallPosition = kCue;
    r.ObjectBallPosition = kObject;
    r.RadiusSum = kRadiusSum;
    r.CurrentAimAngleWorld = aimWorld;
    r.LookOnObjectBallAngle = 0.0f;
    r.RealAimAngleVector = (contact - kCue).Normalized();
    return r;
}

float PotAim(const AimReading& r) {
    return SnookerMath::AngleVectorToFloat(r.RealAimAngleVector);
}

TEST(ShotGradeMeasures, ThePottingAimReadsTheCutAtTheObjectBallOnItsSide) {
    for (float cut : {30.0f, -30.0f, 60.0f, -45.0f}) {
        SCOPED_TRACE("cut " + std::to_string(cut));
        AimReading r = Fixture(cut, 0.0f);
        r.CurrentAimAngleWorld = PotAim(r);
        const LiveMeasures m = MeasureAim(r);
        // 1e-3°: the cut is the angle at the object ball (between the cue ball and the
        // contact). The angle between the cue ball's path and the object ball's, a
        // different quantity, is 3° or more away on this fixture; a wrong sign is 60°.
        EXPECT_NEAR(m.RealPottingAngle, cut, 1e-3f);
        EXPECT_NEAR(m.CurrentPottingAngle, cut, 1e-3f);
        // 1e-5: ball fraction = sign − sin; (1 − sin 30°) = 0.5 exactly up to the float trig.
        const float expected = (cut < 0 ? -1.0f : 1.0f) - std::sin(cut * 3.14159265f / 180.0f);
        EXPECT_NEAR(m.RealBallPercentage, expected, 1e-5f);
        // Relative to the look-on yaw 0 the potting aim is its own world yaw.
        EXPECT_EQ(m.RealAimAnglePlayer, m.RealAimAngleWorld);
        EXPECT_EQ(m.RealAimAngleWorld, PotAim(r));
        // The contact of the aim is the ghost ball: one radius sum from the object ball.
        EXPECT_NEAR(SnookerMath::RelativeDistance(m.CollisionPoint, kObject), kRadiusSum, 1e-4f);

        const StrikeRecord rec = RecordStrike(m);
        EXPECT_EQ(rec.AimDifference, 0.0f);
        EXPECT_EQ(rec.PotDifference, 0.0f);
        EXPECT_EQ(rec.BallDifference, 0.0f);
        EXPECT_EQ(rec.Grade, ShotGrade::Good) << "a perfect aim is Good";
    }
}

TEST(ShotGradeMeasures, AnAimOffTheObjectBallReadsNinetyAndGradesByTheNeededCut) {
    // Aiming along +x from below the object ball misses it altogether.
    struct Case {
        float cut;
        float difference; // 100 × (1 − sin cut)
        ShotGrade grade;
    } cases[] = {
        {30.0f, 50.0f, ShotGrade::Miss},
        {75.0f, 3.41f, ShotGrade::Ok},   // above about 71.8° a miss still lies within 5 %
        {80.0f, 1.52f, ShotGrade::Good}, // and above about 78.5° within 2 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cut " + std::to_string(c.cut));
        const LiveMeasures m = MeasureAim(Fixture(c.cut, 90.0f));
        EXPECT_EQ(m.CurrentPottingAngle, 90.0f);
        // 1e-6: 1 − sin 90° in float; a reading that kept the last contact would be far off.
        EXPECT_NEAR(m.CurrentBallPercentage, 0.0f, 1e-6f);
        EXPECT_EQ(m.CollisionPoint, kCue) << "a miss leaves the contact at the cue ball";
        const StrikeRecord rec = RecordStrike(m);
        // 0.01: the value is rounded to two decimals; this is one step of that rounding.
        EXPECT_NEAR(std::fabs(rec.BallDifference), c.difference, 0.011f);
        EXPECT_EQ(rec.Grade, c.grade);
        // 5e-3°: the real cut comes from a float acos of a dot product, good to about
        // 1e-3° at 80°; a miss read as any other angle than 90 is degrees away.
        EXPECT_NEAR(rec.PotDifference, 90.0f - c.cut, 5e-3f);
    }
}

TEST(ShotGradeMeasures, TheAimDifferenceIsTheOffsetBetweenTheTwoAims) {
    const AimReading base = Fixture(20.0f, 0.0f);
    const float pot = PotAim(base);
    struct Case {
        float aim;
        float difference;
    } cases[] = {
        {pot + 1.5f, 1.5f},
        {pot - 4.0f, -4.0f},
        {pot + 360.0f, 0.0f}, // one turn away is the same aim
        {pot - 360.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("aim " + std::to_string(c.aim));
        const StrikeRecord rec = RecordStrike(MeasureAim(Fixture(20.0f, c.aim)));
        // 1e-4°: the float sum of an aim and a turn; a missing wrap would be 360 off.
        EXPECT_NEAR(rec.AimDifference, c.difference, 1e-4f);
    }
}

TEST(ShotGradeRecord, DifferencesBeyondHalfATurnAreWrappedOnceEachWay) {
    struct Case {
        float current, real, wrapped;
    } cases[] = {
        {175.0f, -175.0f, -10.0f}, // 350 is recorded as -10
        {-95.0f, 95.0f, 170.0f},   // -190 as 170
        {90.0f, -90.0f, 180.0f},   // exactly 180 stays
        {30.0f, 10.0f, 20.0f},
    };
    for (const Case& c : cases) {
        LiveMeasures m;
        m.CurrentAimAnglePlayer = c.current;
        m.RealAimAnglePlayer = c.real;
        m.CurrentPottingAngle = c.current;
        m.RealPottingAngle = c.real;
        const StrikeRecord rec = RecordStrike(m);
        EXPECT_EQ(rec.AimDifference, c.wrapped) << c.current << " - " << c.real;
        EXPECT_EQ(rec.PotDifference, c.wrapped) << c.current << " - " << c.real;
    }
}

TEST(ShotGradeRecord, TheLimitsAreInclusiveOnTheValueRoundedToTwoDecimals) {
    // The real contact a half ball; the player's a little fuller or thinner.
    struct Case {
        float current;         // ball fraction of the player's contact
        float rawLow, rawHigh; // where the unrounded difference's magnitude lies
        float rounded;         // the recorded magnitude
        ShotGrade grade;
    } cases[] = {
        {0.52004f, 2.0f, 2.005f, 2.0f, ShotGrade::Good}, // just above 2, rounds to 2.00
        {0.52006f, 2.005f, 2.01f, 2.01f, ShotGrade::Ok}, // rounds to 2.01
        {0.55004f, 5.0f, 5.005f, 5.0f, ShotGrade::Ok},     {0.55006f, 5.005f, 5.01f, 5.01f, ShotGrade::Miss},
        {0.47996f, 2.0f, 2.005f, 2.0f, ShotGrade::Good}, // thinner: the other sign, same limits
        {0.44994f, 5.005f, 5.01f, 5.01f, ShotGrade::Miss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("current " + std::to_string(c.current));
        LiveMeasures m;
        m.RealBallPercentage = 0.5f;
        m.CurrentBallPercentage = c.current;
        const float raw = SnookerMath::BallDifferencePencentage(c.current * 100.0f, 50.0f);
        ASSERT_GT(std::fabs(raw), c.rawLow) << "precondition: the fixture's difference";
        ASSERT_LT(std::fabs(raw), c.rawHigh) << "precondition: the fixture's difference";
        const StrikeRecord rec = RecordStrike(m);
        // 1e-6: the rounded value is the float nearest the hundredth; grading the raw
        // value instead of the rounded one flips the first, third and fifth cases.
        EXPECT_NEAR(std::fabs(rec.BallDifference), c.rounded, 1e-6f);
        // The pop-up's value is the player's contact measured against the real one.
        EXPECT_EQ(rec.BallDifference < 0.0f, raw < 0.0f);
        EXPECT_EQ(rec.Grade, c.grade);
    }
}

TEST(ShotGradeRecord, GradeLimitsAndValues) {
    const struct {
        float rounded;
        ShotGrade grade;
    } cases[] = {{0.0f, ShotGrade::Good},  {2.0f, ShotGrade::Good},   {-2.0f, ShotGrade::Good},
                 {2.01f, ShotGrade::Ok},   {5.0f, ShotGrade::Ok},     {-5.0f, ShotGrade::Ok},
                 {5.01f, ShotGrade::Miss}, {-150.0f, ShotGrade::Miss}};
    for (const auto& c : cases)
        EXPECT_EQ(GradeForBallDifference(c.rounded), c.grade) << c.rounded;
    // The pop-ups show a grade by the colour of the same value: Green, Yellow, Red.
    EXPECT_EQ(static_cast<int>(ShotGrade::Good), 0);
    EXPECT_EQ(static_cast<int>(ShotGrade::Ok), 1);
    EXPECT_EQ(static_cast<int>(ShotGrade::Miss), 2);
    EXPECT_EQ(Name(ShotGrade::Ok), "Ok");
}

} // namespace
