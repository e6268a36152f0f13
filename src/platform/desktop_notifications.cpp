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
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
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
    if (!(seconds > 0.0f)) return;
    m_Pending += seconds;
    const auto whole = static_cast<long long>(m_Pending);
    if (whole <= 0) return;
    m_Pending -= static_cast<double>(whole);
    m_Book.AdvanceTime(std::chrono::seconds{whole});
    const auto& deliveries = m_Book.Deliveries();
    for (; m_Seen < deliveries.size(); ++m_Seen) {
        const auto& d = deliveries[m_Seen];
        if (!d.shown) continue; // withheld: no consent
        for (const auto& s : m_Book.ScheduledNotifications()) {
            if (s.id != d.id) continue;
            if (m_Launch(NotifyCommand(s.content))) {
                ++m_Shown;
            } else if (!m_Warned) {
                engine::Debug::LogWarning(kNoNotifier);
                m_Warned = true;
            }
        }
    }
}

} // namespace platform
