// AimStyle: hands the two assist lines to the table-overlay shader. The aim line runs
// from the cue ball along the player's aim, the pot line from the object ball along
// its way to the target pocket; a width of 0 hides a line. It draws nothing itself:
// every frame it sets the shader parameters on the overlay's mesh renderer.
//
//   auto* style = overlay->AddComponent<AimStyle>();   // beside the overlay's MeshRenderer
//   style->PlayerController = player;
//   style->LineWidth = 0.4f;
//   style->UseAimAssist = [&] { return settings.UseAimAssist; };   // optional hooks
//
// Parameters: "_AimLineWidth", "_PotLineWidth", and the lines' origins and negated
// world yaws (degrees) "_X", "_Y", "_AimRotation", "_X1", "_Y1", "_PotRotation". While
// a shot is replayed the lines stay where they were at the strike; only the widths
// follow the switches.
#pragma once

#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "player/player_controller.h"

namespace Veltrane::Snooker {

class AimStyle : public engine::Cloneable<AimStyle> {
public:
    // ---- Scene data ----
    Veltrane::Snooker::PlayerController* PlayerController = nullptr; // required
    // The player settings' assist switches; empty reads as off.
    std::function<bool()> UseAimAssist;
    std::function<bool()> UsePotAssit;
    // Width of a visible line, in the shader's units.
    float LineWidth = 0.0f;
    // Looked up on the own object on the first frame (a value set before is replaced).
    engine::MeshRenderer* meshRenderer = nullptr;

    // ---- Read-only properties ----
    engine::Vector2 AimmingPosition() const;
    engine::Vector2 PotPosition() const;
    float AimmingAngleworld() const;
    float PotAngleworld() const;
    float StyleAimmingAngle() const { return -AimmingAngleworld(); }
    float StylePotAngle() const { return -PotAngleworld(); }
    float StyleX() const { return AimmingPosition().x; }
    float StyleY() const { return AimmingPosition().y; }
    float StyleX1() const { return PotPosition().x; }
    float StyleY1() const { return PotPosition().y; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    engine::MaterialPropertyBlock propBlock;
};

} // namespace Veltrane::Snooker
