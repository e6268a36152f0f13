// Desktop notifications; see desktop_notifications.h.
#include "platform/desktop_notifications.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/log.h"

extern char** environ;

namespace platform {

namespace {
bool SpawnDetached(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Reap whatever earlier notifiers have finished, without waiting for this one.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return true;
}
} // namespace

DesktopNotifications::DesktopNotifications(Launcher launcher)
    : m_Launch(launcher ? std::move(launcher) : Launcher(SpawnDetached)) {}

std::vector<std::string> DesktopNotifications::NotifyCommand(const NotificationContent& content) {
    // "--" ends the options, so a title that starts with "-" is still just a title.
    std::string body = content.subtitle.empty() ? content.body : content.subtitle + "\n" + content.body;
    return {"notify-send", "--app-name=Larkspire", "--", content.title, body};
}

void DesktopNotifications::Update(float seconds) {
    m_Clock.Update(m_Book, seconds, [this](const NotificationContent& content) {
        if (m_Launch(NotifyCommand(content))) {
            ++m_Shown;
        } else if (!m_Warned) {
            engine::Debug::LogWarning(kNoNotifier);
            m_Warned = true;
        }
    });
}

} // namespace platform
