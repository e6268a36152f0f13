// Writing a file the player named (an export) without trusting the name: the file is
// written beside its final place and renamed over it, so a reader never sees half a
// file, and a name that is a symbolic link, a FIFO, a device or a folder is refused
// rather than written through.
//
//   std::string why;
//   if (!platform::WriteExportFile("/home/me/shots.csv", csv, why)) std::cerr << why;
#pragma once

#include <string>
#include <string_view>

namespace platform {

// 1. the name, if it exists, must be a regular file (lstat: a link is refused, not followed);
// 2. write <name>.tmp-<pid> created exclusively (O_EXCL|O_NOFOLLOW), fsync, close;
// 3. rename it over the name; fsync the folder.
// False with the reason (naming the file and the fix) on any failure; the temporary file
// is removed and an existing file is left as it was.
bool WriteExportFile(const std::string& path, std::string_view contents, std::string& why);

} // namespace platform
