// The view's scene data and its assembly: the aim view (sliders, zoom-in, cue), the
// cue stick with its strike animation and see-through test, and the camera rig with
// its curves and home pose.
//
//   scenes::ShotTable t = scenes::BuildShotTable(scene);
//   scenes::ViewScene v = scenes::BuildView(scene, t.table, t.engine, &player);
//   scene.Start();
//   v.rig->TransformToGame();                  // fly to the table
//
// Lengths are table units (centimetres), angles degrees, times seconds. The values
// below are what the player sees; each says so.
#pragma once

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/curve.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/ui/slider.h"
#include "scene/table_scene.h"
#include "simulation/shot_aim_source.h"
#include "simulation/snooker_physic_engine.h"
#include "view/camera_controller.h"
#include "view/cue.h"
#include "view/object_position_controller.h"

namespace scenes {

struct ViewData {
    // ---- Camera rig ----
    // Both flights take this long. The return home puts the next preview on the table
    // and the mode back to Null 1.5 s after the flight starts, which would freeze a
    // longer flight halfway; 1.2 s lands home just after the home panel opens.
    static constexpr float kFlightSeconds = 1.2f;
    // Home: high above the near side, looking over the middle of the table. It lies
    // straight along −z of its focus (same x, smaller z): the flights turn about the
    // focus from heading 0, so any other placement would make the camera jump when a
    // flight leaves or reaches home.
    static constexpr engine::Vector3 kHomePosition{0.0f, 220.0f, -300.0f};
    static constexpr engine::Vector3 kHomeFocusCentre{0.0f, 0.0f, -20.0f};
    static constexpr float kHomeFieldOfView = 40.0f;
    // Flight progress: eases out of home and into the aiming pose, no sudden start.
    static engine::AnimationCurve TransformCurve();
    // By Zoom (0.7 standing → 0 down on the shot): how far behind the cue ball the
    // camera stands (90 standing, 40 down), how high above it (55 standing, an eye
    // 10 above the ball down on it), and how far ahead along the aim the camera looks
    // (15 standing, 25 down, so the object ball stays in view close to the cloth).
    static engine::AnimationCurve ZoomToPlanerDistance();
    static engine::AnimationCurve ZoomToHeight();
    static engine::AnimationCurve DeltaPlanerAnimFocus();

    // ---- Camera panel (slider 0 → x, slider 1 → y) and the sliders' start values ----
    static constexpr engine::Vector2 kFocusOffsetRange{-5.0f, 5.0f};      // look-at point beside the ball
    static constexpr engine::Vector2 kAimAngleOffsetRange{-10.0f, 10.0f}; // camera turned off the aim line
    static constexpr engine::Vector2 kAimHeightRange{0.0f, 40.0f};        // extra eye height
    // Field of view once down on the shot; the standing view is always the upper end,
    // 40, where the zoom-in starts and the flight home ends.
    static constexpr engine::Vector2 kFieldOfViewRange{15.0f, 40.0f};
    static constexpr float kStartFocus = 0.5f;       // centred on the ball
    static constexpr float kStartAimAngle = 0.5f;    // straight behind the aim
    static constexpr float kStartHeight = 0.0f;      // no extra height
    static constexpr float kStartFieldOfView = 0.6f; // 30 degrees down on the shot
    static constexpr float kStartZoomScale = 0.0f;   // distances ×1
    // A new attempt stands for this long of zoom-in before the view is down.
    static constexpr float kStandingZoom = 0.7f;

    // ---- Cue stick ----
    // The tip stands this far behind the cue ball's centre (1.375 short of its edge).
    // More than a ball radius + 0.1, or the cue ball itself would fade the stick.
    static constexpr float kCueAimDistance = 4.0f;
    // Butt raised by this much, as a player's cue is.
    static constexpr float kCueEvacuateAngle = 5.0f;
    // Lift by |x| and by |z| of the tip: none on the open bed, rising to clear the
    // cushion rail near the ends (noses at 178.45) and the sides (88.9).
    static engine::AnimationCurve CueAimHeightX();
    static engine::AnimationCurve CueAimHeightY();
    // The strike: one non-looping state on layer 0. It animates kCueForwardProperty,
    // the stick's offset along its own forward axis (negative = drawn back), which the
    // renderer adds to the placed position: back 12 over 0.6 s, through the ball at
    // 0.9 s (when the strike sound plays), a short follow-through to 1.2 s. Frozen at
    // time 0 the offset is 0, so a reset cue rests where the aim view put it.
    static constexpr const char* kCueState = "CueAction";
    static constexpr float kCueActionSeconds = 1.2f;
    static constexpr const char* kCueForwardProperty = "cueForward";
    static engine::AnimatorState CueAction();
};

struct ViewScene {
    engine::GameObject* camera = nullptr; // carries the engine::Camera and the rig
    engine::Camera* viewCamera = nullptr;
    Veltrane::Snooker::CameraController* rig = nullptr;
    engine::GameObject* lookAtMarker = nullptr;
    Veltrane::Snooker::ObjectPositionController* aimView = nullptr;
    engine::GameObject* aimer = nullptr;
    engine::Slider* focusSlider = nullptr;
    engine::Slider* aimAngleSlider = nullptr;
    engine::Slider* heightSlider = nullptr;
    engine::Slider* fovSlider = nullptr;
    engine::Slider* zoomScaleSlider = nullptr;
    engine::GameObject* cue = nullptr;
    engine::MeshRenderer* cueRenderer = nullptr;
    engine::Animator* cueAnimator = nullptr;
    Veltrane::Snooker::Cue* cueFade = nullptr;
};

// Creates the aim view, the five camera-panel sliders (wired to its handlers), the cue
// and the camera rig, in that order, for the table's cue ball. `player` supplies the
// aim angle; `engine` the balls the cue fades over. The sliders are plain objects:
// the camera panel's layout places them. The view mode starts Null, at the home pose.
ViewScene BuildView(engine::Scene& scene, const TableScene& table,
                    Veltrane::Snooker::Physic::SnookerPhysicEngine* engine,
                    Veltrane::Snooker::Physic::ShotAimSource* player);

} // namespace scenes
