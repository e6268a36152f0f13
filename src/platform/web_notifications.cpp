// Browser notifications; see web_notifications.h.
#include "platform/web_notifications.h"

#include "engine/log.h"

namespace platform {

WebNotifications::WebNotifications(Notifier notifier) : m_Notifier(std::move(notifier)) {}

void WebNotifications::GrantDataPrivacyConsent() {
    const bool had = m_Book.HasConsent();
    m_Book.GrantDataPrivacyConsent();
    if (!had) m_AskPending = true;
}

void WebNotifications::Update(float seconds) {
    if (m_AskPending && m_Book.HasConsent()) {
        m_AskPending = false;
        if (m_Notifier.askPermission) m_Notifier.askPermission();
    }
    if (!(seconds > 0.0f)) return;
    m_Pending += seconds;
    const auto whole = static_cast<long long>(m_Pending);
    if (whole <= 0) return;
    m_Pending -= static_cast<double>(whole);
    m_Book.AdvanceTime(std::chrono::seconds{whole});
    const auto& deliveries = m_Book.Deliveries();
    for (; m_Seen < deliveries.size(); ++m_Seen) {
        const auto& d = deliveries[m_Seen];
        if (!d.shown) continue; // withheld: no in-game consent
        for (const auto& s : m_Book.ScheduledNotifications()) {
            if (s.id != d.id) continue;
            if (m_Notifier.show && m_Notifier.show(s.content)) {
                ++m_Shown;
            } else if (!m_Warned) {
                engine::Debug::LogWarning(kNotShown);
                m_Warned = true;
            }
        }
    }
}

} // namespace platform
