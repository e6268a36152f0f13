// The desktop save store: the folder's lock, reading, moving damaged files aside, and the
// atomic write. Every file is reached through the folder's descriptor (openat and its
// kin), never followed when it is a link, and read only when it is a regular file.
#include "platform/desktop_save_store.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/log.h"
#include "platform/utc_stamp.h"

namespace platform {
namespace {

// A save is a few kilobytes; anything this large is not one of ours.
constexpr size_t kMaxFileSize = 16u * 1024u * 1024u;

std::string ErrorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// `name` is `prefix` itself (left by an older build) or `prefix` followed by "-...".
bool IsNamedAfter(std::string_view name, std::string_view prefix) {
    return name.starts_with(prefix) && (name.size() == prefix.size() || name[prefix.size()] == '-');
}

} // namespace

int FileSystemOps::Open(int dir, const char* name, int flags, mode_t mode) {
    return ::openat(dir, name, flags, mode);
}
ssize_t FileSystemOps::Read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}
ssize_t FileSystemOps::Write(int fd, const void* buffer, size_t size) {
    return ::write(fd, buffer, size);
}
int FileSystemOps::Fsync(int fd) {
    return ::fsync(fd);
}
int FileSystemOps::Close(int fd) {
    return ::close(fd);
}
int FileSystemOps::Stat(int dir, const char* name, struct stat* out) {
    return ::fstatat(dir, name, out, AT_SYMLINK_NOFOLLOW);
}
int FileSystemOps::Fstat(int fd, struct stat* out) {
    return ::fstat(fd, out);
}
int FileSystemOps::Fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}
int FileSystemOps::Flock(int fd, int operation) {
    return ::flock(fd, operation);
}
int FileSystemOps::Rename(int dir, const char* from, const char* to) {
    return ::renameat(dir, from, dir, to);
}
int FileSystemOps::Link(int dir, const char* existing, const char* created) {
    return ::linkat(dir, existing, dir, created, 0); // no AT_SYMLINK_FOLLOW: a link is linked, not its target
}
int FileSystemOps::Unlink(int dir, const char* name) {
    return ::unlinkat(dir, name, 0);
}

FileSystemOps& FileSystemOps::Posix() {
    static FileSystemOps posix;
    return posix;
}

DesktopSaveStore::DesktopSaveStore(std::filesystem::path folder, FileSystemOps& ops)
    : m_Folder(std::move(folder)), m_Ops(ops) {
    // 1. The folder, opened once: a link swapped in for it later changes nothing.
    m_Dir = m_Ops.Open(AT_FDCWD, m_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (m_Dir < 0) {
        m_OffCause = OffCause::System;
        m_OffReason = ErrorText(errno);
        m_SavingOffReason =
            "cannot open the save folder " + m_Folder.string() + " (" + ErrorText(errno) + ")";
        engine::Debug::LogWarning("save store: " + m_SavingOffReason + "; the game plays on with saving off");
        return;
    }

    // 2. One game per folder; a second one reads but does not write.
    TakeLock();

    // 3. Leftovers of writes that a kill interrupted; save.json or its backup is whole.
    if (!SavingOff()) RemoveLeftovers();

    // 4. The file, else the backup, else nothing.
    bool mainDamaged = false, backupDamaged = false;
    if (TryLoad(kFileName, mainDamaged)) {
        m_Source = Source::SaveFile;
        return;
    }
    if (TryLoad(kBackupName, backupDamaged)) {
        m_Source = Source::Backup;
        engine::Debug::LogWarning(std::string("save store: using the backup ") + kBackupName);
        // 5. save.json again, so the next start neither warns nor leans on the backup alone.
        if (!SavingOff()) {
            m_Pending = true;
            if (Flush())
                engine::Debug::LogWarning(std::string("save store: wrote ") + kFileName +
                                          " again from the backup");
        }
        return;
    }
    m_Source = Source::Empty;
    if (mainDamaged || backupDamaged) engine::Debug::LogWarning("save store: starting with no saved values");
}

DesktopSaveStore::~DesktopSaveStore() {
    if (m_Pending) Flush();
    if (m_Lock >= 0) m_Ops.Close(m_Lock); // the lock goes with the descriptor
    if (m_Dir >= 0) m_Ops.Close(m_Dir);
}

void DesktopSaveStore::TakeLock() {
    const std::string where = std::string(kLockName) + " in " + m_Folder.string();
    auto off = [&](const std::string& reason, OffCause cause = OffCause::System,
                   std::string playerReason = "the save folder holds a file that is not the game's") {
        if (m_Lock >= 0) m_Ops.Close(m_Lock);
        m_Lock = -1;
        m_SavingOffReason = reason;
        m_OffCause = cause;
        m_OffReason = std::move(playerReason);
        engine::Debug::LogWarning("save store: " + reason + "; the game plays on with saving off");
    };
    m_Lock = m_Ops.Open(m_Dir, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kFileMode);
    if (m_Lock < 0) {
        const int err = errno;
        if (err == ELOOP) return off(where + " is a symbolic link (remove it)");
        return off("cannot create " + where + " (" + ErrorText(err) + ")", OffCause::System, ErrorText(err));
    }
    struct stat st {};
    if (m_Ops.Fstat(m_Lock, &st) != 0 || !S_ISREG(st.st_mode))
        return off(where + " is not a regular file (remove it)");
    if ((st.st_mode & 0777) != kFileMode) m_Ops.Fchmod(m_Lock, kFileMode); // the umask may have taken bits

    for (;;) {
        if (m_Ops.Flock(m_Lock, LOCK_EX | LOCK_NB) == 0) return;
        const int err = errno;
        if (err == EINTR) continue;
        if (err == EWOULDBLOCK)
            return off("another Larkspire game is using the save folder " + m_Folder.string() +
                           " (close it to keep this game's choices)",
                       OffCause::OtherGame, "another Larkspire game holds the save folder");
        // A file system without locks (some network shares): write as before, but say so.
        engine::Debug::LogWarning("save store: cannot lock " + where + " (" + ErrorText(err) +
                                  "); two games on this folder would overwrite each other's saves");
        return;
    }
}

std::string DesktopSaveStore::UniqueName(const char* prefix) {
    // The pid keeps games apart, the random part makes the name one nobody can plant in
    // advance; O_EXCL refuses a clash anyway.
    static std::random_device entropy;
    const std::uint64_t r = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy() ^ ++m_NameCounter;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(r));
    return std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + hex;
}

void DesktopSaveStore::RemoveLeftovers() {
    const int listing = ::dup(m_Dir);
    if (listing < 0) return;
    DIR* d = ::fdopendir(listing);
    if (!d) {
        ::close(listing);
        return;
    }
    std::vector<std::string> leftovers;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (IsNamedAfter(name, kTempName) || IsNamedAfter(name, kBackupTempName))
            leftovers.emplace_back(name);
    }
    ::closedir(d);
    for (const std::string& name : leftovers)
        m_Ops.Unlink(m_Dir, name.c_str()); // unlinking a link removes the link, not its target
}

DesktopSaveStore::ReadResult DesktopSaveStore::ReadWhole(const char* name, std::string& text,
                                                         std::string& why) {
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = m_Ops.Open(m_Dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return ReadResult::Missing;
        why = err == ELOOP ? "a symbolic link, not followed" : "cannot open it: " + ErrorText(err);
        return ReadResult::Failed;
    }
    auto failed = [&](std::string reason) {
        why = std::move(reason);
        m_Ops.Close(fd);
        return ReadResult::Failed;
    };
    struct stat st {};
    if (m_Ops.Fstat(fd, &st) != 0) return failed("cannot look at it: " + ErrorText(errno));
    if (!S_ISREG(st.st_mode)) return failed("not a regular file");
    if (st.st_size > static_cast<off_t>(kMaxFileSize)) return failed("larger than 16 MiB");
    char buf[16384];
    for (;;) {
        const ssize_t n = m_Ops.Read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed("cannot read it: " + ErrorText(errno));
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > kMaxFileSize) return failed("larger than 16 MiB"); // grew while read
    }
    m_Ops.Close(fd); // read-only: a failing close loses nothing
    return ReadResult::Ok;
}

bool DesktopSaveStore::TryLoad(const char* name, bool& damaged) {
    damaged = false;
    std::string text, why;
    switch (ReadWhole(name, text, why)) {
    case ReadResult::Missing:
        return false;
    case ReadResult::Failed:
        break;
    case ReadResult::Ok: {
        DecodedSave decoded = DecodeSaveDocument(text);
        if (decoded.ok) {
            m_Values = std::move(decoded.values);
            m_LoadedText = std::move(text);
            m_LoadedName = name;
            return true;
        }
        why = decoded.reason;
        break;
    }
    }
    damaged = true;
    engine::Debug::LogWarning(std::string("save store: ") + name + " is damaged (" + why + ")");
    // A second game leaves the folder as it is; the one that writes moves the file aside.
    const bool moved = !SavingOff() && MoveAside(name);
    if (!moved && std::string_view(name) == kFileName) m_MainDamaged = true;
    return false;
}

bool DesktopSaveStore::MoveAside(const char* name) {
    // Keep every damaged file: a second one within the same second gets a number.
    const std::string stamp = UtcStamp();
    std::string target;
    for (int n = 1;; ++n) {
        target = std::string(name) + kDamagedInfix + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        struct stat st {};
        if (m_Ops.Stat(m_Dir, target.c_str(), &st) != 0 || n > 1000) break;
    }
    // rename moves a link or a FIFO itself; nothing it points at is touched.
    if (m_Ops.Rename(m_Dir, name, target.c_str()) != 0) {
        engine::Debug::LogWarning(std::string("save store: could not move ") + name +
                                  " aside: " + ErrorText(errno));
        return false;
    }
    engine::Debug::LogWarning(std::string("save store: moved ") + name + " aside to " + target);
    return true;
}

std::optional<SaveValue::Record> DesktopSaveStore::ReadBackupValues() {
    if (m_LoadedName == kBackupName) return std::nullopt; // the loaded document is the backup
    std::string text, why;
    if (ReadWhole(kBackupName, text, why) != ReadResult::Ok) return std::nullopt;
    DecodedSave decoded = DecodeSaveDocument(text);
    if (!decoded.ok) return std::nullopt;
    return std::move(decoded.values);
}

bool DesktopSaveStore::KeepDamagedCopy() {
    if (SavingOff() || m_LoadedName.empty()) return false; // the game that writes keeps it
    const std::string stamp = UtcStamp();
    for (int n = 1; n <= 1000; ++n) {
        const std::string target =
            m_LoadedName + kDamagedInfix + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        const int fd = m_Ops.Open(m_Dir, target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  kFileMode);
        if (fd < 0 && errno == EEXIST) continue;
        bool ok = fd >= 0;
        int err = ok ? 0 : errno;
        for (size_t done = 0; ok && done < m_LoadedText.size();) {
            const ssize_t w = m_Ops.Write(fd, m_LoadedText.data() + done, m_LoadedText.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                err = w < 0 ? errno : ENOSPC;
                ok = false;
            } else {
                done += static_cast<size_t>(w);
            }
        }
        if (ok && m_Ops.Fsync(fd) != 0) {
            err = errno;
            ok = false;
        }
        if (fd >= 0 && m_Ops.Close(fd) != 0 && ok) {
            err = errno;
            ok = false;
        }
        if (!ok) {
            if (fd >= 0) m_Ops.Unlink(m_Dir, target.c_str());
            engine::Debug::LogWarning("save store: could not keep a copy of the damaged " + m_LoadedName +
                                      " (" + ErrorText(err) + ")");
            return false;
        }
        engine::Debug::LogWarning("save store: kept the damaged " + m_LoadedName + " as " + target);
        return true;
    }
    return false;
}

bool DesktopSaveStore::WriteDocument() {
    if (SavingOff()) {
        if (!m_ReportedOff) engine::Debug::LogError("save store: not saved: " + m_SavingOffReason);
        m_ReportedOff = true;
        return false;
    }
    // Temporaries of earlier writes whose removal failed: their names are unique, so no
    // later write would ever replace them.
    std::erase_if(m_Leftovers, [&](const std::string& name) {
        return m_Ops.Unlink(m_Dir, name.c_str()) == 0 || errno == ENOENT;
    });
    const std::string text = EncodeSaveDocument(m_Values);
    std::string tempName, backupTempName;
    bool tempExists = false, backupTempExists = false, mainMovedToBackup = false;

    // Undoes what this write did so far, so save.json is as it was and no temporary stays.
    auto fail = [&](const std::string& step, std::string_view file, int err) {
        if (mainMovedToBackup) m_Ops.Rename(m_Dir, kBackupName, kFileName);
        // A temporary the disk refused to remove is removed by a later write.
        if (tempExists && m_Ops.Unlink(m_Dir, tempName.c_str()) != 0) m_Leftovers.push_back(tempName);
        if (backupTempExists && m_Ops.Unlink(m_Dir, backupTempName.c_str()) != 0)
            m_Leftovers.push_back(backupTempName);
        m_WriteFailure = ErrorText(err);
        engine::Debug::LogError("save store: could not save (" + step + " " + std::string(file) + ": " +
                                ErrorText(err) + "); the previous save is kept");
        return false;
    };

    // 1. What save.json is now. A link or a FIFO there was not made by this game: it is
    // moved aside, never written through and never made the backup.
    struct stat mainStat {};
    bool mainIsFile = false;
    mode_t mode = kFileMode;
    if (m_Ops.Stat(m_Dir, kFileName, &mainStat) == 0) {
        if (S_ISREG(mainStat.st_mode)) {
            mainIsFile = true;
            mode = mainStat.st_mode & 0777; // the player's choice of mode survives the save
        } else {
            engine::Debug::LogWarning(std::string("save store: ") + kFileName +
                                      " is damaged (not a regular file)");
            if (!MoveAside(kFileName)) return fail("move aside", kFileName, errno);
        }
    } else if (errno != ENOENT) {
        return fail("look at", kFileName, errno);
    }

    // 2. The new contents in a temporary of our own, on disk before anything points at it.
    // O_EXCL: a name someone planted (a link, another game's file) is never opened.
    int fd = -1;
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempName = UniqueName(kTempName);
        fd = m_Ops.Open(m_Dir, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        kFileMode);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) return fail("create", kTempName, errno);
    tempExists = true;
    // The umask only takes bits away; this sets them exactly.
    if (m_Ops.Fchmod(fd, mode) != 0) {
        const int err = errno;
        m_Ops.Close(fd);
        return fail("set the mode of", kTempName, err);
    }
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = m_Ops.Write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            m_Ops.Close(fd);
            return fail("write", kTempName, err);
        }
        done += static_cast<size_t>(n);
    }
    if (m_Ops.Fsync(fd) != 0) {
        const int err = errno;
        m_Ops.Close(fd);
        return fail("sync", kTempName, err);
    }
    if (m_Ops.Close(fd) != 0) return fail("close", kTempName, errno);

    // 3. The file being replaced becomes the backup, unless it is damaged or the backup
    // holds what a damaged document lost. After a write that stopped between this step
    // and the next, the backup already is save.json (one file, two names); renaming a
    // link onto its twin does nothing, so there is nothing to rotate then.
    if (!m_MainDamaged && !m_KeepBackup && mainIsFile) {
        struct stat backupStat {};
        const bool backupThere = m_Ops.Stat(m_Dir, kBackupName, &backupStat) == 0;
        // A folder, FIFO, device or link where the backup should be would make every
        // rotation fail (or be followed): it is moved aside as damaged, never emptied.
        if (backupThere && !S_ISREG(backupStat.st_mode)) {
            engine::Debug::LogWarning(std::string("save store: ") + kBackupName +
                                      " is damaged (not a regular file)");
            if (!MoveAside(kBackupName)) return fail("move aside", kBackupName, errno);
        }
        const bool backupIsMain = backupThere && S_ISREG(backupStat.st_mode) &&
                                  backupStat.st_dev == mainStat.st_dev &&
                                  backupStat.st_ino == mainStat.st_ino;
        if (!backupIsMain) {
            backupTempName = UniqueName(kBackupTempName);
            if (m_Ops.Link(m_Dir, kFileName, backupTempName.c_str()) == 0) {
                backupTempExists = true;
                if (m_Ops.Rename(m_Dir, backupTempName.c_str(), kBackupName) != 0)
                    return fail("replace", kBackupName, errno);
                backupTempExists = false;
            } else if (errno != ENOENT) {
                // No hard links here: for a moment only the backup holds the previous save.
                if (m_Ops.Rename(m_Dir, kFileName, kBackupName) != 0)
                    return fail("back up", kFileName, errno);
                mainMovedToBackup = true;
            }
        }
    }

    // 4. The switch: atomic, so save.json is the old file or the new one, never a mix.
    if (m_Ops.Rename(m_Dir, tempName.c_str(), kFileName) != 0) return fail("replace", kFileName, errno);
    tempExists = false;
    mainMovedToBackup = false;
    m_MainDamaged = false;
    m_WriteFailure.clear();

    // 5. The rename itself reaches the disk only with the folder.
    if (m_Ops.Fsync(m_Dir) != 0) {
        engine::Debug::LogError("save store: " + std::string(kFileName) +
                                " was replaced but its folder could not be synced (" + ErrorText(errno) +
                                "); the save may not survive a power cut");
        return false;
    }
    return true;
}

} // namespace platform
