// TrueCut: the angle at the object ball plus the angle at the cue ball; see true_cut.h.
#include "training/true_cut.h"

#include <cmath>

#include "engine/detmath.h"
#include "simulation/snooker_math.h"

namespace Veltrane::Snooker::Training {

using engine::Vector2;
using Physic::SnookerMath;

namespace {
// The unsigned angle between two directions. atan2 of the cross and dot products keeps
// small angles exact where acos of a dot near 1 steps by about 0.02 degrees.
float AngleBetween(Vector2 a, Vector2 b) {
    const float cross = std::fabs(a.x * b.y - a.y * b.x);
    return engine::det::Atan2(cross, Vector2::Dot(a, b));
}
} // namespace

// The ghost ball P lies where the aim line first meets the circle of radius RadiusSum
// about the object ball C. With B the cue ball: alpha = angle(B − C, P − C) at C and
// beta = angle(C − B, aim) at B; the cue ball arrives along the aim and the object
// ball leaves along P → C, and the angle between the two is alpha + beta.
float TrueCut(Vector2 CueAt, Vector2 ObjectAt, float RadiusSum, float AimWorld) {
    const float theta = (AimWorld * SnookerMath::Pi) / 180.0f;
    const Vector2 dir{engine::det::Sin(theta), engine::det::Cos(theta)};
    const float t = SnookerMath::CircleLineIntersection(CueAt, dir, ObjectAt, RadiusSum)[0];
    if (t == 0.0f) return 90.0f; // the aim line misses, as the older measure reads it

    const Vector2 ghost = CueAt + dir * t;
    const Vector2 g = (ghost - ObjectAt).Normalized();
    const float alpha = AngleBetween((CueAt - ObjectAt).Normalized(), g);
    const float beta = AngleBetween((ObjectAt - CueAt).Normalized(), dir);
    const float degrees = ((alpha + beta) * 180.0f) / SnookerMath::Pi;

    // The side: the contact right of the object ball seen along the aim is positive.
    const Vector2 right{engine::det::Cos(theta), -engine::det::Sin(theta)};
    return Vector2::Dot(right, g) >= 0.0f ? degrees : -degrees;
}

float TrueBallFraction(float Cut) {
    return SnookerMath::BallPercentage(Cut);
}

namespace {
// A cut that reads "0°" is a full-ball contact: rounding noise on the side of a dead-straight
// aim must not turn its fraction into "-100%".
float AsRead(float cut) {
    return SnookerMath::RoundTo2DP(cut) == 0.0f ? 0.0f : cut;
}
} // namespace

CutReadout ReadCuts(Vector2 CueAt, Vector2 ObjectAt, float RadiusSum, float CurrentAimWorld,
                    float RealAimWorld) {
    CutReadout r;
    r.CurrentCut = AsRead(TrueCut(CueAt, ObjectAt, RadiusSum, CurrentAimWorld));
    r.RealCut = AsRead(TrueCut(CueAt, ObjectAt, RadiusSum, RealAimWorld));
    r.CurrentFraction = TrueBallFraction(r.CurrentCut);
    r.RealFraction = TrueBallFraction(r.RealCut);
    return r;
}

} // namespace Veltrane::Snooker::Training
