// PhysicalBall: placement and the drop into a pocket.
#include "simulation/physical_ball.h"

#include <cassert>

#include "engine/scene.h"

namespace Veltrane::Snooker::Physic {

namespace {
// How long a potted ball sinks, and the area outside which a sinking ball is hidden
// (just beyond the cushions of a full-size bed, in centimetres).
constexpr double kDropSeconds = 0.1;
constexpr double kHideHalfLength = 180.8;
constexpr double kHideHalfWidth = 91.9;
} // namespace

void PhysicalBall::SetBallPoistionPhysically(engine::Vector3 Position) {
    assert(ThisBallGameObject && "PhysicalBall: set ThisBallGameObject to the rendered ball in the scene");
    engine::Transform& t = ThisBallGameObject->transform();
    if (!Goal) {
        t.SetPosition(Position);
        return;
    }
    // Compared in double: a drop time or a position equal to the float nearest to a
    // limit lies beyond the decimal limit itself.
    if (static_cast<double>(BallDropTime) >= kDropSeconds) return; // sunk: stays put

    // Sinks by the depth at the drop time so far; x and z follow the path (+ 0 only
    // turns a -0 into +0).
    const float h = DropCurve.Evaluate(BallDropTime);
    t.SetPosition(engine::Vector3{Position.x + 0.0f, Position.y - h, Position.z + 0.0f});
    BallDropTime += scene().time().deltaTime; // the tick length, when called from the tick

    const engine::Vector3 now = t.position();
    const double x = now.x, z = now.z;
    if (x > kHideHalfLength || x < -kHideHalfLength || z > kHideHalfWidth || z < -kHideHalfWidth)
        ThisBallGameObject->SetActive(false);
}

bool PhysicalBall::CheckPosition(engine::Vector3 Position) {
    return Position.x >= -180.8f && Position.x <= 180.8f && Position.z >= -91.9f && Position.z <= 91.9f;
}

void PhysicalBall::ResetPhysicalBall() {
    Goal = false;
    BallDropTime = 0.0f;
}

engine::Vector2 PhysicalBall::GetVector2Position() const {
    assert(ThisBallGameObject && "PhysicalBall: set ThisBallGameObject to the rendered ball in the scene");
    const engine::Vector3 p = ThisBallGameObject->transform().position();
    return engine::Vector2{p.x, p.z};
}

void PhysicalBall::PhysicalBallGoal() {
    if (!Goal && AC) AC->Play("Pocket");
    Goal = true;
}

void PhysicalBall::PlayCollisionClip() {
    if (!As) return;
    As->clip = Collision;
    As->Play();
}

} // namespace Veltrane::Snooker::Physic
