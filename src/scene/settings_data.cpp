// The settings' scene data and assembly (see settings_data.h).
#include "scene/settings_data.h"

#include "engine/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "scene/ui_place.h"

namespace scenes {

namespace Snooker = Veltrane::Snooker;

Snooker::CameraSave SettingsData::DefaultCameraSave() {
    // Record order: aim angle, field of view, height, zoom scale.
    return {ViewData::kStartAimAngle, ViewData::kStartFieldOfView, ViewData::kStartHeight,
            ViewData::kStartZoomScale};
}

namespace {

// An icon-sized button at the top right, under the HUD's camera toggle, with its name
// on it.
engine::Button* MakeButton(engine::Scene& scene, engine::GameObject* parent, const char* name,
                           const char* sprite, engine::Vector2 position, engine::Vector2 size,
                           const char* caption) {
    engine::GameObject* o = scene.CreateObject(name, parent);
    PlaceRect(o, {1.0f, 1.0f}, position, size);
    o->AddComponent<engine::Image>()->sprite = engine::Sprite{sprite, {}};
    engine::GameObject* labelObject = scene.CreateObject(std::string(name) + "Label", o);
    PlaceRect(labelObject, {0.5f, 0.5f}, {}, size);
    auto* label = labelObject->AddComponent<engine::Text>();
    label->text = caption;
    label->fontSize = 26.0f;
    label->color = engine::Color::White();
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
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
        MakeToggle(scene, uiParent, "CameraSettingsToggle", {UiLook::kToggleOn, {}}, {UiLook::kToggleOff, {}},
                   D::kStartOpenCameraSettings, D::kCameraDrawerTravel);
    s.statToggle = MakeToggle(scene, uiParent, "StatToggle", {UiLook::kToggleOn, {}},
                              {UiLook::kToggleOff, {}}, D::kStartOpenStat, D::kStatDrawerTravel);
    // Open means muted: the sound's switch is off.
    s.muteToggle = MakeToggle(scene, uiParent, "MuteToggle", {UiLook::kToggleOff, {}},
                              {UiLook::kToggleOn, {}}, D::kStartMute, 0.0f);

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

    s.assistButton = MakeButton(scene, uiParent, "AssistButton", UiLook::kIconButton, {-80.0f, -80.0f},
                                {120.0f, 120.0f}, "Assist");
    s.assistButton->onClick.Subscribe(ps, &Snooker::PlayerSettings::SwitchAssist);
    s.resetCameraButton = MakeButton(scene, uiParent, "ResetCameraButton", UiLook::kSecondary,
                                     {-110.0f, -365.0f}, {180.0f, 70.0f}, "Reset view");
    s.resetCameraButton->onClick.Subscribe(ps, &Snooker::PlayerSettings::ResetCameraSave);

    s.object->SetActive(true);
    return s;
}

} // namespace scenes
