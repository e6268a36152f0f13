// ObjectPositionController: the player's view settings, the automatic zoom-in, the
// cue stick's placement and strike animation, and the shared view mode.
//
//   auto* view = obj->AddComponent<Veltrane::Snooker::ObjectPositionController>();
//   view->PlayerController = &player;   // the aim angle is read from it every frame
//   view->SetZoom(0.7f);                // a new attempt: standing view, field of view 40
//   view->IsZoomAuto = true;            // the player gets down: Zoom runs to 0
//   view->m_CurrentObjectLockMode = Veltrane::Snooker::ObjectLockMode::LockOnWhite;
//
// It never moves the camera object: the CameraController reads these values late in
// the frame and places it. The sliders' value-changed events are wired to the Set…
// handlers by the scene (scenes::BuildView); a handler reads its own slider.
#pragma once

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/slider.h"
#include "simulation/ball.h"
#include "simulation/object_lock_mode.h"
#include "simulation/shot_aim_source.h"

namespace Veltrane::Snooker {

class ObjectPositionController : public engine::Cloneable<ObjectPositionController>,
                                 public ObjectLockModeHolder {
public:
    // The field of view of the standing view, where every zoom-in starts.
    static constexpr float kStandingFieldOfView = 40.0f;

    ObjectPositionController() = default;

    // ---- Scene data (m_CurrentObjectLockMode is inherited: the shared view mode) ----
    Physic::ShotAimSource* PlayerController = nullptr;
    engine::GameObject* WhiteBall = nullptr;
    engine::GameObject* Aimer = nullptr;
    engine::Slider* AimFoucsSlider = nullptr;
    engine::Slider* AimAngleSlider = nullptr;
    engine::Slider* AimHeightSlider = nullptr;
    engine::Slider* FOVSlider = nullptr;
    engine::Camera* camera = nullptr;
    bool IsZoomAuto = false;
    engine::Vector2 DeltaAimFoucsPositionMinMax{};
    float DeltaAimFoucsValue = 0.0f;
    engine::Vector2 FOVMinMax{};
    float FOVValue = 0.0f;
    engine::Vector2 DeltaAimAngleMinMax{};
    float DeltaAimAngleValue = 0.0f;
    engine::Vector2 AimHeightMinMax{};
    float AimHeightValue = 0.0f;
    // Seconds left of the zoom-in: 0.7 standing at a new attempt, 0 once down.
    float Zoom = 0.0f;
    engine::Slider* ZoomScaleSlider = nullptr;
    engine::GameObject* Cue = nullptr;
    engine::Animator* CueAnim = nullptr;
    float CueEvacuateAngle = 0.0f;
    // Recomputed at each placement; public so the scene and tools can read the lift.
    float DeltaCueAimHeight = 0.0f;
    engine::AnimationCurve CueAimHeightX; // lift by |x| of the cue
    engine::AnimationCurve CueAimHeightY; // lift by |z| of the cue
    float AimDistance = 0.0f;

    // ---- Derived values ----
    ObjectLockMode CurrentObjectLockMode() const { return m_CurrentObjectLockMode; }
    engine::Vector3 WhiteBallWorldPosition() const;
    float RotationAngle() const;
    float RotationAngleRad() const { return (RotationAngle() * 3.1415927f) / 180.0f; }
    engine::Vector2 AimDirectionVector() const;
    float DeltaAimFoucsPosition() const {
        return GetMinMaxValue(DeltaAimFoucsPositionMinMax, DeltaAimFoucsValue);
    }
    float FOV() const { return GetMinMaxValue(FOVMinMax, FOVValue); }
    float DeltaAimAngle() const { return GetMinMaxValue(DeltaAimAngleMinMax, DeltaAimAngleValue); }
    float AimHeight() const { return GetMinMaxValue(AimHeightMinMax, AimHeightValue); }
    float ZoomScale() const;

    // MinMax.x + (MinMax.y − MinMax.x) × NormalIzedValue, unclamped.
    static float GetMinMaxValue(engine::Vector2 MinMax, float NormalIzedValue);

    // ---- Slider handlers: each reads its own slider ----
    void SetDeltaAimAngleValue();
    void SetDeltaAimFoucsValue();
    void SetAimHeight();
    void SetFOVValue();
    void SetZoomScale();
    // Moves the sliders (aim angle, height, field of view, zoom scale); the values
    // arrive through their change events. `Focus` drives the field-of-view slider:
    // the saved camera record keeps the field of view in that place.
    void SetCameraValue(float Angle, float Focus, float Height, float zoom);

    // Arms the zoom-in with f seconds (standing view, field of view 40); it runs once
    // IsZoomAuto is set.
    void SetZoom(float f);
    void SetIsZoomed() { IsZoomAuto = true; }
    // One frame of widening towards FOVMinMax.y over TotalTime seconds (flight home).
    void SetFOVTDeltaTime(float TotalTime);

    void SetCuePosition();
    void PlayCueAnimtion();
    void ResetCuePosition();
    void SwitchObjectLockMode(ObjectLockMode CM) { m_CurrentObjectLockMode = CM; }
    // Points the aim straight at the object ball: PottingAngle = that yaw in [0, 360).
    void InitialPotBallPosition(const Physic::Ball& ObjectBall, float& PottingAngle);

    void OnActivate() override;
    void OnFrame() override;

private:
    void LerpZoom();
    engine::Vector2 BallCuePlanerPosition() const { return AimDirectionVector() * AimDistance; }

    float m_ZoomScale = 1.0f;
    engine::Vector3 CuePosition{};
    float m_ZoomSeconds = 0.0f;
};

} // namespace Veltrane::Snooker
