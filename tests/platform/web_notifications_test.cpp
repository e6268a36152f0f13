// Browser notifications need two consents: the player's in-game one and the browser's
// permission, which is asked for only after the player agreed. The page is replaced by a
// fake Notifier, so the rule is tested without a browser.
#include "platform/web_notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

namespace {

using namespace std::chrono_literals;

// The page: records what it was asked to show and whether permission was requested.
struct FakePage {
    bool permission = false; // the browser's own answer
    int asked = 0;
    std::vector<std::string> shown;

    platform::Notifier Notifier() {
        platform::Notifier n;
        n.show = [this](const platform::NotificationContent& c) {
            if (!permission) return false;
            shown.push_back(c.title);
            return true;
        };
        n.askPermission = [this] { ++asked; };
        return n;
    }
};

platform::NotificationContent Titled(std::string title) {
    platform::NotificationContent c;
    c.title = std::move(title);
    return c;
}

TEST(WebNotifications, ShowsOnlyWithBothTheGameAndTheBrowsersConsent) {
    struct Case {
        bool inGame;
        bool browser;
        int shown;
    };
    const Case cases[] = {{false, false, 0}, {false, true, 0}, {true, false, 0}, {true, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in-game " << c.inGame << ", browser " << c.browser);
        FakePage page;
        page.permission = c.browser;
        platform::WebNotifications n(page.Notifier());
        n.Initialize();
        if (c.inGame) n.GrantDataPrivacyConsent();
        ASSERT_GT(n.Schedule(1s, Titled("practise"), platform::NotificationRepeat::EveryMinute), 0);
        n.Update(61.0f); // due at 1 s and 61 s
        EXPECT_EQ(static_cast<int>(page.shown.size()), c.shown);
        EXPECT_EQ(n.ShownCount(), c.shown);
    }
}

TEST(WebNotifications, ThePermissionIsAskedForOnlyOnceThePlayerAgreed) {
    FakePage page;
    platform::WebNotifications n(page.Notifier());
    n.Initialize();
    n.Schedule(0s, Titled("a"), platform::NotificationRepeat::None);
    n.Update(5.0f);
    EXPECT_EQ(page.asked, 0) << "no browser prompt before the in-game consent";

    // The game's first frame grants and at once revokes (the player agreed to nothing):
    // a prompt asked for at the grant itself would greet every new player.
    n.GrantDataPrivacyConsent();
    n.RevokeDataPrivacyConsent();
    n.Update(0.0f);
    n.Update(1.0f);
    EXPECT_EQ(page.asked, 0) << "a consent revoked before the next frame asks nothing";

    n.GrantDataPrivacyConsent();
    EXPECT_EQ(page.asked, 0) << "asked at the next frame, not inside the grant";
    n.Update(0.0f);
    EXPECT_EQ(page.asked, 1) << "a frame of any length asks, a zero-length first one too";
    n.GrantDataPrivacyConsent();
    n.Update(1.0f);
    EXPECT_EQ(page.asked, 1) << "agreeing again while agreed does not prompt again";

    n.RevokeDataPrivacyConsent();
    EXPECT_FALSE(n.HasConsent());
    n.GrantDataPrivacyConsent();
    n.Update(1.0f);
    EXPECT_EQ(page.asked, 2) << "a fresh agreement may prompt: the browser may still be undecided";
}

TEST(WebNotifications, WithheldNotificationsAreNotShownLaterAndRevokingSilencesTheRest) {
    FakePage page;
    page.permission = true;
    platform::WebNotifications n(page.Notifier());
    n.Initialize();
    n.Schedule(0s, Titled("early"), platform::NotificationRepeat::None);
    n.Schedule(0s, Titled("each minute"), platform::NotificationRepeat::EveryMinute);
    n.Update(1.0f); // both due, no consent yet: withheld
    n.GrantDataPrivacyConsent();
    n.Update(60.0f); // the repeat comes round at 60 s
    EXPECT_EQ(page.shown, std::vector<std::string>{"each minute"})
        << "consent given later does not replay what was withheld";
    n.RevokeDataPrivacyConsent();
    n.Update(600.0f);
    EXPECT_EQ(page.shown.size(), 1u);
}

TEST(WebNotifications, FramesShorterThanASecondStillMoveTheClock) {
    // The page calls Update with each frame's length; a version that dropped the fraction
    // of every call would never reach a due time at 60 frames a second.
    FakePage page;
    page.permission = true;
    platform::WebNotifications n(page.Notifier());
    n.Initialize();
    n.GrantDataPrivacyConsent();
    n.Schedule(2s, Titled("soon"), platform::NotificationRepeat::None);
    for (int frame = 0; frame < 110; ++frame) // 1.83 s
        n.Update(1.0f / 60.0f);
    EXPECT_TRUE(page.shown.empty()) << "not due yet";
    for (int frame = 0; frame < 20; ++frame) // 2.17 s
        n.Update(1.0f / 60.0f);
    EXPECT_EQ(page.shown.size(), 1u);
    n.Update(-5.0f); // a clock stepping back (a bad frame time) is ignored
    n.Update(0.0f);
    EXPECT_EQ(page.shown.size(), 1u);
}

TEST(WebNotifications, ABrowserThatRefusesIsLoggedOnce) {
    FakePage page; // permission denied
    platform::WebNotifications n(page.Notifier());
    n.Initialize();
    n.GrantDataPrivacyConsent();
    n.Schedule(0s, Titled("t"), platform::NotificationRepeat::EveryMinute);
    engine::LogCapture log;
    n.Update(1.0f);
    n.Update(180.0f);
    EXPECT_EQ(log.Count(platform::WebNotifications::kNotShown), 1);
    EXPECT_EQ(n.ShownCount(), 0);
}

TEST(WebNotifications, APageWithoutTheNotificationApiShowsNothing) {
    // An empty Notifier: a browser with no Notification object at all.
    platform::WebNotifications n(platform::Notifier{});
    n.Initialize();
    n.GrantDataPrivacyConsent(); // no prompt to call: must not crash
    n.Schedule(0s, Titled("t"), platform::NotificationRepeat::None);
    engine::LogCapture log;
    n.Update(1.0f);
    EXPECT_EQ(n.ShownCount(), 0);
    EXPECT_EQ(log.Count(platform::WebNotifications::kNotShown), 1);
}

} // namespace
