// The desktop save store: one versioned JSON file, save.json, in the game's data folder.
//
//   std::string why;
//   auto folder = platform::ResolveDataFolder(options.saveDir);
//   if (!platform::EnsureFolder(folder, why)) engine::Debug::LogError(why);
//   platform::DesktopSaveStore store(folder);   // never fails: empty values at worst
//
// Every Save that changes a value rewrites the whole file before it returns (the game
// saves rarely: at pause, quit, the end of a game), so a true from Save means the value is
// on disk. A write is atomic and keeps one backup:
//   1. write save.json.tmp, fsync it, close it;
//   2. hard-link save.json as save.json.bak.new and rename that over save.json.bak (where
//      hard links are refused, rename save.json to save.json.bak instead; skipped when
//      save.json.bak already is save.json, as an interrupted write can leave it);
//   3. rename save.json.tmp over save.json; fsync the folder.
// Any failure before step 3 leaves save.json byte-identical and removes the temporary
// files; Save logs why and returns false, the value stays in memory and the next Save or
// Flush() writes it. At every moment save.json or save.json.bak is a complete file.
//
// On opening, a damaged or unreadable save.json (bad JSON, wrong format tag, a version
// from the future, wrong types) is renamed to save.json.damaged-<UTC time> and the backup
// is tried (a damaged backup is moved aside the same way), else the store starts empty.
// Each step is logged. Temporary files left by a crash are removed.
//
// One game process per folder: two processes saving into one folder each keep their own
// values and the last writer wins.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

#include "platform/save_store.h"

namespace platform {

// The system calls the desktop store makes, so tests can fail any of them. Each behaves
// as the POSIX call of the same name: the same return value and errno.
class FileSystemOps {
public:
    virtual ~FileSystemOps() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buffer, size_t size);
    virtual ssize_t Write(int fd, const void* buffer, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Link(const char* existing, const char* created);
    virtual int Unlink(const char* path);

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

    static constexpr const char* kFileName = "save.json";
    static constexpr const char* kBackupName = "save.json.bak";
    static constexpr const char* kTempName = "save.json.tmp";
    static constexpr const char* kBackupTempName = "save.json.bak.new";
    // Files moved aside are named <file>.damaged-<UTC time>, e.g. save.json.damaged-20250314T091500Z.
    static constexpr const char* kDamagedInfix = ".damaged-";

protected:
    bool WriteDocument() override;

private:
    enum class ReadResult { Ok, Missing, Failed };
    ReadResult ReadWhole(const std::filesystem::path& path, std::string& text, std::string& why);
    // Reads and decodes one file; on damage moves it aside. True when `m_Values` was filled.
    bool TryLoad(const std::filesystem::path& path, bool& damaged);
    bool MoveAside(const std::filesystem::path& path);

    std::filesystem::path m_Folder;
    FileSystemOps& m_Ops;
    Source m_Source = Source::Empty;
    bool m_MainDamaged = false; // a damaged save.json could not be moved aside: never back it up
};

} // namespace platform
