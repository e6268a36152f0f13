// The view's curves, ranges and the assembly of the aim view, cue and camera rig.
#include "scene/view_data.h"

#include "widgets/home_view_fit.h"

#include "scene/table_scene.h"

namespace scenes {

namespace Snooker = Veltrane::Snooker;

// Maps seconds since the flight began to a progress from 0 to 1, so its last key has to stay at
// the flight's length. Halfway, at 0.6 s, progress is 0.5.
engine::AnimationCurve ViewData::TransformCurve() {
    return engine::AnimationCurve::EaseInOut(0.0f, 0.0f, kFlightSeconds, 1.0f);
}

// The horizontal axis is Zoom, not elapsed flight time. All three zoom curves end their keys at
// kStandingZoom, so changing that constant stretches them together. At Zoom 0.35, halfway, the
// distance is 65.
engine::AnimationCurve ViewData::ZoomToPlanerDistance() {
    return engine::AnimationCurve::EaseInOut(0.0f, 40.0f, kStandingZoom, 90.0f);
}

engine::AnimationCurve ViewData::ZoomToHeight() {
    return engine::AnimationCurve::EaseInOut(0.0f, 10.0f, kStandingZoom, 55.0f);
}

// Falls as Zoom rises, unlike the two curves above: at Zoom 0.35 the look-at point is 20 ahead,
// while the eye is 32.5 above the ball.
engine::AnimationCurve ViewData::DeltaPlanerAnimFocus() {
    return engine::AnimationCurve::EaseInOut(0.0f, 25.0f, kStandingZoom, 15.0f);
}

// The lift starts 13.45 before the nose at 178.45 and is half done, 2.25, at 173.5, so the tip is
// already well up when it reaches the nose.
engine::AnimationCurve ViewData::CueAimHeightX() {
    return engine::AnimationCurve::EaseInOut(165.0f, 0.0f, 182.0f, 4.5f);
}

// The same 17-unit ramp and 4.5 rise as for x, moved in to the side cushions; half the lift is
// reached at 83.5.
engine::AnimationCurve ViewData::CueAimHeightY() {
    return engine::AnimationCurve::EaseInOut(75.0f, 0.0f, 92.0f, 4.5f);
}

engine::AnimatorState ViewData::CueAction() {
    // The state's length and the last key below, written as a plain 1.2, have to agree. From 0.6 s
    // to 0.9 s the stick covers 13.5, an average of 45 per second; the steeper arrival slope of 70
    // keeps it gaining speed up to the ball.
    engine::AnimatorState state{kCueState, kCueActionSeconds};
    // Drawn back slowly, then driven through with speed at the contact.
    state.tracks.push_back({kCueForwardProperty, engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f},
                                                                         {0.6f, -12.0f, 0.0f, 0.0f},
                                                                         {0.9f, 1.5f, 70.0f, 10.0f},
                                                                         {1.2f, 3.0f, 0.0f, 0.0f}})});
    return state;
}

namespace {

engine::Slider* MakeSlider(engine::Scene& scene, engine::GameObject* panel, const char* name, float start) {
    auto* slider = scene.CreateObject(name, panel)->AddComponent<engine::Slider>();
    // `start` is a fraction of the slider's range, not a value in degrees or centimetres.
    slider->SetValueWithoutNotify(start);
    return slider;
}

} // namespace

// `table.whiteBall` is dereferenced without a check, so the table must be built first. `player`
// and `engine` are kept as plain pointers by the components made here.
ViewScene BuildView(engine::Scene& scene, const TableScene& table,
                    Snooker::Physic::SnookerPhysicEngine* engine, Snooker::Physic::ShotAimSource* player) {
    using D = ViewData;
    ViewScene v;

    // The aim view first: in each frame it zooms and places the cue before the cue's
    // see-through test and before the rig's late follow step.
    engine::GameObject* viewObject = scene.CreateObject("AimView");
    auto* view = viewObject->AddComponent<Snooker::ObjectPositionController>();
    v.aimView = view;
    v.aimer = scene.CreateObject("Aimer", viewObject);
    engine::GameObject* panel = scene.CreateObject("CameraSliders", viewObject);
    v.focusSlider = MakeSlider(scene, panel, "AimFoucsSlider", D::kStartFocus);
    v.aimAngleSlider = MakeSlider(scene, panel, "AimAngleSlider", D::kStartAimAngle);
    v.heightSlider = MakeSlider(scene, panel, "AimHeightSlider", D::kStartHeight);
    v.fovSlider = MakeSlider(scene, panel, "FOVSlider", D::kStartFieldOfView);
    v.zoomScaleSlider = MakeSlider(scene, panel, "ZoomScaleSlider", D::kStartZoomScale);
    // Each handler drops the slider's new value and captures the view pointer by copy; a reference
    // to the local `v` would dangle once this function returns.
    v.focusSlider->onValueChanged.Subscribe([view](float) { view->SetDeltaAimFoucsValue(); });
    v.aimAngleSlider->onValueChanged.Subscribe([view](float) { view->SetDeltaAimAngleValue(); });
    v.heightSlider->onValueChanged.Subscribe([view](float) { view->SetAimHeight(); });
    v.fovSlider->onValueChanged.Subscribe([view](float) { view->SetFOVValue(); });
    v.zoomScaleSlider->onValueChanged.Subscribe([view](float) { view->SetZoomScale(); });

    view->PlayerController = player;
    view->m_CurrentObjectLockMode = Snooker::ObjectLockMode::Null;
    view->WhiteBall = &table.whiteBall->gameObject();
    view->Aimer = v.aimer;
    view->AimFoucsSlider = v.focusSlider;
    view->AimAngleSlider = v.aimAngleSlider;
    view->AimHeightSlider = v.heightSlider;
    view->FOVSlider = v.fovSlider;
    view->ZoomScaleSlider = v.zoomScaleSlider;
    view->IsZoomAuto = false;
    view->DeltaAimFoucsPositionMinMax = D::kFocusOffsetRange;
    // The start values are set on the view as well as on the sliders, because the sliders were set
    // without notifying. Both use the same constants, so they agree: 0.5 of -5 to 5 is an offset
    // of 0.
    view->DeltaAimFoucsValue = D::kStartFocus;
    view->FOVMinMax = D::kFieldOfViewRange;
    view->FOVValue = D::kStartFieldOfView;
    view->DeltaAimAngleMinMax = D::kAimAngleOffsetRange;
    view->DeltaAimAngleValue = D::kStartAimAngle;
    view->AimHeightMinMax = D::kAimHeightRange;
    view->AimHeightValue = D::kStartHeight;
    // Starts at the standing end of the zoom curves: 90 behind the ball, 55 above it and looking
    // 15 ahead.
    view->Zoom = D::kStandingZoom;
    view->CueEvacuateAngle = D::kCueEvacuateAngle;
    view->CueAimHeightX = D::CueAimHeightX();
    view->CueAimHeightY = D::CueAimHeightY();
    view->AimDistance = D::kCueAimDistance;

    // The cue stick: its mesh, the strike animation and the see-through test.
    v.cue = scene.CreateObject("Cue");
    v.cueRenderer = v.cue->AddComponent<engine::MeshRenderer>();
    v.cueRenderer->mesh = "cue";
    v.cueAnimator = v.cue->AddComponent<engine::Animator>();
    v.cueAnimator->layers.push_back({"Base", {D::CueAction()}});
    v.cueFade = v.cue->AddComponent<Snooker::Cue>();
    // `engine` alone is the parameter; before `::` the lookup skips variables, so `engine::` still
    // names the namespace.
    v.cueFade->Engine = engine;
    v.cueFade->ObjectPositionController = view;
    // The view and the cue refer to each other, so this half of the link waits until the cue
    // exists.
    view->Cue = v.cue;
    view->CueAnim = v.cueAnimator;

    // The camera, starting at home and looking at the home focus.
    v.lookAtMarker = scene.CreateObject("CameraLookAt");
    v.lookAtMarker->transform().SetPosition(D::kHomeFocusCentre);
    v.camera = scene.CreateObject("ViewCamera");
    v.viewCamera = v.camera->AddComponent<engine::Camera>();
    v.viewCamera->fieldOfView = D::kHomeFieldOfView;
    view->camera = v.viewCamera;
    auto* rig = v.camera->AddComponent<Snooker::CameraController>();
    v.rig = rig;
    // Takes the camera's object, whereas the view and the home fit take its Camera component.
    rig->Camera = v.camera;
    rig->ObjectPositionController = view;
    rig->TransformLookAtCenter = &v.lookAtMarker->transform();
    rig->TransformCurve = D::TransformCurve();
    rig->HomePosition = D::kHomePosition;
    rig->HomeFocusCentre = D::kHomeFocusCentre;
    rig->ZoomToPlanerDistance = D::ZoomToPlanerDistance();
    rig->ZoomToHeight = D::ZoomToHeight();
    rig->DeltaPlanerAnimFocus = D::DeltaPlanerAnimFocus();
    v.camera->transform().SetPosition(D::kHomePosition);
    // Comes after the rig's links, curves and home pose and the camera's position are set, so that
    // whatever it reads of them is in place.
    rig->FindFocus();
    // At home the whole table shows on a phone held upright too.
    auto* fit = v.camera->AddComponent<Snooker::HomeViewFit>();
    fit->Camera = v.viewCamera;
    fit->View = view;
    // The same constant as the camera's starting field of view; keep the two equal.
    fit->HomeFieldOfView = D::kHomeFieldOfView;
    return v;
}

} // namespace scenes
