// The settings' scene data and assembly (see settings_data.h).
#include "scene/settings_data.h"

#include "engine/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace scenes {

namespace Snooker = Veltrane::Snooker;

Snooker::CameraSave SettingsData::DefaultCameraSave() {
    // Record order: aim angle, field of view, height, zoom scale.
    return {ViewData::kStartAimAngle, ViewData::kStartFieldOfView, ViewData::kStartHeight,
            ViewData::kStartZoomScale};
}

namespace {

engine::Button* MakeButton(engine::Scene& scene, engine::GameObject* parent, const char* name,
                           const char* sprite) {
    engine::GameObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {120.0f, 120.0f};
    o->AddComponent<engine::Image>()->sprite = engine::Sprite{sprite, {}};
    return o->AddComponent<engine::Button>();
}

} // namespace

SettingsScene BuildSettings(engine::Scene& scene, const ViewScene& view, platform::SaveStore& store,
                            engine::GameObject* uiParent) {
    using D = SettingsData;
    SettingsScene s;

    s.grid = scene.CreateObject("TableGrid");
    s.grid->SetActive(false);
    s.grid->transform().SetPosition({0.0f, D::kGridHeight, 0.0f});
    s.grid->AddComponent<engine::MeshRenderer>()->mesh = D::kGridMesh;

    s.cameraToggle =
        MakeToggle(scene, uiParent, "CameraSettingsToggle", {"camera_panel_open", {}},
                   {"camera_panel_closed", {}}, D::kStartOpenCameraSettings, D::kCameraDrawerTravel);
    s.statToggle = MakeToggle(scene, uiParent, "StatToggle", {"stat_panel_open", {}},
                              {"stat_panel_closed", {}}, D::kStartOpenStat, D::kStatDrawerTravel);
    s.muteToggle =
        MakeToggle(scene, uiParent, "MuteToggle", {"sound_off", {}}, {"sound_on", {}}, D::kStartMute, 0.0f);

    // Kept inactive while it is wired, so its activation sees every reference.
    s.object = scene.CreateObject("PlayerSettings");
    s.object->SetActive(false);
    auto* ps = s.object->AddComponent<Snooker::PlayerSettings>();
    s.settings = ps;
    ps->DefaultValue = D::DefaultCameraSave();
    ps->CurrentAimAssits = D::kStartAssist;
    ps->OPC = view.aimView;
    ps->Grid = s.grid;
    ps->OpenCameraSettings = D::kStartOpenCameraSettings;
    ps->OpenStat = D::kStartOpenStat;
    ps->CameraSettingsUI = s.cameraToggle.toggle;
    ps->OpenStatUI = s.statToggle.toggle;
    ps->MuteUI = s.muteToggle.toggle;
    ps->mute = D::kStartMute;
    ps->Store = &store;

    s.assistButton = MakeButton(scene, uiParent, "AssistButton", "assist");
    s.assistButton->onClick.Subscribe(ps, &Snooker::PlayerSettings::SwitchAssist);
    s.resetCameraButton = MakeButton(scene, uiParent, "ResetCameraButton", "camera_reset");
    s.resetCameraButton->onClick.Subscribe(ps, &Snooker::PlayerSettings::ResetCameraSave);

    s.object->SetActive(true);
    return s;
}

} // namespace scenes
