// Desktop notifications: shown through the notifier's argument vector when due and
// consented to, never without consent, and a missing notifier only logged once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/desktop_notifications.h"

namespace {

using namespace std::chrono_literals;

platform::NotificationContent Content(std::string title) {
    platform::NotificationContent c;
    c.title = std::move(title);
    c.subtitle = "Sub";
    c.body = "Body";
    return c;
}

TEST(DesktopNotifications, ShowsDueNotificationsOnlyWithConsent) {
    std::vector<std::vector<std::string>> launched;
    platform::DesktopNotifications n([&](const std::vector<std::string>& a) {
        launched.push_back(a);
        return true;
    });
    n.Initialize();
    n.GrantDataPrivacyConsent();
    ASSERT_GT(n.Schedule(2s, Content("-rf title"), platform::NotificationRepeat::EveryMinute), 0);
    n.Update(1.5f);
    EXPECT_TRUE(launched.empty()) << "not due yet";
    n.Update(0.6f); // 2.1 s: due
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"notify-send", "--app-name=Larkspire", "--", "-rf title",
                                                     "Sub\nBody"}))
        << "one argument each, after --, so no text can act as an option";
    // The clock reaches 62.1 s, past the first repeat and well short of a second one, so exactly
    // one more launch is expected.
    n.Update(60.0f);
    EXPECT_EQ(launched.size(), 2u) << "repeated a minute later";

    n.RevokeDataPrivacyConsent();
    n.Update(600.0f);
    EXPECT_EQ(launched.size(), 2u) << "nothing is shown without consent";
    EXPECT_EQ(n.ShownCount(), 2);
}

TEST(DesktopNotifications, AMissingNotifierIsLoggedOnce) {
    platform::DesktopNotifications n([](const std::vector<std::string>&) { return false; });
    n.Initialize();
    n.GrantDataPrivacyConsent();
    n.Schedule(0s, Content("t"), platform::NotificationRepeat::EveryMinute);
    engine::LogCapture log;
    n.Update(1.0f);
    // Further repeats fall due here and fail too, so a message per failure would push the count
    // above 1.
    n.Update(120.0f);
    EXPECT_EQ(log.Count(platform::DesktopNotifications::kNoNotifier), 1);
    // Consent was given, so this zero shows that a failed launch does not count as shown.
    EXPECT_EQ(n.ShownCount(), 0);
}

} // namespace
