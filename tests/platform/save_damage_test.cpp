// Damaged saves meet the whole game: a real save made by playing (settings, a rating game,
// a best share, a leaderboard score) is cut at every offset, has single bits flipped, has
// each key the game reads replaced by a value of every wrong JSON type, holds enumerations
// and floats out of range and lists of a million entries. No case may crash, and what the
// game shows after start-up must be the backup's state, the defaults, or (for a damaged
// key in a readable file) the file's state with only that key repaired: the backup's value
// when the backup holds one that fits, else the key's default; a damaged rated game costs
// only that game.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "flow/game_controller.h"
#include "platform/desktop_save_store.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/os_services.h"
#include "platform/save_store.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/rating_data.h"
#include "scene/settings_data.h"
#include "settings/camera_save.h"
#include "settings/player_settings.h"
#include "settings/rating.h"
#include "support/temp_folder.h"

namespace savedamage {

namespace fs = std::filesystem;
using platform::DesktopSaveStore;
using Veltrane::Snooker::AimAssits;
using Veltrane::Snooker::CameraSave;
using Veltrane::Snooker::GameMode;
using Veltrane::Snooker::RatingData;
using Json = nlohmann::ordered_json;

constexpr float kDt = 1.0f / 60.0f;

// On a memory file system where there is one: every start here saves at quit.
struct TempFolder : larktest::TempFolder {
    TempFolder() : larktest::TempFolder({.tag = "damage", .inMemory = true}) {}
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The game's start-up on a folder, as the desktop game assembles it: the file store, the
// local leaderboard on it, the whole scene, one frame. Quits properly when it goes.
struct Game {
    explicit Game(const fs::path& folder)
        : store(folder), services(store, {scenes::RatingUIData::kLeaderboard}) {
        scene.random().Seed(7u);
        g = scenes::BuildGame(scene);
        f = scenes::BuildFlow(scene, g, {store, services, dialogs, os});
        scene.Start();
        scene.Frame(kDt);
    }
    ~Game() { scene.Quit(); }
    Veltrane::Snooker::PlayerSettings& ps() const { return *f.settings.settings; }
    Veltrane::Snooker::Rating& rating() const { return *f.rating.rating; }

    engine::LogCapture quiet; // damaged files are logged at every start; the test reads states
    DesktopSaveStore store;
    platform::LocalGameServices services;
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    scenes::GameScene g;
    scenes::FlowScene f;
};

// What the player meets of the saved state after start-up. Floats compare by their bits,
// so a NaN kept in the history equals itself and -0 differs from 0.
struct Seen {
    std::int32_t assist = 0; // the assist a game will start with
    bool openCamera = false, openStat = false, mute = false;
    CameraSave camera{};
    std::vector<RatingData> history;
    float best = 0.0f; // the best share of the setting the home screen shows
    std::optional<std::int64_t> boardBest;

    bool operator==(const Seen& o) const {
        auto same = [](float a, float b) {
            return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
        };
        auto sameCamera = [&](const CameraSave& a, const CameraSave& b) {
            return same(a.DeltaAimAngleValue, b.DeltaAimAngleValue) &&
                   same(a.DeltaAimFoucsValue, b.DeltaAimFoucsValue) &&
                   same(a.AimHeightValue, b.AimHeightValue) && same(a.ZoomValue, b.ZoomValue);
        };
        if (history.size() != o.history.size()) return false;
        for (size_t i = 0; i < history.size(); ++i)
            if (!same(history[i].GoodPercentage, o.history[i].GoodPercentage) ||
                !same(history[i].BallPercentage, o.history[i].BallPercentage) ||
                !same(history[i].AimAngle, o.history[i].AimAngle))
                return false;
        return assist == o.assist && openCamera == o.openCamera && openStat == o.openStat && mute == o.mute &&
               sameCamera(camera, o.camera) && same(best, o.best) && boardBest == o.boardBest;
    }
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{assist " << s.assist << ", camera panel " << s.openCamera << ", stats " << s.openStat
        << ", mute " << s.mute << ", sliders " << s.camera.DeltaAimAngleValue << " "
        << s.camera.DeltaAimFoucsValue << " " << s.camera.AimHeightValue << " " << s.camera.ZoomValue << ", "
        << s.history.size() << " rated games";
    if (!s.history.empty()) *os << " (first " << s.history.front().GoodPercentage << ")";
    *os << ", best " << s.best << ", board " << (s.boardBest ? std::to_string(*s.boardBest) : "none") << "}";
}

Seen Observe(const Game& game) {
    Seen s;
    s.assist = static_cast<std::int32_t>(game.ps().SavedAimAssit());
    s.openCamera = game.ps().OpenCameraSettings;
    s.openStat = game.ps().OpenStat;
    s.mute = game.ps().SavedMute();
    s.camera = game.ps().CameraSaveInstance();
    s.history = game.rating().RatingDataS;
    s.best = game.f.controller->CurrentGoodPercentage;
    if (auto board = game.services.Find(scenes::RatingUIData::kLeaderboard); board && board->hasScore)
        s.boardBest = board->best;
    return s;
}

// A player's choices, made on the game's own objects and saved by the game.
struct Player {
    AimAssits assist;
    bool openCamera, openStat, mute;
    CameraSave camera;
    std::vector<RatingData> games; // rated games, played in the rating mode
    float best;                    // a best share in the setting the home screen shows
    std::int64_t score;            // reported to the local leaderboard
};

// Two players, every field different, and neither on the defaults.
const Player kFilePlayer{AimAssits::GhostPot,
                         true,
                         false,
                         true,
                         {0.25f, 0.5f, 0.75f, 1.0f},
                         {{80.0f, 2.5f, 0.2f}, {55.5f, 4.0f, 0.35f}},
                         62.5f,
                         700};
const Player kBackupPlayer{AimAssits::TableGrid,  false,  true, false, {0.125f, 0.875f, 0.0625f, 0.5f},
                           {{10.0f, 1.5f, 0.1f}}, 12.25f, 300};

Seen Expected(const Player& p) {
    return {static_cast<std::int32_t>(p.assist),
            p.openCamera,
            p.openStat,
            p.mute,
            p.camera,
            p.games,
            p.best,
            p.score};
}
Seen Defaults() {
    Seen s;
    s.assist = static_cast<std::int32_t>(scenes::SettingsData::kStartAssist);
    s.openCamera = scenes::SettingsData::kStartOpenCameraSettings;
    s.openStat = scenes::SettingsData::kStartOpenStat;
    s.mute = scenes::SettingsData::kStartMute;
    s.camera = scenes::SettingsData::DefaultCameraSave();
    return s;
}

// Plays the player's choices into a fresh folder and returns the save.json the game wrote.
std::string Play(const Player& p) {
    TempFolder dir;
    {
        Game game(dir.Path());
        game.ps().SetCurrentAimAssit(p.assist);
        game.ps().OpenCameraSettings = p.openCamera;
        game.ps().OpenStat = p.openStat;
        game.ps().SetMute(p.mute);
        game.ps().OPC->SetCameraValue(p.camera.DeltaAimAngleValue, p.camera.DeltaAimFoucsValue,
                                      p.camera.AimHeightValue, p.camera.ZoomValue);
        EXPECT_EQ(game.f.controller->CurrentGameMode, GameMode::Rating)
            << "the game opens in the rating mode";
        for (const RatingData& d : p.games)
            game.rating().SaveRating(d);
        game.f.controller->SaveGoodPercentage(p.best);
        game.services.Initialize();
        game.services.ReportScore(scenes::RatingUIData::kLeaderboard, p.score);
        game.ps().SaveSettings();
    } // the quit saves once more
    return ReadBytes(dir.Path() / DesktopSaveStore::kFileName);
}

// The two documents, made once: playing is the slow part.
const std::string& FileDoc() {
    static const std::string doc = Play(kFilePlayer);
    return doc;
}
const std::string& BackupDoc() {
    static const std::string doc = Play(kBackupPlayer);
    return doc;
}

// The best-share key of the setting the home screen opens on, as the controller names it.
const std::string& BestKey() {
    static const std::string key = [] {
        TempFolder dir;
        Game game(dir.Path());
        return game.f.controller->GoodSaveKey();
    }();
    return key;
}

// Starts the game on save.json = `main` (and the backup when given) and returns what it shows.
Seen StartOn(const std::string& main, const std::string* backup, DesktopSaveStore::Source* source = nullptr) {
    TempFolder dir;
    WriteBytes(dir.Path() / DesktopSaveStore::kFileName, main);
    if (backup) WriteBytes(dir.Path() / DesktopSaveStore::kBackupName, *backup);
    Game game(dir.Path());
    if (source) *source = game.store.LoadedFrom();
    return Observe(game);
}

TEST(SaveDamageFixture, PlayedSavesReadBackAsPlayed) {
    // Without this the tables below could pass on documents that never held the values.
    DesktopSaveStore::Source source{};
    EXPECT_EQ(StartOn(FileDoc(), &BackupDoc(), &source), Expected(kFilePlayer));
    EXPECT_EQ(source, DesktopSaveStore::Source::SaveFile);
    EXPECT_EQ(StartOn(BackupDoc(), nullptr), Expected(kBackupPlayer));
    EXPECT_EQ(StartOn("", nullptr), Defaults());
    EXPECT_NE(Expected(kFilePlayer), Defaults());
}

// ---------------------------------------------------------------------------------------
// Damage to the bytes: the file is refused as a whole and the backup is used.

// What every start on a damaged save.json must give: the backup's state when there is
// one, else the defaults; and the store must say where the values came from.
void ExpectBackupOrDefaults(const std::string& main, const std::string& why) {
    DesktopSaveStore::Source source{};
    ASSERT_EQ(StartOn(main, &BackupDoc(), &source), Expected(kBackupPlayer)) << why;
    ASSERT_EQ(source, DesktopSaveStore::Source::Backup) << why;
    ASSERT_EQ(StartOn(main, nullptr, &source), Defaults()) << why;
    ASSERT_EQ(source, DesktopSaveStore::Source::Empty) << why;
}

TEST(SaveDamageBytes, EveryTruncationStartsOnTheBackupOrTheDefaults) {
    // A writer without the temporary file, killed mid-write, leaves any prefix. Only the
    // final newline may go: every shorter prefix lacks the closing brace.
    const std::string& doc = FileDoc();
    const size_t complete = doc.rfind('}') + 1;
    for (size_t cut = 0; cut < complete; ++cut)
        ExpectBackupOrDefaults(doc.substr(0, cut), "cut at " + std::to_string(cut));
    EXPECT_EQ(StartOn(doc.substr(0, complete), &BackupDoc()), Expected(kFilePlayer));
}

TEST(SaveDamageBytes, DeepNestingIsRefusedBeforeTheParserBuildsIt) {
    // 10 MB of '[' (under the store's size limit): a loader that parses first spends a GB
    // and seconds on it and then says "not valid JSON"; ours refuses it unread.
    const std::string nesting = "values are nested deeper than 32 levels";
    const std::string prefix = R"({"format":"larkspire-save","version":1,"values":{"a":)";
    for (const std::string& text : {prefix + std::string(10'000'000, '['), prefix + [] {
                                        std::string s;
                                        for (int i = 0; i < 1'000'000; ++i)
                                            s += R"({"a":)";
                                        return s;
                                    }()}) {
        EXPECT_EQ(platform::DecodeSaveDocument(text).reason, nesting);
        ExpectBackupOrDefaults(text, "deep nesting");
    }
    // Brackets inside texts are not nesting.
    Json doc = Json::parse(FileDoc());
    doc["values"]["Brackets"] = std::string(1000, '[') + "\\\"" + std::string(1000, '{');
    const platform::DecodedSave withText = platform::DecodeSaveDocument(doc.dump());
    EXPECT_TRUE(withText.ok) << withText.reason;
}

// What a start on an accepted document may show: nothing the game could not have saved
// itself. Rejects a reader that lets a stored 7 through as the assist, a slider value
// of 1e30 onto the camera, or a rating history longer than the one saved (a damaged
// rated game costs only itself, so a shorter one is sound).
void ExpectPlausible(const Seen& s, const std::string& why) {
    EXPECT_TRUE(Veltrane::Snooker::IsAimAssits(static_cast<AimAssits>(s.assist))) << why;
    for (float v : {s.camera.DeltaAimAngleValue, s.camera.DeltaAimFoucsValue, s.camera.AimHeightValue,
                    s.camera.ZoomValue})
        EXPECT_TRUE(Veltrane::Snooker::IsSliderValue(v)) << why;
    EXPECT_LE(s.history.size(), kFilePlayer.games.size()) << why;
}

TEST(SaveDamageBytes, EverySingleBitFlipGivesTheBackupOrAPlausibleState) {
    // A flipped bit mostly breaks the JSON (the backup is used); inside a text or a number
    // it can leave a readable document with another key or value, which must then be
    // read with the same checks as any other stored value.
    const std::string& doc = FileDoc();
    int refused = 0, accepted = 0;
    for (size_t bit = 0; bit < doc.size() * 8; ++bit) {
        std::string flipped = doc;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        const std::string why =
            "bit " + std::to_string(bit) + " of byte '" + std::string(1, doc[bit / 8]) + "'";
        if (!platform::DecodeSaveDocument(flipped).ok) {
            // The game's start on a refused file is the backup's (the truncation test shows
            // it on the whole game); here the store's choice is enough and is ~50x cheaper.
            TempFolder dir;
            WriteBytes(dir.Path() / DesktopSaveStore::kFileName, flipped);
            WriteBytes(dir.Path() / DesktopSaveStore::kBackupName, BackupDoc());
            engine::LogCapture quiet;
            DesktopSaveStore store(dir.Path());
            ASSERT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Backup) << why;
            ++refused;
            continue;
        }
        DesktopSaveStore::Source source{};
        const Seen seen = StartOn(flipped, &BackupDoc(), &source);
        ASSERT_EQ(source, DesktopSaveStore::Source::SaveFile) << why;
        ExpectPlausible(seen, why);
        ++accepted;
    }
    // Both paths must have run, or the loop above proved nothing about one of them.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(accepted, 100);
}

// ---------------------------------------------------------------------------------------
// Damage to the values: the file is read, the damaged key falls back on its own.

// Where a value sits in the document, and what the game shows when it is unusable.
struct Key {
    const char* name;
    std::string pointer;                 // JSON pointer under "values"
    std::vector<const char*> rightKinds; // replacement kinds the game reads as valid
    std::function<void(Seen&)> fallback; // the file's state with this key's default (no backup)
    // The file's state with the backup's value for this key (the backup is kBackupPlayer's);
    // null: the same as without a backup (a part of a value is repaired in place).
    std::function<void(Seen&)> fromBackup = nullptr;
};

// The keys the game reads, with the fallback each documents (player_settings.h, rating.h,
// game_controller.h, game_services.h).
std::vector<Key> GameKeys() {
    const CameraSave d = scenes::SettingsData::DefaultCameraSave();
    const Seen backup = Expected(kBackupPlayer);
    auto wholeCamera = [d](Seen& s) { s.camera = d; };
    auto backupCamera = [backup](Seen& s) { s.camera = backup.camera; };
    auto noHistory = [](Seen& s) { s.history.clear(); };
    auto backupHistory = [backup](Seen& s) { s.history = backup.history; };
    // The damaged one is the second of the file's two games: the first stays.
    auto withoutSecondGame = [](Seen& s) { s.history.erase(s.history.begin() + 1); };
    auto noBoard = [](Seen& s) { s.boardBest.reset(); };
    auto ratingField = [&](const char* field) {
        return Key{field, std::string("/RatingData/1/") + field, {"int", "float"}, withoutSecondGame};
    };
    return {
        {"AimAssit",
         "/AimAssit",
         {"int"},
         [](Seen& s) { s.assist = 0; },
         [backup](Seen& s) { s.assist = backup.assist; }},
        {"OpenCameraSettings",
         "/OpenCameraSettings",
         {"bool"},
         [](Seen& s) { s.openCamera = false; },
         [backup](Seen& s) { s.openCamera = backup.openCamera; }},
        {"OpenStat",
         "/OpenStat",
         {"bool"},
         [](Seen& s) { s.openStat = false; },
         [backup](Seen& s) { s.openStat = backup.openStat; }},
        {"Mute",
         "/Mute",
         {"bool"},
         [](Seen& s) { s.mute = false; },
         [backup](Seen& s) { s.mute = backup.mute; }},
        {"CameraSave", "/CameraSave", {}, wholeCamera, backupCamera},
        // A field of the wrong type spoils the record: a half-read camera is not one.
        {"DeltaAimAngleValue", "/CameraSave/DeltaAimAngleValue", {"int", "float"}, wholeCamera, backupCamera},
        {"DeltaAimFoucsValue", "/CameraSave/DeltaAimFoucsValue", {"int", "float"}, wholeCamera, backupCamera},
        {"AimHeightValue", "/CameraSave/AimHeightValue", {"int", "float"}, wholeCamera, backupCamera},
        {"ZoomValue", "/CameraSave/ZoomValue", {"int", "float"}, wholeCamera, backupCamera},
        // An empty list is an empty history, not damage.
        {"RatingData", "/RatingData", {"emptyList"}, noHistory, backupHistory},
        {"a rated game", "/RatingData/1", {}, withoutSecondGame},
        ratingField("GoodPercentage"),
        ratingField("BallPercentage"),
        ratingField("AimAngle"),
        {"best share",
         "/" + BestKey(),
         {"int", "float"},
         [](Seen& s) { s.best = 0.0f; },
         [backup](Seen& s) { s.best = backup.best; }},
        {"LocalLeaderboard", "/LocalLeaderboard", {}, noBoard},
        {"the Rating board", "/LocalLeaderboard/Rating", {}, noBoard},
        {"Best", "/LocalLeaderboard/Rating/Best", {"int"}, noBoard},
        {"Latest", "/LocalLeaderboard/Rating/Latest", {"int"}, noBoard},
        {"Reports", "/LocalLeaderboard/Rating/Reports", {"int"}, noBoard},
    };
}

// The file's document with the value at `pointer` (under "values") replaced by the raw
// text `replacement`, which may be what no JSON writer produces (1e999, NaN, a bare word).
std::string WithRaw(const std::string& pointer, const std::string& replacement) {
    Json doc = Json::parse(FileDoc());
    const Json::json_pointer at("/values" + pointer);
    EXPECT_TRUE(doc.contains(at)) << pointer << " is not in the played save: the game saves other keys now";
    doc[at] = "@replaced@";
    std::string text = doc.dump(2);
    text.replace(text.find("\"@replaced@\""), 12, replacement);
    return text;
}

struct WrongType {
    size_t key; // into GameKeys()
    const char* kind;
    const char* json;
};

const std::vector<std::pair<const char*, const char*>>& Kinds() {
    static const std::vector<std::pair<const char*, const char*>> kinds = {
        {"null", "null"},   {"bool", "true"},      {"int", "3"},
        {"float", "0.5"},   {"text", "\"5\""},     {"emptyList", "[]"},
        {"list", "[1, 2]"}, {"emptyRecord", "{}"}, {"record", "{\"a\": 1}"},
    };
    return kinds;
}

std::vector<WrongType> WrongTypeCases() {
    std::vector<WrongType> cases;
    const auto keys = GameKeys();
    for (size_t k = 0; k < keys.size(); ++k)
        for (const auto& [kind, json] : Kinds()) {
            const auto& right = keys[k].rightKinds;
            if (std::find_if(right.begin(), right.end(),
                             [&](const char* r) { return std::string(r) == kind; }) == right.end())
                cases.push_back({k, kind, json});
        }
    return cases;
}

void PrintTo(const WrongType& c, std::ostream* os) {
    *os << GameKeys()[c.key].name << " as " << c.json;
}

class SaveDamageWrongType : public ::testing::TestWithParam<WrongType> {};

TEST_P(SaveDamageWrongType, OnlyThatKeyFallsBack) {
    const Key key = GameKeys()[GetParam().key];
    const std::string text = WithRaw(key.pointer, GetParam().json);
    Seen alone = Expected(kFilePlayer);
    key.fallback(alone);
    Seen withBackup = Expected(kFilePlayer);
    (key.fromBackup ? key.fromBackup : key.fallback)(withBackup);
    DesktopSaveStore::Source source{};
    EXPECT_EQ(StartOn(text, &BackupDoc(), &source), withBackup);
    // The value is wrong, the file is not: falling back to the backup would lose every
    // other setting of the last session.
    EXPECT_EQ(source, DesktopSaveStore::Source::SaveFile);
    EXPECT_EQ(StartOn(text, nullptr, &source), alone) << "without a backup";
}

INSTANTIATE_TEST_SUITE_P(EveryKeyEveryKind, SaveDamageWrongType, ::testing::ValuesIn(WrongTypeCases()),
                         [](const ::testing::TestParamInfo<WrongType>& info) {
                             std::string name = GameKeys()[info.param.key].name;
                             name += std::string("_as_") + info.param.kind;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Values of the right JSON type outside what the game can use, and numbers no float holds.
struct OutOfRange {
    const char* name;
    std::string pointer;
    const char* json;
    // Applied to the file's state; null: the file is refused and the backup is used.
    std::function<void(Seen&)> shown;
};

std::vector<OutOfRange> OutOfRangeCases() {
    const CameraSave d = scenes::SettingsData::DefaultCameraSave();
    auto assistDefault = [](Seen& s) { s.assist = 0; };
    // Not a 32-bit assist at all: the value is unfit, and the backup's assist is taken.
    auto assistFromBackup = [](Seen& s) { s.assist = static_cast<std::int32_t>(kBackupPlayer.assist); };
    auto zoom = [](float v) { return [v](Seen& s) { s.camera.ZoomValue = v; }; };
    auto firstGood = [](float v) { return [v](Seen& s) { s.history[1].GoodPercentage = v; }; };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        // The assist: an integer that is not one of the six named values keeps the default.
        {"assist -1", "/AimAssit", "-1", assistDefault},
        {"assist 6", "/AimAssit", "6", assistDefault},
        {"assist int32 max", "/AimAssit", "2147483647", assistDefault},
        {"assist int32 min", "/AimAssit", "-2147483648", assistDefault},
        {"assist past int32", "/AimAssit", "2147483648", assistFromBackup},
        {"assist below int32", "/AimAssit", "-2147483649", assistFromBackup},
        {"assist int64 max", "/AimAssit", "9223372036854775807", assistFromBackup},
        {"assist int64 min", "/AimAssit", "-9223372036854775808", assistFromBackup},
        {"assist past int64", "/AimAssit", "18446744073709551615", nullptr},
        // Camera sliders: outside 0..1 or not finite, that field alone takes the default.
        {"zoom below 0", "/CameraSave/ZoomValue", "-0.01", zoom(d.ZoomValue)},
        {"zoom above 1", "/CameraSave/ZoomValue", "1.01", zoom(d.ZoomValue)},
        {"zoom float max", "/CameraSave/ZoomValue", "3.4028235e38", zoom(d.ZoomValue)},
        {"zoom NaN text", "/CameraSave/ZoomValue", "\"NaN\"", zoom(d.ZoomValue)},
        {"zoom Infinity text", "/CameraSave/ZoomValue", "\"Infinity\"", zoom(d.ZoomValue)},
        {"zoom -Infinity text", "/CameraSave/ZoomValue", "\"-Infinity\"", zoom(d.ZoomValue)},
        {"zoom other text", "/CameraSave/ZoomValue", "\"inf\"",
         [](Seen& s) { s.camera = kBackupPlayer.camera; }}, // not a number at all: the backup's camera
        {"zoom -0", "/CameraSave/ZoomValue", "-0.0", zoom(-0.0f)},
        {"zoom denormal", "/CameraSave/ZoomValue", "1e-45", zoom(std::numeric_limits<float>::denorm_min())},
        // Numbers no float holds: the document is not one the game wrote.
        {"zoom 1e39", "/CameraSave/ZoomValue", "1e39", nullptr},
        {"zoom 1e999", "/CameraSave/ZoomValue", "1e999", nullptr},
        {"zoom -1e999", "/CameraSave/ZoomValue", "-1e999", nullptr},
        {"zoom bare NaN", "/CameraSave/ZoomValue", "NaN", nullptr},
        {"zoom bare Infinity", "/CameraSave/ZoomValue", "Infinity", nullptr},
        // A rated game keeps non-finite figures as they were saved; the rating formula
        // copes with them (NaN rates 0).
        {"good NaN", "/RatingData/1/GoodPercentage", "\"NaN\"", firstGood(nan)},
        {"good Infinity", "/RatingData/1/GoodPercentage", "\"Infinity\"", firstGood(inf)},
        {"good -Infinity", "/RatingData/1/GoodPercentage", "\"-Infinity\"", firstGood(-inf)},
        {"good 1e999", "/RatingData/1/GoodPercentage", "1e999", nullptr},
        // A best share outside 0..100 is no best: Infinity could never be beaten.
        {"best Infinity", "/" + BestKey(), "\"Infinity\"", [](Seen& s) { s.best = 0.0f; }},
        {"best NaN", "/" + BestKey(), "\"NaN\"", [](Seen& s) { s.best = 0.0f; }},
        {"best 250", "/" + BestKey(), "250", [](Seen& s) { s.best = 0.0f; }},
        {"best 1e999", "/" + BestKey(), "1e999", nullptr},
        // The leaderboard: a count of reports below 1 or beyond 32 bits is no board.
        {"reports 0", "/LocalLeaderboard/Rating/Reports", "0", [](Seen& s) { s.boardBest.reset(); }},
        {"reports -1", "/LocalLeaderboard/Rating/Reports", "-1", [](Seen& s) { s.boardBest.reset(); }},
        {"reports past int32", "/LocalLeaderboard/Rating/Reports", "2147483648",
         [](Seen& s) { s.boardBest.reset(); }},
        {"board best int64 min", "/LocalLeaderboard/Rating/Best", "-9223372036854775808",
         [](Seen& s) { s.boardBest = std::numeric_limits<std::int64_t>::min(); }},
    };
}

void PrintTo(const OutOfRange& c, std::ostream* os) {
    *os << c.name << ": " << c.pointer << " = " << c.json;
}

class SaveDamageOutOfRange : public ::testing::TestWithParam<OutOfRange> {};

TEST_P(SaveDamageOutOfRange, FallsBackOnItsOwnOrRefusesTheFile) {
    const OutOfRange& c = GetParam();
    const std::string text = WithRaw(c.pointer, c.json);
    if (!c.shown) {
        ExpectBackupOrDefaults(text, c.name);
        return;
    }
    Seen expected = Expected(kFilePlayer);
    c.shown(expected);
    DesktopSaveStore::Source source{};
    EXPECT_EQ(StartOn(text, &BackupDoc(), &source), expected);
    EXPECT_EQ(source, DesktopSaveStore::Source::SaveFile);
}

INSTANTIATE_TEST_SUITE_P(Table, SaveDamageOutOfRange, ::testing::ValuesIn(OutOfRangeCases()),
                         [](const ::testing::TestParamInfo<OutOfRange>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// ---------------------------------------------------------------------------------------
// Huge lists

// `count` copies of `item`, as a JSON list.
std::string ListOf(size_t count, const std::string& item) {
    std::string list = "[";
    list.reserve(count * (item.size() + 1) + 2);
    for (size_t i = 0; i < count; ++i) {
        if (i) list += ',';
        list += item;
    }
    return list + "]";
}

TEST(SaveDamageHugeLists, AMillionEntriesInTheHistory) {
    const std::string game = R"({"AimAngle":0.2,"BallPercentage":2.0,"GoodPercentage":50.0})";
    // Beyond the store's 16 MiB a file is not one of ours: the backup.
    ExpectBackupOrDefaults(WithRaw("/RatingData", ListOf(1000000, game)), "a million rated games");

    // A million entries of the wrong type within the size limit: read, and the history
    // alone is replaced, by the backup's, which is whole.
    for (const char* item : {"null", "0", "[]"}) {
        SCOPED_TRACE(item);
        Seen expected = Expected(kFilePlayer);
        expected.history = kBackupPlayer.games;
        DesktopSaveStore::Source source{};
        EXPECT_EQ(StartOn(WithRaw("/RatingData", ListOf(1000000, item)), &BackupDoc(), &source), expected);
        EXPECT_EQ(source, DesktopSaveStore::Source::SaveFile);
    }
}

TEST(SaveDamageHugeLists, ALongHistoryIsReadAndCutToTheCapAtTheNextRatedGame) {
    // 100,000 games (6 MB): a history saved by a build with a huge cap. It is shown whole,
    // and the next rated game keeps only the newest ones.
    const std::string game = R"({"AimAngle":0.2,"BallPercentage":2.0,"GoodPercentage":50.0})";
    TempFolder dir;
    WriteBytes(dir.Path() / DesktopSaveStore::kFileName, WithRaw("/RatingData", ListOf(100000, game)));
    Game g(dir.Path());
    ASSERT_EQ(g.store.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
    EXPECT_EQ(g.rating().RatingDataS.size(), 100000u);
    // All games alike: the average is one game's rating (the float sum's drift over 10^5
    // terms stays far below the shown decimal). A history dropped as too long shows the
    // em dash instead.
    using Veltrane::Snooker::Rating;
    EXPECT_EQ(g.f.rating.ratingText->text, Rating::RatingTextOf(Rating::Ratingf(50.0f, 2.0f, 0.2f), 1, 1));
    g.rating().SaveRating({90.0f, 1.0f, 0.05f});
    const auto kept = g.store.Load<std::vector<RatingData>>(Veltrane::Snooker::Rating::kSaveKey);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), static_cast<size_t>(scenes::RatingUIData::kMaxNumber));
    EXPECT_EQ(kept->back(), (RatingData{90.0f, 1.0f, 0.05f}));
}

TEST(SaveDamageHugeLists, AnUnknownKeyWithAMillionEntriesIsKeptThroughTheGamesSaves) {
    // A later version's data: not read, not lost.
    TempFolder dir;
    Json doc = Json::parse(FileDoc());
    doc["values"]["FromALaterVersion"] = Json::parse(ListOf(1000000, "1"));
    WriteBytes(dir.Path() / DesktopSaveStore::kFileName, doc.dump());
    {
        Game g(dir.Path());
        EXPECT_EQ(Observe(g), Expected(kFilePlayer));
        g.ps().SaveSettings();
    }
    DesktopSaveStore reopened(dir.Path());
    const auto kept = reopened.Load<std::vector<std::int32_t>>("FromALaterVersion");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 1000000u);
}

// ---------------------------------------------------------------------------------------
// Damage that decoding cannot see: a readable document with values of the wrong type, or
// one damaged rated game. It costs the damaged values only, and never the backup.

// Six rated games whose figures floats hold exactly.
Json SixGames() {
    Json games = Json::array();
    for (int i = 0; i < 6; ++i)
        games.push_back(
            {{"AimAngle", 0.0625 * (i + 1)}, {"BallPercentage", 1.5}, {"GoodPercentage", 10.0 * (i + 1)}});
    return games;
}
std::vector<RatingData> SixGamesRead() {
    std::vector<RatingData> games;
    for (int i = 0; i < 6; ++i)
        games.push_back({10.0f * static_cast<float>(i + 1), 1.5f, 0.0625f * static_cast<float>(i + 1)});
    return games;
}
std::vector<std::string> Damaged(const fs::path& folder, const std::string& file) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(file + DesktopSaveStore::kDamagedInfix, 0) == 0)
            names.push_back(e.path().filename().string());
    return names;
}
bool Logged(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

TEST(SaveDamageValues, WrongTypesAreLoggedByKeyKeptAsideAndTakenFromTheBackupWhichStays) {
    Json backup = Json::parse(BackupDoc());
    backup["values"]["RatingData"] = SixGames();
    const std::string backupText = backup.dump(2) + "\n";
    Json main = Json::parse(FileDoc());
    main["values"]["AimAssit"] = "two";
    main["values"]["Mute"] = "yes";
    main["values"]["CameraSave"] = Json::array({1, 2, 3});
    main["values"]["RatingData"] = "oops";
    const std::string mainText = main.dump(2);
    TempFolder dir;
    WriteBytes(dir.Path() / DesktopSaveStore::kFileName, mainText);
    WriteBytes(dir.Path() / DesktopSaveStore::kBackupName, backupText);

    Seen expected = Expected(kFilePlayer);
    expected.assist = static_cast<std::int32_t>(kBackupPlayer.assist);
    expected.mute = kBackupPlayer.mute;
    expected.camera = kBackupPlayer.camera;
    expected.history = SixGamesRead();
    {
        Game game(dir.Path());
        EXPECT_EQ(Observe(game), expected);
        for (const char* key : {"AimAssit", "Mute", "CameraSave", "RatingData"})
            EXPECT_TRUE(Logged(game.quiet.Texts(), std::string("\"") + key + "\" is damaged")) << key;
        game.ps().SaveSettings();
    } // and the quit saves again

    const std::vector<std::string> aside = Damaged(dir.Path(), DesktopSaveStore::kFileName);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(dir.Path() / aside[0]), mainText) << "the damaged document, kept as it was";
    EXPECT_EQ(ReadBytes(dir.Path() / DesktopSaveStore::kBackupName), backupText)
        << "the good backup is not replaced by a document that lost values";
    // save.json was written repaired: the next start reads it all and warns of nothing.
    Game again(dir.Path());
    EXPECT_EQ(Observe(again), expected);
    EXPECT_FALSE(Logged(again.quiet.Texts(), "damaged")) << ::testing::PrintToString(again.quiet.Texts());
    EXPECT_EQ(again.store.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
}

TEST(SaveDamageValues, OneDamagedRatedGameCostsThatGameAlone) {
    // With and without a backup: the good games of save.json are newer than the backup's.
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup);
        Json main = Json::parse(FileDoc());
        main["values"]["RatingData"] = SixGames();
        main["values"]["RatingData"][2]["GoodPercentage"] = "n/a";
        const std::string mainText = main.dump(2);
        TempFolder dir;
        WriteBytes(dir.Path() / DesktopSaveStore::kFileName, mainText);
        if (withBackup) WriteBytes(dir.Path() / DesktopSaveStore::kBackupName, BackupDoc());
        std::vector<RatingData> kept = SixGamesRead();
        kept.erase(kept.begin() + 2);
        {
            Game game(dir.Path());
            EXPECT_EQ(game.rating().RatingDataS, kept);
            EXPECT_TRUE(Logged(game.quiet.Texts(), "entry 3 of 6"))
                << ::testing::PrintToString(game.quiet.Texts());
            // The next rated game adds to the five, it does not replace them.
            game.rating().SaveRating({90.0f, 1.0f, 0.05f});
            kept.push_back({90.0f, 1.0f, 0.05f});
            EXPECT_EQ(game.rating().RatingDataS, kept);
        }
        const std::vector<std::string> aside = Damaged(dir.Path(), DesktopSaveStore::kFileName);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(dir.Path() / aside[0]), mainText);
        Game again(dir.Path());
        EXPECT_EQ(again.rating().RatingDataS, kept);
    }
}

TEST(SaveDamageValues, TheCheckKnowsWhatEachKeyHolds) {
    using Fit = platform::ValueCheck::Fit;
    using platform::SaveValue;
    const SaveValue good = platform::ToSave(RatingData{50.0f, 2.0f, 0.25f});
    const SaveValue bad = SaveValue::String("n/a");
    struct Case {
        const char* key;
        SaveValue value;
        Fit fit;
        std::optional<SaveValue> repaired = std::nullopt; // for Repaired: what is kept
    };
    const std::vector<Case> cases = {
        {"Mute", SaveValue::Bool(true), Fit::Fits},
        {"OpenStat", SaveValue::Int(1), Fit::Unfit},
        {"OpenCameraSettings", SaveValue::String("yes"), Fit::Unfit},
        {"AimAssit", SaveValue::Int(3), Fit::Fits},
        // Out of the six but a 32-bit number: the loader refuses it, the value is no damage.
        {"AimAssit", SaveValue::Int(7), Fit::Fits},
        {"AimAssit", SaveValue::Int(std::int64_t{1} << 31), Fit::Unfit},
        {"AimAssit", SaveValue::String("two"), Fit::Unfit},
        {"CameraSave", platform::ToSave(CameraSave{0.2f, 0.7f, 0.5f, 0.0f}), Fit::Fits},
        {"CameraSave", SaveValue::MakeList({SaveValue::Int(1), SaveValue::Int(2), SaveValue::Int(3)}),
         Fit::Unfit},
        {"RatingData", SaveValue::MakeList(), Fit::Fits},
        {"RatingData", SaveValue::MakeList({good, good}), Fit::Fits},
        {"RatingData", SaveValue::MakeList({good, bad, good}), Fit::Repaired,
         SaveValue::MakeList({good, good})},
        {"RatingData", SaveValue::MakeList({bad}), Fit::Unfit},
        {"RatingData", SaveValue::String("oops"), Fit::Unfit},
        // Read for their existence only: a value of any kind still says it happened.
        {"Tutorial", SaveValue::String("yes"), Fit::Fits},
        {"FinishedAGame", SaveValue::Int(0), Fit::Fits},
        // The best shares: a number, or the text of a non-finite one (the loader refuses those).
        {"RedDefaultTwenty", SaveValue::Float(62.5f), Fit::Fits},
        {"YellowWideAngleThrity", SaveValue::String("Infinity"), Fit::Fits},
        {"BlackLongRangeHundred", SaveValue::String("62.5"), Fit::Unfit},
        {"BlackLongRangeThirty", SaveValue::String("62.5"), Fit::Fits}, // no such setting: not a best share
        {"Rate", SaveValue(), Fit::Fits},
        // Not the settings' keys: left to whoever reads them.
        {"FromALaterVersion", SaveValue::String("x"), Fit::Fits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + platform::EncodeSaveDocument({{c.key, c.value}}));
        SaveValue v = c.value;
        const platform::ValueCheck found = Veltrane::Snooker::CheckSavedValue(c.key, v);
        EXPECT_EQ(found.fit, c.fit);
        EXPECT_EQ(found.problem.empty(), c.fit == Fit::Fits) << found.problem;
        EXPECT_EQ(v, c.repaired.value_or(c.value)) << "only a repair changes the value";
    }
}

} // namespace savedamage
