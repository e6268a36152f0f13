// BallStat's integration step.
#include "simulation/ball_stat.h"

#include <cmath>

#include "engine/log.h"
#include "engine/text.h"

namespace Veltrane::Snooker::Physic {

BallStat BallStat::NextFrameBallStat(BallStat Ballstat, engine::Vector2 AccelarationDirection,
                                     float Accelaration, float SimulationDeltaTime) {
    const engine::Vector2 v = Ballstat.Velocity;
    const engine::Vector2 p = Ballstat.Position;
    const float dt = SimulationDeltaTime;

    const engine::Vector2 n = AccelarationDirection.Normalized();
    const engine::Vector2 vNext = v + n * (Accelaration * dt);
    const engine::Vector2 pNext = p + vNext * dt;

    BallStat next = Ballstat;
    next.Velocity = vNext;
    next.Position = pNext;
    next.CollisionWithBall = false;

    // A NaN spreads through every later step; the log shows where this step started.
    if (std::isnan(vNext.x)) engine::Debug::Log(engine::FloatToText(v.x));
    if (std::isnan(pNext.x)) engine::Debug::Log(engine::FloatToText(p.x));
    return next;
}

} // namespace Veltrane::Snooker::Physic
