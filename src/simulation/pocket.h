// Pocket: a capture circle that a ball's centre must reach, with the two jaws and the
// cushions that form its mouth (the pot-angle search scans the mouth from LeftJaw's
// centre towards RightJaw's and simulates trials against these four alone).
//
//   if (pocket->CheckBallGoal(ball->GetBallStat(step).Position)) ...
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace Veltrane::Snooker::Physic {

class Cushion;
class Jaw;

class Pocket : public engine::Cloneable<Pocket> {
public:
    engine::Vector2 CircleCenter{};
    float Radius = 0.0f;
    // "Left" and "right" only name the two sides consistently. The jaws are required;
    // a mouth may lack either cushion.
    Jaw* LeftJaw = nullptr;
    Jaw* RightJaw = nullptr;
    Cushion* LeftCushion = nullptr;
    Cushion* RightCushion = nullptr;

    // Position is at most Radius from CircleCenter; the ball's own radius does not
    // enter.
    bool CheckBallGoal(engine::Vector2 Position) const;
};

} // namespace Veltrane::Snooker::Physic
