// The player settings' scene data and their assembly: the camera panel's default
// positions, the start values of the assist, panels and mute switch, the table-grid
// overlay, the three toggles whose states are saved, and the two buttons that change
// the assist and reset the camera.
//
//   platform::DesktopSaveStore store(folder);                 // outlives the scene
//   scenes::ViewScene v = scenes::BuildView(scene, t.table, t.engine, t.aim.get());
//   scenes::SettingsScene s = scenes::BuildSettings(scene, v, store, canvas);
//   scene.Start();       // the settings load the panels and camera, then save at quit
//   s.settings->LoadSettings(); s.settings->LoadAimAssitAndMute(mode);   // game start
#pragma once

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "platform/save_store.h"
#include "scene/view_data.h"
#include "scene/widget_data.h"
#include "settings/player_settings.h"

namespace scenes {

struct SettingsData {
    // The camera panel on a first run and after a reset: the view's own start
    // positions, so a fresh game looks the same with or without the settings.
    static Veltrane::Snooker::CameraSave DefaultCameraSave();
    // A first run shows no aid: the tutorial introduces them.
    static constexpr Veltrane::Snooker::AimAssits kStartAssist = Veltrane::Snooker::AimAssits::Null;
    static constexpr bool kStartOpenCameraSettings = false;
    static constexpr bool kStartOpenStat = false; // the tutorial opens it
    static constexpr bool kStartMute = false;
    // The grid lies this far above the bed (centimetres): on the cloth, below the balls'
    // centres, and clear of it so it does not flicker against the cloth.
    static constexpr float kGridHeight = 0.05f;
    static constexpr const char* kGridMesh = "table_grid";
    // The drawers slide by their height; the mute switch is an icon that only swaps.
    static constexpr float kCameraDrawerTravel = 420.0f;
    static constexpr float kStatDrawerTravel = 300.0f;
};

struct SettingsScene {
    engine::GameObject* object = nullptr;
    Veltrane::Snooker::PlayerSettings* settings = nullptr;
    engine::GameObject* grid = nullptr;          // inactive unless the grid assist is on
    ToggleParts cameraToggle;                    // Open = camera panel shown
    ToggleParts statToggle;                      // Open = statistics shown
    ToggleParts muteToggle;                      // Open = muted
    engine::Button* assistButton = nullptr;      // SwitchAssist
    engine::Button* resetCameraButton = nullptr; // ResetCameraSave
};

// Creates the grid overlay, the toggles and buttons under `uiParent` (a canvas, or
// nothing for tests), and the settings on their own object, wired to the view's
// camera sliders and to `store`, with SettingsData's values. The settings object is
// activated last, complete: in a started scene it loads at once.
SettingsScene BuildSettings(engine::Scene& scene, const ViewScene& view, platform::SaveStore& store,
                            engine::GameObject* uiParent = nullptr);

} // namespace scenes
