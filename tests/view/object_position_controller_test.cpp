// ObjectPositionController: the zoom-in countdown and its end on the target field of
// view, the field-of-view slider's gate, the zoom scale, the camera-panel restore, the
// cue's placement and animation, and the aim at the object ball.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "scene/scenarios.h"
#include "scene/view_data.h"
#include "view/object_position_controller.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Veltrane::Snooker::ObjectLockMode;
using Veltrane::Snooker::ObjectPositionController;

constexpr float kDt = 0.02f;

std::string Str(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The game's table and view, the aim given by the table's stand-in aim source.
class ObjectPositionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        t = scenes::BuildShotTable(scene);
        v = scenes::BuildView(scene, t.table, t.engine, t.aim.get());
        t.engine->ObjectPositionController = v.aimView;
        view = v.aimView;
        scene.Start();
    }
    float Fov() const { return v.viewCamera->fieldOfView; }
    Vector3 CuePos() const { return v.cue->transform().position(); }
    void Aim(float degrees) { t.aim->CurrentAimAngleWorld = degrees; }

    engine::Scene scene;
    scenes::ShotTable t;
    scenes::ViewScene v;
    ObjectPositionController* view = nullptr;
};

// Frames the countdown takes: the first frame in which 0.7 minus the accumulated
// deltas is no longer positive.
int CountdownFrames(float seconds, float dt) {
    int n = 0;
    for (float z = seconds; z > 0.0f; z -= dt)
        ++n;
    return n;
}

TEST_F(ObjectPositionFixture, ZoomCountdownFallsLinearlyAndEndsExactlyOnTheTarget) {
    struct Case {
        float fovValue;
        float target;
    };
    // 1.5 is out of the slider's range (set by hand): the zoom clamps it to the top.
    const Case cases[] = {{0.0f, 15.0f}, {0.6f, 30.0f}, {1.0f, 40.0f}, {1.5f, 40.0f}};
    const int frames = CountdownFrames(0.7f, kDt);
    ASSERT_TRUE(frames == 35 || frames == 36) << frames;
    for (const Case& c : cases) {
        SCOPED_TRACE("FOVValue " + std::to_string(c.fovValue));
        view->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
        view->FOVValue = c.fovValue;
        view->SetZoom(0.7f);
        EXPECT_EQ(Fov(), 40.0f) << "armed: the standing view";
        view->IsZoomAuto = true;
        for (int k = 1; k < frames; ++k) {
            scene.Frame(kDt);
            ASSERT_TRUE(view->IsZoomAuto) << "frame " << k;
            ASSERT_GT(view->Zoom, 0.0f);
            // 1e-3 degrees: rejects easing towards the target (fov = lerp(fov, target,
            // dt)), which is off by whole degrees halfway, and a fall by the range's
            // width (25 degrees) instead of 40 − target.
            EXPECT_NEAR(Fov(), 40.0f - (40.0f - c.target) * (k * kDt) / 0.7f, 1e-3f) << "frame " << k;
        }
        scene.Frame(kDt);
        EXPECT_EQ(view->Zoom, 0.0f);
        EXPECT_FALSE(view->IsZoomAuto);
        EXPECT_EQ(Fov(), c.target) << "the last step lands exactly on the target";
        scene.Frame(kDt);
        EXPECT_EQ(Fov(), c.target) << "settled: nothing moves any more";
    }
}

// FOVMinMax ending above 40 (a scene that got it wrong): the fall still runs from the
// standing 40 to the target and never undershoots it.
TEST_F(ObjectPositionFixture, ZoomWithAWiderRangeStillFallsFrom40ToTheTarget) {
    view->FOVMinMax = {10.0f, 50.0f};
    view->FOVValue = 0.5f; // target 30
    view->SetZoom(0.7f);
    view->IsZoomAuto = true;
    float last = Fov();
    while (view->IsZoomAuto) {
        scene.Frame(kDt);
        EXPECT_GE(Fov(), 30.0f) << "a fall by 50 − 30 per 0.7 s would pass the target halfway";
        EXPECT_LE(Fov(), last);
        last = Fov();
    }
    EXPECT_EQ(Fov(), 30.0f);
}

TEST_F(ObjectPositionFixture, StandingViewHoldsUntilTheCountdownStarts) {
    view->SetZoom(0.7f);
    for (int k = 0; k < 20; ++k)
        scene.Frame(kDt);
    EXPECT_EQ(view->Zoom, 0.7f);
    EXPECT_EQ(Fov(), 40.0f);
    view->SetIsZoomed();
    scene.Frame(kDt);
    EXPECT_LT(view->Zoom, 0.7f) << "the scene control starts it like lying down does";
}

TEST_F(ObjectPositionFixture, ZoomScaleStandingAndDown) {
    struct Case {
        float slider;
        float scale; // m_ZoomScale
    };
    const Case cases[] = {{0.0f, 1.0f}, {0.25f, 2.0f}, {1.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("slider " + std::to_string(c.slider));
        v.zoomScaleSlider->SetValue(c.slider);
        view->SetZoom(0.7f);
        // 1e-5: rejects using Zoom unclamped or the other way round (1 at Zoom 0,
        // m_ZoomScale standing), both off by at least 0.3.
        EXPECT_NEAR(view->ZoomScale(), c.scale + 0.7f * (1.0f - c.scale), 1e-5f);
        view->Zoom = 1.5f;
        EXPECT_EQ(view->ZoomScale(), 1.0f) << "Zoom at or above 1 gives 1";
        view->SetZoom(0.7f);
        view->IsZoomAuto = true;
        while (view->IsZoomAuto)
            scene.Frame(kDt);
        EXPECT_EQ(view->ZoomScale(), c.scale) << "down on the shot: the slider's scale";
    }
}

TEST_F(ObjectPositionFixture, FieldOfViewSliderAppliesOnlyDownOnTheShotWhileAiming) {
    struct Case {
        ObjectLockMode mode;
        bool standing; // Zoom 0.7 rather than 0
        bool applies;
    };
    const Case cases[] = {
        {ObjectLockMode::LockOnWhite, false, true},    {ObjectLockMode::LockOnWhite, true, false},
        {ObjectLockMode::Null, false, false},          {ObjectLockMode::Static, false, false},
        {ObjectLockMode::TransformHome, false, false}, {ObjectLockMode::TransformGame, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) +
                     (c.standing ? " standing" : " down"));
        view->m_CurrentObjectLockMode = c.mode;
        view->SetZoom(c.standing ? 0.7f : 0.0f); // both leave the camera at 40
        // A range other than 15..40: the slider's own 15..40 applies whatever it holds.
        view->FOVMinMax = {20.0f, 60.0f};
        v.fovSlider->SetValue(0.5f);
        EXPECT_EQ(view->FOVValue, 0.5f) << "the value is always taken";
        EXPECT_EQ(Fov(), c.applies ? 27.5f : 40.0f);
        v.fovSlider->SetValue(0.6f); // back to the start value for the next case
        view->FOVMinMax = scenes::ViewData::kFieldOfViewRange;
    }
}

TEST_F(ObjectPositionFixture, FieldOfViewChangedWhileStandingTakesEffectWhenTheZoomEnds) {
    view->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
    view->SetZoom(0.7f);
    v.fovSlider->SetValue(0.5f);
    EXPECT_EQ(Fov(), 40.0f);
    view->IsZoomAuto = true;
    while (view->IsZoomAuto)
        scene.Frame(kDt);
    EXPECT_EQ(Fov(), 27.5f);
}

TEST_F(ObjectPositionFixture, SetCameraValueGoesThroughTheSliders) {
    view->SetZoom(0.0f);
    view->SetCameraValue(0.25f, 0.8f, 0.4f, 0.5f);
    EXPECT_EQ(v.aimAngleSlider->value(), 0.25f);
    EXPECT_EQ(view->DeltaAimAngleValue, 0.25f);
    EXPECT_EQ(view->AimHeightValue, 0.4f);
    EXPECT_EQ(view->FOVValue, 0.8f) << "the second argument drives the field-of-view slider";
    EXPECT_EQ(v.focusSlider->value(), scenes::ViewData::kStartFocus) << "the focus slider is not touched";
    EXPECT_EQ(view->DeltaAimFoucsValue, scenes::ViewData::kStartFocus);
    EXPECT_EQ(view->ZoomScale(), 3.0f);
    // 1e-5: rejects min/max read the wrong way round (+5 instead of -5).
    EXPECT_NEAR(view->DeltaAimAngle(), -5.0f, 1e-5f);
    EXPECT_NEAR(view->AimHeight(), 16.0f, 1e-5f);
}

// A slider moved while the view was inactive (no event reaches a deactivated view's
// fields in time for a restore that sets the same value again) is read on activation.
TEST_F(ObjectPositionFixture, ActivationReadsEverySlider) {
    view->gameObject().SetActive(false);
    v.aimAngleSlider->SetValueWithoutNotify(0.1f);
    v.focusSlider->SetValueWithoutNotify(0.2f);
    v.heightSlider->SetValueWithoutNotify(0.3f);
    v.fovSlider->SetValueWithoutNotify(0.4f);
    v.zoomScaleSlider->SetValueWithoutNotify(0.75f);
    view->gameObject().SetActive(true);
    EXPECT_EQ(view->DeltaAimAngleValue, 0.1f);
    EXPECT_EQ(view->DeltaAimFoucsValue, 0.2f);
    EXPECT_EQ(view->AimHeightValue, 0.3f);
    EXPECT_EQ(view->FOVValue, 0.4f);
    view->Zoom = 0.0f;
    EXPECT_EQ(view->ZoomScale(), 4.0f);
}

TEST_F(ObjectPositionFixture, CueStandsBehindTheCueBallAlongTheAim) {
    struct Case {
        float aim;
        Vector3 cue; // lift 0 in the middle of the bed
        float yaw;   // reported in [0, 360)
    };
    const Vector2 w{10.0f, 20.0f};
    const Case cases[] = {
        {0.0f, {10.0f, 0.0f, 16.0f}, 0.0f},
        {90.0f, {6.0f, 0.0f, 20.0f}, 90.0f},
        {180.0f, {10.0f, 0.0f, 24.0f}, 180.0f},
        {-90.0f, {14.0f, 0.0f, 20.0f}, 270.0f},
    };
    scenes::PlaceBall(t.table.whiteBall, w);
    for (const Case& c : cases) {
        SCOPED_TRACE("aim " + std::to_string(c.aim));
        Aim(c.aim);
        scene.Frame(kDt);
        // 1e-4: rejects sin and cos swapped or the cue put ahead of the ball (4 units
        // off) and the lift read from the wrong curve.
        const Vector3 p = CuePos();
        EXPECT_NEAR(p.x, c.cue.x, 1e-4f) << Str(p);
        EXPECT_NEAR(p.y, c.cue.y, 1e-4f) << Str(p);
        EXPECT_NEAR(p.z, c.cue.z, 1e-4f) << Str(p);
        const Vector3 e = v.cue->transform().eulerAngles();
        // 1e-3 degrees: rejects a missing tilt or roll, or the yaw from another angle.
        EXPECT_NEAR(e.x, scenes::ViewData::kCueEvacuateAngle, 1e-3f);
        EXPECT_NEAR(e.y, c.yaw, 1e-3f);
        EXPECT_NEAR(e.z, 70.0f, 1e-3f);
    }
}

// Near a cushion the cue rises to clear the rail, by the larger of the two lifts, in
// the same frame the cue ball arrives there.
TEST_F(ObjectPositionFixture, CueLiftFollowsTheNewPlacementAtOnce) {
    struct Case {
        Vector2 ball;
        float aim;
        Vector3 cueXZ; // y is checked against the curves
    };
    const Case cases[] = {
        {{170.0f, 0.0f}, -90.0f, {174.0f, 0.0f, 0.0f}},     // end cushion behind the cue
        {{0.0f, -84.0f}, 0.0f, {0.0f, 0.0f, -88.0f}},       // side cushion behind the cue
        {{-171.0f, 80.0f}, 180.0f, {-171.0f, 0.0f, 84.0f}}, // a corner: both curves lift
        {{0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, -4.0f}},          // open bed: no lift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.cueXZ));
        scenes::PlaceBall(t.table.whiteBall, c.ball);
        Aim(c.aim);
        scene.Frame(kDt);
        const float liftX =
            scenes::ViewData::CueAimHeightX().Evaluate(c.cueXZ.x < 0 ? -c.cueXZ.x : c.cueXZ.x);
        const float liftZ =
            scenes::ViewData::CueAimHeightY().Evaluate(c.cueXZ.z < 0 ? -c.cueXZ.z : c.cueXZ.z);
        const float lift = liftX > liftZ ? liftX : liftZ;
        // 1e-4: rejects the lift of the previous placement (the open bed's 0 for the
        // first three cases) and the sum of the two lifts in the corner.
        EXPECT_NEAR(CuePos().y, lift, 1e-4f) << Str(CuePos());
        EXPECT_EQ(view->DeltaCueAimHeight, lift);
        EXPECT_NEAR(CuePos().x, c.cueXZ.x, 1e-4f);
        EXPECT_NEAR(CuePos().z, c.cueXZ.z, 1e-4f);
    }
}

TEST_F(ObjectPositionFixture, CueFollowsTheAimOnlyInTheModesThatPlaceIt) {
    struct Case {
        ObjectLockMode mode;
        bool follows;
    };
    const Case cases[] = {{ObjectLockMode::Null, true},
                          {ObjectLockMode::LockOnWhite, true},
                          {ObjectLockMode::TransformGame, true},
                          {ObjectLockMode::Static, false},
                          {ObjectLockMode::TransformHome, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
        view->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
        Aim(0.0f);
        scene.Frame(kDt);
        const Vector3 before = CuePos();
        view->SwitchObjectLockMode(c.mode);
        EXPECT_EQ(view->CurrentObjectLockMode(), c.mode);
        Aim(90.0f);
        scene.Frame(kDt);
        if (c.follows)
            EXPECT_NE(CuePos(), before);
        else
            EXPECT_EQ(CuePos(), before);
    }
}

TEST_F(ObjectPositionFixture, StrikeAnimationPlaysAndResetFreezesItsFirstFrame) {
    engine::Animator* anim = v.cueAnimator;
    const char* track = scenes::ViewData::kCueForwardProperty;
    view->ResetCuePosition();
    for (int k = 0; k < 10; ++k)
        scene.Frame(kDt);
    EXPECT_EQ(anim->currentStateName(0), "CueAction");
    EXPECT_EQ(anim->speed, 0.0f);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).time, 0.0f) << "frozen";
    EXPECT_EQ(anim->GetPoseValue(track, -1.0f), 0.0f) << "a frozen cue rests where it was placed";

    view->PlayCueAnimtion();
    EXPECT_EQ(anim->speed, 1.0f);
    for (int k = 0; k < 30; ++k)
        scene.Frame(kDt); // 0.6 s: fully drawn back
    // 1e-3: rejects an animation that did not start from 0 or runs at another speed
    // (one frame off is 0.02 s, which moves the pose away from its flat bottom less
    // than that, so the time is checked too).
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).time, 0.6f, 1e-3f);
    EXPECT_NEAR(anim->GetPoseValue(track, 0.0f), -12.0f, 1e-2f);
    for (int k = 0; k < 40; ++k)
        scene.Frame(kDt);
    EXPECT_TRUE(anim->isFinished(0));

    view->ResetCuePosition();
    scene.Frame(kDt);
    EXPECT_EQ(anim->GetPoseValue(track, -1.0f), 0.0f) << "the next attempt starts from rest";
}

TEST_F(ObjectPositionFixture, InitialPotBallPositionAimsAtTheObjectBall) {
    struct Case {
        Vector2 offset; // object ball from the cue ball, table units
        float angle;
    };
    const Case cases[] = {{{50.0f, 0.0f}, 90.0f},   {{0.0f, -30.0f}, 180.0f}, {{0.0f, 40.0f}, 0.0f},
                          {{-20.0f, 0.0f}, 270.0f}, {{25.0f, 25.0f}, 45.0f},  {{-10.0f, -10.0f}, 225.0f}};
    const Vector2 cue{-60.0f, 10.0f};
    scenes::PlaceBall(t.table.whiteBall, cue);
    auto* ball = t.table.colourBalls[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle));
        scenes::PlaceBall(ball, cue + c.offset);
        v.cueAnimator->speed = 1.0f;
        float potting = -1.0f;
        view->InitialPotBallPosition(*ball, potting);
        // 1e-3 degrees: rejects atan2 with its arguments swapped (0 and 90 trade
        // places) and a yaw left negative (-90 for 270).
        EXPECT_NEAR(potting, c.angle, 1e-3f);
        EXPECT_EQ(v.cueAnimator->speed, 0.0f) << "the cue is reset";
    }
}

} // namespace
