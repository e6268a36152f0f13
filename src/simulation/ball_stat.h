// BallStat: the state of one simulated ball at one step (contact flag, position,
// velocity), copied by value, plus the integration step that advances it.
//
//   BallStat next = BallStat::NextFrameBallStat(s, -s.Velocity, deceleration, dt);
//
// Positions are table coordinates; velocities are table units per second.
#pragma once

#include <cmath>

#include "engine/math.h"

namespace Veltrane::Snooker::Physic {

struct BallStat {
    // Set when the last resolution of this ball in its step was a ball–ball contact.
    bool CollisionWithBall = false;
    engine::Vector2 Position{};
    engine::Vector2 Velocity{};

    // One semi-implicit Euler step: the velocity changes by Accelaration × Δt along
    // AccelarationDirection (normalised; a direction of length ≤ 0.00001 changes
    // nothing), then the new velocity moves the ball. Clears CollisionWithBall.
    //
    // With AccelarationDirection = −v there is no stop at rest: a ball slower than
    // one step's decrement flips direction and then oscillates about rest with a
    // magnitude below that decrement. A NaN x in the new velocity or position is
    // logged (the previous x, as a number) and the state is returned anyway.
    // Defined here so that the solver's step loop inlines it; the logging stays out of line.
    static BallStat NextFrameBallStat(BallStat Ballstat, engine::Vector2 AccelarationDirection,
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
        if (std::isnan(vNext.x)) LogStepStart(v.x);
        if (std::isnan(pNext.x)) LogStepStart(p.x);
        return next;
    }

private:
    // Logs x as text: the start of a step that produced a NaN.
    static void LogStepStart(float x);
};

} // namespace Veltrane::Snooker::Physic
