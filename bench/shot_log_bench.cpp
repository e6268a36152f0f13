// Cost of a full shot log (5,000 records) at start-up and at a save: opening the desktop
// store's file and turning its list into records, and the whole-file atomic write that
// every strike makes (fsync included, on this machine's disk; a phone's flash differs).
//
//   ./build/larkspire-bench --benchmark_filter=ShotLog
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/desktop_save_store.h"
#include "platform/save_store.h"
#include "settings/shot_log_store.h"
#include "training/aim_stats.h"
#include "training/shot_log.h"

namespace {

namespace Training = Veltrane::Snooker::Training;

Training::ShotLog FullLog() {
    Training::ShotLog log;
    for (std::size_t i = 0; i < Training::kShotLogLimit; ++i) {
        const float f = static_cast<float>(i);
        log.Append(
            Training::ShotRecord{.Utc = Training::UtcText(1798255134 + static_cast<std::int64_t>(i) * 40),
                                 .Mode = 0,
                                 .Target = static_cast<std::int32_t>(i % 8),
                                 .Condition = static_cast<std::int32_t>(i % 6),
                                 .CueAt = {f * 0.013f - 80.0f, 31.7f - f * 0.007f},
                                 .ObjectAt = {40.25f + f * 0.001f, -12.125f},
                                 .Pocket = "BottomLeftPocket",
                                 .PottingAim = 123.456f + f * 0.01f,
                                 .PlayedAim = 123.789f + f * 0.01f,
                                 .PottingFromCentre = 3.21f,
                                 .Cut = 33.3f,
                                 .Distance = 88.8f,
                                 .AimDifference = 0.333f,
                                 .PotDifference = 1.234f,
                                 .BallDifference = -0.567f,
                                 .Potted = i % 3 != 0,
                                 .HasWindow = true,
                                 .WindowLower = -0.211f,
                                 .WindowUpper = 0.187f});
    }
    return log;
}

struct Folder {
    std::filesystem::path path;
    Folder() {
        path = std::filesystem::temp_directory_path() / ("larkspire-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

// Start-up: the store reads and decodes save.json, then the log turns into records.
void BM_ShotLog_StartUp(benchmark::State& state) {
    Folder folder;
    {
        platform::DesktopSaveStore store(folder.path);
        Veltrane::Snooker::SaveShotLog(store, FullLog());
    }
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(folder.path / platform::DesktopSaveStore::kFileName));
    for (auto _ : state) {
        platform::DesktopSaveStore store(folder.path);
        Training::ShotLog log;
        benchmark::DoNotOptimize(Veltrane::Snooker::LoadShotLog(store, log).Loaded);
    }
}
BENCHMARK(BM_ShotLog_StartUp)->Unit(benchmark::kMillisecond);

// A strike: one record more (the oldest dropped) and the whole file written atomically.
void BM_ShotLog_SaveAfterStrike(benchmark::State& state) {
    Folder folder;
    platform::DesktopSaveStore store(folder.path);
    Training::ShotLog log = FullLog();
    for (auto _ : state) {
        Training::ShotRecord r = log.Records().back();
        r.Id = 0;
        log.Append(r);
        benchmark::DoNotOptimize(Veltrane::Snooker::SaveShotLog(store, log));
    }
}
BENCHMARK(BM_ShotLog_SaveAfterStrike)->Unit(benchmark::kMillisecond);

// The Progress screen's figures over the whole log.
void BM_ShotLog_ProgressFigures(benchmark::State& state) {
    const Training::ShotLog log = FullLog();
    for (auto _ : state) {
        const auto all = Training::LastShots(log, log.Size());
        benchmark::DoNotOptimize(Training::SpreadOf(all).Sigma);
        benchmark::DoNotOptimize(Training::BiasSentences(Training::BiasOf(all)).size());
        benchmark::DoNotOptimize(Training::SpreadPerDay(all).size());
    }
}
BENCHMARK(BM_ShotLog_ProgressFigures)->Unit(benchmark::kMicrosecond);

} // namespace
