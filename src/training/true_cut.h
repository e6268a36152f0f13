// TrueCut: the cut angle a player means, the angle between the cue ball's path and
// the object ball's path, and the ball fraction that goes with it.
//
//   float cut = Training::TrueCut(cue, objectBall, 2 * r, aimDegrees); // signed degrees
//   float fraction = Training::TrueBallFraction(cut);                   // 1 = full ball
//
// SnookerMath::PottingAngle measures the angle at the object ball between the cue
// ball's present centre and its centre at contact; the cue ball's path itself leans
// off the line of centres by the aim's offset, so that angle reads low by exactly the
// angle at the cue ball (exterior angle of the triangle cue, ghost ball, object
// ball). The grades, the good share and stored ratings keep the older measure; the
// read-outs and the window's words show this one.
#pragma once

#include "engine/math.h"

namespace Veltrane::Snooker::Training {

// The cut in degrees of the aim AimWorld (world yaw) from the cue ball at CueAt onto
// the object ball at ObjectAt, RadiusSum being the two radii together: positive when
// the contact lies right of the object ball seen along the aim (the side rule of
// SnookerMath::PottingAngle), 90 when the aim line misses the object ball.
float TrueCut(engine::Vector2 CueAt, engine::Vector2 ObjectAt, float RadiusSum, float AimWorld);

// The signed ball fraction of a cut: 1 − sin |cut| with the cut's sign, 0 at ±90.
float TrueBallFraction(float Cut);

// The live read-outs' four figures: the player's aim and the potting aim, each as a
// cut and a ball fraction.
struct CutReadout {
    float CurrentCut = 0.0f;
    float RealCut = 0.0f;
    float CurrentFraction = 0.0f;
    float RealFraction = 0.0f;
};
CutReadout ReadCuts(engine::Vector2 CueAt, engine::Vector2 ObjectAt, float RadiusSum, float CurrentAimWorld,
                    float RealAimWorld);

} // namespace Veltrane::Snooker::Training
