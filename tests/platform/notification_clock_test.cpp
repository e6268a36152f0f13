// The backends' shared notification clock: frames of real seconds become whole-second
// steps of the schedule without losing the fractions, and each shown delivery reaches
// the backend once; withheld ones never do.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/notifications.h"

namespace {

using platform::HeadlessNotifications;
using platform::NotificationClock;
using platform::NotificationContent;
using platform::NotificationRepeat;

struct ClockCase {
    const char* name;
    std::vector<float> frames; // real seconds of each frame
    long long clockSeconds;    // where the schedule's clock must stand after them
    int shown;                 // notifications handed over (scheduled at 0, every minute)
};

TEST(NotificationClock, FramesAddUpToWholeSecondsAndEachDeliveryIsHandedOverOnce) {
    const ClockCase cases[] = {
        {"no frames", {}, 0, 0},
        {"a short frame moves nothing yet", {0.5f}, 0, 0},
        {"two halves make a second", {0.5f, 0.5f}, 1, 1},
        {"sixty frames of a sixtieth", std::vector<float>(60, 1.0f / 60.0f), 1, 1},
        {"one long frame", {125.0f}, 125, 3},
        {"negative, zero and NaN frames count for nothing", {-5.0f, 0.0f, std::nanf(""), 0.9f}, 0, 0},
        {"a minute in one-second frames", std::vector<float>(61, 1.0f), 61, 2},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessNotifications book;
        book.Initialize();
        book.GrantDataPrivacyConsent();
        ASSERT_EQ(book.Schedule(std::chrono::seconds{0}, {.title = "Train"}, NotificationRepeat::EveryMinute),
                  1);
        NotificationClock clock;
        std::vector<std::string> handed;
        for (float f : c.frames)
            clock.Update(book, f, [&](const NotificationContent& n) { handed.push_back(n.title); });
        EXPECT_EQ(book.Now().count(), c.clockSeconds);
        EXPECT_EQ(static_cast<int>(handed.size()), c.shown);
        for (const std::string& t : handed)
            EXPECT_EQ(t, "Train");
    }
}

TEST(NotificationClock, WithheldDeliveriesAreNeverHandedOverLater) {
    HeadlessNotifications book;
    book.Initialize();
    ASSERT_EQ(book.Schedule(std::chrono::seconds{0}, {.title = "Train"}, NotificationRepeat::EveryMinute), 1);
    NotificationClock clock;
    int handed = 0;
    auto count = [&](const NotificationContent&) { ++handed; };
    clock.Update(book, 61.0f, count); // two due, no consent: both withheld
    EXPECT_EQ(handed, 0);
    book.GrantDataPrivacyConsent();
    clock.Update(book, 0.5f, count); // nothing new due
    EXPECT_EQ(handed, 0);
    clock.Update(book, 59.0f, count); // the third, at 120 s, with consent
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(book.Deliveries().size(), 3u);
}

} // namespace
