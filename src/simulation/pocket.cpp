// Pocket: the capture test.
#include "simulation/pocket.h"

#include "simulation/snooker_math.h"

namespace Veltrane::Snooker::Physic {

bool Pocket::CheckBallGoal(engine::Vector2 Position) const {
    return SnookerMath::RelativeDistance(Position, CircleCenter) <= Radius;
}

} // namespace Veltrane::Snooker::Physic
