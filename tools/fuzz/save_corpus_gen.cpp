// save_corpus_gen: writes the fuzzer's seed save files into a folder, each one made by
// the real desktop store from the game's own types (settings, camera, assist, rating
// history, best shares, local leaderboard), plus a backup and damaged copies of them.
//
//   build-fuzz/tools/fuzz/save_corpus_gen tools/fuzz/corpus
//
// The files from a headless run of the game itself (headless-*.json) are made by run.sh's
// --corpus step, not here. Existing files of the same name are overwritten.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "modes/flow_keys.h"
#include "modes/game_length.h"
#include "platform/desktop_save_store.h"
#include "platform/game_services.h"
#include "settings/aim_assits.h"
#include "settings/camera_save.h"
#include "settings/player_settings.h"
#include "settings/rating.h"

namespace {

namespace fs = std::filesystem;
using platform::DesktopSaveStore;
using Veltrane::Snooker::AimAssits;
using Veltrane::Snooker::CameraSave;
using Veltrane::Snooker::FlowKeys;
using Veltrane::Snooker::PlayerSettings;
using Veltrane::Snooker::Rating;
using Veltrane::Snooker::RatingData;

// Binary mode keeps the bytes exactly as they are on disk. A file that is absent gives an empty
// string instead of an error, which is how a store that made no backup shows up in Made.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates first, so a shorter seed leaves no tail of an older file behind. Returns false when
// the file could not be opened, for example because the folder is gone.
bool WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// Runs `fill` on a store in a fresh scratch folder; gives save.json (and the backup the
// store rotated, when it made one).
struct Made {
    // Whole file contents, empty when the store left no such file.
    std::string main, backup;
};
// Everything in `scratch` is deleted before and after the run, so the path must not hold anything
// worth keeping.
Made MakeWithStore(const fs::path& scratch, const std::function<void(platform::SaveStore&)>& fill) {
    std::error_code ec;
    // Clears what an interrupted run left behind, so that no old save mixes with what `fill`
    // stores. The error code form does not throw on failure, while create_directories below does.
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);
    {
        // The inner block ends the store's life before its files are read and the folder is
        // removed.
        DesktopSaveStore store(scratch);
        fill(store);
    }
    Made m{ReadAll(scratch / DesktopSaveStore::kFileName), ReadAll(scratch / DesktopSaveStore::kBackupName)};
    fs::remove_all(scratch, ec);
    return m;
}

// Call sites pass three bare booleans, in the order camera settings open, statistics open, mute.
void SaveSettings(platform::SaveStore& s, AimAssits assist, bool openCamera, bool openStat, bool mute,
                  CameraSave camera) {
    s.Save(PlayerSettings::kAimAssitKey, assist);
    s.Save(PlayerSettings::kOpenCameraSettingsKey, openCamera);
    s.Save(PlayerSettings::kOpenStatKey, openStat);
    s.Save(PlayerSettings::kMuteKey, mute);
    s.Save(PlayerSettings::kCameraSaveKey, camera);
}

// Game i is computed from i alone, so every run gives the same list. Game 29 is {83.5, 1.6, 0.09}.
// A long list leaves the plausible range: game 199 is about {338.5, -15.4, -1.61}, with two
// negative values.
std::vector<RatingData> History(int games) {
    std::vector<RatingData> h;
    for (int i = 0; i < games; ++i)
        h.push_back({40.0f + static_cast<float>(i) * 1.5f, 4.5f - static_cast<float>(i) * 0.1f,
                     0.38f - static_cast<float>(i) * 0.01f});
    return h;
}

// A player of some months: every kind of key the game writes.
void FullPlayer(platform::SaveStore& s) {
    s.Save(FlowKeys::kTutorial, true);
    SaveSettings(s, AimAssits::TableGrid, false, false, false, {0.5f, 0.5f, 0.5f, 0.0f});
    s.Save(FlowKeys::kFinishedAGame, true);
    s.Save(FlowKeys::kRate, false);
    // These three values are exact in binary floating point, so rounding plays no part in how they
    // are written.
    s.Save("BlackDefaultTwenty", 55.0f);
    s.Save("ColorWideAngleThrity", 72.25f);
    s.Save("RedLongRangeHundred", 0.125f);
    s.Save(Rating::kSaveKey, History(30));
    // The services work on the same store `s`, so the leaderboard lands in the same save as the
    // settings and ratings.
    platform::LocalGameServices services(s, {Rating::kLeaderboard});
    services.Initialize();
    services.ReportScore(Rating::kLeaderboard, 600);
    services.ReportScore(Rating::kLeaderboard, 700);
    // The last save of the session: the backup holds everything before it.
    SaveSettings(s, AimAssits::GhostPot, true, true, true, {0.2f, 0.7f, 0.5f, 1.0f});
}

struct Damage {
    const char* name;
    std::string from, to; // the first `from` in the file becomes `to`
};

// Takes the text by value, so the caller's copy stays whole. An empty result means `from` was not
// found. The match is byte for byte, including the space after a colon.
std::string Replace(std::string text, const Damage& d) {
    const size_t at = text.find(d.from);
    if (at == std::string::npos) return {};
    return text.replace(at, d.from.size(), d.to);
}

} // namespace

// Exits with 2 on wrong usage, 1 when a damage does not apply or a file cannot be written, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_corpus_gen <folder>\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path scratch = fs::temp_directory_path() / "larkspire-corpus-gen";
    fs::create_directories(out);
    // Captures the engine's log until main ends; the tool's own errors go straight to stderr.
    engine::LogCapture quiet;
    // File name and contents. All seeds are gathered here before any is written, so a damage that
    // does not apply stops the run with the output folder's files untouched.
    std::vector<std::pair<std::string, std::string>> files;

    files.emplace_back("settings-only.json",
                       MakeWithStore(scratch, [](platform::SaveStore& s) {
                           SaveSettings(s, AimAssits::Null, false, false, false, {0.3f, 0.4f, 0.6f, 0.8f});
                       }).main);
    // The damages below search this file for the values FullPlayer saves last, such as GhostPot as
    // 5, mute on and the camera's 1.0. Changing those means changing the patterns too.
    const Made full = MakeWithStore(scratch, FullPlayer);
    files.emplace_back("full-player.json", full.main);
    files.emplace_back("full-player.json.bak", full.backup);

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    files.emplace_back("non-finite.json",
                       MakeWithStore(scratch, [&](platform::SaveStore& s) {
                           SaveSettings(s, AimAssits::AimAssit, true, false, true, {nan, inf, -inf, -0.0f});
                           // Besides NaN and the infinities, this covers negative zero, the
                           // smallest denormal float (1e-45f rounds to it) and values close to the
                           // float limits.
                           s.Save(Rating::kSaveKey, std::vector<RatingData>{{nan, 1.0f, 0.1f},
                                                                            {inf, -inf, 1e-45f},
                                                                            {-0.0f, 3.4e38f, -3.4e38f}});
                           s.Save("PinkStraightBallFifty", inf);
                       }).main);
    files.emplace_back("long-history.json", MakeWithStore(scratch, [](platform::SaveStore& s) {
                                                s.Save(Rating::kSaveKey, History(200));
                                            }).main);
    // Values the game never writes but a store of another version might hold.
    files.emplace_back("odd-values.json",
                       MakeWithStore(scratch, [](platform::SaveStore& s) {
                           s.Save(PlayerSettings::kAimAssitKey, static_cast<AimAssits>(-7));
                           // An integer under a key that SaveSettings fills with a bool; the next
                           // two lines likewise put a short list and a text where a camera and a
                           // rating list belong.
                           s.Save(PlayerSettings::kMuteKey, std::int32_t{1});
                           s.Save(PlayerSettings::kCameraSaveKey, std::vector<float>{1, 2});
                           s.Save(Rating::kSaveKey, std::string("none"));
                           s.Save("BlackDefaultTwenty", "55");
                           s.Save("Unknown key \xE2\x80\x94 kept", true);
                       }).main);

    // Damaged copies of the full player's file: each names the damage.
    const std::vector<Damage> damages = {
        {"damaged-assist-text.json", "\"AimAssit\": 5", "\"AimAssit\": \"GhostPot\""},
        {"damaged-assist-range.json", "\"AimAssit\": 5", "\"AimAssit\": 2147483648"},
        {"damaged-assist-float.json", "\"AimAssit\": 5", "\"AimAssit\": 5.0"},
        {"damaged-unbalanced.json", "\"CameraSave\": {", "\"CameraSave\": [{"},
        {"damaged-huge-number.json", "\"ZoomValue\": 1.0", "\"ZoomValue\": 1e999"},
        {"damaged-nan-bare.json", "\"ZoomValue\": 1.0", "\"ZoomValue\": NaN"},
        {"damaged-rating-null.json", "\"RatingData\": [", "\"RatingData\": [null,"},
        {"damaged-version.json", "\"version\": 1", "\"version\": 2"},
        {"damaged-format.json", "larkspire-save", "larkspire-sav"},
        {"damaged-duplicate-key.json", "\"Mute\": true", "\"Mute\": true,\n    \"Mute\": 3"},
        {"damaged-escape.json", "\"Tutorial\"", "\"Tut\\ud800orial\""},
    };
    // Each damage starts again from the clean file, so a seed carries one damage only.
    for (const Damage& d : damages) {
        const std::string text = Replace(full.main, d);
        if (text.empty()) {
            std::fprintf(stderr, "save_corpus_gen: \"%s\" not found for %s\n", d.from.c_str(), d.name);
            return 1;
        }
        files.emplace_back(d.name, text);
    }
    files.emplace_back("damaged-truncated.json", full.main.substr(0, full.main.size() / 2));
    std::string flipped = full.main;
    // Flips bit 5 of one byte, turning 'a' (0x61) into 'A' (0x41) or a space into a zero byte. The
    // index needs a non-empty file, which the loop above ensures: no pattern would be found in an
    // empty one.
    flipped[flipped.size() / 3] ^= 0x20;
    files.emplace_back("damaged-bit-flip.json", flipped);
    files.emplace_back("damaged-empty.json", "");

    // Stops at the first failure; seeds written before it stay in the folder.
    for (const auto& [name, bytes] : files) {
        if (!WriteAll(out / name, bytes)) {
            std::fprintf(stderr, "save_corpus_gen: cannot write %s\n", (out / name).c_str());
            return 1;
        }
    }
    std::printf("save_corpus_gen: %zu files in %s\n", files.size(), out.c_str());
    return 0;
}
