// larkspire-hashes: computes every named shot and prints its path hash, one line per
// shot, hash first: "0x1fef6d07afc3e38c  straight pot of the blue into a corner".
// Exits 1 when any shot differs from its golden value (hash, pot, or a log line on
// the way) or when the float environment check fails, saying which on stderr; 0 when
// all match.
//
//   larkspire-hashes            the hashes this build computes
//   larkspire-hashes --golden   the golden table, same format (for comparing builds)
//   larkspire-hashes --daily 2026-12-26 ...   each day's daily attempts, one line each
//                               (scripts/test-web.sh compares the native and wasm lines)
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <string>

#include "engine/fp_env.h"
#include "scene/daily_data.h"
#include "scene/scenarios.h"
#include "training/shot_log.h"

namespace {

void PrintLine(std::uint64_t hash, const char* name) {
    std::printf("0x%016" PRIx64 "  %s\n", hash, name);
}

int PrintGolden() {
    for (const scenes::GoldenShot& g : scenes::GoldenShotHashes())
        PrintLine(g.hash, g.shot);
    return 0;
}

int PrintComputed() {
    // Checked first and still going on: the hashes then show what the fault does.
    std::string why;
    const bool environmentSound = engine::CheckFloatEnvironment(why);
    if (!environmentSound) std::fprintf(stderr, "%s\n", why.c_str());
    int differing = 0;
    for (const scenes::ShotScenario& shot : scenes::NamedShots()) {
        const scenes::PlayedShot p = scenes::PlayNamedShot(shot);
        PrintLine(p.hash, shot.name);
        const scenes::GoldenShot& g = scenes::FindGoldenShot(shot.name);
        bool differs = false;
        if (p.hash != g.hash) {
            std::fprintf(stderr, "%s: hash 0x%016" PRIx64 ", golden 0x%016" PRIx64 "\n", shot.name, p.hash,
                         g.hash);
            differs = true;
        }
        if (p.objectBallPotted != g.objectBallPotted) {
            std::fprintf(stderr, "%s: object ball %s, golden %s\n", shot.name,
                         p.objectBallPotted ? "potted" : "not potted",
                         g.objectBallPotted ? "potted" : "not potted");
            differs = true;
        }
        // A log line means an impossible contact or a NaN: the path is not sound.
        for (const engine::LogEntry& e : p.log) {
            std::fprintf(stderr, "%s: logged \"%s\"\n", shot.name, e.text.c_str());
            differs = true;
        }
        differing += differs ? 1 : 0;
    }
    if (differing > 0)
        std::fprintf(stderr, "%d of %zu named shots differ from the golden table\n", differing,
                     scenes::NamedShots().size());
    return differing > 0 || !environmentSound ? 1 : 0;
}

int PrintDaily(int count, char** dates) {
    for (int i = 0; i < count; ++i) {
        const auto days = Veltrane::Snooker::Training::DaysOfDate(dates[i]);
        if (!days || std::strlen(dates[i]) != 10) {
            std::fprintf(stderr, "larkspire-hashes: '%s' is not a date YYYY-MM-DD from 1970 on\n", dates[i]);
            return 2;
        }
        for (const scenes::DailyAttempt& a : scenes::DailyAttempts(*days))
            std::printf("%s %s\n", dates[i], scenes::DailyAttemptLine(a).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 1) return PrintComputed();
    if (argc > 2 && std::strcmp(argv[1], "--daily") == 0) return PrintDaily(argc - 2, argv + 2);
    if (argc == 2 && std::strcmp(argv[1], "--golden") == 0) return PrintGolden();
    std::fprintf(stderr, "usage: larkspire-hashes [--golden | --daily YYYY-MM-DD...]\n");
    return 2;
}
