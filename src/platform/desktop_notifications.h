// Local notifications on the desktop: kept for as long as the game runs (there is no
// background service to hand them to) and shown through the desktop's notifier,
// `notify-send TITLE BODY`, started as an argument vector, never through a shell.
// Delivery honours consent: without it nothing is shown.
//
//   platform::DesktopNotifications notes;
//   scene.AddPhaseHook(engine::FramePhase::PlatformInput,
//                      [&] { notes.Update(scene.time().unscaledDeltaTime); });
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/notifications.h"

namespace platform {

class DesktopNotifications final : public Notifications {
public:
    // Starts the notifier with this argument vector; returns whether it started.
    using Launcher = std::function<bool(const std::vector<std::string>&)>;
    // The default launcher runs notify-send from PATH.
    explicit DesktopNotifications(Launcher launcher = {});

    void GrantDataPrivacyConsent() override { m_Book.GrantDataPrivacyConsent(); }
    void RevokeDataPrivacyConsent() override { m_Book.RevokeDataPrivacyConsent(); }
    bool HasConsent() const override { return m_Book.HasConsent(); }
    void Initialize() override { m_Book.Initialize(); }
    bool IsInitialized() const override { return m_Book.IsInitialized(); }
    int Schedule(std::chrono::seconds delay, const NotificationContent& content,
                 NotificationRepeat repeat) override {
        return m_Book.Schedule(delay, content, repeat);
    }

    // Moves the clock on by real seconds and shows what came due (with consent).
    void Update(float seconds);
    int ShownCount() const { return m_Shown; }

    // The notifier's arguments for one notification.
    static std::vector<std::string> NotifyCommand(const NotificationContent& content);
    static constexpr const char* kNoNotifier = "notifications: notify-send could not start";

private:
    HeadlessNotifications m_Book; // the schedule, the clock and the consent rule
    Launcher m_Launch;
    NotificationClock m_Clock;
    int m_Shown = 0;
    bool m_Warned = false;
};

} // namespace platform
