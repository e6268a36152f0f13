// PlayerSettings: the saved keys' names and types through the real file store and a
// restart, the assists' flags and cycle, each save moment, the home screen's display-only
// assist, the toggles and mute switch, and stored values or files that are bad, damaged
// or cannot be written, none of which may stop the game or lose the previous settings.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/desktop_save_store.h"
#include "platform/memory_save_store.h"
#include "scene/scenarios.h"
#include "scene/settings_data.h"
#include "scene/view_data.h"
#include "settings/player_settings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::DesktopSaveStore;
using platform::MemorySaveStore;
using platform::SaveValue;
using Veltrane::Snooker::AimAssits;
using Veltrane::Snooker::CameraSave;
using Veltrane::Snooker::GameMode;
using Veltrane::Snooker::PlayerSettings;

// One frame at 60 Hz, so Frames(30) takes the scene about half a second on.
constexpr float kFrame = 1.0f / 60.0f;
// Scene defaults that differ from every slider's start position, so that a fallback to
// DefaultValue shows on the sliders instead of looking like "nothing happened".
constexpr CameraSave kDefaults{0.3f, 0.4f, 0.6f, 0.8f};

// One run of the game's scene on a store: the table, the aim view and the settings.
struct Game {
    // Builds in the order the parts need each other: the view takes the table and the settings
    // take the view. The hook runs when all of it exists but before Start, which is where the
    // stored camera and panel states are loaded, so a hook can still set DefaultValue, hide a
    // toggle or subscribe ahead of that load. The store stays the caller's: declare it before the
    // Game, because the save moments write to it.
    explicit Game(platform::SaveStore& store, const std::function<void(Game&)>& beforeStart = {}) {
        t = scenes::BuildShotTable(scene);
        v = scenes::BuildView(scene, t.table, t.engine, t.aim.get());
        // The table is built before there is an aim view to point at, so this link is made by hand
        // once both exist.
        t.engine->ObjectPositionController = v.aimView;
        s = scenes::BuildSettings(scene, v, store);
        if (beforeStart) beforeStart(*this);
        scene.Start();
    }
    // Const, yet hands out a mutable reference: the settings object is reached through a pointer,
    // so helpers that take a const Game can still use it.
    PlayerSettings& ps() const { return *s.settings; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kFrame);
    }
    // The camera panel's sliders in record order.
    CameraSave Sliders() const {
        // The order must match CameraSave's fields, and the names mislead: the field of view
        // slider belongs to the second field, DeltaAimFoucsValue, while the focus slider belongs
        // to the fifth, AimFocusValue. Swapping the two would make the comparisons with a
        // CameraSave fail or, with equal values, hide a mix-up.
        return {v.aimAngleSlider->value(), v.fovSlider->value(), v.heightSlider->value(),
                v.zoomScaleSlider->value(), v.focusSlider->value()};
    }

    // Declared first so that it is destroyed last, after the three structs below that hold
    // pointers into what was built on it.
    engine::Scene scene;
    scenes::ShotTable t;
    scenes::ViewScene v;
    scenes::SettingsScene s;
};

// Meant to be passed as beforeStart. Set after the constructor it would come too late, since Start
// has by then already put either the stored camera or DefaultValue on the sliders.
void WithDefaults(Game& g) {
    g.ps().DefaultValue = kDefaults;
}

// The five keys as a store holds them, each read only when it has the stored type: an
// assist saved as a float or a record with a misspelt field reads as missing here.
struct Saved {
    // Kept at 64 bits, as the store holds integers, so an oversized number is not cut down to a
    // valid assist before a test compares it. The assists run Null 0, TableGrid 1, PotAssit 2,
    // AimAssit 3, GhostBall 4, GhostPot 5.
    std::optional<std::int64_t> assist;
    std::optional<bool> openCamera, openStat, mute;
    std::optional<CameraSave> camera;
};

// Tests whether a bool is there, not what it is: a stored false comes back as false, while a
// missing key or another type comes back as nullopt. Tests that expect false therefore also prove
// that the key was written.
std::optional<bool> StoredBool(const platform::SaveStore& store, const char* key) {
    const SaveValue* v = store.Find(key);
    if (!v || !v->AsBool()) return std::nullopt;
    return *v->AsBool();
}

// Spells the keys out as literals, including the odd spellings, because they are the saved format
// itself. If a key or field were renamed in the game, saves already on players' disks would no
// longer be found, and here the value would read as missing.
Saved ReadSaved(const platform::SaveStore& store) {
    Saved out;
    if (const SaveValue* v = store.Find("AimAssit"); v && v->AsInt()) out.assist = *v->AsInt();
    out.openCamera = StoredBool(store, "OpenCameraSettings");
    out.openStat = StoredBool(store, "OpenStat");
    out.mute = StoredBool(store, "Mute");
    // Exactly five fields: a record with one too few or one too many leaves camera empty, so a
    // stray extra field in the format shows up as well.
    if (const SaveValue* v = store.Find("CameraSave"); v && v->AsRecord() && v->AsRecord()->size() == 5) {
        // The reference to v is good only inside this if, where v is in scope, and v is known to
        // be a record by then.
        auto field = [&](const char* name) -> std::optional<float> {
            const SaveValue* f = v->Field(name);
            if (!f || !f->AsFloat()) return std::nullopt;
            return *f->AsFloat();
        };
        auto a = field("DeltaAimAngleValue"), f = field("DeltaAimFoucsValue");
        auto h = field("AimHeightValue"), z = field("ZoomValue"), focus = field("AimFocusValue");
        // All or nothing: one absent or mistyped field leaves the whole camera empty rather than
        // filling the gap with a default that could pass for a saved value.
        if (a && f && h && z && focus) out.camera = CameraSave{*a, *f, *h, *z, *focus};
    }
    return out;
}

// Returns a copy, so it can be called on a temporary such as DesktopSaveStore(dir), which reads
// the folder afresh and is gone after the statement.
std::optional<std::int64_t> StoredAssist(const platform::SaveStore& store) {
    return ReadSaved(store).assist;
}

// Binary, so that two readings can be compared byte for byte. A file that cannot be opened reads
// as an empty string, not as an error.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary and closes at the end of the statement, so the text is in the file
// before the next line opens it.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A failure is reported at this helper's lines, not at the caller's, so a caller that loops needs
// SCOPED_TRACE or a message of its own to show which pass failed.
void ExpectFlags(const Game& g, bool grid, bool aim, bool pot, bool ghost) {
    EXPECT_EQ(g.ps().UseGrid, grid);
    EXPECT_EQ(g.ps().UseAimAssist, aim);
    EXPECT_EQ(g.ps().UsePotAssit, pot);
    EXPECT_EQ(g.ps().UseGhostBall, ghost);
    EXPECT_EQ(g.s.grid->activeSelf(), grid) << "the grid overlay follows UseGrid";
}

// Keeps the log quiet, gives each test its own folder and puts the listener's process-wide
// volume back. The volume starts at 0.5, which the settings never write, so a load that
// should leave it alone cannot pass by writing 1.
class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Volume = engine::AudioListener::volume();
        engine::AudioListener::SetVolume(0.5f);
    }
    // Runs even when a test body stops at a failed ASSERT, so a volume of 0 left by a muted game
    // does not carry over into the next test.
    void TearDown() override { engine::AudioListener::SetVolume(m_Volume); }
    fs::path File() const { return dir / DesktopSaveStore::kFileName; }

    // Lives as long as the fixture and so hears Start inside Game's constructor as well. Contains
    // searches all of that; a test interested in one step calls Clear just before it.
    engine::LogCapture log;
    const larktest::TempFolder temp{{.tag = "settings"}};
    // Bound to temp's path, so it has to stay declared after temp: members are initialised in
    // declaration order.
    const fs::path& dir = temp.Path();

private:
    float m_Volume = 1.0f;
};

// The cases that go through the desktop store's file.
class PlayerSettingsStoreTest : public PlayerSettingsTest {};

// ---- The saved keys through the file store -------------------------------------------

TEST_F(PlayerSettingsStoreTest, EveryKeyKeepsItsNameAndTypeThroughTheFileAndARestart) {
    // Exact binary fractions apart from 0.7, which must still come back bit for bit.
    const CameraSave camera{0.25f, 0.7f, 0.5f, 0.125f, 0.75f};
    {
        // The inner scope ends this run completely. Store and scene are gone before the file is
        // read, so what follows can come from the disk alone.
        DesktopSaveStore store(dir);
        Game g(store);
        g.ps().SetCurrentAimAssit(AimAssits::GhostPot);
        g.s.cameraToggle.toggle->SpawnState(); // the player's presses: all three on
        g.s.statToggle.toggle->SpawnState();
        g.s.muteToggle.toggle->SpawnState();
        g.v.aimView->SetCameraValue(camera.DeltaAimAngleValue, camera.DeltaAimFoucsValue,
                                    camera.AimHeightValue, camera.ZoomValue);
        // SetCameraValue is given just the first four fields, so the fifth is set on its own
        // slider.
        g.v.focusSlider->SetValue(camera.AimFocusValue);
        g.Frames(3);
        // Quit is the save moment in this run; nothing above it asks for a save.
        g.scene.Quit();
    }
    engine::AudioListener::SetVolume(0.5f); // as a new process would find it, not muted
    {
        DesktopSaveStore fresh(dir);
        // SaveFile and not Backup: the main file itself was readable. Without this check a broken
        // main file could go unnoticed behind a good backup.
        ASSERT_EQ(fresh.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
        const Saved s = ReadSaved(fresh);
        EXPECT_EQ(s.assist, 5) << "GhostPot as its integer";
        EXPECT_EQ(s.openCamera, true);
        EXPECT_EQ(s.openStat, true);
        EXPECT_EQ(s.mute, true);
        ASSERT_TRUE(s.camera) << "a record of exactly the five named floats";
        EXPECT_EQ(*s.camera, camera);
    }

    // The restart: a new scene on the same folder.
    DesktopSaveStore store(dir);
    // Declared before the Game because the subscribed handlers refer to it for as long as the
    // toggles live.
    int events = 0;
    // Subscribes before Start, so an event raised while the stored states are being put on the
    // toggles would be counted too.
    Game g(store, [&](Game& g) {
        for (auto* t : {g.s.cameraToggle.toggle, g.s.statToggle.toggle, g.s.muteToggle.toggle})
            t->EventToggleState.Subscribe([&](bool) { ++events; });
    });
    EXPECT_TRUE(g.ps().OpenCameraSettings);
    EXPECT_TRUE(g.s.cameraToggle.toggle->Open) << "the toggle shows the stored state";
    EXPECT_TRUE(g.ps().OpenStat);
    EXPECT_TRUE(g.s.statToggle.toggle->Open);
    EXPECT_EQ(g.Sliders(), camera);
    EXPECT_EQ(g.v.aimView->FOVValue, 0.7f) << "the second field drives the field of view";
    EXPECT_EQ(g.v.focusSlider->value(), 0.75f) << "the focus slider comes back from the fifth field";
    EXPECT_EQ(g.v.aimView->DeltaAimFoucsValue, 0.75f) << "and the aim view follows it";
    // The assist and the mute switch wait for a game.
    EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::Null);
    // The store says muted, but the volume is still the 0.5 set above. A mute applied at start-up
    // would have made it 0.
    EXPECT_EQ(engine::AudioListener::volume(), 0.5f);
    // Every mode restores them the same way.
    for (GameMode mode : {GameMode::Normal, GameMode::Cheat, GameMode::Rating}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Clears what the pass before restored, so each mode has to do its own restoring. No save
        // moment falls inside the loop, so the store still holds GhostPot and mute on when the
        // load reads it.
        g.ps().SetCurrentAimAssit(AimAssits::Null);
        g.ps().SetMute(false);
        g.ps().LoadSettings();
        g.ps().LoadAimAssitAndMute(mode);
        EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::GhostPot);
        ExpectFlags(g, false, false, true, true);
        EXPECT_TRUE(g.ps().mute);
        EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
        EXPECT_TRUE(g.s.muteToggle.toggle->Open);
    }
    EXPECT_EQ(events, 0) << "restoring a toggle is not the player's press";
    EXPECT_TRUE(log.Contains("GhostPot")) << "the loaded assist is named in the log";
    EXPECT_TRUE(log.Contains("Load"));
}

TEST_F(PlayerSettingsStoreTest, AFirstRunTakesTheDefaultsAndResetWritesOnlyTheCamera) {
    MemorySaveStore store;
    Game g(store, WithDefaults);
    EXPECT_EQ(g.Sliders(), kDefaults) << "nothing stored: DefaultValue";
    EXPECT_FALSE(log.Contains("Load")) << "\"Load\" is for a stored camera only";
    EXPECT_EQ(store.WriteCount(), 0) << "starting writes nothing";

    // All four values differ from kDefaults, so the reset has to move every one of these sliders
    // to pass.
    g.v.aimView->SetCameraValue(0.9f, 0.1f, 0.2f, 1.0f);
    g.s.resetCameraButton->onClick.Invoke();
    EXPECT_EQ(g.Sliders(), kDefaults);
    EXPECT_EQ(g.ps().CameraSaveInstance(), kDefaults) << "the aim view took the reset through its sliders";
    const Saved s = ReadSaved(store);
    ASSERT_TRUE(s.camera);
    EXPECT_EQ(*s.camera, kDefaults);
    EXPECT_FALSE(store.KeyExists("AimAssit")) << "the reset saves the camera alone";
    EXPECT_FALSE(store.KeyExists("Mute"));
}

// ---- Assists -----------------------------------------------------------------------------

TEST_F(PlayerSettingsTest, EachAssistSetsItsFourFlagsAndTheGrid) {
    // Each row is an assist and the four flags it must give. GhostPot is the one that sets two,
    // the pot and the ghost ball.
    MemorySaveStore store;
    Game g(store);
    struct Row {
        AimAssits a;
        bool grid, aim, pot, ghost;
    };
    const Row rows[] = {
        {AimAssits::Null, false, false, false, false},     {AimAssits::TableGrid, true, false, false, false},
        {AimAssits::PotAssit, false, false, true, false},  {AimAssits::AimAssit, false, true, false, false},
        {AimAssits::GhostBall, false, false, false, true}, {AimAssits::GhostPot, false, false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(Veltrane::Snooker::AimAssitsName(r.a)));
        // Every flag and the grid start opposite, so a flag the call forgets shows.
        g.ps().UseGrid = !r.grid;
        g.ps().UseAimAssist = !r.aim;
        g.ps().UsePotAssit = !r.pot;
        g.ps().UseGhostBall = !r.ghost;
        g.s.grid->SetActive(!r.grid);
        g.ps().SetCurrentAimAssit(r.a);
        EXPECT_EQ(g.ps().CurrentAimAssits, r.a);
        ExpectFlags(g, r.grid, r.aim, r.pot, r.ghost);
    }
    // A value that is none of the six changes nothing at all.
    g.ps().SetCurrentAimAssit(AimAssits::TableGrid);
    // One past GhostPot (5), one below Null (0), and one far outside. TableGrid is set beforehand
    // because its flag and overlay are on, so a call that cleared everything for an unknown value
    // would be seen.
    for (int bad : {6, -1, 1000}) {
        g.ps().SetCurrentAimAssit(static_cast<AimAssits>(bad));
        EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::TableGrid) << bad;
        ExpectFlags(g, true, false, false, false);
    }
}

TEST_F(PlayerSettingsTest, SwitchAssistCyclesNullGridGhostAndLeavesTheRestAlone) {
    MemorySaveStore store;
    Game g(store);
    struct Row {
        AimAssits from, to;
    };
    // The cycle proper is Null, TableGrid, GhostBall and back to Null. The other three sit outside
    // it: PotAssit joins at the grid, AimAssit joins at the ghost ball, and GhostPot stays where
    // it is however often the control is pressed.
    const Row rows[] = {
        {AimAssits::Null, AimAssits::TableGrid},     {AimAssits::TableGrid, AimAssits::GhostBall},
        {AimAssits::PotAssit, AimAssits::TableGrid}, {AimAssits::AimAssit, AimAssits::GhostBall},
        {AimAssits::GhostBall, AimAssits::Null},     {AimAssits::GhostPot, AimAssits::GhostPot}};
    for (const Row& r : rows) {
        g.ps().SetCurrentAimAssit(r.from);
        // Pressed through the button to cover the wiring too; the loop further down calls
        // SwitchAssist directly.
        g.s.assistButton->onClick.Invoke(); // the scene's assist control
        EXPECT_EQ(g.ps().CurrentAimAssits, r.to) << Veltrane::Snooker::AimAssitsName(r.from);
        EXPECT_EQ(g.ps().UseGrid, r.to == AimAssits::TableGrid) << "switching goes through the flags";
        EXPECT_EQ(g.ps().UseGhostBall, r.to == AimAssits::GhostBall || r.to == AimAssits::GhostPot);
    }
    g.ps().SetCurrentAimAssit(AimAssits::Null);
    // Four steps for a cycle of three, so the last one shows that it starts over after Null.
    const AimAssits cycle[] = {AimAssits::TableGrid, AimAssits::GhostBall, AimAssits::Null,
                               AimAssits::TableGrid};
    for (AimAssits next : cycle) {
        g.ps().SwitchAssist();
        EXPECT_EQ(g.ps().CurrentAimAssits, next);
    }
    // An unnamed value (written by hand) is not cycled out of.
    g.ps().CurrentAimAssits = static_cast<AimAssits>(9);
    // The field was written directly, past SetCurrentAimAssit, since that call refuses a value
    // outside the six and the state could not be reached through it.
    g.ps().SwitchAssist();
    EXPECT_EQ(static_cast<int>(g.ps().CurrentAimAssits), 9);
}

// ---- Save moments ------------------------------------------------------------------------

TEST_F(PlayerSettingsTest, EverySaveMomentWritesAllFiveKeys) {
    struct Moment {
        const char* name;
        std::function<void(Game&)> trigger;
    };
    const Moment moments[] = {
        {"deactivation", [](Game& g) { g.s.object->SetActive(false); }},
        {"pause", [](Game& g) { g.scene.NotifyPause(true); }},
        {"resume", [](Game& g) { g.scene.NotifyPause(false); }},
        {"quit", [](Game& g) { g.scene.Quit(); }},
        {"return home", [](Game& g) { g.ps().ReturnHome(); }},
        {"last strike, tutorial start or end", [](Game& g) { g.ps().SaveSettings(); }},
    };
    // Each moment gets a new store and scene. Quit and deactivation end or switch off what the
    // next moment would need, and a key left by an earlier save would satisfy the checks below.
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        MemorySaveStore store;
        Game g(store);
        // Assist, mute, statistics and height are moved off their start values, so the checks
        // below see this session's state. The camera toggle is left alone on purpose: its false
        // must be written as well.
        g.ps().SetCurrentAimAssit(AimAssits::AimAssit);
        g.s.muteToggle.toggle->SpawnState();
        g.s.statToggle.toggle->SpawnState();
        g.v.heightSlider->SetValue(0.75f);
        g.Frames(2);
        ASSERT_FALSE(store.KeyExists("AimAssit")) << "nothing was saved before the moment";
        ASSERT_FALSE(store.KeyExists("Mute"));
        // Starting and changing settings may have logged already; clearing here ties the "save"
        // line to the trigger.
        log.Clear();
        m.trigger(g);
        const Saved s = ReadSaved(store);
        // 3 is AimAssit, and it holds for the return home too, where the assist shown is cleared
        // to Null: the save has to store the player's choice, not what is on display.
        EXPECT_EQ(s.assist, 3);
        // Never touched in this run, yet present as false. An unwritten key would read as nullopt
        // and fail here.
        EXPECT_EQ(s.openCamera, false);
        EXPECT_EQ(s.openStat, true);
        EXPECT_EQ(s.mute, true);
        ASSERT_TRUE(s.camera);
        EXPECT_EQ(s.camera->AimHeightValue, 0.75f);
        EXPECT_TRUE(log.Contains("save"));
    }
}

// ---- The home screen's assist ------------------------------------------------------------

TEST_F(PlayerSettingsStoreTest, ReturnHomeClearsTheAssistForDisplayOnlyAndSavesKeepThePlayersChoice) {
    {
        DesktopSaveStore store(dir);
        Game g(store);
        g.ps().LoadSettings();
        g.ps().LoadAimAssitAndMute(GameMode::Normal); // a game starts; nothing stored yet
        g.ps().SetCurrentAimAssit(AimAssits::GhostBall);
        g.ps().ReturnHome();
        EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::Null) << "the home screen shows no assist";
        ExpectFlags(g, false, false, false, false);
        // 4 is GhostBall, while CurrentAimAssits is already Null: from here on the value shown and
        // the value to be saved are different things, and the rest of the block checks that
        // repeated saves do not merge them.
        EXPECT_EQ(StoredAssist(store), 4);
        // The player leaves from the home screen: as first written, this pause stored Null.
        g.scene.NotifyPause(true);
        EXPECT_EQ(StoredAssist(store), 4);
        g.scene.NotifyPause(false);
        g.ps().ReturnHome(); // once more, without a game between
        EXPECT_EQ(StoredAssist(store), 4);
        EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::Null);
        g.scene.Quit();
        EXPECT_EQ(StoredAssist(store), 4);
    }
    DesktopSaveStore store(dir);
    Game g(store);
    EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::Null) << "start-up is the home screen";
    // No game has loaded the assist, so the field still holds its start value Null. Saving that
    // value would turn the stored 4 into 0.
    g.scene.NotifyPause(true); // leaving before any game keeps the stored choice too
    EXPECT_EQ(StoredAssist(store), 4);
    g.ps().LoadAimAssitAndMute(GameMode::Normal);
    EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::GhostBall)
        << "the next game starts with the player's choice";
    ExpectFlags(g, false, false, false, true);

    // The tutorial's resets are explicit and stored as they are.
    g.ps().ReturnHome();
    // Null is already the assist shown after ReturnHome, so this call changes nothing visible, but
    // it must still count as a choice. If SetCurrentAimAssit returned early for an equal value,
    // the save below would keep 4 instead of writing 0.
    g.ps().SetCurrentAimAssit(AimAssits::Null);
    g.ps().SaveSettings();
    EXPECT_EQ(StoredAssist(store), 0);
    g.scene.NotifyPause(true);
    EXPECT_EQ(StoredAssist(store), 0);
    g.ps().LoadAimAssitAndMute(GameMode::Rating);
    EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::Null);
}

TEST_F(PlayerSettingsTest, AChoiceMadeOnTheHomeScreenIsStored) {
    MemorySaveStore store;
    Game g(store);
    g.ps().SetCurrentAimAssit(AimAssits::GhostBall);
    g.ps().ReturnHome();
    // The step is taken from the Null on display, which gives TableGrid and a stored 1. Taken from
    // the remembered GhostBall it would give Null and a stored 0.
    g.ps().SwitchAssist(); // from the Null shown: the player picks the grid
    EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::TableGrid);
    g.scene.NotifyPause(true);
    EXPECT_EQ(StoredAssist(store), 1);
    g.ps().LoadAimAssitAndMute(GameMode::Normal);
    EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::TableGrid);
}

TEST_F(PlayerSettingsTest, ASessionWithoutAGameKeepsTheStoredMuteUntilThePlayerToggles) {
    MemorySaveStore store;
    // Put in the store before the Game exists, as if left by an earlier session.
    store.Save("Mute", true);
    Game g(store);
    EXPECT_FALSE(g.ps().mute) << "mute is loaded when a game starts";
    g.scene.NotifyPause(true);
    EXPECT_EQ(ReadSaved(store).mute, true) << "the scene's start value must not overwrite it";
    // After an explicit choice the setting's own value is saved again, so the next save replaces
    // the stored true with false, although no game was started in between.
    g.ps().SetMute(false); // the toggle's handler: an explicit choice
    g.scene.NotifyPause(false);
    EXPECT_EQ(ReadSaved(store).mute, false);
}

// ---- Toggles and mute ----------------------------------------------------------------------

TEST_F(PlayerSettingsTest, TogglesReachTheSettingsOnlyWhileTheyAreActive) {
    MemorySaveStore store;
    Game g(store);
    auto& cam = *g.s.cameraToggle.toggle;
    auto& stat = *g.s.statToggle.toggle;
    auto& muteToggle = *g.s.muteToggle.toggle;
    // SpawnState flips the toggle, so with all three off at the start one press turns each on and
    // a second press, as on the mute toggle below, turns it off again.
    cam.SpawnState();
    stat.SpawnState();
    muteToggle.SpawnState();
    EXPECT_TRUE(g.ps().OpenCameraSettings);
    EXPECT_TRUE(g.ps().OpenStat);
    EXPECT_TRUE(g.ps().mute);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    muteToggle.SpawnState();
    EXPECT_FALSE(g.ps().mute);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);

    g.s.object->SetActive(false);
    // The toggles still flip while the settings object is inactive; it is just no longer
    // listening. The camera toggle goes off and the mute toggle on, and neither the fields nor the
    // volume follow.
    cam.SpawnState();
    muteToggle.SpawnState();
    EXPECT_TRUE(g.ps().OpenCameraSettings) << "unsubscribed while inactive";
    EXPECT_FALSE(g.ps().mute);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);

    g.s.object->SetActive(true);
    // Activation has to subscribe exactly once. Had the deactivation left its listener behind, or
    // activation subscribed twice, the count would be 2.
    EXPECT_EQ(cam.EventToggleState.ListenerCount(), 1) << "one subscription per activation";
    EXPECT_EQ(muteToggle.EventToggleState.ListenerCount(), 1);
    // Not pressed while the object was inactive, so it is still on and this press turns it off.
    stat.SpawnState();
    EXPECT_FALSE(g.ps().OpenStat);
}

TEST_F(PlayerSettingsTest, StoredStatesAreShownOnlyOnTogglesThatAreThemselvesActive) {
    MemorySaveStore store;
    store.Save("OpenStat", true);
    store.Save("OpenCameraSettings", true);
    store.Save("Mute", true);
    // Hidden before Start, so the load at start-up meets a toggle that is not active. Hiding it
    // afterwards would leave it already showing the stored state.
    Game g(store, [](Game& g) { g.s.statToggle.object->SetActive(false); });
    EXPECT_TRUE(g.ps().OpenStat) << "the field follows the store";
    EXPECT_FALSE(g.s.statToggle.toggle->Open) << "the hidden toggle is left as it was";
    EXPECT_TRUE(g.s.cameraToggle.toggle->Open);

    int events = 0;
    g.s.muteToggle.toggle->EventToggleState.Subscribe([&](bool) { ++events; });
    g.ps().LoadAimAssitAndMute(GameMode::Normal);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_TRUE(g.s.muteToggle.toggle->Open) << "the muted pose";
    EXPECT_EQ(events, 0);

    // Here the stored value and the toggle's pose disagree: the toggle is still open from the load
    // above. The next load must take the new value for the field and the sound and leave the
    // hidden toggle alone.
    store.Save("Mute", false);
    g.s.muteToggle.object->SetActive(false);
    g.ps().LoadAimAssitAndMute(GameMode::Normal);
    EXPECT_FALSE(g.ps().mute);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f) << "the sound follows even with the toggle hidden";
    EXPECT_TRUE(g.s.muteToggle.toggle->Open) << "the hidden toggle is left as it was";
}

// ---- Bad stored values ---------------------------------------------------------------------

TEST_F(PlayerSettingsTest, StoredValuesThatMakeNoSenseAreRefusedAndTheGameGoesOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Builds records by hand because a CameraSave could not express them: it has all its fields,
    // and all of them are floats.
    auto record = [](std::initializer_list<std::pair<const char*, SaveValue>> fields) {
        SaveValue r = SaveValue::MakeRecord();
        for (const auto& [name, value] : fields)
            r.Set(name, value);
        return r;
    };
    struct Case {
        const char* name;
        const char* key;
        SaveValue value;
        CameraSave sliders; // what the camera panel must show
    };
    // The 2^40 entry has zeros in its low 32 bits: cut to an int before the range check, it would
    // pass for Null and clear the grid set below. Among the camera entries, a value outside 0..1
    // costs just that field, while a wrong type or a missing zoom field costs the whole record. A
    // missing focus field is accepted.
    const Case cases[] = {
        {"assist above the range", "AimAssit", SaveValue::Int(9), kDefaults},
        {"assist below the range", "AimAssit", SaveValue::Int(-1), kDefaults},
        {"assist beyond 32 bits", "AimAssit", SaveValue::Int(std::int64_t{1} << 40), kDefaults},
        {"assist as text", "AimAssit", SaveValue::String("GhostBall"), kDefaults},
        {"assist as a float", "AimAssit", SaveValue::Float(4.0f), kDefaults},
        {"mute as an integer", "Mute", SaveValue::Int(1), kDefaults},
        {"panel state as text", "OpenStat", SaveValue::String("yes"), kDefaults},
        {"panel state as a float", "OpenCameraSettings", SaveValue::Float(1.0f), kDefaults},
        // Field by field: NaN, out of range and infinite fall back, 0.7 stands.
        {"camera fields out of range",
         "CameraSave",
         record({{"DeltaAimAngleValue", SaveValue::Float(nan)},
                 {"DeltaAimFoucsValue", SaveValue::Float(0.7f)},
                 {"AimHeightValue", SaveValue::Float(1.5f)},
                 {"ZoomValue", SaveValue::Float(-inf)}}),
         {kDefaults.DeltaAimAngleValue, 0.7f, kDefaults.AimHeightValue, kDefaults.ZoomValue}},
        {"camera as a bool", "CameraSave", SaveValue::Bool(true), kDefaults},
        {"camera missing a field", "CameraSave",
         record({{"DeltaAimAngleValue", SaveValue::Float(0.1f)},
                 {"DeltaAimFoucsValue", SaveValue::Float(0.2f)},
                 {"AimHeightValue", SaveValue::Float(0.3f)}}),
         kDefaults},
        {"camera field as text", "CameraSave",
         record({{"DeltaAimAngleValue", SaveValue::Float(0.1f)},
                 {"DeltaAimFoucsValue", SaveValue::String("half")},
                 {"AimHeightValue", SaveValue::Float(0.3f)},
                 {"ZoomValue", SaveValue::Float(0.4f)}}),
         kDefaults},
        // The focus field came later: present but damaged is damage, out of range falls
        // back alone, and the four-field record above loads with the focus centred.
        {"camera focus as text", "CameraSave",
         record({{"DeltaAimAngleValue", SaveValue::Float(0.1f)},
                 {"DeltaAimFoucsValue", SaveValue::Float(0.2f)},
                 {"AimHeightValue", SaveValue::Float(0.3f)},
                 {"ZoomValue", SaveValue::Float(0.4f)},
                 {"AimFocusValue", SaveValue::String("left")}}),
         kDefaults},
        {"camera focus out of range",
         "CameraSave",
         record({{"DeltaAimAngleValue", SaveValue::Float(0.25f)},
                 {"DeltaAimFoucsValue", SaveValue::Float(0.5f)},
                 {"AimHeightValue", SaveValue::Float(0.75f)},
                 {"ZoomValue", SaveValue::Float(0.125f)},
                 {"AimFocusValue", SaveValue::Float(7.0f)}}),
         {0.25f, 0.5f, 0.75f, 0.125f, kDefaults.AimFocusValue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySaveStore store;
        // Put stores the raw value under the key, which is how a wrong type gets in; the test
        // stops if the store did not take it.
        ASSERT_TRUE(store.Put(c.key, c.value));
        Game g(store, WithDefaults);
        EXPECT_EQ(g.Sliders(), c.sliders);
        EXPECT_FALSE(g.ps().OpenStat);
        EXPECT_FALSE(g.s.statToggle.toggle->Open);
        EXPECT_FALSE(g.ps().OpenCameraSettings);
        // A game starts with an assist and the sound on: neither may be disturbed.
        g.ps().SetCurrentAimAssit(AimAssits::TableGrid);
        // 0.5 is neither muted (0) nor unmuted (1). A stored false would set 1, but a missing or
        // refused mute must leave the volume as it is.
        engine::AudioListener::SetVolume(0.5f);
        g.ps().LoadSettings();
        g.ps().LoadAimAssitAndMute(GameMode::Rating);
        EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::TableGrid);
        ExpectFlags(g, true, false, false, false);
        EXPECT_FALSE(g.ps().mute);
        EXPECT_EQ(engine::AudioListener::volume(), 0.5f);
        EXPECT_FALSE(g.ps().OpenStat);
        g.Frames(5);
        // The next save puts sound values back in place of the junk.
        g.scene.Quit();
        // The session's own state replaces the junk: the grid set above as 1, mute and panels as
        // false, and the camera as a full five-field record of what the sliders showed, even where
        // the stored one had fewer fields.
        const Saved s = ReadSaved(store);
        EXPECT_EQ(s.assist, 1);
        EXPECT_EQ(s.mute, false);
        EXPECT_EQ(s.openStat, false);
        ASSERT_TRUE(s.camera);
        EXPECT_EQ(*s.camera, c.sliders);
    }
}

TEST_F(PlayerSettingsTest, AnOutOfRangeAssistIsLoggedByName) {
    MemorySaveStore store;
    store.Save("AimAssit", 9);
    Game g(store);
    g.ps().LoadAimAssitAndMute(GameMode::Normal);
    // The whole line is matched, so it has to give the key, the refused number, the allowed range
    // and what the assist remains at, which is Null because no assist was set in this session.
    EXPECT_TRUE(log.Contains("save store: \"AimAssit\" holds 9, not an assist (0..5); the assist stays Null"
                             " on 'PlayerSettings' (PlayerSettings)"));
    EXPECT_FALSE(log.Contains("Unknown")) << "a refused assist is not reported as loaded";
}

TEST_F(PlayerSettingsTest, OutOfRangeCameraFieldsAreLoggedByName) {
    MemorySaveStore store;
    CameraSave c{0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    // NaN compares false with everything, so a check written as "below 0 or above 1" would let it
    // through; the field has to be proved inside the range instead.
    c.DeltaAimAngleValue = std::numeric_limits<float>::quiet_NaN();
    c.ZoomValue = 1.5f;
    store.Save("CameraSave", c);
    Game g(store, WithDefaults);
    // Only the two bad fields are named; the fix is what happened to them.
    EXPECT_EQ(log.Count("save store: \"CameraSave\" has DeltaAimAngleValue, ZoomValue outside 0..1; those "
                        "sliders take DefaultValue's on 'PlayerSettings' (PlayerSettings)"),
              1);
}

// ---- Damaged files and failed writes -------------------------------------------------------

TEST_F(PlayerSettingsStoreTest, ADamagedOrTruncatedSaveFileFallsBackToThePreviousSettings) {
    // The zoom of 0.0 is the lower end of the range and a real setting: a load that took zero for
    // "not set" would show the default 0.8 instead.
    const CameraSave camera{0.2f, 0.7f, 0.5f, 0.0f};
    enum class Damage { Garbage, Truncated, GarbageWithoutBackup };
    for (Damage damage : {Damage::Garbage, Damage::Truncated, Damage::GarbageWithoutBackup}) {
        SCOPED_TRACE(static_cast<int>(damage));
        // The passes share the fixture's folder, so the save and backup of the pass before have to
        // go, or the pass without a backup could find an old one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            DesktopSaveStore store(dir);
            Game g(store);
            g.ps().SetCurrentAimAssit(AimAssits::GhostBall);
            g.s.muteToggle.toggle->SpawnState();
            g.v.aimView->SetCameraValue(camera.DeltaAimAngleValue, camera.DeltaAimFoucsValue,
                                        camera.AimHeightValue, camera.ZoomValue);
            g.scene.Quit();
        }
        {
            // A later session changes the assist alone: one write, so the backup is the
            // first session's file exactly.
            DesktopSaveStore store(dir);
            // No game is started here, so the stored mute is kept, and the camera loaded at start
            // is saved back unchanged. That leaves the assist, 4 to 3, as the sole difference.
            Game g(store);
            g.ps().SetCurrentAimAssit(AimAssits::AimAssit);
            g.scene.Quit();
        }
        // The main file now says 3 and the backup 4, so the assist found after the damage tells
        // which of the two was read.
        ASSERT_EQ(StoredAssist(DesktopSaveStore(dir)), 3);
        const std::string text = ReadText(File());
        if (damage == Damage::GarbageWithoutBackup) fs::remove(dir / DesktopSaveStore::kBackupName);
        // Cutting the text in half leaves a valid beginning, as an interrupted write might, while
        // the other text is wrong from its first byte.
        WriteText(File(), damage == Damage::Truncated ? text.substr(0, text.size() / 2) : "\x01{not a save");

        DesktopSaveStore store(dir);
        Game g(store, WithDefaults);
        g.Frames(30);
        g.ps().LoadAimAssitAndMute(GameMode::Normal);
        // Without a backup the run must look like a first one: DefaultValue on the sliders, no
        // assist and no mute. Otherwise the first session's settings come back, with the second
        // session's assist lost.
        if (damage == Damage::GarbageWithoutBackup) {
            EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Empty);
            EXPECT_EQ(g.Sliders(), kDefaults) << "nothing left: a first run";
            EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::Null);
            EXPECT_FALSE(g.ps().mute);
        } else {
            EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Backup);
            EXPECT_EQ(g.Sliders(), camera);
            EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::GhostBall);
            EXPECT_TRUE(g.ps().mute);
        }
        g.scene.Quit();
        // The next start reads the same settings again (from the backup while nothing
        // has changed: the store rewrites its file only for a changed value).
        DesktopSaveStore after(dir);
        // With no backup, Quit above has written a new file from the defaults; with one, the
        // recovered settings are still there in one file or the other. Either way the folder must
        // not read as empty.
        EXPECT_NE(after.LoadedFrom(), DesktopSaveStore::Source::Empty);
        const Saved s = ReadSaved(after);
        EXPECT_EQ(s.assist, damage == Damage::GarbageWithoutBackup ? 0 : 4);
        ASSERT_TRUE(s.camera);
        EXPECT_EQ(*s.camera, damage == Damage::GarbageWithoutBackup ? kDefaults : camera);
    }
}

// A disk that refuses every write while `refuse` is set, as a full disk does.
class RefusingDisk : public platform::FileSystemOps {
public:
    // Read at each write, so a test can switch the disk over while a store is already using it.
    bool refuse = false;
    // Counts the refused writes, to tell a save that failed from one that was never tried.
    int refused = 0;
    // Fails as a full disk does under POSIX, with -1 and ENOSPC in errno. The other file
    // operations are inherited unchanged, so the failure strikes at the moment the data is
    // written.
    ssize_t Write(int fd, const void* buffer, size_t size) override {
        if (refuse) {
            ++refused;
            errno = ENOSPC;
            return -1;
        }
        return platform::FileSystemOps::Write(fd, buffer, size);
    }
};

TEST_F(PlayerSettingsStoreTest, ARefusedWriteLeavesThePreviousFileAndPlayGoesOn) {
    // Declared before both stores, which are handed this object and keep using it after their
    // construction.
    RefusingDisk disk;
    {
        DesktopSaveStore store(dir, disk);
        Game g(store);
        g.ps().SetCurrentAimAssit(AimAssits::GhostBall);
        g.s.cameraToggle.toggle->SpawnState();
        g.scene.Quit();
    }
    // Taken as bytes, so that the comparison after the refused save catches a cut or partly
    // overwritten file, not just a changed setting.
    const std::string before = ReadText(File());
    ASSERT_EQ(StoredAssist(DesktopSaveStore(dir)), 4);

    DesktopSaveStore store(dir, disk);
    Game g(store);
    disk.refuse = true;
    g.ps().SetCurrentAimAssit(AimAssits::PotAssit);
    // The mute toggle starts off, since nothing is muted before a game loads it, so one press
    // mutes.
    g.s.muteToggle.toggle->SpawnState();
    g.scene.NotifyPause(true);
    EXPECT_GT(disk.refused, 0) << "the save reached the disk and was refused";
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadText(File()), before) << "the file keeps the previous settings";
    g.Frames(30);
    EXPECT_EQ(g.ps().CurrentAimAssits, AimAssits::PotAssit) << "the session keeps the player's choices";
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);

    // The disk recovers: the next save moment writes what the player chose.
    disk.refuse = false;
    // Nothing has changed since the refused save, so the store must still count those values as
    // unwritten. If it took them for saved, there would be no change to write and the file would
    // keep the old assist.
    g.scene.NotifyPause(false);
    EXPECT_TRUE(store.Flush());
    const Saved s = ReadSaved(DesktopSaveStore(dir));
    EXPECT_EQ(s.assist, 2);
    EXPECT_EQ(s.mute, true);
    // Switched on in the first session and not touched in this one: loaded at start-up, it has to
    // survive the new save.
    EXPECT_EQ(s.openCamera, true);
}

TEST_F(PlayerSettingsStoreTest, AFailingMemoryStoreIsRetriedAtTheNextSave) {
    MemorySaveStore store;
    Game g(store);
    // Set once the Game exists; starting writes nothing, so the first write to fail is the one at
    // the pause.
    store.SetFailing(true);
    g.ps().SetCurrentAimAssit(AimAssits::GhostBall);
    g.scene.NotifyPause(true);
    // A refused save does not count as a write, so the count staying at 0 and Flush returning
    // false together show that the values are still waiting.
    EXPECT_EQ(store.WriteCount(), 0);
    EXPECT_FALSE(store.Flush());
    g.Frames(10);
    store.SetFailing(false);
    g.scene.NotifyPause(false);
    EXPECT_TRUE(store.Flush());
    EXPECT_GT(store.WriteCount(), 0);
    // A second store built from the first one's document, so the check does not depend on the
    // state of the store that had failed.
    EXPECT_EQ(ReadSaved(MemorySaveStore(store.Document())).assist, 4) << "what a restart would read";
}

} // namespace
