// The kill test: a child program saves in a loop through the real desktop save store and
// is killed with SIGKILL at 1,000 moments from a seeded schedule; after each kill the
// folder is checked file by file and the store reopened. No save the child was told had
// succeeded may be missing, and no file may be unreadable. The same harness run on an
// in-place writer must catch it, which shows the harness can fail.
// The shared rounds start 2 or 8 games at once on one folder, each saving under its own
// key, and kill them one by one in a random order: one game writes, the others are
// refused, and no acknowledged save of any of them is lost or moved aside as damaged.
// A killed process leaves its written pages to the kernel, so this proves the order of
// the writes and renames, not the fsyncs: a power cut is another matter.
//
//   ctest --test-dir build -R SaveKill -V     (-V prints the figures)
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/log.h"
#include "platform/desktop_save_store.h"
#include "reliability/kill_payload.h"
#include "support/temp_folder.h"

#ifndef LARK_KILL_CHILD
#error "LARK_KILL_CHILD (the path of save_kill_child) is set by tests/reliability/CMakeLists.txt"
#endif

extern char** environ;

namespace killtest {
namespace {

namespace fs = std::filesystem;
using platform::DesktopSaveStore;
using Clock = std::chrono::steady_clock;

struct TempFolder : larktest::TempFolder {
    explicit TempFolder(const std::string& tag) : larktest::TempFolder({.tag = "kill-" + tag}) {}
};

// When to kill: after the child's first `acks` saves of this life are done, `delay` later.
// Counting saves rather than time keeps every life saving however slow the disk's
// fsyncs are; the delays, from a few microseconds to several saves long, spread the
// kills over every step of a save.
struct KillMoment {
    int acks;
    std::chrono::microseconds delay;
};

std::vector<KillMoment> KillSchedule(int count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<KillMoment> moments;
    moments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double a = unit(rng), pick = unit(rng), u = unit(rng);
        const int acks = a < 0.3 ? 0 : a < 0.7 ? 1 : 2 + static_cast<int>(unit(rng) * 3.0);
        double us;
        if (pick < 0.3)
            us = u * 150.0;
        else if (pick < 0.8)
            us = 150.0 + u * 3000.0;
        else
            us = 3000.0 + u * 12000.0;
        moments.push_back({acks, std::chrono::microseconds(static_cast<long>(us))});
    }
    return moments;
}

// What the child has said so far, across all its lives.
struct Progress {
    std::optional<std::uint64_t> lastAcked;
    std::optional<std::uint64_t> lastBegun;
    bool ready = false;
    bool inSave = false; // a Begin without its Ack: the kill landed inside Save
    bool refused = false;
    std::uint64_t acks = 0;
    std::string buffer;

    void Take(const char* data, std::size_t size) {
        buffer.append(data, size);
        std::size_t at = 0;
        for (; at + sizeof(Message) <= buffer.size(); at += sizeof(Message)) {
            Message m;
            std::memcpy(&m, buffer.data() + at, sizeof m);
            switch (m.kind) {
            case Msg::Ready:
                ready = true;
                break;
            case Msg::Begin:
                lastBegun = m.seq;
                inSave = true;
                break;
            case Msg::Ack:
                lastAcked = m.seq;
                inSave = false;
                ++acks;
                break;
            case Msg::Refused:
                refused = true;
                inSave = false;
                break;
            }
        }
        buffer.erase(0, at);
    }
};

// Reads what the child sends until `until` returns true or the deadline passes; false
// at end of file (the child is gone).
template <typename Until>
bool Pump(int fd, Progress& progress, Clock::time_point deadline, Until until) {
    char chunk[4096];
    while (!until()) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return true;
        // select, not poll: its timeout has microseconds, and the shortest delays are a few.
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval timeout{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        const int r = ::select(fd + 1, &readable, nullptr, nullptr, &timeout);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue; // timed out: the loop sees the deadline
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        progress.Take(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

struct Figures {
    int kills = 0;
    int killsInsideSave = 0;
    int inFlightSaveFound = 0; // the save being killed had already replaced the file
    int lost = 0;              // kills after which the last acked save was not read back
    int unreadable = 0;        // files (save.json or its backup) that did not decode whole
    int loadedFromBackup = 0;
    std::uint64_t acks = 0;
    std::string failure; // a harness problem, not a store one
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A file's whole payload, or nullopt when it does not decode or mixes saves.
std::optional<std::uint32_t> DecodeFile(const fs::path& p) {
    const platform::DecodedSave decoded = platform::DecodeSaveDocument(ReadBytes(p));
    if (!decoded.ok) return std::nullopt;
    const auto it = decoded.values.find(kKey);
    if (it == decoded.values.end()) return std::nullopt;
    return SeqOf(it->second);
}

// Starts the child, kills it at each scheduled moment, checks the folder after each kill.
Figures RunKills(const char* mode, const fs::path& folder, const std::vector<KillMoment>& schedule) {
    Figures f;
    Progress progress;
    std::uint64_t next = 1;
    for (const KillMoment& moment : schedule) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            f.failure = std::string("pipe: ") + std::strerror(errno);
            return f;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        const std::string first = std::to_string(next);
        std::string child = LARK_KILL_CHILD, modeArg = mode, folderArg = folder.string();
        char* argv[] = {child.data(), modeArg.data(), folderArg.data(), const_cast<char*>(first.c_str()),
                        nullptr};
        pid_t pid = -1;
        const int spawned = ::posix_spawn(&pid, child.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (spawned != 0) {
            ::close(pipeFds[0]);
            f.failure = "cannot start " + child + ": " + std::strerror(spawned);
            return f;
        }

        progress.ready = false;
        progress.inSave = false;
        progress.buffer.clear();
        Pump(pipeFds[0], progress, Clock::now() + std::chrono::seconds(20), [&] { return progress.ready; });
        const bool wasReady = progress.ready;
        const std::uint64_t target = progress.acks + static_cast<std::uint64_t>(moment.acks);
        if (wasReady)
            Pump(pipeFds[0], progress, Clock::now() + std::chrono::seconds(20),
                 [&] { return progress.acks >= target || progress.refused; });
        const bool savedEnough = progress.acks >= target;
        if (wasReady && savedEnough)
            Pump(pipeFds[0], progress, Clock::now() + moment.delay, [] { return false; });
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        Pump(pipeFds[0], progress, Clock::now() + std::chrono::seconds(20), [] { return false; });
        ::close(pipeFds[0]);
        if (!wasReady || !savedEnough || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL ||
            progress.refused) {
            f.failure = "the child did not run until killed (kill " + std::to_string(f.kills) + ", status " +
                        std::to_string(status) + (progress.refused ? ", a save was refused" : "") + ")";
            return f;
        }
        ++f.kills;
        if (progress.inSave) ++f.killsInsideSave;

        // Each file on its own, before the store gets to move anything aside.
        for (const char* name : {DesktopSaveStore::kFileName, DesktopSaveStore::kBackupName}) {
            const fs::path p = folder / name;
            if (fs::exists(p) && !DecodeFile(p)) ++f.unreadable;
        }

        // The game starting again.
        std::optional<std::uint32_t> readBack;
        {
            engine::LogCapture log;
            DesktopSaveStore store(folder);
            if (store.LoadedFrom() == DesktopSaveStore::Source::Backup) ++f.loadedFromBackup;
            if (const platform::SaveValue* v = store.Find(kKey)) readBack = SeqOf(*v);
        }
        if (progress.lastAcked && (!readBack || *readBack < *progress.lastAcked)) {
            ++f.lost;
            progress.lastAcked.reset(); // counted once: the next life starts from what was read
        }
        if (readBack && progress.lastBegun && *readBack > *progress.lastBegun)
            f.failure = "read back " + std::to_string(*readBack) + ", which was never saved";
        if (readBack && progress.lastAcked && *readBack > *progress.lastAcked) ++f.inFlightSaveFound;

        // Damaged files the reopen moved aside are counted already; clear them away.
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(DesktopSaveStore::kDamagedInfix) != std::string::npos)
                fs::remove(e.path());
        next = std::max<std::uint64_t>(readBack.value_or(0), progress.lastAcked.value_or(0)) + 1;
    }
    f.acks = progress.acks;
    return f;
}

void Report(const char* what, const Figures& f) {
    std::printf(
        "[ kill test ] %s: %d kills (%d inside a save), %llu saves acknowledged, %d acknowledged saves "
        "lost, %d files unreadable, %d reopens from the backup, %d in-flight saves found complete\n",
        what, f.kills, f.killsInsideSave, static_cast<unsigned long long>(f.acks), f.lost, f.unreadable,
        f.loadedFromBackup, f.inFlightSaveFound);
    ::testing::Test::RecordProperty("kills", f.kills);
    ::testing::Test::RecordProperty("kills_inside_save", f.killsInsideSave);
    ::testing::Test::RecordProperty("acknowledged_saves_lost", f.lost);
    ::testing::Test::RecordProperty("files_unreadable", f.unreadable);
}

// ---- Several games on one folder -------------------------------------------------------

struct SharedFigures {
    int rounds = 0;
    int lost = 0;       // keys whose last acked save was not read back after a round
    int unreadable = 0; // save.json or its backup not decoding whole
    int movedAside = 0; // files a start took for damaged
    int maxWriters = 0; // the most games of one round that had a save acknowledged
    int roundsWithWriter = 0;
    int refused = 0; // games told that their save was not made
    std::uint64_t acks = 0;
    std::string failure;
};

struct Game {
    pid_t pid = -1;
    int fd = -1;
    Progress progress;
};

// Reads from every live game until `until` holds or the deadline passes.
template <typename Until>
void PumpAll(std::vector<Game>& games, Clock::time_point deadline, Until until) {
    char chunk[4096];
    while (!until()) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return;
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval timeout{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        fd_set readable;
        FD_ZERO(&readable);
        int top = -1;
        for (const Game& g : games)
            if (g.fd >= 0) {
                FD_SET(g.fd, &readable);
                top = std::max(top, g.fd);
            }
        if (top < 0) return;
        const int r = ::select(top + 1, &readable, nullptr, nullptr, &timeout);
        if (r <= 0) continue;
        for (Game& g : games) {
            if (g.fd < 0 || !FD_ISSET(g.fd, &readable)) continue;
            const ssize_t n = ::read(g.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(g.fd);
                g.fd = -1;
                continue;
            }
            g.progress.Take(chunk, static_cast<std::size_t>(n));
        }
    }
}

std::string KeyOf(int game) {
    return std::string(kKey) + "-" + std::to_string(game);
}

SharedFigures RunShared(int gameCount, int rounds, std::uint32_t seed, const fs::path& folder) {
    SharedFigures f;
    std::mt19937 rng(seed);
    std::vector<std::optional<std::uint64_t>> lastAcked(static_cast<std::size_t>(gameCount));
    std::vector<std::optional<std::uint64_t>> lastBegun(static_cast<std::size_t>(gameCount));
    std::vector<std::uint64_t> next(static_cast<std::size_t>(gameCount), 1);
    for (int round = 0; round < rounds; ++round) {
        // 1. All games start, a few microseconds apart, on the folder.
        std::vector<Game> games(static_cast<std::size_t>(gameCount));
        for (int i = 0; i < gameCount; ++i) {
            int pipeFds[2];
            if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
                f.failure = std::string("pipe: ") + std::strerror(errno);
                return f;
            }
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
            // Game i's numbers stay apart from every other game's.
            const std::string first =
                std::to_string(next[static_cast<std::size_t>(i)] + 1000000u * static_cast<unsigned>(i));
            std::string child = LARK_KILL_CHILD, modeArg = "shared", folderArg = folder.string(),
                        key = KeyOf(i);
            char* argv[] = {child.data(), modeArg.data(), folderArg.data(), const_cast<char*>(first.c_str()),
                            key.data(),   nullptr};
            const int spawned = ::posix_spawn(&games[static_cast<std::size_t>(i)].pid, child.c_str(),
                                              &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            ::close(pipeFds[1]);
            if (spawned != 0) {
                ::close(pipeFds[0]);
                f.failure = "cannot start " + child + ": " + std::strerror(spawned);
                return f;
            }
            games[static_cast<std::size_t>(i)].fd = pipeFds[0];
        }
        // 2. Each game is refused, or has saved a few times.
        const int wanted = 1 + static_cast<int>(rng() % 4u);
        PumpAll(games, Clock::now() + std::chrono::seconds(20), [&] {
            for (const Game& g : games)
                if (!g.progress.refused && g.progress.acks < static_cast<std::uint64_t>(wanted)) return false;
            return true;
        });
        // 3. Killed one by one, in a random order, a moment apart: a writer dies in a save
        // while others live, a refused game outlives the writer, and so on.
        std::vector<int> order(static_cast<std::size_t>(gameCount));
        for (int i = 0; i < gameCount; ++i)
            order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), rng);
        for (int i : order) {
            PumpAll(games, Clock::now() + std::chrono::microseconds(rng() % 3000u), [] { return false; });
            ::kill(games[static_cast<std::size_t>(i)].pid, SIGKILL);
        }
        int writers = 0;
        for (std::size_t i = 0; i < games.size(); ++i) {
            int status = 0;
            while (::waitpid(games[i].pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        PumpAll(games, Clock::now() + std::chrono::seconds(20), [] { return false; });
        for (std::size_t i = 0; i < games.size(); ++i) {
            const Progress& p = games[i].progress;
            if (!p.ready) {
                f.failure = "game " + std::to_string(i) + " of round " + std::to_string(round) +
                            " never opened its store";
                return f;
            }
            if (p.acks > 0) ++writers;
            if (p.refused) ++f.refused;
            f.acks += p.acks;
            if (p.lastAcked) lastAcked[i] = p.lastAcked;
            if (p.lastBegun) lastBegun[i] = p.lastBegun;
        }
        f.maxWriters = std::max(f.maxWriters, writers);
        if (writers > 0) ++f.roundsWithWriter;
        ++f.rounds;

        // 4. The folder as the next start finds it.
        for (const char* name : {DesktopSaveStore::kFileName, DesktopSaveStore::kBackupName}) {
            const fs::path p = folder / name;
            if (fs::exists(p) && !platform::DecodeSaveDocument(ReadBytes(p)).ok) ++f.unreadable;
        }
        {
            engine::LogCapture log;
            DesktopSaveStore store(folder);
            for (int i = 0; i < gameCount; ++i) {
                const std::size_t at = static_cast<std::size_t>(i);
                std::optional<std::uint32_t> readBack;
                if (const platform::SaveValue* v = store.Find(KeyOf(i))) readBack = SeqOf(*v);
                if (lastAcked[at] && (!readBack || *readBack < *lastAcked[at])) {
                    ++f.lost;
                    lastAcked[at].reset(); // counted once
                }
                if (readBack && lastBegun[at] && *readBack > *lastBegun[at])
                    f.failure = "read back " + std::to_string(*readBack) + ", which was never saved";
                next[at] = std::max<std::uint64_t>(next[at], (readBack.value_or(0) % 1000000u) + 1);
                if (lastBegun[at])
                    next[at] = std::max<std::uint64_t>(next[at], (*lastBegun[at] % 1000000u) + 1);
            }
        }
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(DesktopSaveStore::kDamagedInfix) != std::string::npos) {
                ++f.movedAside;
                fs::remove(e.path());
            }
        if (!f.failure.empty()) return f;
    }
    return f;
}

void ReportShared(int games, const SharedFigures& f) {
    std::printf(
        "[ kill test ] %d games on one folder: %d rounds, %llu saves acknowledged, %d refused, at most "
        "%d writing at once, %d acknowledged saves lost, %d files unreadable, %d moved aside\n",
        games, f.rounds, static_cast<unsigned long long>(f.acks), f.refused, f.maxWriters, f.lost,
        f.unreadable, f.movedAside);
}

class SaveKillShared : public ::testing::TestWithParam<int> {};

TEST_P(SaveKillShared, OneGameWritesTheOthersAreRefusedAndNothingAcknowledgedIsLost) {
    const int games = GetParam();
    TempFolder folder("shared" + std::to_string(games));
    const int rounds = games == 2 ? 120 : 40;
    const SharedFigures f =
        RunShared(games, rounds, 20251226u + static_cast<std::uint32_t>(games), folder.Path());
    ASSERT_EQ(f.failure, "");
    ReportShared(games, f);
    EXPECT_EQ(f.rounds, rounds);
    EXPECT_EQ(f.lost, 0);
    EXPECT_EQ(f.unreadable, 0);
    EXPECT_EQ(f.movedAside, 0) << "a sound save was taken for damaged";
    EXPECT_EQ(f.maxWriters, 1) << "two games wrote into one folder";
    EXPECT_EQ(f.roundsWithWriter, rounds) << "every round one game holds the folder and saves";
    EXPECT_EQ(f.refused, rounds * (games - 1)) << "each other game is told its saves are not made";
}

INSTANTIATE_TEST_SUITE_P(Games, SaveKillShared, ::testing::Values(2, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param);
                         });

constexpr std::uint32_t kScheduleSeed = 20250609u;

TEST(SaveKill, TheDesktopStoreLosesNoAcknowledgedSaveOverAThousandKills) {
    TempFolder folder("store");
    const Figures f = RunKills("store", folder.Path(), KillSchedule(1000, kScheduleSeed));
    ASSERT_EQ(f.failure, "");
    Report("desktop save store", f);
    EXPECT_EQ(f.kills, 1000);
    EXPECT_EQ(f.lost, 0);
    EXPECT_EQ(f.unreadable, 0);
    // The store never needs its backup after a kill: save.json is replaced by one rename.
    EXPECT_EQ(f.loadedFromBackup, 0);
    // Rejects a harness that only ever kills before the first save or between saves:
    // the child spends nearly all its time inside Save, so most kills land there.
    EXPECT_GT(f.killsInsideSave, f.kills / 2);
}

TEST(SaveKill, TheSameHarnessCatchesAnInPlaceWriter) {
    // Fewer kills: the in-place writer is caught within the first few.
    TempFolder folder("naive");
    const Figures f = RunKills("naive", folder.Path(), KillSchedule(200, kScheduleSeed));
    ASSERT_EQ(f.failure, "");
    Report("in-place writer", f);
    EXPECT_EQ(f.kills, 200);
    EXPECT_GT(f.lost, 0) << "a kill between the truncation and the last write loses the previous save";
    EXPECT_GT(f.unreadable, 0) << "and leaves a torn file";
}

} // namespace
} // namespace killtest
