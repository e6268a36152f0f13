// The temporary folder: made at once, removed (never thrown from) at the end.
#include "support/temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <random>

namespace larktest {

TempFolder::TempFolder(TempFolderOptions options) {
    namespace fs = std::filesystem;
    // Shared by the whole process, and atomic so that folders made on several threads still take
    // different counts.
    static std::atomic<int> counter{0};
    std::error_code ec;
    // The ec overload makes a missing /dev/shm a plain false, so the base falls back to the
    // system's temp folder; without inMemory neither check runs.
    const fs::path base =
        options.inMemory && fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
            ? fs::path("/dev/shm")
            : fs::temp_directory_path();
    std::random_device rd;
    m_Path = base / ("larkspire-" + std::string(options.tag) + "-" + std::to_string(::getpid()) + "-" +
                     std::to_string(++counter) + "-" + std::to_string(rd()));
    fs::create_directories(m_Path);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

} // namespace larktest
