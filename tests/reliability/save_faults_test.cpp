// Saves onto a disk that runs out of room or starts failing: on a real tiny tmpfs when
// this process may mount one (else a simulated disk of a few kilobytes), and with system
// calls failing once or from some call on. After each fault the previous save.json is
// byte-identical (or, where the store says so, replaced by the new one), no temporary
// file stays once the disk works again, the session keeps its values and the log says why.
//
// What tests/platform/save_store_test.cpp already covers (each call of a save failing
// once; one kind of call failing from the first save on) is not repeated here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include "engine/log.h"
#include "platform/desktop_save_store.h"
#include "support/temp_folder.h"

namespace savefaults {
namespace {

namespace fs = std::filesystem;
using platform::DesktopSaveStore;
using platform::SaveValue;

enum class Call { Open, Read, Write, Fsync, Close, Rename, Link, Unlink, Stat, Chmod, Any };

const char* CallName(Call c) {
    static const char* names[] = {"open", "read",   "write", "fsync", "close", "rename",
                                  "link", "unlink", "stat",  "chmod", "any"};
    return names[static_cast<int>(c)];
}

// Which calls fail: the `from`-th call of `call` (counting every call for Any), and when
// sticky every one after it too. Writes may also be cut short, and a budget of bytes
// plays a nearly full disk.
struct Fault {
    Call call = Call::Any;
    int from = 0; // 1-based; 0: nothing fails
    bool sticky = false;
    int error = EIO;
    bool writeReturnsZero = false; // the failing write reports 0 bytes instead of -1
    size_t writeCap = 0;           // > 0: no write takes more bytes than this
    long long diskRoom = -1;       // >= 0: bytes left on the disk; writes beyond fail with ENOSPC
    bool noHardLinks = false;      // every link is refused with EPERM (FAT, some network shares)
};

// The POSIX calls with a Fault applied from Arm() on; records each call as "call file".
class FaultOps : public platform::FileSystemOps {
public:
    explicit FaultOps(fs::path folder) : m_Folder(std::move(folder)) {}

    void Arm(const Fault& f) {
        m_Fault = f;
        m_Counts.assign(11, 0);
        calls.clear();
        shortWrites = 0;
        m_Armed = true;
    }
    void Disarm() { m_Armed = false; }

    std::vector<std::string> calls;
    int shortWrites = 0; // writes that took fewer bytes than asked (and more than none)

    int Open(int dir, const char* path, int flags, mode_t mode) override {
        const std::string name = Name(path);
        if (Fails(Call::Open, name)) return -1;
        const int fd = FileSystemOps::Open(dir, path, flags, mode);
        if (fd >= 0) m_FdNames[fd] = name;
        return fd;
    }
    ssize_t Read(int fd, void* b, size_t n) override {
        return Fails(Call::Read, m_FdNames[fd]) ? -1 : FileSystemOps::Read(fd, b, n);
    }
    ssize_t Write(int fd, const void* b, size_t n) override {
        if (Fails(Call::Write, m_FdNames[fd])) return m_Fault.writeReturnsZero ? 0 : -1;
        size_t take = n;
        if (m_Armed && m_Fault.writeCap > 0) take = std::min(take, m_Fault.writeCap);
        if (m_Armed && m_Fault.diskRoom >= 0) {
            if (m_Fault.diskRoom == 0) {
                errno = ENOSPC;
                return -1;
            }
            take = std::min(take, static_cast<size_t>(m_Fault.diskRoom));
        }
        const ssize_t done = FileSystemOps::Write(fd, b, take);
        if (done > 0 && m_Armed && m_Fault.diskRoom >= 0) m_Fault.diskRoom -= done;
        if (done > 0 && static_cast<size_t>(done) < n) ++shortWrites;
        return done;
    }
    int Fsync(int fd) override { return Fails(Call::Fsync, m_FdNames[fd]) ? -1 : FileSystemOps::Fsync(fd); }
    int Close(int fd) override {
        // The lock and the folder are closed with the store, after the test looked.
        const bool fail = m_FdNames[fd] != "(folder)" && m_FdNames[fd] != DesktopSaveStore::kLockName &&
                          Fails(Call::Close, m_FdNames[fd]);
        const int saved = errno;
        FileSystemOps::Close(fd); // Linux closes the descriptor even when close reports an error
        m_FdNames.erase(fd);
        errno = saved;
        return fail ? -1 : 0;
    }
    int Stat(int dir, const char* path, struct stat* out) override {
        return Fails(Call::Stat, Name(path)) ? -1 : FileSystemOps::Stat(dir, path, out);
    }
    int Fchmod(int fd, mode_t mode) override {
        return Fails(Call::Chmod, m_FdNames[fd]) ? -1 : FileSystemOps::Fchmod(fd, mode);
    }
    int Rename(int dir, const char* from, const char* to) override {
        return Fails(Call::Rename, Name(from)) ? -1 : FileSystemOps::Rename(dir, from, to);
    }
    int Link(int dir, const char* from, const char* to) override {
        if (Fails(Call::Link, Name(from))) return -1;
        if (m_Armed && m_Fault.noHardLinks) {
            errno = EPERM;
            return -1;
        }
        return FileSystemOps::Link(dir, from, to);
    }
    int Unlink(int dir, const char* path) override {
        return Fails(Call::Unlink, Name(path)) ? -1 : FileSystemOps::Unlink(dir, path);
    }

private:
    bool Fails(Call c, const std::string& name) {
        if (!m_Armed) return false;
        calls.push_back(std::string(CallName(c)) + " " + name);
        const int nth = ++m_Counts[static_cast<int>(c)];
        const int nthAny = ++m_Counts[static_cast<int>(Call::Any)];
        if (m_Fault.from <= 0) return false;
        const int n = m_Fault.call == Call::Any ? nthAny : (m_Fault.call == c ? nth : 0);
        if (n == 0) return false;
        if (n == m_Fault.from || (m_Fault.sticky && n > m_Fault.from)) {
            errno = m_Fault.error;
            return true;
        }
        return false;
    }
    // A temporary's unique tail ("-<pid>-<random>") is left out, so the record reads the same every run.
    std::string Name(const char* path) const {
        if (fs::path(path) == m_Folder) return "(folder)";
        const std::string name = fs::path(path).filename().string();
        for (const char* prefix : {DesktopSaveStore::kTempName, DesktopSaveStore::kBackupTempName})
            if (name.rfind(std::string(prefix) + "-", 0) == 0) return prefix;
        return name;
    }

    fs::path m_Folder;
    Fault m_Fault;
    bool m_Armed = false;
    std::vector<int> m_Counts = std::vector<int>(11, 0);
    std::map<int, std::string> m_FdNames;
};

struct TempFolder : larktest::TempFolder {
    TempFolder() : larktest::TempFolder({.tag = "faults"}) {}
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        for (const std::string prefix : {DesktopSaveStore::kTempName, DesktopSaveStore::kBackupTempName})
            if (n.rfind(prefix, 0) == 0) found.push_back(prefix);
    }
    return found;
}

std::string Kept(const char* step, const char* file, const char* why) {
    return std::string("save store: could not save (") + step + " " + file + ": " + why +
           "); the previous save is kept";
}
std::string Unsynced(const char* why) {
    return std::string("save store: save.json was replaced but its folder could not be synced (") + why +
           "); the save may not survive a power cut";
}

// save.json holding a=2 and its backup a=1, written with the plain calls.
void MakeSaveWithBackup(const fs::path& folder) {
    DesktopSaveStore store(folder);
    ASSERT_TRUE(store.Save("a", 1.0f));
    ASSERT_TRUE(store.Save("a", 2.0f));
}

// The calls of one healthy save; the table below counts occurrences along this list.
const std::vector<std::string> kSaveCalls = {
    "stat save.json",           "open save.json.tmp",   "chmod save.json.tmp", "write save.json.tmp",
    "fsync save.json.tmp",      "close save.json.tmp",  "stat save.json.bak",  "link save.json",
    "rename save.json.bak.new", "rename save.json.tmp", "fsync (folder)",
};

TEST(SaveFaults, TheTableCountsTheCallsOfTheCurrentWriteProtocol) {
    TempFolder dir;
    MakeSaveWithBackup(dir.Path());
    FaultOps ops(dir.Path());
    DesktopSaveStore store(dir.Path(), ops);
    ops.Arm(Fault{});
    ASSERT_TRUE(store.Save("a", 3.0f));
    EXPECT_EQ(ops.calls, kSaveCalls) << "the write protocol changed: update kSaveCalls and the fault table";
}

enum class Outcome {
    KeepsOld, // false; save.json byte-identical to before the save
    Unsynced, // false; save.json already holds the new value, the folder sync failed
    Done,     // true; save.json holds the new value
};

struct Case {
    const char* name;
    Fault fault;
    Outcome first;
    std::string firstLog; // the exact lines the first save logs, "" none
    // Only for sticky faults: a second save while the fault holds.
    Outcome second = Outcome::KeepsOld;
    std::string secondLog = "";
    bool leavesTemporaries = false; // the fault also refuses the unlink that would clear them
};

TEST(SaveFaults, CallsFailingOnceOrFromThenOnKeepTheSaveAndTheGameGoesOn) {
    const char* io = "Input/output error";
    const char* full = "No space left on device";
    const std::vector<Case> cases = {
        // One call misbehaving once, in ways the existing failure tests do not try.
        {"write interrupted once is retried", {Call::Write, 1, false, EINTR}, Outcome::Done, ""},
        {"every write cut to 7 bytes is continued", {.writeCap = 7}, Outcome::Done, ""},
        {"a write of nothing counts as a full disk",
         {Call::Write, 1, false, EIO, true},
         Outcome::KeepsOld,
         Kept("write", "save.json.tmp", full)},
        // One kind of call failing from its n-th use on.
        {"disk fills after two short writes",
         {Call::Write, 3, true, ENOSPC, false, 16},
         Outcome::KeepsOld,
         Kept("write", "save.json.tmp", full),
         Outcome::KeepsOld,
         Kept("write", "save.json.tmp", full)},
        {"temporary cannot be created",
         {Call::Open, 1, true, EACCES},
         Outcome::KeepsOld,
         Kept("create", "save.json.tmp", "Permission denied"),
         Outcome::KeepsOld,
         Kept("create", "save.json.tmp", "Permission denied")},
        {"out of descriptors from the second save on",
         {Call::Open, 2, true, EMFILE},
         Outcome::Done,
         "",
         Outcome::KeepsOld,
         Kept("create", "save.json.tmp", "Too many open files")},
        {"writes fail with EIO",
         {Call::Write, 1, true, EIO},
         Outcome::KeepsOld,
         Kept("write", "save.json.tmp", io),
         Outcome::KeepsOld,
         Kept("write", "save.json.tmp", io)},
        {"file sync fails",
         {Call::Fsync, 1, true, EIO},
         Outcome::KeepsOld,
         Kept("sync", "save.json.tmp", io),
         Outcome::KeepsOld,
         Kept("sync", "save.json.tmp", io)},
        {"folder sync fails, then every sync",
         {Call::Fsync, 2, true, EIO},
         Outcome::Unsynced,
         Unsynced(io),
         Outcome::KeepsOld,
         Kept("sync", "save.json.tmp", io)},
        {"close of the temporary fails",
         {Call::Close, 1, true, EIO},
         Outcome::KeepsOld,
         Kept("close", "save.json.tmp", io),
         Outcome::KeepsOld,
         Kept("close", "save.json.tmp", io)},
        // The folder stays open with the store: the first save closes only its temporary.
        {"close fails from the second save on",
         {Call::Close, 2, true, EIO},
         Outcome::Done,
         "",
         Outcome::KeepsOld,
         Kept("close", "save.json.tmp", io)},
        {"backup rotation fails",
         {Call::Rename, 1, true, EIO},
         Outcome::KeepsOld,
         Kept("replace", "save.json.bak", io),
         Outcome::KeepsOld,
         Kept("replace", "save.json.bak", io)},
        // The backup was already rotated: the next save has nothing to rotate and fails
        // where the first did.
        {"final rename fails",
         {Call::Rename, 2, true, EIO},
         Outcome::KeepsOld,
         Kept("replace", "save.json", io),
         Outcome::KeepsOld,
         Kept("replace", "save.json", io)},
        // The disk stops answering at the n-th call of a save: every call after fails too,
        // the cleanup's unlinks included, so a temporary may stay until the disk is back.
        {"disk dies at call 1",
         {Call::Any, 1, true},
         Outcome::KeepsOld,
         Kept("look at", "save.json", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io)},
        {"disk dies at call 2",
         {Call::Any, 2, true},
         Outcome::KeepsOld,
         Kept("create", "save.json.tmp", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io)},
        {"disk dies at call 3",
         {Call::Any, 3, true},
         Outcome::KeepsOld,
         Kept("set the mode of", "save.json.tmp", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io),
         true},
        {"disk dies at call 4",
         {Call::Any, 4, true},
         Outcome::KeepsOld,
         Kept("write", "save.json.tmp", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io),
         true},
        {"disk dies at call 5",
         {Call::Any, 5, true},
         Outcome::KeepsOld,
         Kept("sync", "save.json.tmp", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io),
         true},
        {"disk dies at call 6",
         {Call::Any, 6, true},
         Outcome::KeepsOld,
         Kept("close", "save.json.tmp", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io),
         true},
        // The backup cannot be looked at nor linked: the no-hard-link path, whose rename fails.
        {"disk dies at call 7",
         {Call::Any, 7, true},
         Outcome::KeepsOld,
         Kept("back up", "save.json", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io),
         true},
        // The refused link sends the store to its no-hard-link path, whose rename fails.
        {"disk dies at call 8",
         {Call::Any, 8, true},
         Outcome::KeepsOld,
         Kept("back up", "save.json", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io),
         true},
        {"disk dies at call 9",
         {Call::Any, 9, true},
         Outcome::KeepsOld,
         Kept("replace", "save.json.bak", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io),
         true},
        {"disk dies at call 10",
         {Call::Any, 10, true},
         Outcome::KeepsOld,
         Kept("replace", "save.json", io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io),
         true},
        {"disk dies at call 11",
         {Call::Any, 11, true},
         Outcome::Unsynced,
         Unsynced(io),
         Outcome::KeepsOld,
         Kept("look at", "save.json", io)},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        MakeSaveWithBackup(dir.Path());
        const std::string oldMain = ReadBytes(dir / DesktopSaveStore::kFileName);
        const std::string oldBackup = ReadBytes(dir / DesktopSaveStore::kBackupName);
        FaultOps ops(dir.Path());
        DesktopSaveStore store(dir.Path(), ops);
        ops.Arm(c.fault);

        engine::LogCapture log;
        const bool saved = store.Save("a", 3.0f);
        EXPECT_EQ(saved, c.first == Outcome::Done);
        EXPECT_EQ(log.Texts(),
                  c.firstLog.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.firstLog});
        EXPECT_EQ(store.Load<float>("a"), 3.0f) << "the session keeps the value";
        const std::string afterFirst = ReadBytes(dir / DesktopSaveStore::kFileName);
        if (c.first == Outcome::KeepsOld) {
            EXPECT_EQ(afterFirst, oldMain);
            // The backup is untouched or already a copy of save.json: one old save is whole.
            const std::string backup = ReadBytes(dir / DesktopSaveStore::kBackupName);
            EXPECT_TRUE(backup == oldBackup || backup == oldMain);
        } else {
            EXPECT_NE(afterFirst, oldMain);
            EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), oldMain)
                << "the previous save is the backup";
        }
        if (!c.leavesTemporaries) {
            EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
        }
        if (c.fault.writeCap > 0 && c.first == Outcome::Done) {
            EXPECT_GT(ops.shortWrites, 0);
        }

        if (c.fault.sticky) {
            // The game goes on saving while the fault holds; each save is refused alone.
            for (int frame = 0; frame < 10; ++frame) {
                log.Clear();
                EXPECT_EQ(store.Save("b", frame), c.second == Outcome::Done);
                EXPECT_EQ(log.Texts(), std::vector<std::string>{c.secondLog});
                if (c.second == Outcome::KeepsOld) {
                    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kFileName), afterFirst);
                }
            }
            EXPECT_EQ(store.Load<int>("b"), 9);
        }

        // The disk works again: the next Flush writes everything and clears the leftovers.
        ops.Disarm();
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
        engine::LogCapture quiet;
        DesktopSaveStore reopened(dir.Path());
        EXPECT_EQ(reopened.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
        EXPECT_EQ(reopened.Load<float>("a"), 3.0f);
        if (c.fault.sticky) {
            EXPECT_EQ(reopened.Load<int>("b"), 9);
        }
        // The test's store still holds the folder: the reopened one is a second game, which
        // reads everything, says that it does not save, and says nothing else.
        EXPECT_TRUE(reopened.SavingOff());
        EXPECT_EQ(quiet.Texts().size(), 1u) << ::testing::PrintToString(quiet.Texts());
    }
}

TEST(SaveFaults, WithoutHardLinksAFailingRenameLeavesThePreviousSaveInTheBackup) {
    // Where links are refused the store moves save.json to the backup before the final
    // rename. If renames then fail for good, save.json cannot be put back: the previous
    // save survives whole as the backup, and the next start reads it.
    TempFolder dir;
    MakeSaveWithBackup(dir.Path());
    const std::string previous = ReadBytes(dir / DesktopSaveStore::kFileName);
    FaultOps ops(dir.Path());
    DesktopSaveStore store(dir.Path(), ops);
    // Renames of this save: save.json → backup (works), temporary → save.json, the move back.
    ops.Arm(Fault{.call = Call::Rename, .from = 2, .sticky = true, .noHardLinks = true});
    engine::LogCapture log;
    EXPECT_FALSE(store.Save("a", 3.0f));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{Kept("replace", "save.json", "Input/output error")});
    EXPECT_EQ(ops.calls[8], "rename save.json") << "the no-hard-link path was not taken";
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), previous) << "the previous save, whole";
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
    {
        engine::LogCapture quiet;
        DesktopSaveStore restarted(dir.Path());
        EXPECT_EQ(restarted.LoadedFrom(), DesktopSaveStore::Source::Backup);
        EXPECT_EQ(restarted.Load<float>("a"), 2.0f) << "a restart now reads the previous save";
    }
    ops.Disarm();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(DesktopSaveStore(dir.Path()).Load<float>("a"), 3.0f);
}

// A tmpfs of 64 KiB of this process's own, when it may mount one. It is mounted in a
// private mount namespace where the kernel allows one, so a crash leaves nothing behind.
class TinyTmpfs {
public:
    explicit TinyTmpfs(const fs::path& at) : m_At(at) {
        if (::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (::mount("larkspire-tiny", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    "size=64k,mode=0700") == 0)
            m_Mounted = true;
        else
            m_Why = std::strerror(errno);
    }
    ~TinyTmpfs() {
        if (m_Mounted) ::umount2(m_At.c_str(), MNT_DETACH);
    }
    TinyTmpfs(const TinyTmpfs&) = delete;
    TinyTmpfs& operator=(const TinyTmpfs&) = delete;
    bool Mounted() const { return m_Mounted; }
    const std::string& Why() const { return m_Why; }

    // Fills the file system to the last few kilobytes with filler files.
    void Fill() {
        std::vector<char> page(4096, 'x');
        for (int i = 0;; ++i) {
            const fs::path p = m_At / ("filler-" + std::to_string(i));
            const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0) << std::strerror(errno);
            const ssize_t n = ::write(fd, page.data(), page.size());
            ::close(fd);
            if (n != static_cast<ssize_t>(page.size())) {
                fs::remove(p); // the partial one, and one whole page more
                if (i > 0) fs::remove(m_At / ("filler-" + std::to_string(i - 1)));
                return;
            }
        }
    }
    void Empty() {
        for (const auto& e : fs::directory_iterator(m_At))
            if (e.path().filename().string().rfind("filler-", 0) == 0) fs::remove(e.path());
    }

private:
    fs::path m_At;
    bool m_Mounted = false;
    std::string m_Why;
};

TEST(SaveFaults, AFullDiskRefusesTheSaveKeepsThePreviousOneAndRecovers) {
    TempFolder dir;
    TinyTmpfs tiny(dir.Path());
    const std::string which =
        tiny.Mounted() ? "a real tmpfs of 64 KiB"
                       : "no mount allowed here (" + tiny.Why() + "): a simulated disk with 4 KiB left";
    std::printf("[ full disk ] %s\n", which.c_str());
    RecordProperty("full_disk", which);

    FaultOps ops(dir.Path());
    DesktopSaveStore store(dir.Path(), ops);
    ASSERT_TRUE(store.Save("Mute", true));
    ASSERT_TRUE(store.Save("a", 1.0f));
    Fault disk;
    if (tiny.Mounted())
        tiny.Fill();
    else
        disk.diskRoom = 4096;
    ops.Arm(disk);
    const std::string oldMain = ReadBytes(dir / DesktopSaveStore::kFileName);
    const std::string oldBackup = ReadBytes(dir / DesktopSaveStore::kBackupName);

    // About 40 KB of rating history: more than is left, less than the disk.
    std::vector<std::int32_t> history(4000);
    for (size_t i = 0; i < history.size(); ++i)
        history[i] = static_cast<std::int32_t>(i * 7919u % 1000000u);
    engine::LogCapture log;
    EXPECT_FALSE(store.Save("History", history));
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{Kept("write", "save.json.tmp", "No space left on device")});
    EXPECT_GT(ops.shortWrites, 0) << "the disk took part of the file before it was full";
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kFileName), oldMain);
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), oldBackup);
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{}) << "and its room is given back";
    EXPECT_EQ(store.Load<std::vector<std::int32_t>>("History"), history);

    // The game goes on while the disk stays full.
    for (int frame = 0; frame < 5; ++frame) {
        log.Clear();
        EXPECT_FALSE(store.Save("Mute", frame % 2 == 0));
        EXPECT_EQ(log.Count(Kept("write", "save.json.tmp", "No space left on device")), 1);
    }
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kFileName), oldMain);

    if (tiny.Mounted())
        tiny.Empty();
    else
        ops.Disarm();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
    DesktopSaveStore reopened(dir.Path());
    EXPECT_EQ(reopened.Load<std::vector<std::int32_t>>("History"), history);
    EXPECT_EQ(reopened.Load<bool>("Mute"), true) << "the last of the refused saves is the one kept";
}

} // namespace
} // namespace savefaults
