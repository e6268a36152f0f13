// The aim view: slider handlers, zoom-in, cue placement and the cue's animation.
#include "view/object_position_controller.h"

#include <cassert>

#include "engine/detmath.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "simulation/physical_ball.h"

namespace Veltrane::Snooker {

namespace {
// The field-of-view slider spans these fixed degrees, whatever FOVMinMax holds.
constexpr float kSliderFieldOfViewMin = 15.0f;
constexpr float kSliderFieldOfViewSpan = 25.0f;
const char* const kCueState = "CueAction";
} // namespace

engine::Vector3 ObjectPositionController::WhiteBallWorldPosition() const {
    assert(WhiteBall && "ObjectPositionController: set WhiteBall to the rendered cue ball in the scene");
    return WhiteBall->transform().position();
}

float ObjectPositionController::RotationAngle() const {
    assert(PlayerController &&
           "ObjectPositionController: set PlayerController (the aim source) in the scene");
    return PlayerController->CurrentAimAngleWorld;
}

engine::Vector2 ObjectPositionController::AimDirectionVector() const {
    const float rad = RotationAngleRad();
    return {engine::det::Sin(rad), engine::det::Cos(rad)};
}

float ObjectPositionController::ZoomScale() const {
    return m_ZoomScale + (1.0f - m_ZoomScale) * engine::mathf::Clamp01(Zoom);
}

float ObjectPositionController::GetMinMaxValue(engine::Vector2 MinMax, float NormalIzedValue) {
    return MinMax.x + (MinMax.y - MinMax.x) * NormalIzedValue;
}

// ---- Sliders ----------------------------------------------------------------------

void ObjectPositionController::SetDeltaAimAngleValue() {
    assert(AimAngleSlider && "ObjectPositionController: set AimAngleSlider in the scene");
    DeltaAimAngleValue = AimAngleSlider->normalizedValue();
}

void ObjectPositionController::SetDeltaAimFoucsValue() {
    assert(AimFoucsSlider && "ObjectPositionController: set AimFoucsSlider in the scene");
    DeltaAimFoucsValue = AimFoucsSlider->normalizedValue();
}

void ObjectPositionController::SetAimHeight() {
    assert(AimHeightSlider && "ObjectPositionController: set AimHeightSlider in the scene");
    AimHeightValue = AimHeightSlider->normalizedValue();
}

void ObjectPositionController::SetZoomScale() {
    assert(ZoomScaleSlider && "ObjectPositionController: set ZoomScaleSlider in the scene");
    m_ZoomScale = 1.0f + 4.0f * ZoomScaleSlider->normalizedValue();
}

void ObjectPositionController::SetFOVValue() {
    assert(FOVSlider && "ObjectPositionController: set FOVSlider in the scene");
    FOVValue = FOVSlider->normalizedValue();
    // While standing or zooming, the zoom-in owns the field of view and lands on the
    // new value when it ends; away from aiming the flights own it.
    if (Zoom == 0.0f && m_CurrentObjectLockMode == ObjectLockMode::LockOnWhite) {
        assert(camera && "ObjectPositionController: set camera to the view camera in the scene");
        camera->fieldOfView = kSliderFieldOfViewMin + kSliderFieldOfViewSpan * FOVValue;
    }
}

void ObjectPositionController::SetCameraValue(float Angle, float Focus, float Height, float zoom) {
    assert(AimAngleSlider && AimHeightSlider && FOVSlider && ZoomScaleSlider &&
           "ObjectPositionController: set the four camera-panel sliders in the scene");
    AimAngleSlider->SetValue(Angle);
    AimHeightSlider->SetValue(Height);
    FOVSlider->SetValue(Focus);
    ZoomScaleSlider->SetValue(zoom);
}

// ---- Zoom ---------------------------------------------------------------------------

void ObjectPositionController::SetZoom(float f) {
    assert(camera && "ObjectPositionController: set camera to the view camera in the scene");
    m_ZoomSeconds = f;
    Zoom = f;
    camera->fieldOfView = kStandingFieldOfView;
}

void ObjectPositionController::LerpZoom() {
    const float dt = scene().time().deltaTime;
    const float target = GetMinMaxValue(FOVMinMax, engine::mathf::Clamp01(FOVValue));
    if (Zoom > 0.0f) {
        Zoom -= dt;
        // From the standing 40 degrees straight down to the target over the armed time.
        // A Zoom written by hand without SetZoom has no length to divide by: it only
        // counts down and snaps below.
        if (m_ZoomSeconds > 0.0f) camera->fieldOfView -= (kStandingFieldOfView - target) * dt / m_ZoomSeconds;
    }
    if (Zoom <= 0.0f) {
        Zoom = 0.0f;
        camera->fieldOfView = target;
        IsZoomAuto = false;
    }
}

void ObjectPositionController::SetFOVTDeltaTime(float TotalTime) {
    if (!(TotalTime > 0.0f)) {
        engine::Debug::LogError(
            "SetFOVTDeltaTime needs a positive time, not " + engine::FloatToText(TotalTime), *this);
        return;
    }
    assert(camera && "ObjectPositionController: set camera to the view camera in the scene");
    const float widest = FOVMinMax.y;
    camera->fieldOfView += (widest - FOV()) * scene().time().deltaTime / TotalTime;
    if (camera->fieldOfView >= widest) camera->fieldOfView = widest;
}

// ---- Cue ----------------------------------------------------------------------------

void ObjectPositionController::SetCuePosition() {
    assert(Cue && "ObjectPositionController: set Cue to the cue stick in the scene");
    const engine::Vector3 w = WhiteBallWorldPosition();
    const engine::Vector2 back = BallCuePlanerPosition();
    CuePosition.x = w.x - back.x;
    CuePosition.z = w.z - back.y;
    // The lift is read where the cue stands now, so it clears the rail in the same
    // frame the cue ball reaches a cushion rather than one frame later.
    const float liftX = CueAimHeightX.Evaluate(CuePosition.x < 0.0f ? -CuePosition.x : CuePosition.x);
    const float liftZ = CueAimHeightY.Evaluate(CuePosition.z < 0.0f ? -CuePosition.z : CuePosition.z);
    DeltaCueAimHeight = liftX > liftZ ? liftX : liftZ;
    CuePosition.y = DeltaCueAimHeight + w.y;
    Cue->transform().SetEulerAngles({CueEvacuateAngle, RotationAngle(), 70.0f});
    Cue->transform().SetPosition(CuePosition);
}

void ObjectPositionController::PlayCueAnimtion() {
    assert(CueAnim && "ObjectPositionController: set CueAnim to the cue's animator in the scene");
    CueAnim->speed = 1.0f;
    CueAnim->Play(kCueState, 0, 0.0f);
}

void ObjectPositionController::ResetCuePosition() {
    assert(CueAnim && "ObjectPositionController: set CueAnim to the cue's animator in the scene");
    // Frozen on its first frame: the cue rests where SetCuePosition puts it.
    CueAnim->speed = 0.0f;
    CueAnim->PlayInFixedTime(kCueState, 0, 0.0f);
}

void ObjectPositionController::InitialPotBallPosition(const Physic::Ball& ObjectBall, float& PottingAngle) {
    assert(Aimer && "ObjectPositionController: set Aimer to a helper object in the scene");
    const engine::GameObject& rendered =
        ObjectBall.PhysicalBall && ObjectBall.PhysicalBall->ThisBallGameObject
            ? *ObjectBall.PhysicalBall->ThisBallGameObject
            : ObjectBall.gameObject();
    engine::Transform& aimer = Aimer->transform();
    aimer.SetPosition(WhiteBallWorldPosition());
    aimer.LookAt(rendered.transform().position());
    PottingAngle = aimer.eulerAngles().y;
    ResetCuePosition();
}

// ---- Lifecycle ----------------------------------------------------------------------

void ObjectPositionController::OnActivate() {
    // Every field follows its slider, so what the panel shows is what the camera uses
    // even when a restore set a slider to the value it already had (no change event).
    if (AimAngleSlider) SetDeltaAimAngleValue();
    if (AimFoucsSlider) SetDeltaAimFoucsValue();
    if (AimHeightSlider) SetAimHeight();
    if (ZoomScaleSlider) SetZoomScale();
    if (FOVSlider) FOVValue = FOVSlider->normalizedValue();
}

void ObjectPositionController::OnFrame() {
    if (IsZoomAuto) LerpZoom();
    switch (m_CurrentObjectLockMode) {
    case ObjectLockMode::Null:
    case ObjectLockMode::LockOnWhite:
    case ObjectLockMode::TransformGame:
        SetCuePosition();
        break;
    case ObjectLockMode::Static:        // a strike animates from where the cue stood
    case ObjectLockMode::TransformHome: // the cue stays on the table the camera leaves
        break;
    }
}

} // namespace Veltrane::Snooker
