// The assist lines' shader parameters, set every frame; see aim_style.h.
#include "player/aim_style.h"

#include <cassert>

#include "simulation/ball.h"
#include "simulation/snooker_math.h"

namespace Veltrane::Snooker {

engine::Vector2 AimStyle::AimmingPosition() const {
    return PlayerController->WhiteBall->CircleCenter();
}

engine::Vector2 AimStyle::PotPosition() const {
    return PlayerController->ObjectBall()->CircleCenter();
}

float AimStyle::AimmingAngleworld() const {
    return PlayerController->CurrentAimAngleWorld;
}

float AimStyle::PotAngleworld() const {
    return SnookerMath::AngleVectorToFloat(PlayerController->ObjectBallDirection);
}

void AimStyle::OnCreate() {
    propBlock = engine::MaterialPropertyBlock{};
}

void AimStyle::OnFirstFrame() {
    meshRenderer = gameObject().GetComponent<engine::MeshRenderer>();
    assert(meshRenderer && "AimStyle: put it on the table overlay's object, beside its MeshRenderer");
}

void AimStyle::OnFrame() {
    assert(PlayerController && "AimStyle: set PlayerController in the scene");
    if (!meshRenderer) return;
    const bool aim = UseAimAssist && UseAimAssist();
    // A fresh attempt of a running game shows its pot line whatever the switch says;
    // at home the controller is disabled and its flag means nothing.
    const bool pot = (UsePotAssit && UsePotAssit()) ||
                     (PlayerController->isActiveAndEnabled() && PlayerController->InitialPotAssit);
    propBlock.SetFloat("_AimLineWidth", aim ? LineWidth : 0.0f);
    propBlock.SetFloat("_PotLineWidth", pot ? LineWidth : 0.0f);
    meshRenderer->SetPropertyBlock(propBlock);

    if (PlayerController->Simulating()) return; // the lines stand where they were at the strike
    // Before the first attempt there is no object ball to draw from.
    if (!PlayerController->WhiteBall || !PlayerController->ObjectBall()) return;
    propBlock.SetFloat("_X", StyleX());
    propBlock.SetFloat("_Y", StyleY());
    propBlock.SetFloat("_AimRotation", StyleAimmingAngle());
    propBlock.SetFloat("_X1", StyleX1());
    propBlock.SetFloat("_Y1", StyleY1());
    propBlock.SetFloat("_PotRotation", StylePotAngle());
    meshRenderer->SetPropertyBlock(propBlock);
}

} // namespace Veltrane::Snooker
