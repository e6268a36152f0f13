// CameraController: the camera rig. While the player aims it keeps the camera behind
// the cue ball, late in each frame; when a game starts or ends it flies the camera
// between its home pose and that aiming pose around a sliding focus point.
//
//   rig->Camera = cameraObject;                  // the object carrying engine::Camera
//   rig->ObjectPositionController = aimView;     // every view setting and the view mode
//   rig->TransformToGame();   // TransformGame now, LockOnWhite when TransformCurve ends
//   rig->TranformToHome();    // TransformHome; holds the home pose until the mode changes
//
// Put it after the aim view in creation order, or anywhere: the follow step runs in
// OnLateFrame, after every OnFrame has moved the aim and the cue.
#pragma once

#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "view/object_position_controller.h"

namespace Veltrane::Snooker {

class CameraController : public engine::Cloneable<CameraController> {
public:
    // ---- Scene data ----
    engine::GameObject* Camera = nullptr;
    Snooker::ObjectPositionController* ObjectPositionController = nullptr;
    // The cue ball as last read: each follow step and the start of the to-game flight.
    engine::Vector3 WhiteBallWorldPosition{};
    // The marker the camera looks at during the flights.
    engine::Transform* TransformLookAtCenter = nullptr;
    // Flight progress 0..1 over time; its last key's time is the flight's length.
    engine::AnimationCurve TransformCurve;
    engine::Vector3 HomePosition{};
    engine::Vector3 HomeFocusCentre{};
    engine::AnimationCurve ZoomToPlanerDistance; // by Zoom: distance behind the cue ball
    engine::AnimationCurve ZoomToHeight;         // by Zoom: height above the cue ball
    engine::AnimationCurve DeltaPlanerAnimFocus; // by Zoom: focus shift along the aim

    // ---- Derived values (the aim view's settings turned into the camera's pose) ----
    ObjectLockMode CurrentObjectLockMode() const;
    engine::GameObject* WhiteBall() const;
    float Zoom() const;
    float ZoomScale() const;
    // Camera heading θc = aim angle + DeltaAimAngle, degrees.
    float RotationAngle() const;
    float RotationAngleRad() const { return (RotationAngle() * 3.1415927f) / 180.0f; }
    engine::Vector2 AimDirectionVector() const;
    // Horizontal direction to the right of the heading.
    engine::Vector2 RotationTangent() const;
    float BallCameraPlanerDistance() const;
    // The aiming focus: 7 above the cue ball, right of the heading by the focus offset,
    // ahead along the aim by DeltaPlanerAnimFocus.
    engine::Vector3 FinalAimFocus() const;

    // ---- Operations ----
    void TransformToGame();
    void TranformToHome();
    void LockWhiteCamera();
    // Turns this component's own object to look at HomeFocusCentre (scene tooling).
    void FindFocus();

    void OnFrame() override;
    void OnLateFrame() override;

private:
    float MaximumCurveTime() const { return TransformCurve.LastKeyTime(); }
    engine::Vector3 XZPlaneIT() const {
        return {TransformInitialPosition.x, 0.0f, TransformInitialPosition.z};
    }
    engine::Vector3 XZPlaneFT() const { return {TransformFinalPosition.x, 0.0f, TransformFinalPosition.z}; }
    engine::Vector2 BallCameraPlanerPosition() const {
        return AimDirectionVector() * BallCameraPlanerDistance();
    }
    float CamaraHeight(float zoom) const;
    engine::Vector3 DeltaAimFocus() const;
    // The camera's pose for the current flight frame; toGame picks the heading's ends.
    void FlightPose(bool toGame);
    // How far the camera-to-focus heading of an aiming offset (camera − focus) turns
    // from θc; see the .cpp for why the flight needs it.
    float AimingHeadingOffset(engine::Vector3 offset) const;

    float TransformTimer = 0.0f;
    engine::Vector3 InitialLookAtCenter{};
    engine::Vector3 FinalLookAtCenter{};
    engine::Vector3 TransformInitialPosition{};
    engine::Vector3 TransformFinalPosition{};
    float Angle = 0.0f;
    float AngleRad = 0.0f;
    engine::Vector2 AimDirectionV{};
    engine::Vector3 AimFocus{};
    float Distance = 0.0f;
    engine::Vector2 PlanerPosition{};
    engine::Vector3 CameraPosition{};
    float m_AimingHeadingOffset = 0.0f; // degrees, fixed when a flight starts
};

} // namespace Veltrane::Snooker
