// The reminder: scheduled once, on the first frame, with its delay, repetition and
// content; the consent is revoked, so nothing is ever shown to a player who has not
// agreed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "platform/notifications.h"
#include "scene/tutorial_data.h"
#include "services/notification_controller.h"

namespace {

using namespace std::chrono_literals;
using Veltrane::Snooker::NotificationController;

// Records the order of the calls and refuses to schedule.
class RecordingNotifications final : public platform::Notifications {
public:
    std::vector<std::string> calls;
    bool consent = false;
    void GrantDataPrivacyConsent() override { calls.push_back("grant"), consent = true; }
    void RevokeDataPrivacyConsent() override { calls.push_back("revoke"), consent = false; }
    bool HasConsent() const override { return consent; }
    void Initialize() override { calls.push_back("init"); }
    bool IsInitialized() const override { return true; }
    int Schedule(std::chrono::seconds, const platform::NotificationContent&,
                 platform::NotificationRepeat) override {
        calls.push_back("schedule");
        return 0;
    }
};

TEST(NotificationController, SchedulesOnceOnTheFirstFrameAndNothingReachesAPlayerWithoutConsent) {
    platform::HeadlessNotifications n;
    engine::Scene scene;
    NotificationController* c = scenes::BuildNotification(scene, n);
    scene.Start();
    EXPECT_TRUE(n.ScheduledNotifications().empty()) << "scheduled before the first frame";
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.02f);
    ASSERT_EQ(n.ScheduledNotifications().size(), 1u);
    const auto& s = n.ScheduledNotifications()[0];
    EXPECT_EQ(c->ScheduledId(), s.id);
    EXPECT_EQ(s.delay, std::chrono::seconds{0});
    EXPECT_EQ(s.repeat, platform::NotificationRepeat::EveryMinute);
    EXPECT_EQ(s.content, c->BuildContent());
    EXPECT_EQ(s.content.title, "Demo Notification");
    EXPECT_EQ(s.content.body, "This is a demo notification.");
    // Due at once and every minute after, and every one withheld: no consent.
    n.AdvanceTime(0s);
    n.AdvanceTime(10min);
    EXPECT_FALSE(n.HasConsent());
    EXPECT_GE(n.Deliveries().size(), 10u) << "the repetition runs on the platform's clock";
    EXPECT_EQ(n.ShownCount(), 0);
}

TEST(NotificationController, GrantsThenRevokesBeforeInitialisingAndARefusalIsLogged) {
    RecordingNotifications n;
    engine::Scene scene;
    NotificationController* c = scenes::BuildNotification(scene, n);
    engine::LogCapture log;
    scene.Start();
    scene.Frame(0.02f);
    EXPECT_EQ(n.calls, (std::vector<std::string>{"grant", "revoke", "init", "schedule"}));
    EXPECT_FALSE(n.consent);
    EXPECT_EQ(c->ScheduledId(), 0);
    EXPECT_TRUE(log.Contains(NotificationController::kRefused));
}

TEST(NotificationController, ContentCarriesEveryFieldAndTheUserInfoInOrder) {
    NotificationController c;
    scenes::ApplyNotificationData(c);
    const platform::NotificationContent a = c.BuildContent();
    EXPECT_EQ(a.subtitle, "Demo Subtitle");
    EXPECT_EQ(a.categoryIdentifier, "notification.category.dailychalleng");
    EXPECT_EQ(a.smallIcon, "YOUR_CUSTOM_SMALL_ICON");
    EXPECT_EQ(a.largeIcon, "YOUR_CUSTOM_LARGE_ICON");
    ASSERT_EQ(a.userInfo.size(), 3u);
    EXPECT_EQ(a.userInfo[0].first, "string");
    EXPECT_EQ(std::get<std::string>(a.userInfo[0].second), "OK");
    EXPECT_EQ(a.userInfo[1].first, "number");
    EXPECT_EQ(std::get<std::int32_t>(a.userInfo[1].second), 3);
    EXPECT_EQ(a.userInfo[2].first, "bool");
    EXPECT_EQ(std::get<bool>(a.userInfo[2].second), true);
    // A fresh record each time: a later change of the fields shows in the next one only.
    c.Title = "Changed";
    EXPECT_EQ(a.title, scenes::NotificationData::kTitle);
    EXPECT_EQ(c.BuildContent().title, "Changed");
}

} // namespace
