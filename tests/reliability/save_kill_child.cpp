// The program the kill test kills: it saves a changing record in a loop until SIGKILL,
// telling its parent on stdout (binary killtest::Message records) which saves are done.
//
//   save_kill_child store <folder> <first seq>   the real platform::DesktopSaveStore
//   save_kill_child naive <folder> <first seq>   an in-place writer (O_TRUNC, no temporary,
//                                                no fsync), to show the test catches one
//   save_kill_child shared <folder> <first seq> <key>
//                                                the real store, one of several games on one
//                                                folder, saving under its own key; a refused
//                                                save (another game holds the folder) is
//                                                reported and the program waits to be killed
//
// An Ack goes out only after Save returned true, so every acked number must survive.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/desktop_save_store.h"
#include "reliability/kill_payload.h"

namespace {

void Send(killtest::Msg kind, std::uint64_t seq) {
    const killtest::Message m{kind, 0, seq};
    // 16 bytes is below PIPE_BUF, so the write is all or nothing.
    for (;;) {
        const ssize_t n = ::write(STDOUT_FILENO, &m, sizeof m);
        if (n == static_cast<ssize_t>(sizeof m)) return;
        if (n < 0 && errno == EINTR) continue;
        std::_Exit(4); // the parent is gone: nothing to report to
    }
}

// What a writer without the temporary file does: truncate in place and write. Small
// writes keep the file torn for as long as a real slow disk would.
bool NaiveSave(const std::filesystem::path& file, const platform::SaveValue::Record& values) {
    const std::string text = platform::EncodeSaveDocument(values);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    constexpr std::size_t kChunk = 64;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, std::min(kChunk, text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool shared = argc == 5 && std::strcmp(argv[1], "shared") == 0;
    if (!shared &&
        (argc != 4 || (std::strcmp(argv[1], "store") != 0 && std::strcmp(argv[1], "naive") != 0))) {
        std::fprintf(stderr,
                     "usage: %s store|naive <folder> <first seq>, or shared <folder> <first seq> <key>\n",
                     argv[0]);
        return 2;
    }
    const bool naive = std::strcmp(argv[1], "naive") == 0;
    const std::filesystem::path folder = argv[2];
    std::uint32_t seq = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));

    if (naive) {
        Send(killtest::Msg::Ready, seq);
        for (;; ++seq) {
            Send(killtest::Msg::Begin, seq);
            platform::SaveValue::Record values;
            values.emplace(killtest::kKey, killtest::PayloadFor(seq));
            if (!NaiveSave(folder / platform::DesktopSaveStore::kFileName, values)) {
                Send(killtest::Msg::Refused, seq);
                return 3;
            }
            Send(killtest::Msg::Ack, seq);
        }
    }

    if (shared) {
        platform::DesktopSaveStore store(folder);
        const std::string key = argv[4];
        Send(killtest::Msg::Ready, seq);
        for (;; ++seq) {
            Send(killtest::Msg::Begin, seq);
            if (!store.Save(key, killtest::PayloadFor(seq))) {
                Send(killtest::Msg::Refused, seq);
                for (;;) // a second game plays on without saving until it is closed
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            }
            Send(killtest::Msg::Ack, seq);
        }
    }

    platform::DesktopSaveStore store(folder);
    Send(killtest::Msg::Ready, seq);
    for (;; ++seq) {
        Send(killtest::Msg::Begin, seq);
        if (!store.Save(killtest::kKey, killtest::PayloadFor(seq))) {
            Send(killtest::Msg::Refused, seq);
            return 3;
        }
        Send(killtest::Msg::Ack, seq);
    }
}
