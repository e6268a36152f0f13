// The export's careful write; see export_file.h.
#include "platform/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

// Writes the contents to a temporary file beside the target, syncs it, then renames it over the
// target, so the name holds either the old file or the complete new one. Each failure fills `why`
// and returns false; success leaves `why` as it was.
bool WriteExportFile(const std::string& path, std::string_view contents, std::string& why) {
    auto failed = [&](const std::string& what) {
        why = "cannot write '" + path + "': " + what;
        return false;
    };
    if (path.empty()) return failed("no file name given");

    // 1. What stands at the name now.
    struct stat st {};
    // lstat looks at a link itself, where stat would report its target and the link check could
    // not match.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return failed("it is a symbolic link; name the file itself");
        if (S_ISDIR(st.st_mode)) return failed("it is a folder; name a file inside it");
        if (!S_ISREG(st.st_mode))
            return failed("it is not a regular file (a FIFO, socket or device); name a file");
    } else if (errno != ENOENT) {
        return failed(std::strerror(errno));
    }
    // Needed only for the last sync: "out.csv" gives ".", "/out.csv" gives "/", "a/out.csv" gives
    // "a".
    std::string folder = ".";
    if (const auto slash = path.rfind('/'); slash != std::string::npos)
        folder = slash == 0 ? "/" : path.substr(0, slash);

    // 2. The temporary file beside it, never an existing one and never through a link.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return failed(std::string("cannot create its temporary file: ") + std::strerror(errno));
    const char* data = contents.data();
    std::size_t left = contents.size();
    bool ok = true;
    std::string error;
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next pass offers the
    // remaining 6.
    while (left > 0 && ok) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            error = std::strerror(errno);
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false, error = std::strerror(errno);
    // Closes even after a failure, but keeps the first error's text.
    if (::close(fd) != 0 && ok) ok = false, error = std::strerror(errno);

    // 3. In place at once.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, error = std::strerror(errno);
    if (!ok) {
        ::unlink(temp.c_str());
        return failed(error);
    }
    // The rename reaches the disk with the folder; a failure here does not change the result.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace platform
