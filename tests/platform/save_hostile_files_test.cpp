// The desktop save store among files it did not make: links planted where its files go
// (before the start and while it runs), a FIFO or a folder where save.json or its backup
// should be, the start-up write check, and every umask. Nothing outside the game's own
// files may change, a start may never hang, and the saves are the player's alone (0600
// files in a 0700 folder) unless the player chose another mode.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/log.h"
#include "platform/desktop_save_store.h"
#include "platform/paths.h"
#include "support/temp_folder.h"

namespace savehostile {
namespace {

namespace fs = std::filesystem;
using platform::DesktopSaveStore;

// A folder holding the save folder ("saves") and, beside it, files that are not the
// game's ("outside"), as in a shared or planted-on folder.
class Sandbox {
public:
    Sandbox() {
        fs::create_directories(Saves());
        fs::create_directories(m_Root.Path() / "outside");
    }
    fs::path Saves() const { return m_Root / "saves"; }
    fs::path Root() const { return m_Root.Path(); }
    // Another user's file, with contents that would read as a save with a = 7.
    fs::path Outside(const std::string& name) const {
        const fs::path p = m_Root.Path() / "outside" / name;
        if (!fs::exists(p)) Write(p, kForeign);
        return p;
    }
    static constexpr const char* kForeign =
        "{\"format\":\"larkspire-save\",\"version\":1,\"values\":{\"a\":7.0}}";

    static void Write(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    larktest::TempFolder m_Root{{.tag = "hostile"}};
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names in the folder that start with `file` + ".damaged-", and what kind each is.
std::vector<fs::file_type> DamagedKinds(const fs::path& folder, const std::string& file) {
    std::vector<fs::file_type> kinds;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(file + DesktopSaveStore::kDamagedInfix, 0) == 0)
            kinds.push_back(fs::symlink_status(e.path()).type());
    return kinds;
}

// What a start saw: where its values came from, "a", and whether a save went through.
struct Start {
    bool finished = false; // false: the start did not end within the limit (it hung)
    int source = -1;
    float a = -1.0f;
    bool saved = false;
};

// Opens the store and saves once in a child process, so that a start that hangs (a FIFO
// opened for reading waits for a writer forever) fails the test instead of stopping it.
Start StartInChild(const fs::path& folder) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        engine::LogCapture quiet;
        Start s{.finished = true};
        {
            DesktopSaveStore store(folder);
            s.source = static_cast<int>(store.LoadedFrom());
            s.a = store.Load<float>("a", -1.0f);
            s.saved = store.Save("b", true);
        }
        const ssize_t n = ::write(fds[1], &s, sizeof s);
        ::_exit(n == static_cast<ssize_t>(sizeof s) ? 0 : 1);
    }
    ::close(fds[1]);
    Start s;
    // A start takes milliseconds; ten seconds is a hang on any machine.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(fds[0]);
            return s;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (::read(fds[0], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) s = {};
    ::close(fds[0]);
    return s;
}

// save.json holding a = 2 and its backup a = 1, made by the store itself.
void MakeSaveWithBackup(const fs::path& folder) {
    engine::LogCapture quiet;
    DesktopSaveStore store(folder);
    ASSERT_TRUE(store.Save("a", 1.0f));
    ASSERT_TRUE(store.Save("a", 2.0f));
}

TEST(SaveHostileFiles, ALinkOrOddFileWhereASaveShouldBeIsMovedAsideNeverFollowedNorWaitedOn) {
    struct Case {
        const char* name;
        const char* file;   // the name that is planted
        bool keepBackup;    // the good backup (a = 1) stays; else only the planted file is there
        fs::file_type kind; // what is planted
        DesktopSaveStore::Source source;
        float a; // what the start reads
    };
    using Src = DesktopSaveStore::Source;
    const std::vector<Case> cases = {
        {"save.json links to another file", DesktopSaveStore::kFileName, true, fs::file_type::symlink,
         Src::Backup, 1.0f},
        {"the backup links to another file", DesktopSaveStore::kBackupName, false, fs::file_type::symlink,
         Src::Empty, -1.0f},
        {"save.json is a FIFO", DesktopSaveStore::kFileName, true, fs::file_type::fifo, Src::Backup, 1.0f},
        {"the backup is a FIFO", DesktopSaveStore::kBackupName, false, fs::file_type::fifo, Src::Empty,
         -1.0f},
        {"save.json is a folder", DesktopSaveStore::kFileName, true, fs::file_type::directory, Src::Backup,
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const fs::path saves = box.Saves();
        MakeSaveWithBackup(saves);
        if (!c.keepBackup) fs::remove(saves / DesktopSaveStore::kFileName);
        const fs::path planted = saves / c.file;
        fs::remove(planted);
        const fs::path target = box.Outside("their-file");
        if (c.kind == fs::file_type::symlink) fs::create_symlink(target, planted);
        if (c.kind == fs::file_type::fifo) {
            ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0) << std::strerror(errno);
        }
        if (c.kind == fs::file_type::directory) fs::create_directory(planted);

        const Start s = StartInChild(saves);
        ASSERT_TRUE(s.finished) << "the start hung";
        EXPECT_EQ(s.source, static_cast<int>(c.source));
        EXPECT_EQ(s.a, c.a) << "7 would mean the link was followed";
        EXPECT_TRUE(s.saved);
        EXPECT_EQ(ReadBytes(target), Sandbox::kForeign) << "the file outside is untouched";
        EXPECT_EQ(DamagedKinds(saves, c.file), std::vector<fs::file_type>{c.kind})
            << "the planted thing itself is kept aside, as it was";
        EXPECT_EQ(fs::symlink_status(saves / DesktopSaveStore::kFileName).type(), fs::file_type::regular);
    }
}

TEST(SaveHostileFiles, LinksPlantedWhileTheGameRunsAreNeverWrittenThrough) {
    Sandbox box;
    const fs::path saves = box.Saves();
    MakeSaveWithBackup(saves);
    engine::LogCapture log;
    DesktopSaveStore store(saves);
    // Every name a write of this process could use for its temporaries, and save.json itself.
    const fs::path mainTarget = box.Outside("main-target"), tempTarget = box.Outside("temp-target");
    fs::remove(saves / DesktopSaveStore::kFileName);
    fs::create_symlink(mainTarget, saves / DesktopSaveStore::kFileName);
    std::vector<std::string> names = {DesktopSaveStore::kTempName, DesktopSaveStore::kBackupTempName};
    for (int n = 0; n < 64; ++n)
        for (const char* prefix : {DesktopSaveStore::kTempName, DesktopSaveStore::kBackupTempName})
            names.push_back(std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    for (const std::string& name : names)
        fs::create_symlink(tempTarget, saves / name);

    ASSERT_TRUE(store.Save("a", 3.0f));
    ASSERT_TRUE(store.Save("a", 4.0f));
    EXPECT_EQ(ReadBytes(mainTarget), Sandbox::kForeign);
    EXPECT_EQ(ReadBytes(tempTarget), Sandbox::kForeign);
    EXPECT_EQ(fs::symlink_status(saves / DesktopSaveStore::kFileName).type(), fs::file_type::regular)
        << "save.json is the game's own file again, not a link to the target";
    EXPECT_EQ(DamagedKinds(saves, DesktopSaveStore::kFileName),
              std::vector<fs::file_type>{fs::file_type::symlink});
    EXPECT_EQ(fs::symlink_status(saves / DesktopSaveStore::kBackupName).type(), fs::file_type::regular)
        << "the link was not made the backup either";
    EXPECT_EQ(DesktopSaveStore(saves).Load<float>("a"), 4.0f);
}

TEST(SaveHostileFiles, AnOddThingWhereTheBackupGoesIsMovedAsideAndSavingGoesOn) {
    // save.json is good, so the start never reads the backup: only the write meets it.
    struct Case {
        const char* name;
        fs::file_type kind;
    };
    const std::vector<Case> cases = {
        {"the backup is a folder", fs::file_type::directory},
        {"the backup is a FIFO", fs::file_type::fifo},
        {"the backup links to another file", fs::file_type::symlink},
        {"the backup links to a device", fs::file_type::character},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const fs::path saves = box.Saves();
        MakeSaveWithBackup(saves);
        const fs::path backup = saves / DesktopSaveStore::kBackupName;
        fs::remove(backup);
        const fs::path target = box.Outside("their-file");
        switch (c.kind) {
        case fs::file_type::directory:
            fs::create_directory(backup);
            Sandbox::Write(backup / "inside", "kept"); // moved with the folder, never emptied
            break;
        case fs::file_type::fifo:
            ASSERT_EQ(::mkfifo(backup.c_str(), 0600), 0) << std::strerror(errno);
            break;
        case fs::file_type::symlink:
            fs::create_symlink(target, backup);
            break;
        default:
            fs::create_symlink("/dev/null", backup);
            break;
        }

        engine::LogCapture log;
        {
            DesktopSaveStore store(saves);
            ASSERT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
            EXPECT_TRUE(store.Save("a", 3.0f)) << "a backup that cannot be rotated stops no save";
            EXPECT_TRUE(store.Save("a", 4.0f));
        }
        EXPECT_EQ(ReadBytes(target), Sandbox::kForeign) << "the file outside is untouched";
        EXPECT_EQ(fs::symlink_status(backup).type(), fs::file_type::regular) << "the backup is ours again";
        EXPECT_EQ(DesktopSaveStore(backup.parent_path()).Load<float>("a"), 4.0f);
        const fs::file_type planted = c.kind == fs::file_type::character ? fs::file_type::symlink : c.kind;
        const std::vector<fs::file_type> kinds = DamagedKinds(saves, DesktopSaveStore::kBackupName);
        ASSERT_EQ(kinds, std::vector<fs::file_type>{planted}) << "the planted thing is kept aside, as it was";
        if (c.kind == fs::file_type::directory) {
            for (const auto& e : fs::directory_iterator(saves))
                if (e.is_directory()) EXPECT_EQ(ReadBytes(e.path() / "inside"), "kept");
        }
        // The backup now holds the save before the last one.
        fs::remove(saves / DesktopSaveStore::kFileName);
        EXPECT_EQ(DesktopSaveStore(saves).Load<float>("a"), 3.0f);
    }
}

TEST(SaveHostileFiles, TheStartUpWriteCheckTruncatesNothing) {
    Sandbox box;
    const fs::path target = box.Outside("their-file");
    fs::create_symlink(target, box.Saves() / ".larkspire-write-test");
    std::string why;
    ASSERT_TRUE(platform::EnsureFolder(box.Saves(), why)) << why;
    {
        engine::LogCapture quiet;
        DesktopSaveStore store(box.Saves());
        EXPECT_TRUE(store.Save("a", 1.0f));
    }
    EXPECT_EQ(ReadBytes(target), Sandbox::kForeign);
}

// Sets the umask for one scope.
class Umask {
public:
    explicit Umask(mode_t m) : m_Old(::umask(m)) {}
    ~Umask() { ::umask(m_Old); }

private:
    mode_t m_Old;
};

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

TEST(SaveHostileFiles, TheFolderIs0700AndEveryFile0600WhateverTheUmaskAndAChosenModeIsKept) {
    for (const mode_t mask : {mode_t{000}, mode_t{022}, mode_t{077}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        Sandbox box;
        const fs::path made = box.Root() / "new" / "larkspire";
        {
            Umask um(mask);
            std::string why;
            ASSERT_TRUE(platform::EnsureFolder(made, why)) << why;
            engine::LogCapture quiet;
            DesktopSaveStore store(made);
            ASSERT_TRUE(store.Save("a", 1.0f));
            ASSERT_TRUE(store.Save("a", 2.0f)); // and a backup
            std::vector<std::string> files;
            for (const auto& e : fs::directory_iterator(made)) {
                files.push_back(e.path().filename().string());
                EXPECT_EQ(ModeOf(e.path()), 0600u) << e.path().filename();
            }
            EXPECT_GE(files.size(), 2u);
        }
        EXPECT_EQ(ModeOf(made), 0700u);
        EXPECT_EQ(ModeOf(made.parent_path()), 0700u) << "every folder the game makes";

        // The player's own choice of mode survives the next save.
        ::chmod((made / DesktopSaveStore::kFileName).c_str(), 0640);
        {
            Umask um(mask);
            engine::LogCapture quiet;
            DesktopSaveStore store(made);
            ASSERT_TRUE(store.Save("a", 3.0f));
        }
        EXPECT_EQ(ModeOf(made / DesktopSaveStore::kFileName), 0640u);
    }
}

TEST(SaveHostileFiles, AFolderThatExistsKeepsItsMode) {
    Sandbox box;
    ::chmod(box.Saves().c_str(), 0751);
    std::string why;
    ASSERT_TRUE(platform::EnsureFolder(box.Saves(), why)) << why;
    EXPECT_EQ(ModeOf(box.Saves()), 0751u);
}

} // namespace
} // namespace savehostile
