// The player's settings: assists, panels, mute and camera, applied and saved (see
// player_settings.h).
#include "settings/player_settings.h"

#include <cassert>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "engine/audio.h"
#include "engine/log.h"
#include "modes/game_length.h"
#include "settings/rating.h"
#include "setup/ball_spawner.h"

namespace Veltrane::Snooker {

namespace {

struct AssistFlags {
    bool grid, aim, pot, ghost;
};

// The flags each assist turns on; false for a value that is not one of the six.
bool FlagsOf(AimAssits a, AssistFlags& out) {
    switch (a) {
    case AimAssits::Null:
        out = {false, false, false, false};
        return true;
    case AimAssits::TableGrid:
        out = {true, false, false, false};
        return true;
    case AimAssits::PotAssit:
        out = {false, false, true, false};
        return true;
    case AimAssits::AimAssit:
        out = {false, true, false, false};
        return true;
    case AimAssits::GhostBall:
        out = {false, false, false, true};
        return true;
    case AimAssits::GhostPot:
        out = {false, false, true, true};
        return true;
    }
    return false;
}

// Restores a toggle's pose from stored data, only on a toggle that is itself shown.
void ShowToggle(UIOpenClose* toggle, bool open, float normalizedTime) {
    if (toggle && toggle->gameObject().activeSelf()) toggle->SetState(open, normalizedTime);
}

void ApplyVolume(bool muted) {
    engine::AudioListener::SetVolume(muted ? 0.0f : 1.0f);
}

platform::SaveStore& StoreOf(platform::SaveStore* store) {
    assert(store && "PlayerSettings: set Store to the game's save store (scenes::BuildSettings does)");
    return *store;
}

// One of the 192 best-share keys: spawn mode, spawn condition and game length, by name.
bool IsBestShareKey(std::string_view key) {
    static const std::set<std::string, std::less<>> keys = [] {
        using Mode = BallSpawner::SpawnMode;
        using Cond = BallSpawner::SpawnConditionEnum;
        using Max = MaximumBallNumber;
        std::set<std::string, std::less<>> all;
        for (int m = 0; m <= static_cast<int>(Mode::Red); ++m)
            for (int c = 0; c <= static_cast<int>(Cond::LongRange); ++c)
                for (int n = 0; n <= static_cast<int>(Max::Hundred); ++n)
                    all.insert(std::string(Name(static_cast<Mode>(m))) +
                               std::string(Name(static_cast<Cond>(c))) +
                               std::string(MaximumBallNumberName(static_cast<Max>(n))));
        return all;
    }();
    return keys.contains(key);
}

// The value's kind against the one the key needs.
platform::ValueCheck WrongKind(const platform::SaveValue& v, const char* expected) {
    return {.fit = platform::ValueCheck::Fit::Unfit,
            .problem =
                std::string("a ") + platform::KindName(v.GetKind()) + " where " + expected + " belongs"};
}

ObjectPositionController& ViewOf(ObjectPositionController* opc) {
    assert(opc && "PlayerSettings: set OPC to the aim view (scenes::BuildSettings does)");
    return *opc;
}

// The warning for a stored camera record with fields no slider can take: which ones.
std::string OutOfRangeCameraFields(const CameraSave& c) {
    const std::pair<const char*, float> fields[] = {{"DeltaAimAngleValue", c.DeltaAimAngleValue},
                                                    {"DeltaAimFoucsValue", c.DeltaAimFoucsValue},
                                                    {"AimHeightValue", c.AimHeightValue},
                                                    {"ZoomValue", c.ZoomValue},
                                                    {"AimFocusValue", c.AimFocusValue}};
    std::string names;
    for (const auto& [name, value] : fields)
        if (!IsSliderValue(value)) names += (names.empty() ? "" : ", ") + std::string(name);
    return std::string("save store: \"") + PlayerSettings::kCameraSaveKey + "\" has " + names +
           " outside 0..1; those sliders take DefaultValue's";
}

void PutOnSliders(ObjectPositionController& opc, const CameraSave& c) {
    opc.SetCameraValue(c.DeltaAimAngleValue, c.DeltaAimFoucsValue, c.AimHeightValue, c.ZoomValue);
    if (opc.AimFoucsSlider) opc.AimFoucsSlider->SetValue(c.AimFocusValue);
}

} // namespace

CameraSave PlayerSettings::CameraSaveInstance() const {
    const ObjectPositionController& opc = ViewOf(OPC);
    assert(opc.ZoomScaleSlider && "PlayerSettings: the aim view needs its ZoomScaleSlider");
    return {opc.DeltaAimAngleValue, opc.FOVValue, opc.AimHeightValue, opc.ZoomScaleSlider->value(),
            opc.AimFoucsSlider ? opc.AimFoucsSlider->value() : CameraSave{}.AimFocusValue};
}

// ---- Assists --------------------------------------------------------------------------

void PlayerSettings::ApplyAssist(AimAssits A) {
    AssistFlags f{};
    if (!FlagsOf(A, f)) return;
    CurrentAimAssits = A;
    UseGrid = f.grid;
    UseAimAssist = f.aim;
    UsePotAssit = f.pot;
    UseGhostBall = f.ghost;
    if (Grid) Grid->SetActive(f.grid);
}

void PlayerSettings::SetCurrentAimAssit(AimAssits A) {
    if (!IsAimAssits(A)) return;
    // An explicit choice: from now on saves store what is shown.
    m_KeptAssist.reset();
    ApplyAssist(A);
}

void PlayerSettings::SwitchAssist() {
    switch (CurrentAimAssits) {
    case AimAssits::Null:
        SetCurrentAimAssit(AimAssits::TableGrid);
        break;
    case AimAssits::TableGrid:
        SetCurrentAimAssit(AimAssits::GhostBall);
        break;
    case AimAssits::PotAssit:
        SetCurrentAimAssit(AimAssits::TableGrid);
        break;
    case AimAssits::AimAssit:
        SetCurrentAimAssit(AimAssits::GhostBall);
        break;
    case AimAssits::GhostBall:
        SetCurrentAimAssit(AimAssits::Null);
        break;
    default:
        break; // GhostPot and unnamed values stay
    }
}

void PlayerSettings::ReturnHome() {
    SaveSettings();
    // A second return home without a game between keeps the first remembered assist.
    if (!m_KeptAssist) m_KeptAssist = CurrentAimAssits;
    ApplyAssist(AimAssits::Null);
}

void PlayerSettings::RestoreKeptAssist() {
    if (!m_KeptAssist) return;
    const AimAssits a = *m_KeptAssist;
    m_KeptAssist.reset();
    ApplyAssist(a);
}

void PlayerSettings::KeepStoredChoices() {
    const platform::SaveStore& store = StoreOf(Store);
    // Find, not Load: a bad value is reported when a game loads it, not twice.
    if (const platform::SaveValue* v = store.Find(kAimAssitKey)) {
        if (auto a = platform::FromSave<AimAssits>(*v); a && IsAimAssits(*a)) m_KeptAssist = *a;
    }
    if (const platform::SaveValue* v = store.Find(kMuteKey)) {
        if (auto m = platform::FromSave<bool>(*v)) m_KeptMute = *m;
    }
}

// ---- Loading --------------------------------------------------------------------------

void PlayerSettings::LoadSettings() {
    const platform::SaveStore& store = StoreOf(Store);
    // A value of another type is logged by the store and leaves the field as it was.
    if (store.KeyExists(kOpenCameraSettingsKey)) {
        if (auto v = store.Load<bool>(kOpenCameraSettingsKey)) {
            OpenCameraSettings = *v;
            ShowToggle(CameraSettingsUI, OpenCameraSettings, 1.0f);
        }
    }
    if (store.KeyExists(kOpenStatKey)) {
        if (auto v = store.Load<bool>(kOpenStatKey)) {
            OpenStat = *v;
            ShowToggle(OpenStatUI, OpenStat, 1.0f);
        }
    }
}

void PlayerSettings::LoadAimAssitAndMute(GameMode mode) {
    (void)mode; // every mode, the rating mode included, restores the same way
    const platform::SaveStore& store = StoreOf(Store);
    // A game starts: the home screen's display-only assist ends whatever the store holds.
    RestoreKeptAssist();
    // From here the mute switch shown is the player's, loaded or not.
    if (m_KeptMute) {
        mute = *m_KeptMute;
        m_KeptMute.reset();
    }
    if (store.KeyExists(kAimAssitKey)) {
        if (auto a = store.Load<AimAssits>(kAimAssitKey)) {
            if (IsAimAssits(*a)) {
                SetCurrentAimAssit(*a);
                engine::Debug::Log(AimAssitsName(*a));
            } else {
                engine::Debug::LogWarning(std::string("save store: \"") + kAimAssitKey + "\" holds " +
                                              std::to_string(static_cast<std::int32_t>(*a)) +
                                              ", not an assist (0..5); the assist stays " +
                                              std::string(AimAssitsName(CurrentAimAssits)),
                                          *this);
            }
        }
    }
    if (store.KeyExists(kMuteKey)) {
        if (auto m = store.Load<bool>(kMuteKey)) {
            mute = *m;
            ApplyVolume(mute);
            ShowToggle(MuteUI, mute, 0.0f);
        }
    }
}

void PlayerSettings::LoadCameraSettings() {
    const platform::SaveStore& store = StoreOf(Store);
    ObjectPositionController& opc = ViewOf(OPC);
    if (!store.KeyExists(kCameraSaveKey)) {
        PutOnSliders(opc, DefaultValue);
        return;
    }
    const auto saved = store.Load<CameraSave>(kCameraSaveKey);
    if (!saved) {
        // Not a camera record (the store logged what it was): as if none were stored.
        PutOnSliders(opc, DefaultValue);
        return;
    }
    bool replaced = false;
    const CameraSave safe = Sanitized(*saved, DefaultValue, replaced);
    if (replaced) engine::Debug::LogWarning(OutOfRangeCameraFields(*saved), *this);
    PutOnSliders(opc, safe);
    engine::Debug::Log("Load");
}

// ---- Saving ---------------------------------------------------------------------------

void PlayerSettings::SaveSettings() {
    platform::SaveStore& store = StoreOf(Store);
    // Each Save logs its own failure and keeps the value for a retry; the other keys
    // are still written.
    store.Save(kAimAssitKey, SavedAimAssit());
    store.Save(kOpenCameraSettingsKey, OpenCameraSettings);
    store.Save(kOpenStatKey, OpenStat);
    store.Save(kMuteKey, SavedMute());
    store.Save(kCameraSaveKey, CameraSaveInstance());
    engine::Debug::Log("save");
}

void PlayerSettings::ResetCameraSave() {
    PutOnSliders(ViewOf(OPC), DefaultValue);
    StoreOf(Store).Save(kCameraSaveKey, CameraSaveInstance());
}

void PlayerSettings::SetMute(bool b) {
    m_KeptMute.reset();
    mute = b;
    ApplyVolume(mute);
}

// ---- Checking what is stored ----------------------------------------------------------

platform::ValueCheck CheckSavedValue(std::string_view key, platform::SaveValue& value) {
    using Fit = platform::ValueCheck::Fit;
    // Booleans: the panels and the mute switch. "Tutorial", "FinishedAGame" and "Rate" are
    // read for their existence only: any value there says what it has to say.
    for (const char* flag :
         {PlayerSettings::kOpenCameraSettingsKey, PlayerSettings::kOpenStatKey, PlayerSettings::kMuteKey})
        if (key == flag) return value.AsBool() ? platform::ValueCheck{} : WrongKind(value, "a boolean");
    if (key == PlayerSettings::kAimAssitKey)
        return platform::FromSave<AimAssits>(value) ? platform::ValueCheck{}
                                                    : WrongKind(value, "an assist number");
    if (key == PlayerSettings::kCameraSaveKey)
        return platform::FromSave<CameraSave>(value) ? platform::ValueCheck{}
                                                     : WrongKind(value, "a camera record of four numbers");
    if (IsBestShareKey(key))
        return platform::FromSave<float>(value) ? platform::ValueCheck{} : WrongKind(value, "a best share");
    if (key == Rating::kSaveKey) {
        const StoredRatings stored = ReadStoredRatings(value);
        if (!stored.isList) return WrongKind(value, "a list of ratings");
        if (stored.damaged.empty()) return {};
        const std::size_t total = stored.entries.size() + stored.damaged.size();
        std::string where;
        for (std::size_t at : stored.damaged)
            where += (where.empty() ? "" : ", ") + std::to_string(at);
        const bool one = stored.damaged.size() == 1;
        const std::string problem = (one ? "entry " : "entries ") + where + " of " + std::to_string(total) +
                                    (one ? " is not a rating record" : " are not rating records");
        // Nothing left to keep: the backup's history may be whole.
        if (stored.entries.empty()) return {.fit = Fit::Unfit, .problem = problem};
        value = platform::ToSave(stored.entries);
        return {.fit = Fit::Repaired, .problem = problem};
    }
    return {};
}

// ---- Lifecycle ------------------------------------------------------------------------

void PlayerSettings::OnActivate() {
    // Before anything here saves: damage found now is kept aside and repaired, not saved over.
    StoreOf(Store).CheckValues(CheckSavedValue);
    ApplyAssist(CurrentAimAssits);
    KeepStoredChoices();
    LoadSettings();
    LoadCameraSettings();
    if (CameraSettingsUI)
        CameraSettingsUI->EventToggleState.Subscribe(this, &PlayerSettings::SetOpenCameraSettings);
    if (OpenStatUI) OpenStatUI->EventToggleState.Subscribe(this, &PlayerSettings::SetOpenStat);
    if (MuteUI) MuteUI->EventToggleState.Subscribe(this, &PlayerSettings::SetMute);
}

void PlayerSettings::OnDeactivate() {
    SaveSettings();
    if (CameraSettingsUI)
        CameraSettingsUI->EventToggleState.Unsubscribe(this, &PlayerSettings::SetOpenCameraSettings);
    if (OpenStatUI) OpenStatUI->EventToggleState.Unsubscribe(this, &PlayerSettings::SetOpenStat);
    if (MuteUI) MuteUI->EventToggleState.Unsubscribe(this, &PlayerSettings::SetMute);
}

void PlayerSettings::OnPause(bool paused) {
    (void)paused; // going to the background and coming back both save
    SaveSettings();
}

void PlayerSettings::OnQuit() {
    SaveSettings();
}

} // namespace Veltrane::Snooker
