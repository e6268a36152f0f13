// Desktop data folder resolution.
#include "platform/paths.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace platform {

std::filesystem::path ResolveDataFolder(const std::optional<std::string>& overrideFolder) {
    if (overrideFolder && !overrideFolder->empty()) return std::filesystem::path(*overrideFolder);
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "larkspire";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "larkspire";
    return std::filesystem::path("larkspire-data");
}

bool EnsureFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return false;
    }
    // Writable? Try a probe file rather than trusting permission bits.
    const auto probe = folder / ".larkspire-write-test";
    {
        std::ofstream out(probe);
        if (!out) {
            error = "cannot write in the folder " + folder.string();
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    return true;
}

} // namespace platform
