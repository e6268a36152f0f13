// The operating system's services to the game: opening a web address in the browser
// (or the store) and quitting the application.
//
//   platform::DesktopOsServices os(platform::QuitScene(scene));
//   os.OpenAddress("https://example.org/larkspire");   // runs: xdg-open <address>
//   os.Quit();                                          // the app loop sees RequestQuit
//
// An address is handed to the opener as one argument of an argument vector, never
// through a shell, and only when IsWebAddress accepts it: http or https, a host, no
// spaces or control characters. Anything else is refused with a logged line, so text
// from outside (a setting, a save) can never change what command runs. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {
class Scene;
} // namespace engine

namespace platform {

// "http://" or "https://" (either case), then a non-empty host, then nothing but
// printable ASCII other than space, quotes, backslash and angle brackets.
bool IsWebAddress(std::string_view address);

// The argument vector that opens `address` on the desktop: {"xdg-open", address}.
std::vector<std::string> OpenAddressCommand(std::string_view address);

// A quit callback that asks the scene's app loop to end (Scene::RequestQuit).
std::function<void()> QuitScene(engine::Scene& scene);

class OsServices {
public:
    virtual ~OsServices() = default;

    // False (and a logged line) when the address is refused or the opener cannot start.
    virtual bool OpenAddress(std::string_view address) = 0;
    virtual void Quit() = 0;

    static constexpr const char* kRefusedAddress = "os: not a web address, not opened";
    static constexpr const char* kOpenFailed = "os: could not start the address opener";
};

// The desktop backend: posix_spawnp of "xdg-open" with the address as its one argument.
class DesktopOsServices final : public OsServices {
public:
    explicit DesktopOsServices(std::function<void()> quit) : m_Quit(std::move(quit)) {}
    // Reaps the openers that have finished; does not wait for the others.
    ~DesktopOsServices() override;

    bool OpenAddress(std::string_view address) override;
    void Quit() override {
        if (m_Quit) m_Quit();
    }

private:
    // Collects finished openers so none is left a zombie for long.
    void Reap();

    std::function<void()> m_Quit;
    std::vector<pid_t> m_Children;
};

// The test backend: records the argument vector it would have run, and each quit.
class HeadlessOsServices final : public OsServices {
public:
    bool OpenAddress(std::string_view address) override;
    void Quit() override { ++m_QuitCount; }

    // One argument vector per accepted address, oldest first.
    const std::vector<std::vector<std::string>>& Commands() const { return m_Commands; }
    int QuitCount() const { return m_QuitCount; }

private:
    std::vector<std::vector<std::string>> m_Commands;
    int m_QuitCount = 0;
};

} // namespace platform
