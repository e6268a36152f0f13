// Contact tests of the cushions and jaws.
#include "simulation/colliders.h"

#include "simulation/ball.h"
#include "simulation/snooker_math.h"

namespace Veltrane::Snooker::Physic {

bool Cushion::Collide(const Ball& ball) const {
    const engine::Vector2 A = StartCushion;
    const engine::Vector2 B = EndCushion;
    const engine::Vector2 p = ball.CircleCenter();
    const float r = ball.Radius();

    const float d = SnookerMath::MinimumDistancePointLine(A, A - B, p);
    if (d > r) return false;
    // The foot Q lies between the ends exactly when QA and QB point apart (or Q is
    // an end).
    const engine::Vector2 Q = SnookerMath::ClosetPointOnLine(A, A - B, p);
    return engine::Vector2::Dot(Q - A, Q - B) <= 0.0f;
}

bool Jaw::Collide(const Ball& ball) const {
    return SnookerMath::RelativeDistance(ball.CircleCenter(), ThisCircleCenter) <= ThisRadius + ball.Radius();
}

} // namespace Veltrane::Snooker::Physic
