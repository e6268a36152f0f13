// CameraController: the follow pose and its focus point, the two flights (home pose
// kept, short-way turn, end in the frame the timer reaches the curve's end, interrupted
// by a new attempt, no jump where the follow step takes over) and the widening of the
// field of view on the way home.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/detmath.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "scene/view_data.h"
#include "view/camera_controller.h"

namespace {

using engine::AnimationCurve;
using engine::Vector2;
using engine::Vector3;
using Veltrane::Snooker::CameraController;
using Veltrane::Snooker::ObjectLockMode;
using Veltrane::Snooker::ObjectPositionController;

std::string Str(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

float Deg(float d) {
    return (d * 3.1415927f) / 180.0f;
}

// Heading, in (−180, 180], of the horizontal direction from a camera to its focus.
float HeadingTo(Vector3 from, Vector3 to) {
    return (engine::det::Atan2(to.x - from.x, to.z - from.z) * 180.0f) / 3.1415927f;
}

#define EXPECT_NEAR3(a, b, tol)                                                                              \
    do {                                                                                                     \
        const Vector3 a_ = (a), b_ = (b);                                                                    \
        EXPECT_NEAR(a_.x, b_.x, tol) << Str(a_) << " vs " << Str(b_);                                        \
        EXPECT_NEAR(a_.y, b_.y, tol) << Str(a_) << " vs " << Str(b_);                                        \
        EXPECT_NEAR(a_.z, b_.z, tol) << Str(a_) << " vs " << Str(b_);                                        \
    } while (0)

// The game's view with straight-line rig curves, so each worked pose reads off easily:
// 40 behind and 10 up down on the shot (Zoom 0), 90 and 55 standing (Zoom 0.7).
class CameraControllerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        t = scenes::BuildShotTable(scene);
        v = scenes::BuildView(scene, t.table, t.engine, t.aim.get());
        t.engine->ObjectPositionController = v.aimView;
        view = v.aimView;
        rig = v.rig;
        rig->ZoomToPlanerDistance = AnimationCurve::Linear(0.0f, 40.0f, 0.7f, 90.0f);
        rig->ZoomToHeight = AnimationCurve::Linear(0.0f, 10.0f, 0.7f, 55.0f);
        rig->DeltaPlanerAnimFocus = AnimationCurve::Constant(0.0f);
        scene.Start();
        scenes::PlaceBall(t.table.whiteBall, {W.x, W.z});
        view->SetZoom(0.0f); // down on the shot
    }
    Vector3 CamPos() const { return v.camera->transform().position(); }
    Vector3 CamForward() const { return v.camera->transform().forward(); }
    void Aim(float degrees) { t.aim->CurrentAimAngleWorld = degrees; }
    // Where the follow step puts the camera for the current settings, and its focus.
    Vector3 FollowPose() {
        const ObjectLockMode keep = view->m_CurrentObjectLockMode;
        const Vector3 keepPos = CamPos();
        const engine::Quaternion keepRot = v.camera->transform().rotation();
        rig->LockWhiteCamera();
        const Vector3 pose = CamPos();
        v.camera->transform().SetPosition(keepPos);
        v.camera->transform().SetRotation(keepRot);
        view->m_CurrentObjectLockMode = keep;
        return pose;
    }

    static constexpr Vector3 W{30.0f, 0.0f, -10.0f};
    engine::Scene scene;
    scenes::ShotTable t;
    scenes::ViewScene v;
    ObjectPositionController* view = nullptr;
    CameraController* rig = nullptr;
};

TEST_F(CameraControllerFixture, FollowPoseAndFocusPoint) {
    struct Case {
        const char* name;
        float aim;
        float angleSlider;  // 0.5: no offset; 1: +10 degrees
        float focusSlider;  // 0.5: centred; 1: 5 to the right
        float heightSlider; // 0.5: 20 higher
        float zoomSlider;   // 0.25: distances x2
        bool standing;      // Zoom 0.7 rather than 0
        float lookAhead;    // DeltaPlanerAnimFocus
        Vector3 camera;
        Vector3 focus;
    };
    const float s10 = engine::det::Sin(Deg(10.0f)), c10 = engine::det::Cos(Deg(10.0f));
    const Case cases[] = {
        {"behind, heading 0", 0, 0.5f, 0.5f, 0, 0, false, 0, {30, 10, -50}, {30, 7, -10}},
        {"focus to the right", 0, 0.5f, 1, 0, 0, false, 0, {30, 10, -50}, {35, 7, -10}},
        {"heading 90", 90, 0.5f, 0.5f, 0, 0, false, 0, {-10, 10, -10}, {30, 7, -10}},
        {"heading 90, focus right is -z", 90, 0.5f, 1, 0, 0, false, 0, {-10, 10, -10}, {30, 7, -15}},
        // The camera turns 10 degrees off the aim; the look-ahead stays on the aim.
        {"camera offset, look-ahead",
         0,
         1,
         0.5f,
         0,
         0,
         false,
         20,
         {30 - 40 * s10, 10, -10 - 40 * c10},
         {30, 7, 10}},
        {"height and zoom scale", 0, 0.5f, 0.5f, 0.5f, 0.25f, false, 0, {30, 40, -90}, {30, 7, -10}},
        // Standing, scale 2: ZoomScale = 2 + (1 - 2) x 0.7 = 1.3.
        {"standing", 0, 0.5f, 0.5f, 0, 0.25f, true, 0, {30, 55 * 1.3f, -10 - 90 * 1.3f}, {30, 7, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aim(c.aim);
        v.aimAngleSlider->SetValue(c.angleSlider);
        v.focusSlider->SetValue(c.focusSlider);
        v.heightSlider->SetValue(c.heightSlider);
        v.zoomScaleSlider->SetValue(c.zoomSlider);
        view->SetZoom(c.standing ? 0.7f : 0.0f);
        rig->DeltaPlanerAnimFocus = AnimationCurve::Constant(c.lookAhead);
        view->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
        scene.Frame(0.02f);
        // 1e-3: rejects sin and cos swapped, the sideways shift to the left, the
        // look-ahead along the camera heading (3.5 off here) and a missing zoom scale.
        EXPECT_NEAR3(CamPos(), c.camera, 1e-3f);
        EXPECT_NEAR3(rig->FinalAimFocus(), c.focus, 1e-3f);
        EXPECT_NEAR3(rig->WhiteBallWorldPosition, W, 0.0f);
        // 1e-5 on a unit vector: the camera looks exactly at the focus point.
        EXPECT_NEAR3(CamForward(), (c.focus - c.camera).Normalized(), 1e-5f);
    }
}

TEST_F(CameraControllerFixture, IdleModesLeaveTheCameraAlone) {
    for (ObjectLockMode mode : {ObjectLockMode::Null, ObjectLockMode::Static}) {
        SCOPED_TRACE(static_cast<int>(mode));
        view->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
        scene.Frame(0.02f);
        const Vector3 before = CamPos();
        view->m_CurrentObjectLockMode = mode;
        scenes::PlaceBall(t.table.whiteBall, {-50.0f, 30.0f});
        Aim(45.0f);
        scene.Frame(0.02f);
        EXPECT_EQ(CamPos(), before);
        scenes::PlaceBall(t.table.whiteBall, {W.x, W.z});
        Aim(0.0f);
    }
}

// The home pose lies straight along -z of its focus, so the first flight frame shows
// the camera exactly where it stood.
TEST_F(CameraControllerFixture, FlightToTheTableStartsExactlyAtHome) {
    Aim(120.0f);
    const Vector3 home = CamPos();
    ASSERT_EQ(home, scenes::ViewData::kHomePosition);
    rig->TransformToGame();
    EXPECT_EQ(view->CurrentObjectLockMode(), ObjectLockMode::TransformGame);
    scene.Frame(0.02f);
    EXPECT_EQ(CamPos(), home);
    EXPECT_EQ(v.lookAtMarker->transform().position(), scenes::ViewData::kHomeFocusCentre);
}

TEST_F(CameraControllerFixture, Heading270IsFlownAsMinus90) {
    Aim(270.0f);
    rig->TransformToGame();
    float lowest = 0.0f;
    while (view->CurrentObjectLockMode() == ObjectLockMode::TransformGame) {
        scene.Frame(0.02f);
        if (view->CurrentObjectLockMode() != ObjectLockMode::TransformGame) break;
        const float h = HeadingTo(CamPos(), v.lookAtMarker->transform().position());
        // 1e-3 degrees of slack at the ends; the long way round passes 90 and 180.
        EXPECT_LE(h, 1e-3f);
        EXPECT_GE(h, -90.0f - 1e-3f);
        lowest = h < lowest ? h : lowest;
    }
    EXPECT_LT(lowest, -85.0f) << "it does turn the quarter";
    EXPECT_NEAR(HeadingTo(CamPos(), rig->FinalAimFocus()), -90.0f, 1e-3f);
}

// A flight of exactly four 1/32 s frames: the first three fly, the fourth switches to
// LockOnWhite and the follow step places the camera in that same frame.
TEST_F(CameraControllerFixture, FlightEndsInTheFrameTheTimerReachesTheCurvesEnd) {
    constexpr float dt = 1.0f / 32.0f;
    rig->TransformCurve = AnimationCurve::Linear(0.0f, 0.0f, 4 * dt, 1.0f);
    Aim(30.0f);
    rig->TransformToGame();
    const Vector3 follow = FollowPose();
    std::vector<Vector3> poses;
    for (int frame = 1; frame <= 3; ++frame) {
        scene.Frame(dt);
        SCOPED_TRACE(frame);
        EXPECT_EQ(view->CurrentObjectLockMode(), ObjectLockMode::TransformGame);
        poses.push_back(CamPos());
    }
    EXPECT_EQ(poses[0], scenes::ViewData::kHomePosition) << "the timer advances after the pose";
    EXPECT_NE(poses[2], follow);
    scene.Frame(dt);
    EXPECT_EQ(view->CurrentObjectLockMode(), ObjectLockMode::LockOnWhite);
    EXPECT_EQ(CamPos(), follow) << "the follow step ran late in the ending frame";
    EXPECT_NEAR3(CamForward(), (rig->FinalAimFocus() - follow).Normalized(), 1e-5f);
}

TEST_F(CameraControllerFixture, AttemptSpawnedDuringTheFlightJumpsToTheFollowPose) {
    Aim(200.0f);
    rig->TransformToGame();
    for (int k = 0; k < 5; ++k)
        scene.Frame(0.02f);
    ASSERT_EQ(view->CurrentObjectLockMode(), ObjectLockMode::TransformGame);
    const Vector3 marker = v.lookAtMarker->transform().position();
    view->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite; // what a spawn does
    const Vector3 follow = FollowPose();
    scene.Frame(0.02f);
    EXPECT_EQ(CamPos(), follow);
    EXPECT_EQ(v.lookAtMarker->transform().position(), marker) << "the flight has stopped";
    for (int k = 0; k < 100; ++k)
        scene.Frame(0.02f);
    EXPECT_EQ(view->CurrentObjectLockMode(), ObjectLockMode::LockOnWhite);
    EXPECT_EQ(CamPos(), follow);
}

// With the focus shifted sideways and the camera turned off the aim, the aiming camera
// does not stand straight behind its focus along its heading. The flights still meet
// the follow pose: at the end of the flight to the table and at the start of the
// flight home.
TEST_F(CameraControllerFixture, FlightsMeetTheFollowPoseWithAnOffsetFocus) {
    struct Case {
        float aim;
        float angleSlider;
        float focusSlider;
        float lookAhead;
    };
    const Case cases[] = {
        {30.0f, 1.0f, 1.0f, 20.0f}, {300.0f, 0.0f, 0.0f, 15.0f}, {170.0f, 0.5f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.aim));
        Aim(c.aim);
        v.aimAngleSlider->SetValue(c.angleSlider);
        v.focusSlider->SetValue(c.focusSlider);
        rig->DeltaPlanerAnimFocus = AnimationCurve::Constant(c.lookAhead);
        // Progress reaches 1 halfway, so the flight shows its end pose before it ends.
        rig->TransformCurve =
            AnimationCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f}});
        view->m_CurrentObjectLockMode = ObjectLockMode::Null;
        rig->TransformToGame();
        const Vector3 follow = FollowPose();
        for (int k = 0; k < 30; ++k)
            scene.Frame(0.02f); // 0.6 s: s = 1, still flying
        ASSERT_EQ(view->CurrentObjectLockMode(), ObjectLockMode::TransformGame);
        // 1e-3: rejects flying the plain camera heading, which lands up to the focus
        // offset (5 units) beside the follow pose.
        EXPECT_NEAR3(CamPos(), follow, 1e-3f);
        for (int k = 0; k < 30; ++k)
            scene.Frame(0.02f);
        ASSERT_EQ(view->CurrentObjectLockMode(), ObjectLockMode::LockOnWhite);
        const Vector3 aiming = CamPos();
        rig->TranformToHome();
        scene.Frame(0.02f);
        SCOPED_TRACE("the flight home starts where the camera stood");
        EXPECT_NEAR3(CamPos(), aiming, 1e-3f);
        for (int k = 0; k < 60; ++k)
            scene.Frame(0.02f);
        SCOPED_TRACE("and holds home at its end");
        EXPECT_NEAR3(CamPos(), scenes::ViewData::kHomePosition, 1e-3f);
        EXPECT_EQ(view->CurrentObjectLockMode(), ObjectLockMode::TransformHome) << "the flight never ends it";
    }
}

TEST_F(CameraControllerFixture, FieldOfViewWidensHomeOverTheFlightAndNeverPassesItsMaximum) {
    struct Case {
        float fovValue;
        bool zoomed; // down on the shot (camera at the target) or still standing at 40
    };
    const Case cases[] = {{0.0f, true}, {0.5f, true}, {1.0f, true}, {0.5f, false}};
    const float T = scenes::ViewData::kFlightSeconds;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fovValue) + (c.zoomed ? " down" : " standing"));
        view->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
        view->FOVValue = c.fovValue;
        const float target = view->FOV();
        view->SetZoom(0.7f);
        if (c.zoomed) {
            view->IsZoomAuto = true;
            while (view->IsZoomAuto)
                scene.Frame(0.02f);
        }
        scene.Frame(0.02f);
        float last = v.viewCamera->fieldOfView;
        EXPECT_EQ(last, c.zoomed ? target : 40.0f);
        rig->TranformToHome();
        for (int k = 0; k < 80; ++k) {
            scene.Frame(0.02f);
            const float fov = v.viewCamera->fieldOfView;
            ASSERT_LE(fov, 40.0f) << "frame " << k;
            if (fov < 40.0f) {
                // 1e-4 degrees: rejects widening by the full range per frame or over
                // another length than the flight's.
                EXPECT_NEAR(fov - last, (40.0f - target) * 0.02f / T, 1e-4f) << "frame " << k;
            }
            last = fov;
        }
        EXPECT_EQ(last, 40.0f);
    }
}

TEST_F(CameraControllerFixture, WideningNeedsAPositiveFlightTime) {
    engine::LogCapture log;
    v.viewCamera->fieldOfView = 30.0f;
    view->SetFOVTDeltaTime(0.0f);
    view->SetFOVTDeltaTime(-0.5f);
    EXPECT_EQ(v.viewCamera->fieldOfView, 30.0f);
    // Each refusal names the time it was given and the aim view it was given to.
    const std::string at = " on 'AimView' (ObjectPositionController)";
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"SetFOVTDeltaTime needs a positive time, not 0" + at,
                                        "SetFOVTDeltaTime needs a positive time, not -0.5" + at}));
}

} // namespace
