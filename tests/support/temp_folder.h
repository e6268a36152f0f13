// A fresh folder under the system's temp folder, removed with everything in it when
// the object goes. Its name carries a tag, the process id, a count and a random
// number, so test processes run side by side (ctest -j) never share one.
//
//   larktest::TempFolder folder({.tag = "save"});
//   platform::DesktopSaveStore store(folder.Path());
//   std::ofstream(folder / "notes.txt") << "...";
//   larktest::TempFolder fast({.tag = "damage", .inMemory = true});
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace larktest {

struct TempFolderOptions {
    std::string_view tag = "test"; // in the name, to tell whose folder a leftover was
    // On /dev/shm where it is writable: a test that syncs thousands of saves takes
    // minutes on a disk.
    bool inMemory = false;
};

class TempFolder {
public:
    explicit TempFolder(TempFolderOptions options = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }

private:
    std::filesystem::path m_Path;
};

} // namespace larktest
