// Shot measures and grade; see shot_grade.h. Every step keeps the order of its
// arithmetic, so the lab's figures are the game's to the last bit.
#include "player/shot_grade.h"

#include <cmath>

#include "simulation/snooker_math.h"

namespace Veltrane::Snooker {

namespace {
// A difference of two angles brought into [-180, 180]: one step each way, no loop,
// the same wrap as an aim relative to the object ball.
float WrapDifference(float current, float real) {
    return SnookerMath::CurrentAimAngle(current, real);
}
} // namespace

std::string_view Name(ShotGrade grade) {
    switch (grade) {
    case ShotGrade::Good:
        return "Good";
    case ShotGrade::Ok:
        return "Ok";
    case ShotGrade::Miss:
        return "Miss";
    }
    return {};
}

LiveMeasures MeasureAim(const AimReading& r) {
    LiveMeasures m;
    m.RealAimAngleWorld = SnookerMath::AngleVectorToFloat(r.RealAimAngleVector);
    m.CurrentAimAnglePlayer = SnookerMath::CurrentAimAngle(r.CurrentAimAngleWorld, r.LookOnObjectBallAngle);
    m.RealAimAnglePlayer = SnookerMath::CurrentAimAngle(m.RealAimAngleWorld, r.LookOnObjectBallAngle);
    // The player's reading snaps a near-straight contact to 0 and gives the contact
    // point; the potting aim's reading does neither.
    m.CurrentPottingAngle = SnookerMath::PottingAngle(r.WhiteBallPosition, r.ObjectBallPosition, r.RadiusSum,
                                                      r.CurrentAimAngleWorld, m.CollisionPoint);
    m.RealPottingAngle = SnookerMath::PottingAngle(r.WhiteBallPosition, r.ObjectBallPosition, r.RadiusSum,
                                                   m.RealAimAngleWorld);
    m.CurrentBallPercentage = SnookerMath::BallPercentage(m.CurrentPottingAngle);
    m.RealBallPercentage = SnookerMath::BallPercentage(m.RealPottingAngle);
    return m;
}

ShotGrade GradeForBallDifference(float roundedDifference) {
    const float g = std::fabs(roundedDifference);
    if (g <= kGoodBallDifference) return ShotGrade::Good;
    if (g <= kOkBallDifference) return ShotGrade::Ok;
    return ShotGrade::Miss;
}

StrikeRecord RecordStrike(const LiveMeasures& m) {
    StrikeRecord rec;
    const float current = m.CurrentBallPercentage * 100.0f;
    const float real = m.RealBallPercentage * 100.0f;
    rec.BallDifference = SnookerMath::RoundTo2DP(SnookerMath::BallDifferencePencentage(current, real));
    rec.AimDifference = WrapDifference(m.CurrentAimAnglePlayer, m.RealAimAnglePlayer);
    rec.PotDifference = WrapDifference(m.CurrentPottingAngle, m.RealPottingAngle);
    // The grade is taken with the arguments the other way round; the magnitude is the
    // same, and it is this rounded magnitude the limits apply to.
    rec.Grade =
        GradeForBallDifference(SnookerMath::RoundTo2DP(SnookerMath::BallDifferencePencentage(real, current)));
    return rec;
}

} // namespace Veltrane::Snooker
