// The desktop save store: one versioned JSON file, save.json, in the game's data folder.
//
//   std::string why;
//   auto folder = platform::ResolveDataFolder(options.saveDir);
//   if (!platform::EnsureFolder(folder, why)) engine::Debug::LogError(why);
//   platform::DesktopSaveStore store(folder);   // never fails: empty values at worst
//   if (store.SavingOff()) ...                  // store.SavingOffReason() says why (also logged)
//
// Every Save that changes a value rewrites the whole file before it returns (the game
// saves rarely: at pause, quit, the end of a game), so a true from Save means the value is
// on disk. A write is atomic and keeps one backup:
//   1. look at save.json without following it: a regular file gives the mode to keep; a
//      link or any other kind of file where save.json should be is moved aside as damaged;
//   2. create a temporary save.json.tmp-<pid>-<random> (O_CREAT|O_EXCL|O_NOFOLLOW, so nothing
//      planted is ever written through), give it save.json's mode (0600 for a new file),
//      write it, fsync it, close it;
//   3. hard-link save.json as save.json.bak.new-<pid>-<random>, rename that over save.json.bak
//      (where hard links are refused, rename save.json to save.json.bak instead; skipped
//      when save.json.bak already is save.json, as an interrupted write can leave it, and
//      while KeepsBackup()); a link, folder, FIFO or device where the backup should be is
//      moved aside as damaged first, never followed or emptied;
//   4. rename the temporary over save.json; fsync the folder.
// Every file is opened relative to the folder opened once, never by a path that could be
// swapped for a link. Any failure before step 4 leaves save.json byte-identical and removes
// the temporary files; Save logs why and returns false, the value stays in memory and the
// next Save or Flush() writes it. At every moment save.json or save.json.bak is a complete file.
//
// On opening, a damaged or unreadable save.json (bad JSON, wrong format tag, a version
// from the future, a link, a FIFO or anything else that is not a regular file) is renamed
// to save.json.damaged-<UTC time> and the backup is tried (a damaged backup is moved aside
// the same way), else the store starts empty. After falling back to the backup, save.json
// is written again from it. Each step is logged. Only regular files are read, opened
// with O_NONBLOCK so that a FIFO cannot stall the start.
//
// One game per folder: the store takes an exclusive flock on larkspire.lock in the folder
// (the kernel drops it when the process dies). A second game on the same folder reads the
// saves but plays with saving off, and says so; its Saves return false.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "platform/save_store.h"

namespace platform {

// The system calls the desktop store makes, so tests can fail any of them. Each behaves
// as the POSIX call of the same name (openat, renameat, ...): the same return value and
// errno. `dir` is the folder's descriptor; `name` a file name in it.
class FileSystemOps {
public:
    virtual ~FileSystemOps() = default;
    virtual int Open(int dir, const char* name, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buffer, size_t size);
    virtual ssize_t Write(int fd, const void* buffer, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Stat(int dir, const char* name, struct stat* out); // never follows a link
    virtual int Fstat(int fd, struct stat* out);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Flock(int fd, int operation);
    virtual int Rename(int dir, const char* from, const char* to);
    virtual int Link(int dir, const char* existing, const char* created); // never follows a link
    virtual int Unlink(int dir, const char* name);

    // The plain POSIX calls.
    static FileSystemOps& Posix();
};

class DesktopSaveStore final : public DocumentSaveStore {
public:
    // Where the values came from when the store opened.
    enum class Source { SaveFile, Backup, Empty };

    // Reads folder/save.json, or its backup. `ops` must outlive the store.
    explicit DesktopSaveStore(std::filesystem::path folder, FileSystemOps& ops = FileSystemOps::Posix());
    // Writes a value that is still pending (a save that failed); logs if that fails too.
    ~DesktopSaveStore() override;
    DesktopSaveStore(const DesktopSaveStore&) = delete;
    DesktopSaveStore& operator=(const DesktopSaveStore&) = delete;

    Source LoadedFrom() const { return m_Source; }
    std::filesystem::path FilePath() const { return m_Folder / kFileName; }
    std::filesystem::path BackupPath() const { return m_Folder / kBackupName; }
    // True when this game does not write at all (another game holds the folder, or the
    // folder cannot be opened); the reason is logged once when the store opens. The log's
    // words; the player is told through ReadOnly() and ReadOnlyReason().
    bool SavingOff() const { return !m_SavingOffReason.empty(); }
    const std::string& SavingOffReason() const { return m_SavingOffReason; }

    static constexpr const char* kFileName = "save.json";
    static constexpr const char* kBackupName = "save.json.bak";
    // Temporaries are these names followed by "-<pid>-<random hex>".
    static constexpr const char* kTempName = "save.json.tmp";
    static constexpr const char* kBackupTempName = "save.json.bak.new";
    static constexpr const char* kLockName = "larkspire.lock";
    // Files moved aside are named <file>.damaged-<UTC time>, e.g. save.json.damaged-20250314T091500Z.
    static constexpr const char* kDamagedInfix = ".damaged-";
    // The mode of a new save file, whatever the umask: the saves are the player's alone.
    static constexpr mode_t kFileMode = 0600;

protected:
    bool WriteDocument() override;
    std::optional<SaveValue::Record> ReadBackupValues() override;
    bool KeepDamagedCopy() override;

private:
    enum class ReadResult { Ok, Missing, Failed };
    ReadResult ReadWhole(const char* name, std::string& text, std::string& why);
    // Reads and decodes one file; on damage moves it aside. True when `m_Values` was filled.
    bool TryLoad(const char* name, bool& damaged);
    bool MoveAside(const char* name);
    // Takes the folder's lock; false (with the reason set) when saving must stay off.
    void TakeLock();
    // A fresh name "<prefix>-<pid>-<random hex>" for a file this store creates.
    std::string UniqueName(const char* prefix);
    // Removes temporaries that a killed game left (only while holding the lock).
    void RemoveLeftovers();

    std::filesystem::path m_Folder;
    FileSystemOps& m_Ops;
    int m_Dir = -1;  // the folder, opened once; every file is opened relative to it
    int m_Lock = -1; // larkspire.lock, flocked while the store lives
    Source m_Source = Source::Empty;
    std::string m_LoadedText;      // the document as read, kept aside if found damaged later
    std::string m_LoadedName;      // the file it came from
    std::string m_SavingOffReason; // not empty: nothing is written this session
    bool m_ReportedOff = false;    // the refusal of saves has been logged
    bool m_MainDamaged = false;    // a damaged save.json could not be moved aside: never back it up
    unsigned m_NameCounter = 0;
    std::vector<std::string> m_Leftovers; // temporaries whose removal failed, retried at the next write
};

} // namespace platform
