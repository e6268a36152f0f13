// The settings' scene data and assembly (see settings_data.h).
#include "scene/settings_data.h"

#include "engine/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "scene/ui_build.h"
#include "scene/ui_place.h"

namespace scenes {

namespace Snooker = Veltrane::Snooker;

// The values are matched to the record by position, so their order matters as much as their
// values. They come straight from ViewData, so a change to the view's start position also changes
// what a camera reset returns to.
Snooker::CameraSave SettingsData::DefaultCameraSave() {
    // Record order: aim angle, field of view, height, zoom scale.
    return {ViewData::kStartAimAngle, ViewData::kStartFieldOfView, ViewData::kStartHeight,
            ViewData::kStartZoomScale};
}

namespace {} // namespace

// Builds in dependency order: the grid and toggles come first because the settings component
// points at them, and the buttons come after it because their clicks call its methods. The
// returned struct holds plain pointers to what was built.
SettingsScene BuildSettings(engine::Scene& scene, const ViewScene& view, platform::SaveStore& store,
                            engine::GameObject* uiParent) {
    using D = SettingsData;
    SettingsScene s;

    s.grid = scene.CreateObject("TableGrid");
    // Hidden to match kStartAssist, which is Null, so no aid shows before the settings choose one.
    s.grid->SetActive(false);
    s.grid->transform().SetPosition({0.0f, D::kGridHeight, 0.0f});
    s.grid->AddComponent<engine::MeshRenderer>()->mesh = D::kGridMesh;

    // The open look is passed before the closed one. The start state is the same constant that
    // ps->OpenCameraSettings gets below, so the switch and the settings agree before anything is
    // loaded; change both together.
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
    // Only the address is kept, so the store must outlive the settings, which still save through
    // it at quit.
    ps->Store = &store;

    // Offsets are measured from the top right corner, so negative values move the button inwards.
    s.assistButton = Button(scene, uiParent,
                            {.name = "AssistButton",
                             .anchor = kTopRight,
                             .position = {-80.0f, -80.0f},
                             .size = {120.0f, 120.0f},
                             .look = UiLook::kIconButton,
                             .caption = "Assist",
                             .captionFontSize = 26.0f});
    s.assistButton->onClick.Subscribe(ps, &Snooker::PlayerSettings::SwitchAssist);
    s.resetCameraButton = Button(scene, uiParent,
                                 {.name = "ResetCameraButton",
                                  .anchor = kTopRight,
                                  .position = {-110.0f, -365.0f},
                                  .size = {180.0f, 70.0f},
                                  .look = UiLook::kSecondary,
                                  .caption = "Reset view",
                                  .captionFontSize = 26.0f});
    s.resetCameraButton->onClick.Subscribe(ps, &Snooker::PlayerSettings::ResetCameraSave);

    // Any ps field set after this point would come too late in a started scene, where loading runs
    // during this call.
    s.object->SetActive(true);
    return s;
}

} // namespace scenes
