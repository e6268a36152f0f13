// The repeating local notification (see notification_controller.h).
#include "services/notification_controller.h"

#include <cassert>

#include "engine/log.h"

namespace Veltrane::Snooker {

platform::NotificationContent NotificationController::BuildContent() const {
    platform::NotificationContent c;
    c.title = Title;
    c.subtitle = Subtitle;
    c.body = Body;
    for (const auto& [key, value] : UserInfo)
        c.AddUserInfo(key, value);
    c.categoryIdentifier = CategoryIdentifier;
    c.smallIcon = SmallIcon;
    c.largeIcon = LargeIcon;
    return c;
}

void NotificationController::OnFirstFrame() {
    assert(Notifications && "NotificationController: set Notifications (the platform's local notifications)");
    if (!DataPrivacyConsent) {
        // Revoked, not merely left alone: a consent granted by an earlier build must go too.
        Notifications->RevokeDataPrivacyConsent();
        engine::Debug::Log(kNoConsent);
        return;
    }
    // Granted and kept: the platform reads the consent at each delivery, so taking it
    // back after scheduling would withhold every one of them.
    Notifications->GrantDataPrivacyConsent();
    Notifications->Initialize();
    m_ScheduledId = Notifications->Schedule(Delay, BuildContent(), Repeat);
    if (m_ScheduledId == 0) engine::Debug::LogWarning(kRefused);
}

} // namespace Veltrane::Snooker
