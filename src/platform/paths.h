// Where the game keeps its files on the desktop.
//
//   auto dir = platform::ResolveDataFolder(options.saveDir);   // chosen, not yet made
//   std::string why;
//   if (!platform::EnsureFolder(dir, why)) { log why; ... }
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The folder given on the command line, else $XDG_DATA_HOME/larkspire, else
// $HOME/.local/share/larkspire, else ./larkspire-data as a last resort.
std::filesystem::path ResolveDataFolder(const std::optional<std::string>& overrideFolder);

// Creates the folder (and its parents) if needed, each new one with mode 0700. False,
// with the reason in `error`, when it cannot be made or is not a folder. Whether it can
// be written is left to the save store (which plays on with saving off when not).
bool EnsureFolder(const std::filesystem::path& folder, std::string& error);

} // namespace platform
