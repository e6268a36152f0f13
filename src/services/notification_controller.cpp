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
    // The consent is granted and at once revoked, and stays revoked: the player has
    // agreed to nothing. The platform checks the consent at every delivery, so the
    // notification scheduled below is never shown, and nothing repeats every minute at
    // a player who has not agreed.
    Notifications->GrantDataPrivacyConsent();
    Notifications->RevokeDataPrivacyConsent();
    Notifications->Initialize();
    m_ScheduledId = Notifications->Schedule(Delay, BuildContent(), Repeat);
    if (m_ScheduledId == 0) engine::Debug::LogWarning(kRefused);
}

} // namespace Veltrane::Snooker
