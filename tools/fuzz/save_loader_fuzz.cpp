// save_loader_fuzz: libFuzzer target for the save loader as the game meets it at start-up.
// Each input is the text of save.json. It is decoded, then written into a scratch folder
// beside a good backup and opened with the real desktop store, then every key the game
// reads is read with the game's own types and checks, and the settings are saved back and
// reopened. Any crash, sanitizer report or broken promise (below) aborts the run.
//
//   tools/fuzz/run.sh 60                      # build with clang and fuzz for 60 s
//   build-fuzzclang/tools/fuzz/save_loader_fuzz -max_total_time=30 tools/fuzz/corpus
//
// Promises checked on every input:
//   - the decoder gives values or a reason, never both; what it accepts is encodable and
//     survives a second trip through the encoding unchanged;
//   - the store opens the file exactly when the decoder accepts it, else the backup with
//     the backup's values, else (no backup) starts empty;
//   - after the game's check of every saved key (as PlayerSettings makes it on activation)
//     each key the game reads holds a value that fits it;
//   - what the game reads is usable: the assist one of the six, camera sliders in 0..1,
//     ratings in 0..10, a leaderboard score in 0..1000;
//   - after the game's save at quit the folder reopens from save.json with those values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/text.h"
#include "modes/flow_keys.h"
#include "modes/game_length.h"
#include "platform/desktop_save_store.h"
#include "platform/game_services.h"
#include "platform/save_store.h"
#include "settings/aim_assits.h"
#include "settings/camera_save.h"
#include "settings/player_settings.h"
#include "settings/rating.h"
#include "setup/ball_spawner.h"

namespace {

namespace fs = std::filesystem;
using platform::DesktopSaveStore;
using platform::SaveValue;
using Veltrane::Snooker::AimAssits;
using Veltrane::Snooker::BallSpawner;
using Veltrane::Snooker::CameraSave;
using Veltrane::Snooker::FlowKeys;
using Veltrane::Snooker::PlayerSettings;
using Veltrane::Snooker::Rating;
using Veltrane::Snooker::RatingData;

// A broken promise is a finding like a crash: libFuzzer keeps the input that caused it.
[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "save_loader_fuzz: %s\n", what);
    std::abort();
}
void Expect(bool ok, const char* what) {
    if (!ok) Broken(what);
}

fs::path g_Folder;
std::string g_BackupText;
SaveValue::Record g_BackupValues;
std::vector<std::string> g_GoodKeys; // every best-share key the game can read

void WriteFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Expect(static_cast<bool>(out), "cannot write into the scratch folder");
}

void ClearFolder() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_Folder, ec))
        fs::remove(entry.path(), ec);
}

// The backup of a player with some history: values of every type the game stores.
void MakeBackup() {
    platform::SaveValue::Record r;
    r.emplace(PlayerSettings::kAimAssitKey, platform::ToSave(AimAssits::GhostBall));
    r.emplace(PlayerSettings::kOpenCameraSettingsKey, SaveValue::Bool(true));
    r.emplace(PlayerSettings::kOpenStatKey, SaveValue::Bool(false));
    r.emplace(PlayerSettings::kMuteKey, SaveValue::Bool(true));
    r.emplace(PlayerSettings::kCameraSaveKey, platform::ToSave(CameraSave{0.25f, 0.5f, 0.75f, 1.0f}));
    r.emplace(Rating::kSaveKey,
              platform::ToSave(std::vector<RatingData>{{80.0f, 2.5f, 0.2f}, {55.5f, 4.0f, 0.35f}}));
    r.emplace("BlackDefaultTwenty", SaveValue::Float(62.5f));
    r.emplace(FlowKeys::kTutorial, SaveValue::Bool(true));
    g_BackupValues = r;
    g_BackupText = platform::EncodeSaveDocument(r);
}

void MakeGoodKeys() {
    using Mode = BallSpawner::SpawnMode;
    using Cond = BallSpawner::SpawnConditionEnum;
    using Max = Veltrane::Snooker::MaximumBallNumber;
    for (int m = 0; m <= static_cast<int>(Mode::Red); ++m)
        for (int c = 0; c <= static_cast<int>(Cond::LongRange); ++c)
            for (int n = 0; n <= static_cast<int>(Max::Hundred); ++n)
                g_GoodKeys.push_back(
                    std::string(Veltrane::Snooker::Name(static_cast<Mode>(m))) +
                    std::string(Veltrane::Snooker::Name(static_cast<Cond>(c))) +
                    std::string(Veltrane::Snooker::MaximumBallNumberName(static_cast<Max>(n))));
}

void CheckDecoder(std::string_view text, const platform::DecodedSave& d) {
    if (!d.ok) {
        Expect(!d.reason.empty() && d.values.empty(), "a refused document must give a reason and no values");
        return;
    }
    for (const auto& [key, value] : d.values) {
        std::string why;
        Expect(!key.empty(), "an empty key was accepted");
        Expect(platform::CheckEncodable(value, why), "the decoder accepted a value the encoder refuses");
    }
    const std::string again = platform::EncodeSaveDocument(d.values);
    Expect(!again.empty(), "accepted values do not encode");
    const platform::DecodedSave back = platform::DecodeSaveDocument(again);
    Expect(back.ok && back.values == d.values, "accepted values change on a second trip");
    Expect(text.size() > 0, "an empty text was accepted");
}

// What the game reads at start-up and at the start of a game, with its types and checks;
// then what it saves.
void ReadAndSaveAsTheGame(DesktopSaveStore& store) {
    // PlayerSettings: assist, panels, mute, camera.
    AimAssits assist = AimAssits::Null;
    if (const SaveValue* v = store.Find(PlayerSettings::kAimAssitKey)) {
        auto a = platform::FromSave<AimAssits>(*v);
        if (a && Veltrane::Snooker::IsAimAssits(*a)) assist = *a;
        if (a) (void)Veltrane::Snooker::AimAssitsName(*a);
    }
    const bool openCamera = store.Load<bool>(PlayerSettings::kOpenCameraSettingsKey, false);
    const bool openStat = store.Load<bool>(PlayerSettings::kOpenStatKey, false);
    const bool mute = store.Load<bool>(PlayerSettings::kMuteKey, false);
    const CameraSave defaults{0.3f, 0.4f, 0.6f, 0.8f};
    CameraSave camera = defaults;
    if (auto c = store.Load<CameraSave>(PlayerSettings::kCameraSaveKey)) {
        bool replaced = false;
        camera = Veltrane::Snooker::Sanitized(*c, defaults, replaced);
    }
    for (float f :
         {camera.DeltaAimAngleValue, camera.DeltaAimFoucsValue, camera.AimHeightValue, camera.ZoomValue})
        Expect(Veltrane::Snooker::IsSliderValue(f), "a camera slider outside 0..1 reached the view");

    // Rating: the history, its average as the home screen shows it and the board's score.
    std::vector<RatingData> history =
        store.Load<std::vector<RatingData>>(Rating::kSaveKey, std::vector<RatingData>{});
    float sum = 0.0f;
    for (const RatingData& d : history) {
        const float r = Rating::Ratingf(d.GoodPercentage, d.BallPercentage, d.AimAngle);
        Expect(r >= 0.0f && r <= 10.0f, "a stored game rated outside 0..10");
        sum += r;
    }
    const float average = history.empty() ? 0.0f : sum / static_cast<float>(history.size());
    (void)Rating::RatingTextOf(average, history.size(), 1);
    const std::int64_t score = Rating::LeaderboardScoreOf(average);
    Expect(score >= 0 && score <= 1000, "a leaderboard score outside 0..1000");

    // The game controller: the best share of every mode, shown with two decimals.
    for (const std::string& key : g_GoodKeys) {
        const float best = store.KeyExists(key) ? store.Load<float>(key, 0.0f) : 0.0f;
        (void)engine::FloatToText(static_cast<float>(engine::RoundHalfToEven(best * 100.0f)) / 100.0f);
    }
    (void)store.KeyExists(FlowKeys::kTutorial);
    (void)store.KeyExists(FlowKeys::kRate);
    (void)store.KeyExists(FlowKeys::kFinishedAGame);

    // The local leaderboard reads its stored boards when it is made.
    platform::LocalGameServices services(store, {Rating::kLeaderboard});
    services.Initialize();
    services.ReportScore(Rating::kLeaderboard, score);

    // The save at quit: the five settings keys and a new rated game.
    Expect(store.Save(PlayerSettings::kAimAssitKey, assist), "saving the assist failed");
    Expect(store.Save(PlayerSettings::kOpenCameraSettingsKey, openCamera), "saving a panel failed");
    Expect(store.Save(PlayerSettings::kOpenStatKey, openStat), "saving a panel failed");
    Expect(store.Save(PlayerSettings::kMuteKey, mute), "saving the mute switch failed");
    Expect(store.Save(PlayerSettings::kCameraSaveKey, camera), "saving the camera failed");
    if (history.size() >= 30) history.erase(history.begin(), history.end() - 29);
    history.push_back({70.0f, 3.0f, 0.25f});
    Expect(store.Save(Rating::kSaveKey, history), "saving the rating history failed");
}

void OpenReadSave(std::string_view text, bool withBackup, const platform::DecodedSave& decoded) {
    ClearFolder();
    WriteFile(g_Folder / DesktopSaveStore::kFileName, text);
    if (withBackup) WriteFile(g_Folder / DesktopSaveStore::kBackupName, g_BackupText);
    SaveValue::Record held;
    {
        DesktopSaveStore store(g_Folder);
        const auto source = store.LoadedFrom();
        if (decoded.ok) {
            Expect(source == DesktopSaveStore::Source::SaveFile,
                   "a document the decoder accepts was refused");
            for (const auto& [key, value] : decoded.values) {
                const SaveValue* v = store.Find(key);
                Expect(v && *v == value, "the store holds other values than the document");
            }
        } else if (withBackup) {
            Expect(source == DesktopSaveStore::Source::Backup, "a damaged file did not give the backup");
            for (const auto& [key, value] : g_BackupValues) {
                const SaveValue* v = store.Find(key);
                Expect(v && *v == value, "the store holds other values than the backup");
            }
        } else {
            Expect(source == DesktopSaveStore::Source::Empty, "a damaged file without backup gave values");
            Expect(store.Find(PlayerSettings::kMuteKey) == nullptr,
                   "a damaged file without backup gave values");
        }
        store.CheckValues(Veltrane::Snooker::CheckSavedValue);
        for (const char* key : {PlayerSettings::kAimAssitKey, PlayerSettings::kOpenCameraSettingsKey,
                                PlayerSettings::kOpenStatKey, PlayerSettings::kMuteKey,
                                PlayerSettings::kCameraSaveKey, Rating::kSaveKey})
            if (const SaveValue* v = store.Find(key)) {
                SaveValue copy = *v;
                Expect(Veltrane::Snooker::CheckSavedValue(key, copy).fit == platform::ValueCheck::Fit::Fits,
                       "a value the check repaired still does not fit its key");
            }
        ReadAndSaveAsTheGame(store);
        for (const char* key : {PlayerSettings::kAimAssitKey, PlayerSettings::kMuteKey,
                                PlayerSettings::kCameraSaveKey, Rating::kSaveKey})
            // Compared as the file holds it: a NaN in memory is the text "NaN" after a restart.
            held.emplace(key, platform::RoundTripThroughEncoding(*store.Find(key)));
    }
    DesktopSaveStore reopened(g_Folder);
    Expect(reopened.LoadedFrom() == DesktopSaveStore::Source::SaveFile, "the game's own save did not reopen");
    for (const auto& [key, value] : held) {
        const SaveValue* v = reopened.Find(key);
        Expect(v && *v == value, "a saved value changed across the restart");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every save syncs the file and the folder: on a disk that is a few executions a
    // second, on a memory file system (/dev/shm) thousands.
    const char* tmp = std::getenv("LARK_FUZZ_SCRATCH");
    std::error_code ec;
    const std::string base = tmp && *tmp ? tmp : fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/larkspire-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) Broken("cannot make a scratch folder");
    g_Folder = pattern;
    MakeBackup();
    MakeGoodKeys();
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_Folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::LogCapture quiet; // the store logs every damaged file; keep the fuzzer's output readable
    const platform::DecodedSave decoded = platform::DecodeSaveDocument(text);
    CheckDecoder(text, decoded);
    for (bool withBackup : {true, false})
        OpenReadSave(text, withBackup, decoded);
    return 0;
}
