// Opening addresses and quitting (see os_services.h).
#include "platform/os_services.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/log.h"
#include "engine/scene.h"

// Checks a web address, then either starts the desktop opener with it or records the command that
// would have run. Both backends go through IsWebAddress and OpenAddressCommand, so they refuse the
// same addresses and build the same arguments. The desktop one also keeps the process ids of the
// openers it started and collects finished ones at the next request or at destruction.
extern char** environ;

namespace platform {

namespace {

// Only `text` is folded to lower case, so `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool IsWebAddress(std::string_view address) {
    std::string_view rest;
    if (StartsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (StartsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else
        return false;
    // A host must follow: "https:///x" or "https://" alone is no address.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
    for (char c : rest) {
        // As unsigned, bytes of 0x80 and above compare as 128 to 255 even where char is signed, so
        // the upper bound catches them.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false; // spaces, controls, non-ASCII (encode them)
        if (c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    }
    return true;
}

std::vector<std::string> OpenAddressCommand(std::string_view address) {
    return {"xdg-open", std::string(address)};
}

// The callback holds a reference, so the scene must outlive it.
std::function<void()> QuitScene(engine::Scene& scene) {
    return [&scene] { scene.RequestQuit(); };
}

// ---- Desktop --------------------------------------------------------------------------

DesktopOsServices::~DesktopOsServices() {
    Reap();
}

void DesktopOsServices::Reap() {
    for (auto it = m_Children.begin(); it != m_Children.end();) {
        int status = 0;
        const pid_t r = waitpid(*it, &status, WNOHANG);
        // With WNOHANG a running child gives 0 and stays listed. ECHILD means there is no such
        // child left to wait for, so its id is dropped too instead of being retried forever.
        if (r == *it || (r < 0 && errno == ECHILD))
            it = m_Children.erase(it);
        else
            ++it;
    }
}

bool DesktopOsServices::OpenAddress(std::string_view address) {
    Reap();
    if (!IsWebAddress(address)) {
        engine::Debug::LogError(kRefusedAddress);
        return false;
    }
    std::vector<std::string> command = OpenAddressCommand(address);
    // These pointers lead into the strings of `command`, which must stay alive and unchanged until
    // the spawn returns.
    std::vector<char*> argv;
    for (std::string& arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for the opener; no shell sees the address.
    const int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself. Zero means only that the opener was started,
    // not that a page appeared.
    if (err != 0) {
        engine::Debug::LogError(kOpenFailed);
        return false;
    }
    m_Children.push_back(pid);
    return true;
}

// ---- Headless -------------------------------------------------------------------------

bool HeadlessOsServices::OpenAddress(std::string_view address) {
    if (!IsWebAddress(address)) {
        engine::Debug::LogError(kRefusedAddress);
        return false;
    }
    m_Commands.push_back(OpenAddressCommand(address));
    return true;
}

} // namespace platform
