// The desktop save store: reading, moving damaged files aside, and the atomic write.
#include "platform/desktop_save_store.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "engine/log.h"

namespace platform {
namespace {

// A save is a few kilobytes; anything this large is not one of ours.
constexpr size_t kMaxFileSize = 16u * 1024u * 1024u;

std::string ErrorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

} // namespace

int FileSystemOps::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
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
int FileSystemOps::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int FileSystemOps::Link(const char* existing, const char* created) {
    return ::link(existing, created);
}
int FileSystemOps::Unlink(const char* path) {
    return ::unlink(path);
}

FileSystemOps& FileSystemOps::Posix() {
    static FileSystemOps posix;
    return posix;
}

DesktopSaveStore::DesktopSaveStore(std::filesystem::path folder, FileSystemOps& ops)
    : m_Folder(std::move(folder)), m_Ops(ops) {
    // 1. Leftovers of a write that a crash interrupted; save.json or its backup is whole.
    m_Ops.Unlink((m_Folder / kTempName).c_str());
    m_Ops.Unlink((m_Folder / kBackupTempName).c_str());

    // 2. The file, else the backup, else nothing.
    bool mainDamaged = false, backupDamaged = false;
    if (TryLoad(FilePath(), mainDamaged)) {
        m_Source = Source::SaveFile;
        return;
    }
    if (TryLoad(BackupPath(), backupDamaged)) {
        m_Source = Source::Backup;
        engine::Debug::LogWarning(std::string("save store: using the backup ") + kBackupName);
        return;
    }
    m_Source = Source::Empty;
    if (mainDamaged || backupDamaged) engine::Debug::LogWarning("save store: starting with no saved values");
}

DesktopSaveStore::~DesktopSaveStore() {
    if (m_Pending) Flush();
}

DesktopSaveStore::ReadResult DesktopSaveStore::ReadWhole(const std::filesystem::path& path, std::string& text,
                                                         std::string& why) {
    text.clear();
    const int fd = m_Ops.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return ReadResult::Missing;
        why = "cannot open it: " + ErrorText(err);
        return ReadResult::Failed;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = m_Ops.Read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot read it: " + ErrorText(errno);
            m_Ops.Close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > kMaxFileSize) {
            why = "larger than 16 MiB";
            m_Ops.Close(fd);
            return ReadResult::Failed;
        }
    }
    m_Ops.Close(fd); // read-only: a failing close loses nothing
    return ReadResult::Ok;
}

bool DesktopSaveStore::TryLoad(const std::filesystem::path& path, bool& damaged) {
    damaged = false;
    std::string text, why;
    switch (ReadWhole(path, text, why)) {
    case ReadResult::Missing:
        return false;
    case ReadResult::Failed:
        break;
    case ReadResult::Ok: {
        DecodedSave decoded = DecodeSaveDocument(text);
        if (decoded.ok) {
            m_Values = std::move(decoded.values);
            return true;
        }
        why = decoded.reason;
        break;
    }
    }
    damaged = true;
    engine::Debug::LogWarning("save store: " + path.filename().string() + " is damaged (" + why + ")");
    const bool moved = MoveAside(path);
    if (!moved && path == FilePath()) m_MainDamaged = true;
    return false;
}

bool DesktopSaveStore::MoveAside(const std::filesystem::path& path) {
    // Keep every damaged file: a second one within the same second gets a number.
    const std::string stamp = UtcStamp();
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = path;
        target += kDamagedInfix + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        std::error_code ec;
        if (!std::filesystem::exists(target, ec) || n > 1000) break;
    }
    if (m_Ops.Rename(path.c_str(), target.c_str()) != 0) {
        engine::Debug::LogWarning("save store: could not move " + path.filename().string() +
                                  " aside: " + ErrorText(errno));
        return false;
    }
    engine::Debug::LogWarning("save store: moved " + path.filename().string() + " aside to " +
                              target.filename().string());
    return true;
}

bool DesktopSaveStore::WriteDocument() {
    const std::string text = EncodeSaveDocument(m_Values);
    const std::filesystem::path mainPath = FilePath(), backupPath = BackupPath();
    const std::filesystem::path tempPath = m_Folder / kTempName, backupTempPath = m_Folder / kBackupTempName;
    bool tempExists = false, backupTempExists = false, mainMovedToBackup = false;

    // Undoes what this write did so far, so save.json is as it was and no temporary stays.
    auto fail = [&](const std::string& step, const std::filesystem::path& file, int err) {
        if (mainMovedToBackup) m_Ops.Rename(backupPath.c_str(), mainPath.c_str());
        if (tempExists) m_Ops.Unlink(tempPath.c_str());
        if (backupTempExists) m_Ops.Unlink(backupTempPath.c_str());
        engine::Debug::LogError("save store: could not save (" + step + " " + file.filename().string() +
                                ": " + ErrorText(err) + "); the previous save is kept");
        return false;
    };

    // 1. The new contents in a temporary file, on disk before anything points at it.
    const int fd = m_Ops.Open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        tempExists = true; // a failed open may still have created it; the unlink is harmless
        return fail("create", tempPath, err);
    }
    tempExists = true;
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = m_Ops.Write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            m_Ops.Close(fd);
            return fail("write", tempPath, err);
        }
        done += static_cast<size_t>(n);
    }
    if (m_Ops.Fsync(fd) != 0) {
        const int err = errno;
        m_Ops.Close(fd);
        return fail("sync", tempPath, err);
    }
    if (m_Ops.Close(fd) != 0) return fail("close", tempPath, errno);

    // 2. The file being replaced becomes the backup. A damaged file is not worth keeping.
    // After a write that stopped between this step and the next, the backup already is
    // save.json (one file, two names); renaming a link onto its twin does nothing and
    // would leave save.json.bak.new behind, so there is nothing to rotate then.
    std::error_code sameEc;
    const bool backupIsMain = std::filesystem::equivalent(mainPath, backupPath, sameEc) && !sameEc;
    m_Ops.Unlink(backupTempPath.c_str()); // a leftover of a write whose cleanup failed
    if (!m_MainDamaged && !backupIsMain) {
        if (m_Ops.Link(mainPath.c_str(), backupTempPath.c_str()) == 0) {
            backupTempExists = true;
            if (m_Ops.Rename(backupTempPath.c_str(), backupPath.c_str()) != 0)
                return fail("replace", backupPath, errno);
            backupTempExists = false;
        } else if (errno != ENOENT) {
            // No hard links here: for a moment only the backup holds the previous save.
            if (m_Ops.Rename(mainPath.c_str(), backupPath.c_str()) != 0)
                return fail("back up", mainPath, errno);
            mainMovedToBackup = true;
        }
    }

    // 3. The switch: atomic, so save.json is the old file or the new one, never a mix.
    if (m_Ops.Rename(tempPath.c_str(), mainPath.c_str()) != 0) return fail("replace", mainPath, errno);
    tempExists = false;
    mainMovedToBackup = false;
    m_MainDamaged = false;

    // 4. The rename itself reaches the disk only with the folder.
    const int dir = m_Ops.Open(m_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    int err = 0;
    if (dir < 0) {
        err = errno;
    } else {
        if (m_Ops.Fsync(dir) != 0) err = errno;
        m_Ops.Close(dir); // the sync has either happened or failed already
    }
    if (err != 0) {
        engine::Debug::LogError("save store: " + std::string(kFileName) +
                                " was replaced but its folder could not be synced (" + ErrorText(err) +
                                "); the save may not survive a power cut");
        return false;
    }
    return true;
}

} // namespace platform
