// Desktop data folder resolution.
#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>

namespace platform {

std::filesystem::path ResolveDataFolder(const std::optional<std::string>& overrideFolder) {
    if (overrideFolder && !overrideFolder->empty()) return std::filesystem::path(*overrideFolder);
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "larkspire";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "larkspire";
    return std::filesystem::path("larkspire-data");
}

bool EnsureFolder(const std::filesystem::path& folder, std::string& error) {
    // Each missing folder is made 0700 whatever the umask: the saves are the player's alone.
    // Folders that exist keep their mode.
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        int err = 0;
        if (::mkdir(made.c_str(), 0700) == 0) {
            ::chmod(made.c_str(), 0700); // the umask may have taken bits the owner needs
        } else if (errno != EEXIST) {
            err = errno;
        } else if (std::error_code ec; !std::filesystem::is_directory(made, ec)) {
            err = ENOTDIR; // a file (or a link to one) where a folder must be
        }
        if (err != 0) {
            error = "cannot create the folder " + made.string() + ": " +
                    std::error_code(err, std::generic_category()).message();
            return false;
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return false;
    }
    // Whether files can be written there is the save store's to find out: it says why it
    // cannot (the errno text) and the game plays on with saving off.
    return true;
}

} // namespace platform
