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
#include <cstdio>
#include <cstring>

#include "scene/daily_data.h"
#include "shot_hashes.h"
#include "training/shot_log.h"

namespace {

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
    if (argc == 1) return hashes::PrintComputedHashes();
    if (argc > 2 && std::strcmp(argv[1], "--daily") == 0) return PrintDaily(argc - 2, argv + 2);
    if (argc == 2 && std::strcmp(argv[1], "--golden") == 0) return hashes::PrintGoldenHashes();
    std::fprintf(stderr, "usage: larkspire-hashes [--golden | --daily YYYY-MM-DD...]\n");
    return 2;
}
