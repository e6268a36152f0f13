// NotificationController: sets up the platform's local notifications on its first frame
// and schedules one repeating reminder to come back and practise. Nothing in the game
// calls it; its content, delay and repetition are scene data (scenes::NotificationData).
//
//   auto* n = obj->AddComponent<Veltrane::Snooker::NotificationController>();
//   n->Notifications = &platformNotifications;       // required, outlives the scene
//   scenes::ApplyNotificationData(*n);               // texts, delay, repetition
//   scene.Start(); scene.Frame(dt);                  // first frame: consent, init, schedule
//
// The consent is granted and revoked at once, so the platform, which honours consent
// at every delivery, shows nothing until the player agrees.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "platform/notifications.h"

namespace Veltrane::Snooker {

class NotificationController : public engine::Cloneable<NotificationController> {
public:
    static constexpr const char* kRefused = "notification: schedule refused";

    // ---- Scene data ----
    platform::Notifications* Notifications = nullptr; // required
    std::string Title;
    std::string Subtitle;
    std::string Body;
    // Handed over in this order; a repeated key keeps its first place.
    std::vector<std::pair<std::string, platform::NotificationValue>> UserInfo;
    std::string CategoryIdentifier;
    std::string SmallIcon; // icon resources of the application package
    std::string LargeIcon;
    std::chrono::seconds Delay{0};
    platform::NotificationRepeat Repeat = platform::NotificationRepeat::EveryMinute;

    // The platform's id of the notification scheduled on the first frame; 0 when none.
    int ScheduledId() const { return m_ScheduledId; }

    // A fresh content record from the fields above.
    platform::NotificationContent BuildContent() const;

    void OnFirstFrame() override;

private:
    int m_ScheduledId = 0;
};

} // namespace Veltrane::Snooker
