// Local notifications in the browser: kept while the page is open (a page has no
// background service to hand them to) and shown through the page's Notification API.
// Two consents are needed: the player's in-game one (without it nothing is shown, as on
// every backend) and the browser's permission, which is asked for only once the player
// has given the in-game one and still holds it at the next Update: the game grants and
// at once revokes consent on its first frame, which must not put a prompt in front of a
// player who agreed to nothing.
//
//   platform::WebNotifications notes(platform::BrowserNotifier());   // web_page_services.h
//   scene.AddPhaseHook(engine::FramePhase::PlatformInput,
//                      [&] { notes.Update(scene.time().unscaledDeltaTime); });
#pragma once

#include <functional>

#include "platform/notifications.h"

namespace platform {

// What the page offers: showing one notification (false when the browser's permission is
// not granted or there is no Notification API) and asking for that permission.
struct Notifier {
    std::function<bool(const NotificationContent&)> show;
    std::function<void()> askPermission;
};

class WebNotifications final : public Notifications {
public:
    explicit WebNotifications(Notifier notifier);

    // The browser's permission is asked for at the next Update, never before the player
    // agreed, and not at all when the consent is revoked before it.
    void GrantDataPrivacyConsent() override;
    void RevokeDataPrivacyConsent() override {
        m_Book.RevokeDataPrivacyConsent();
        m_AskPending = false;
    }
    bool HasConsent() const override { return m_Book.HasConsent(); }
    void Initialize() override { m_Book.Initialize(); }
    bool IsInitialized() const override { return m_Book.IsInitialized(); }
    int Schedule(std::chrono::seconds delay, const NotificationContent& content,
                 NotificationRepeat repeat) override {
        return m_Book.Schedule(delay, content, repeat);
    }

    // Moves the clock on by real seconds and shows what came due (with both consents).
    void Update(float seconds);
    int ShownCount() const { return m_Shown; }

    static constexpr const char* kNotShown = "notifications: the browser did not show a notification";

private:
    HeadlessNotifications m_Book; // the schedule, the clock and the in-game consent rule
    Notifier m_Notifier;
    NotificationClock m_Clock;
    int m_Shown = 0;
    bool m_Warned = false;
    bool m_AskPending = false;
};

} // namespace platform
