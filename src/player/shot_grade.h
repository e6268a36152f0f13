// Shot measures and grade: how far the player's aim lies from the aim that pots the
// object ball, read three ways (aim offset, cut angle, ball percentage), and the grade
// Good / Ok / Miss that the ball-percentage difference earns at the strike. Pure
// functions of the two balls and the two aims, so the player controller, the shot lab
// and the tests all measure a shot the same way.
//
//   AimReading r{cue, objectBall, radiusSum, aimWorld, lookOnObjectBall, potAngleVector};
//   LiveMeasures live = MeasureAim(r);       // every frame while aiming
//   StrikeRecord rec = RecordStrike(live);   // once, at the strike
//   if (rec.Grade == ShotGrade::Good) ...
//
// Angles are degrees (world yaw: 0 = +y, 90 = +x); ball percentages are signed
// fractions (1 = full ball), their differences percent.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math.h"

namespace Veltrane::Snooker {

// The grade of a strike. The values are those of the pop-ups' colours (Green, Yellow,
// Red), which show it.
enum class ShotGrade : std::int32_t {
    Good = 0,
    Ok = 1,
    Miss = 2,
};

std::string_view Name(ShotGrade grade);

// Grade limits on the ball difference rounded to two decimals, both inclusive.
inline constexpr float kGoodBallDifference = 2.0f;
inline constexpr float kOkBallDifference = 5.0f;

// What the measures are taken from.
struct AimReading {
    engine::Vector2 WhiteBallPosition{};
    engine::Vector2 ObjectBallPosition{};
    float RadiusSum = 0.0f; // the cue ball's radius plus the object ball's
    // The player's aim: the cue ball leaves along (sin a, cos a).
    float CurrentAimAngleWorld = 0.0f;
    // The yaw from the cue ball at the object ball's centre, taken when the attempt
    // was placed.
    float LookOnObjectBallAngle = 0.0f;
    // Unit direction from the cue ball to the contact position that pots the ball.
    engine::Vector2 RealAimAngleVector{};
};

// The live measures, for the player's aim (Current...) and the potting aim (Real...).
struct LiveMeasures {
    float RealAimAngleWorld = 0.0f;
    float CurrentAimAnglePlayer = 0.0f; // relative to the line at the object ball's centre
    float RealAimAnglePlayer = 0.0f;
    float CurrentPottingAngle = 0.0f; // 90 when the aim line misses the object ball
    float RealPottingAngle = 0.0f;
    float CurrentBallPercentage = 0.0f;
    float RealBallPercentage = 0.0f;
    // The cue ball's centre at the contact of the player's aim; its own centre on a miss.
    engine::Vector2 CollisionPoint{};
};

// What the strike records: the three pop-up values and the grade.
struct StrikeRecord {
    float BallDifference = 0.0f; // percent, rounded to two decimals
    float AimDifference = 0.0f;  // degrees, within [-180, 180], not rounded
    float PotDifference = 0.0f;  // degrees, within [-180, 180], not rounded
    ShotGrade Grade = ShotGrade::Miss;
};

// The live measures in the order the player controller computes them each frame.
LiveMeasures MeasureAim(const AimReading& reading);

// The record made at the strike from the live measures of that moment.
StrikeRecord RecordStrike(const LiveMeasures& live);

// The grade for a ball difference already rounded to two decimals (either sign).
ShotGrade GradeForBallDifference(float roundedDifference);

} // namespace Veltrane::Snooker
