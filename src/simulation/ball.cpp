// Ball: recorded path, resets and the hand-over to the rendered ball.
#include "simulation/ball.h"

#include <cassert>

#include "simulation/physical_ball.h"

namespace Veltrane::Snooker::Physic {

BallStat Ball::GetBallStat(int Step) const {
    assert(!SimulationPath.empty() &&
           "Ball::GetBallStat: the path is empty; read it only after a step was recorded (RecordBallStat)");
    assert(Step >= 0 && "Ball::GetBallStat: negative step; replay steps count from 0");
    // Builds without asserts must still not read outside the path.
    if (SimulationPath.empty()) return Ballstat;
    if (Step < 0) Step = 0;

    const int count = static_cast<int>(SimulationPath.size());
    if (Step > count - 1) return SimulationPath.back();
    return SimulationPath[static_cast<std::size_t>(Step)];
}

void Ball::SetBallPositionPhysically(BallStat Stat) {
    assert(PhysicalBall && "Ball::SetBallPositionPhysically: set Ball::PhysicalBall in the scene");
    Ballstat = Stat;
    PhysicalBall->SetBallPoistionPhysically(engine::Vector3{Stat.Position.x, 0.0f, Stat.Position.y});
}

void Ball::InitialBallStat() {
    assert(PhysicalBall && "Ball::InitialBallStat: set Ball::PhysicalBall in the scene");
    SimulationGoal = false;
    Ballstat.Velocity = engine::Vector2{0.0f, 0.0f};
    PhysicalBall->ResetPhysicalBall();
    // A rendered ball destroyed this frame no longer says where the ball stands.
    if (!PhysicalBall->gameObject().destroyed()) Ballstat.Position = PhysicalBall->GetVector2Position();
    SimulationPath.clear();
}

void Ball::Goal() {
    assert(PhysicalBall && "Ball::Goal: set Ball::PhysicalBall in the scene");
    PhysicalBall->PhysicalBallGoal();
}

} // namespace Veltrane::Snooker::Physic
