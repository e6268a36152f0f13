// SnookerMath: each operation follows its formula step by step, in the written order
// of operations, because a reordered sum or product changes the last bit of a shot.
#include "simulation/snooker_math.h"

#include <cmath>

#include "engine/detmath.h"
#include "engine/text.h"

namespace Veltrane::Snooker::Physic {

namespace det = engine::det;

namespace {
// The default scale of the circle-crossing quadratic.
constexpr float kDefaultTestLength = 500.0f;

// The quarter turn clockwise of the aim direction (sin θ, cos θ), normalised.
Vector2 AimRight(float thetaRad) {
    return Vector2{det::Cos(thetaRad), -det::Sin(thetaRad)}.Normalized();
}
Vector2 AimDirection(float thetaRad) {
    return Vector2{det::Sin(thetaRad), det::Cos(thetaRad)};
}
float ToRadians(float degrees) {
    return (degrees * SnookerMath::Pi) / 180.0f;
}
} // namespace

Vector3 SnookerMath::SimulationToPhysicalVector(Vector2 v) {
    return Vector3{v.x, 0.0f, v.y};
}

float SnookerMath::PercentageInterpolation(float A, float B, float Value) {
    return (A - Value) / (A - B);
}

Vector3 SnookerMath::PointInterpolation(Vector3 StartingPoint, Vector3 EndingPosint, float Percentage) {
    return Vector3{StartingPoint.x + (EndingPosint.x - StartingPoint.x) * Percentage,
                   StartingPoint.y + (EndingPosint.y - StartingPoint.y) * Percentage,
                   StartingPoint.z + (EndingPosint.z - StartingPoint.z) * Percentage};
}

Vector2 SnookerMath::PointInterpolation(Vector2 StartingPoint, Vector2 EndingPosint, float Percentage) {
    return Vector2{StartingPoint.x + (EndingPosint.x - StartingPoint.x) * Percentage,
                   StartingPoint.y + (EndingPosint.y - StartingPoint.y) * Percentage};
}

float SnookerMath::RelativeDistance(Vector2 Collider1Position, Vector2 Collider2Position) {
    return (Collider1Position - Collider2Position).Magnitude();
}

float SnookerMath::MinimumDistancePointLine(Vector2 PointOnLine, Vector2 LineVector, Vector2 TestPoint) {
    // Pythagoras on w = the offset to the point and s = its part along the line.
    // The abs guards the rounding of a point on the line (|w|² − s² slightly < 0).
    const Vector2 w = PointOnLine - TestPoint;
    const Vector2 n = LineVector.Normalized();
    const float s = Vector2::Dot(n, w);
    const float wLength = w.Magnitude();
    return std::sqrt(std::fabs(wLength * wLength - s * s));
}

Vector2 SnookerMath::ReflectVector(Vector2 IncidentVector, Vector2 ReflectPlaneVector) {
    const float k = (2.0f * Vector2::Dot(IncidentVector, ReflectPlaneVector)) /
                    Vector2::Dot(ReflectPlaneVector, ReflectPlaneVector);
    return ReflectPlaneVector * k - IncidentVector;
}

Vector2 SnookerMath::ProjectVectorOnPlane(Vector2 Vector, Vector2 ProjectionPlaneVector) {
    const Vector2 n = ProjectionPlaneVector.Normalized();
    return n * Vector2::Dot(Vector, n);
}

Vector2 SnookerMath::ClosetPointOnLine(Vector2 PointOnLine, Vector2 LineVector, Vector2 ReferencePoint) {
    return PointOnLine + ProjectVectorOnPlane(ReferencePoint - PointOnLine, LineVector);
}

bool SnookerMath::InRange(float val, float a, float b) {
    return (a <= val && val <= b) || (b <= val && val <= a);
}

std::array<float, 3> SnookerMath::LineEquation(Vector2 Point, Vector2 Direction) {
    const float x1 = Point.x, y1 = Point.y;
    const Vector2 second = Point + Direction;
    const float x2 = second.x, y2 = second.y;
    return {y1 - y2, x2 - x1, y1 * (x1 - x2) + x1 * (y2 - y1)};
}

FloatArray2 SnookerMath::CircleLineIntersection(Vector2 StartPoint, Vector2 BallDirection,
                                                Vector2 CircleCenter, float Radius) {
    return CircleLineIntersection(StartPoint, BallDirection, kDefaultTestLength, CircleCenter, Radius);
}

FloatArray2 SnookerMath::CircleLineIntersection(Vector2 StartPoint, Vector2 BallDirection, float TestLength,
                                                Vector2 CircleCenter, float Radius) {
    // |f + s·d|² = Radius² solved for s = t ÷ L: a s² + b s + c = 0.
    const float L = TestLength;
    const Vector2 d = BallDirection * L;
    const Vector2 f = StartPoint - CircleCenter;
    const float a = Vector2::Dot(d, d);
    const float b = 2.0f * Vector2::Dot(d, f);
    const float c = Vector2::Dot(f, f) - Radius * Radius;
    const float disc = b * b + (-4.0f * a) * c;
    if (disc < 0.0f) return FloatArray2{1, {0.0f, 0.0f}};
    const float root = std::sqrt(disc);
    const float t1 = ((-b - root) / (2.0f * a)) * L;
    const float t2 = ((root - b) / (2.0f * a)) * L;
    return FloatArray2{2, {t1, t2}};
}

float SnookerMath::RoundTo4DP(float value) {
    return static_cast<float>(engine::RoundHalfToEven(value * 10000.0f)) / 10000.0f;
}

float SnookerMath::RoundTo2DP(float value) {
    return static_cast<float>(engine::RoundHalfToEven(value * 100.0f)) / 100.0f;
}

float SnookerMath::RoundTo1DP(float value) {
    return static_cast<float>(engine::RoundHalfToEven(value * 10.0f)) / 10.0f;
}

float SnookerMath::CurrentAimAngle(float CurrentAimAngle, float LookOnObjectBallAngle) {
    float d = CurrentAimAngle - LookOnObjectBallAngle;
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float SnookerMath::PottingAngle(Vector2 BallPosition, Vector2 CircleCenter, float Radius,
                                float CurrentAimAngleWorld) {
    const float thetaRad = ToRadians(CurrentAimAngleWorld);
    const Vector2 dir = AimDirection(thetaRad);
    const Vector2 pR = AimRight(thetaRad);

    const float t = CircleLineIntersection(BallPosition, dir, CircleCenter, Radius)[0];
    if (t == 0.0f) return 90.0f;
    const Vector2 P = BallPosition + dir * t;

    // The cut is the angle at the object ball between the cue ball now and the cue
    // ball at contact; its side is the side of the contact across the aim line.
    const Vector2 u = (BallPosition - CircleCenter).Normalized();
    const Vector2 g = (P - CircleCenter).Normalized();
    const float alpha = det::Acos(Vector2::Dot(u, g));
    if (Vector2::Dot(pR, g) >= 0.0f) return (alpha * 180.0f) / Pi;
    return (alpha * -180.0f) / Pi;
}

float SnookerMath::PottingAngle(Vector2 BallPosition, Vector2 CircleCenter, float Radius,
                                float CurrentAimAngleWorld, Vector2& CollisionPoint) {
    const float thetaRad = ToRadians(CurrentAimAngleWorld);
    const Vector2 dir = AimDirection(thetaRad);
    const Vector2 pR = AimRight(thetaRad);

    const float t = CircleLineIntersection(BallPosition, dir, CircleCenter, Radius)[0];
    CollisionPoint = BallPosition + dir * t; // written before the miss test on purpose
    if (t == 0.0f) return 90.0f;

    const Vector2 u = (BallPosition - CircleCenter).Normalized();
    const Vector2 g = (CollisionPoint - CircleCenter).Normalized();
    const float side = Vector2::Dot(pR, g);
    // A line of centres within about 0.57° of the aim counts as straight. The
    // threshold is the double 0.01, not 0.01f: a float side of exactly 0.01f snaps.
    if (std::fabs(static_cast<double>(side)) < 0.01) return 0.0f;
    const float alpha = det::Acos(Vector2::Dot(u, g));
    if (side >= 0.0f) return (alpha * 180.0f) / Pi;
    return (alpha * -180.0f) / Pi;
}

float SnookerMath::BallPercentage(float PottingAngle) {
    const float s = PottingAngle < 0.0f ? -1.0f : 1.0f;
    return s - det::Sin(ToRadians(PottingAngle));
}

float SnookerMath::AngleVectorToFloat(Vector2 Angle) {
    const float a = (det::Asin(Angle.x) * 180.0f) / Pi;
    // Written as a positive test so that a NaN y takes the back half.
    if (Angle.y >= 0.0f) return a;
    return 180.0f - a;
}

float SnookerMath::BallDifferencePencentage(float A, float B) {
    const float sA = A < 0.0f ? -100.0f : 100.0f;
    const float sB = B < 0.0f ? -100.0f : 100.0f;
    return (sA - A) - (sB - B);
}

} // namespace Veltrane::Snooker::Physic
