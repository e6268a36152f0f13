// Browser notifications; see web_notifications.h.
#include "platform/web_notifications.h"

#include "engine/log.h"

namespace platform {

WebNotifications::WebNotifications(Notifier notifier) : m_Notifier(std::move(notifier)) {}

// Only the step from no consent to consent arms the browser prompt, so the old state is read
// before the book changes; granting twice asks once.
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
    m_Clock.Update(m_Book, seconds, [this](const NotificationContent& content) {
        if (m_Notifier.show && m_Notifier.show(content)) {
            ++m_Shown;
        } else if (!m_Warned) {
            // Logged for the first failure only: m_Warned is never reset, so a denied permission
            // cannot fill the log.
            engine::Debug::LogWarning(kNotShown);
            m_Warned = true;
        }
    });
}

} // namespace platform
