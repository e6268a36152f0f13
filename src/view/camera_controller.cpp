// The camera rig: follow pose, the two flights and their short-way turn.
#include "view/camera_controller.h"

#include <cassert>

#include "engine/detmath.h"
#include "engine/scene.h"

namespace Veltrane::Snooker {

namespace {
// The aiming focus sits this far above the cue ball's centre.
constexpr float kFocusHeight = 7.0f;
constexpr float kDegToRadNumerator = 3.1415927f;
} // namespace

// ---- Derived values -----------------------------------------------------------------

ObjectLockMode CameraController::CurrentObjectLockMode() const {
    assert(ObjectPositionController && "CameraController: set ObjectPositionController in the scene");
    return ObjectPositionController->m_CurrentObjectLockMode;
}

engine::GameObject* CameraController::WhiteBall() const {
    return ObjectPositionController->WhiteBall;
}
float CameraController::Zoom() const {
    return ObjectPositionController->Zoom;
}
float CameraController::ZoomScale() const {
    return ObjectPositionController->ZoomScale();
}

float CameraController::RotationAngle() const {
    return ObjectPositionController->RotationAngle() + ObjectPositionController->DeltaAimAngle();
}

engine::Vector2 CameraController::AimDirectionVector() const {
    const float rad = RotationAngleRad();
    return {engine::det::Sin(rad), engine::det::Cos(rad)};
}

engine::Vector2 CameraController::RotationTangent() const {
    const float rad = RotationAngleRad();
    return {engine::det::Cos(rad), -engine::det::Sin(rad)};
}

float CameraController::BallCameraPlanerDistance() const {
    return ZoomToPlanerDistance.Evaluate(Zoom()) * ZoomScale();
}

float CameraController::CamaraHeight(float zoom) const {
    return ZoomToHeight.Evaluate(zoom) * ZoomScale() + ObjectPositionController->AimHeight();
}

engine::Vector3 CameraController::DeltaAimFocus() const {
    // Along the aim itself, not the camera heading: the look-ahead stays on the shot
    // line when the camera is turned off it.
    const float g = DeltaPlanerAnimFocus.Evaluate(Zoom());
    const engine::Vector2 aim = ObjectPositionController->AimDirectionVector();
    return {g * aim.x, 0.0f, g * aim.y};
}

engine::Vector3 CameraController::FinalAimFocus() const {
    const float f = ObjectPositionController->DeltaAimFoucsPosition();
    const float rad = RotationAngleRad();
    const engine::Vector3 side{f * engine::det::Cos(rad), kFocusHeight, -f * engine::det::Sin(rad)};
    return WhiteBallWorldPosition + side + DeltaAimFocus();
}

// ---- Follow -------------------------------------------------------------------------

void CameraController::LockWhiteCamera() {
    assert(Camera && "CameraController: set Camera to the object carrying the view camera");
    const engine::Vector3 w = ObjectPositionController->WhiteBallWorldPosition();
    WhiteBallWorldPosition = w;
    const engine::Vector2 back = BallCameraPlanerPosition();
    CameraPosition.y = CamaraHeight(Zoom()) + w.y;
    CameraPosition.x = w.x - back.x;
    CameraPosition.z = w.z - back.y;
    Camera->transform().SetPosition(CameraPosition);
}

void CameraController::OnLateFrame() {
    if (CurrentObjectLockMode() != ObjectLockMode::LockOnWhite) return;
    LockWhiteCamera();
    Camera->transform().LookAt(FinalAimFocus());
}

// ---- Flights ------------------------------------------------------------------------

void CameraController::TransformToGame() {
    assert(TransformCurve.KeyCount() > 0 && "CameraController: give TransformCurve its keys in the scene");
    ObjectPositionController->m_CurrentObjectLockMode = ObjectLockMode::TransformGame;
    TransformTimer = 0.0f;
    const engine::Vector3 w = ObjectPositionController->WhiteBallWorldPosition();
    WhiteBallWorldPosition = w;
    InitialLookAtCenter = HomeFocusCentre;
    const engine::Vector3 f = FinalAimFocus();
    FinalLookAtCenter = f;
    const engine::Vector2 back = BallCameraPlanerPosition();
    TransformFinalPosition = {w.x - back.x - f.x, CamaraHeight(Zoom()) + w.y - f.y, w.z - back.y - f.z};
    TransformInitialPosition = HomePosition - HomeFocusCentre;
    m_AimingHeadingOffset = AimingHeadingOffset(TransformFinalPosition);
}

void CameraController::TranformToHome() {
    assert(TransformCurve.KeyCount() > 0 && "CameraController: give TransformCurve its keys in the scene");
    ObjectPositionController->m_CurrentObjectLockMode = ObjectLockMode::TransformHome;
    TransformTimer = 0.0f;
    const engine::Vector3 f = FinalAimFocus(); // with the cue ball of the last follow step
    InitialLookAtCenter = f;
    FinalLookAtCenter = HomeFocusCentre;
    TransformInitialPosition = CameraPosition - f;
    TransformFinalPosition = HomePosition - HomeFocusCentre;
    m_AimingHeadingOffset = AimingHeadingOffset(TransformInitialPosition);
}

// The flight places the camera at the heading's direction times the blended distance
// behind the focus. The aiming camera is not straight behind its focus along θc when
// the focus is shifted sideways (the focus slider) or ahead along an aim that differs
// from θc (DeltaAimAngle), so heading θc alone would land the camera up to the focus
// offset beside the follow pose, and it would jump when the follow step takes over
// (and again when the flight home starts). This is the extra turn, fixed per flight,
// from θc to the real camera-to-focus direction of the aiming pose: 0 for a centred
// focus, so the plain heading is flown then.
float CameraController::AimingHeadingOffset(engine::Vector3 offset) const {
    const engine::Vector2 toFocus{-offset.x, -offset.z};
    const engine::Vector2 heading = AimDirectionVector();
    const float cross = heading.y * toFocus.x - heading.x * toFocus.y;
    const float dot = heading.x * toFocus.x + heading.y * toFocus.y;
    if (cross == 0.0f) return 0.0f; // on the heading (or no offset): nothing to add
    return (engine::det::Atan2(cross, dot) * 180.0f) / kDegToRadNumerator;
}

void CameraController::FlightPose(bool toGame) {
    using engine::mathf::Lerp;
    const float s = TransformCurve.Evaluate(TransformTimer);
    // 1. The short way round: the aiming heading in (−180, 180], so the camera never
    //    swings more than half a turn from the home heading 0.
    float theta = engine::mathf::Repeat360(RotationAngle() + m_AimingHeadingOffset);
    if (theta > 180.0f) theta -= 360.0f;
    // 2.–3. Heading between home (0) and aiming.
    Angle = toGame ? Lerp(0.0f, theta, s) : Lerp(theta, 0.0f, s);
    AngleRad = (Angle * kDegToRadNumerator) / 180.0f;
    AimDirectionV = {engine::det::Sin(AngleRad), engine::det::Cos(AngleRad)};
    // 4.–7. Focus, horizontal distance and height offset blend between the two poses.
    AimFocus = Lerp(InitialLookAtCenter, FinalLookAtCenter, s);
    Distance = Lerp(XZPlaneIT().Magnitude(), XZPlaneFT().Magnitude(), s);
    PlanerPosition = AimDirectionV * Distance;
    const float height = Lerp(TransformInitialPosition.y, TransformFinalPosition.y, s);
    CameraPosition = {AimFocus.x - PlanerPosition.x, AimFocus.y + height, AimFocus.z - PlanerPosition.y};
    // 8.–9. An unset flight (zero end values) leaves the marker and the camera alone.
    if (!(FinalLookAtCenter == engine::Vector3{})) TransformLookAtCenter->SetPosition(AimFocus);
    if (!(TransformFinalPosition == engine::Vector3{})) Camera->transform().SetPosition(CameraPosition);
}

void CameraController::OnFrame() {
    const ObjectLockMode mode = CurrentObjectLockMode();
    if (mode != ObjectLockMode::TransformGame && mode != ObjectLockMode::TransformHome) return;
    assert(Camera && TransformLookAtCenter &&
           "CameraController: set Camera and TransformLookAtCenter in the scene before a flight");
    const bool toGame = mode == ObjectLockMode::TransformGame;
    const float T = MaximumCurveTime();
    FlightPose(toGame);
    Camera->transform().LookAt(*TransformLookAtCenter);
    // The timer advances after the pose, so the last flight frame shows the curve
    // one frame short of its end; the follow step takes over in that same frame.
    if (TransformTimer <= T) TransformTimer += scene().time().deltaTime;
    if (toGame) {
        if (TransformTimer >= T)
            ObjectPositionController->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
    } else {
        ObjectPositionController->SetFOVTDeltaTime(T);
    }
}

void CameraController::FindFocus() {
    transform().LookAt(HomeFocusCentre);
}

} // namespace Veltrane::Snooker
