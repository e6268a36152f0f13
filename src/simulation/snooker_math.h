// SnookerMath: the shared 2D geometry and shot measures of the simulation, the
// spawner, the player controller and the read-outs.
//
//   float cut = SnookerMath::PottingAngle(cue, objectBall, 2 * r, aimDegrees, ghost);
//   float pct = SnookerMath::BallPercentage(cut); // 1 = full ball, sign = side
//
// Conventions: table point (x, y) is scene (x, 0, y); aim angle θ (degrees) points
// along (sin θ, cos θ), so 0 is +y and 90 is +x. Everything is 32-bit float with the
// deterministic trig of engine/detmath.h, and each operation keeps the order of its
// arithmetic on purpose: recorded shots must be bit-identical on every platform.
#pragma once

#include <array>
#include <cassert>

#include "engine/math.h"

namespace Veltrane::Snooker::Physic {

using engine::Vector2;
using engine::Vector3;

// One or two floats, without touching the heap: the line parameters of a circle
// crossing. A miss is one element holding 0, so callers reading [0] get t = 0.
struct FloatArray2 {
    int Length = 0;
    float Values[2] = {0.0f, 0.0f};

    float operator[](int i) const {
        assert(i >= 0 && i < Length && "FloatArray2: index past Length; a miss holds only element 0");
        return Values[i];
    }
};

class SnookerMath {
public:
    // Single-precision pi; degrees become radians as (θ × Pi) ÷ 180.
    static constexpr float Pi = 3.1415927f;

    // (v.x, 0, v.y): the scene position of a table point.
    static Vector3 SimulationToPhysicalVector(Vector2 v);
    // (A − Value) ÷ (A − B): how far from A towards B Value lies.
    static float PercentageInterpolation(float A, float B, float Value);
    static Vector3 PointInterpolation(Vector3 StartingPoint, Vector3 EndingPosint, float Percentage);
    static Vector2 PointInterpolation(Vector2 StartingPoint, Vector2 EndingPosint, float Percentage);
    // |Collider1Position − Collider2Position|.
    static float RelativeDistance(Vector2 Collider1Position, Vector2 Collider2Position);
    // Distance from TestPoint to the infinite line; a zero LineVector gives the
    // distance between the two points.
    static float MinimumDistancePointLine(Vector2 PointOnLine, Vector2 LineVector, Vector2 TestPoint);
    // IncidentVector mirrored across the line spanned by ReflectPlaneVector: the part
    // along the plane is kept, the part across it flips.
    static Vector2 ReflectVector(Vector2 IncidentVector, Vector2 ReflectPlaneVector);
    // The component of Vector along ProjectionPlaneVector; (0, 0) for a zero plane.
    static Vector2 ProjectVectorOnPlane(Vector2 Vector, Vector2 ProjectionPlaneVector);
    // Foot of the perpendicular from ReferencePoint on the line.
    static Vector2 ClosetPointOnLine(Vector2 PointOnLine, Vector2 LineVector, Vector2 ReferencePoint);
    // val between a and b, ends included, in either order.
    static bool InRange(float val, float a, float b);
    // [A, B, C] with A·x + B·y + C = 0 through Point and Point + Direction.
    static std::array<float, 3> LineEquation(Vector2 Point, Vector2 Direction);

    // Parameters t where StartPoint + t × BallDirection meets the circle: [entry, exit]
    // (t1 ≤ t2), or [0] when the line misses. With a unit direction they are
    // distances. TestLength only scales the intermediate quadratic (500 by default).
    static FloatArray2 CircleLineIntersection(Vector2 StartPoint, Vector2 BallDirection, Vector2 CircleCenter,
                                              float Radius);
    static FloatArray2 CircleLineIntersection(Vector2 StartPoint, Vector2 BallDirection, float TestLength,
                                              Vector2 CircleCenter, float Radius);

    // round(value × 10^n) ÷ 10^n, halves to the even neighbour.
    static float RoundTo4DP(float value);
    static float RoundTo2DP(float value);
    static float RoundTo1DP(float value);

    // CurrentAimAngle relative to LookOnObjectBallAngle, wrapped into [−180, 180]
    // (inputs within one turn of each other).
    static float CurrentAimAngle(float CurrentAimAngle, float LookOnObjectBallAngle);

    // Signed cut angle in degrees of the aim CurrentAimAngleWorld from the cue ball at
    // BallPosition onto the object ball at CircleCenter, Radius being the sum of the
    // two radii: positive when the contact lies right of the object ball seen along
    // the aim; 90 when the aim misses.
    static float PottingAngle(Vector2 BallPosition, Vector2 CircleCenter, float Radius,
                              float CurrentAimAngleWorld);
    // The same, snapped to 0 within about 0.57° of a straight pot, and writing the
    // cue ball's centre at contact (the ghost ball) to CollisionPoint; a miss leaves
    // CollisionPoint at BallPosition.
    static float PottingAngle(Vector2 BallPosition, Vector2 CircleCenter, float Radius,
                              float CurrentAimAngleWorld, Vector2& CollisionPoint);

    // Signed ball fraction of a cut: 1 full ball, 0 at ±90°, sign of the angle.
    static float BallPercentage(float PottingAngle);
    // World yaw in degrees, in [−90, 270), of a unit direction.
    static float AngleVectorToFloat(Vector2 Angle);
    // Difference of two signed percentages (×100) measured from their full-ball ends.
    static float BallDifferencePencentage(float A, float B);
};

} // namespace Veltrane::Snooker::Physic

namespace Veltrane::Snooker {
// The player code names it from the outer namespace.
using Physic::SnookerMath;
} // namespace Veltrane::Snooker
