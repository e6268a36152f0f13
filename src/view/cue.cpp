// The cue stick's see-through test.
#include "view/cue.h"

#include <cassert>

#include "simulation/ball.h"
#include "simulation/physical_ball.h"
#include "simulation/snooker_math.h"

namespace Veltrane::Snooker {

namespace {
// A ball's circle is widened by this much, so the stick fades just before it touches.
constexpr float kCircleMargin = 0.1f;
constexpr float kSeeThroughAlpha = 0.8f;
} // namespace

engine::Vector2 Cue::VertexA() const {
    const engine::Vector3 p = Position();
    return {p.x, p.z};
}

void Cue::OnFirstFrame() {
    meshRenderer = gameObject().GetComponent<engine::MeshRenderer>();
    assert(meshRenderer && "Cue: put the Cue on the cue stick's object, beside its MeshRenderer");
}

// The aim direction points from the tip to the cue ball, so the stick lies along
// negative parameters. A line entering a ball's circle behind the tip (t1 < 0), or a
// tip inside the circle, means the stick covers that ball. Every ball counts, active
// or not, at its rendered position; a miss gives t1 = 0, no overlap.
bool Cue::OverLap() {
    assert(Engine && ObjectPositionController && "Cue: set Engine and ObjectPositionController in the scene");
    b = false;
    const engine::Vector2 tip = VertexA();
    const engine::Vector2 aim = FlipPlaneVector();
    for (const Physic::Ball* ball : BallsOnTable()) {
        const float t1 = Physic::SnookerMath::CircleLineIntersection(
            tip, aim, ball->PhysicalBall->GetVector2Position(), ball->Radius() + kCircleMargin)[0];
        if (t1 < 0.0f) b = true;
    }
    return b;
}

void Cue::OnFrame() {
    propBlock.SetFloat("_Alpha", OverLap() ? kSeeThroughAlpha : 1.0f);
    meshRenderer->SetPropertyBlock(propBlock);
}

} // namespace Veltrane::Snooker
