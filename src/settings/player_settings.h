// PlayerSettings: the player's aim assist, the open states of the camera-settings and
// statistics panels, the mute switch and the camera sliders; it applies them to the
// scene and keeps them in the save store.
//
//   auto* ps = obj->AddComponent<Veltrane::Snooker::PlayerSettings>();
//   ps->Store = &store;  ps->OPC = aimView;  ps->Grid = gridOverlay;   // scenes::BuildSettings
//   ps->CameraSettingsUI = cameraToggle;  ps->OpenStatUI = statToggle;  ps->MuteUI = muteToggle;
//   // activation: flags and grid follow CurrentAimAssits, panels and camera restored
//   ps->LoadSettings(); ps->LoadAimAssitAndMute(mode);   // a game starts or restarts
//   ps->ReturnHome();                                     // the game goes home
//   ps->SaveSettings();                                   // last strike, tutorial start/end
//
// Saved keys (absent: the field keeps its value, except "CameraSave": DefaultValue):
//   "AimAssit"            AimAssits (integer 0..5)
//   "OpenCameraSettings"  bool
//   "OpenStat"            bool
//   "Mute"                bool
//   "CameraSave"          CameraSave (record of four floats in 0..1)
// Every one of them is rewritten by SaveSettings, which also runs on deactivation, on
// every pause notification (either way) and at quit. On activation, before anything is
// saved, the store checks every saved key of the game with CheckSavedValue, so a value
// of the wrong type is logged and kept aside before a save could overwrite it.
//
// Stored values that make no sense are refused, logged and never applied: an assist
// outside 0..5 or of another type keeps the current assist; a boolean of another type
// keeps its field; a camera field that is not a finite 0..1 number takes DefaultValue's
// field, and a camera record of another shape takes DefaultValue whole.
//
// The home screen shows no assist, but the player's choice is not lost there:
// ReturnHome clears the assist for display only, and saves made on the home screen
// (the pause or quit with which most players leave) still store the assist that was in
// force before it, until an assist is set explicitly through SetCurrentAimAssit or
// SwitchAssist (the tutorial's reset to Null is such a call and is stored as it is) or
// a game loads it. The same holds from start-up: the assist and mute switch are loaded
// only when a game starts, so until then saves keep the stored ones rather than the
// scene's start values (a session that never starts a game changes neither).
#pragma once

#include <optional>

#include "engine/object.h"
#include "modes/game_mode.h"
#include "platform/save_store.h"
#include "settings/aim_assits.h"
#include "settings/camera_save.h"
#include "view/object_position_controller.h"
#include "widgets/ui_open_close.h"

namespace Veltrane::Snooker {

// The save store's check of every saved key of the game (SaveStore::CheckValues): the
// value's type for each key, and the rating history entry by entry (a damaged entry is
// cut out, the rest kept). Keys it does not know pass.
platform::ValueCheck CheckSavedValue(std::string_view key, platform::SaveValue& value);

class PlayerSettings : public engine::Cloneable<PlayerSettings> {
public:
    static constexpr const char* kAimAssitKey = "AimAssit";
    static constexpr const char* kOpenCameraSettingsKey = "OpenCameraSettings";
    static constexpr const char* kOpenStatKey = "OpenStat";
    static constexpr const char* kMuteKey = "Mute";
    static constexpr const char* kCameraSaveKey = "CameraSave";

    // ---- Scene data ----
    CameraSave DefaultValue{};                    // used when nothing is stored, and by ResetCameraSave
    AimAssits CurrentAimAssits = AimAssits::Null; // the assist shown; start value is scene data
    ObjectPositionController* OPC = nullptr;      // required: the camera sliders
    engine::GameObject* Grid = nullptr;           // the table-grid overlay; optional
    bool OpenCameraSettings = false;
    bool OpenStat = false;
    UIOpenClose* CameraSettingsUI = nullptr; // the three toggles are optional
    UIOpenClose* OpenStatUI = nullptr;
    UIOpenClose* MuteUI = nullptr;
    bool UseGrid = false;
    bool UseAimAssist = false; // read by the aim-line styling
    bool UsePotAssit = false;  // read by the aim-line styling
    bool UseGhostBall = false; // read by the player controller
    bool mute = false;
    platform::SaveStore* Store = nullptr; // required; outlives the scene

    // The camera panel as it stands: (aim angle, field of view, height, zoom scale).
    CameraSave CameraSaveInstance() const;
    // What a save stores under "AimAssit" and "Mute": the player's choices, which on
    // the home screen may differ from what is shown (see above).
    AimAssits SavedAimAssit() const { return m_KeptAssist.value_or(CurrentAimAssits); }
    bool SavedMute() const { return m_KeptMute.value_or(mute); }

    // Sets the assist, its four flags and the grid overlay. A value outside the six
    // named ones changes nothing.
    void SetCurrentAimAssit(AimAssits A);
    // Null → TableGrid → GhostBall → Null; PotAssit → TableGrid, AimAssit → GhostBall;
    // GhostPot (and anything else) stays.
    void SwitchAssist();
    // Saves, then shows no assist (display only, see above).
    void ReturnHome();
    // The panels' open states, shown at their end pose on toggles that are active.
    void LoadSettings();
    // The stored assist and mute switch; every mode restores them the same way.
    void LoadAimAssitAndMute(GameMode mode);
    // The stored camera sliders, or DefaultValue.
    void LoadCameraSettings();
    // Writes the five keys, then logs "save". A store that refuses the write keeps the
    // values for the session and retries at the next save; play goes on.
    void SaveSettings();
    // DefaultValue onto the sliders, then saves "CameraSave".
    void ResetCameraSave();

    // The toggles' EventToggleState handlers, subscribed while active.
    void SetOpenCameraSettings(bool b) { OpenCameraSettings = b; }
    void SetOpenStat(bool b) { OpenStat = b; }
    void SetMute(bool b);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    // The flags and overlay for A, without touching the kept assist.
    void ApplyAssist(AimAssits A);
    // Ends the home screen's display-only assist: the player's assist is shown again.
    void RestoreKeptAssist();
    // At activation: the stored assist and mute switch, valid ones only, kept for saves.
    void KeepStoredChoices();

    // The player's assist while the one shown is for display only: the stored one from
    // activation, the one ReturnHome cleared. Dropped when an assist is set explicitly
    // or a game loads its assist.
    std::optional<AimAssits> m_KeptAssist;
    // The stored mute switch until a game loads it or the player toggles it.
    std::optional<bool> m_KeptMute;
};

} // namespace Veltrane::Snooker
