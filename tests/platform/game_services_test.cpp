// Game services and local notifications: the local leaderboard (sign-in, refusals,
// best and latest score, its survival across a restart through the save file), the
// headless client's sign-in outcomes, and notification delivery under consent.
#include <limits>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/log.h"
#include "platform/desktop_save_store.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "platform/notifications.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::GameServices;
using platform::HeadlessGameServices;
using platform::HeadlessNotifications;
using platform::LeaderboardEntry;
using platform::LocalGameServices;
using platform::MemorySaveStore;
using platform::NotificationContent;
using platform::NotificationRepeat;
using std::chrono::seconds;

// ---- Local leaderboard --------------------------------------------------------------------

struct Outcome {
    // Counted apart from the flag, because accepted starts false and could not tell a refused
    // report from one that was never answered.
    int calls = 0;
    bool accepted = false;
    // The callback keeps a pointer to this Outcome, so the object must stay alive and in place
    // until the report has been answered.
    GameServices::ReportDone Done() {
        return [this](bool ok) {
            ++calls;
            accepted = ok;
        };
    }
};

TEST(GameServicesLocal, SignInIsImmediateAndHappensOnce) {
    MemorySaveStore store;
    LocalGameServices services(store, {"Rating"});
    int succeeded = 0, failed = 0;
    // The listeners must be in place before Initialize, because the sign-in finishes inside that
    // call and a later subscriber would miss the event.
    services.EventLoginSucceeded.Subscribe([&] { ++succeeded; });
    services.EventLoginFailed.Subscribe([&](std::string) { ++failed; });
    EXPECT_FALSE(services.IsInitialized());
    services.Initialize();
    EXPECT_TRUE(services.IsInitialized());
    services.Initialize(); // a second sign-in would announce the player twice
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 0);
}

TEST(GameServicesLocal, RefusesReportsBeforeSignInAndToUnconfiguredBoards) {
    MemorySaveStore store;
    LocalGameServices services(store, {"Rating"});
    engine::LogCapture log;
    Outcome early, unknown;
    // The board is configured and the score is ordinary, so the missing sign-in is the only reason
    // left for a refusal.
    services.ReportScore("Rating", 700, early.Done());
    services.Initialize();
    services.ReportScore("Ratings", 700, unknown.Done()); // a typo must not create a board
    EXPECT_EQ(early.calls, 1);
    EXPECT_FALSE(early.accepted);
    EXPECT_EQ(unknown.calls, 1);
    EXPECT_FALSE(unknown.accepted);
    EXPECT_EQ(log.Count(GameServices::kNotSignedIn), 1);
    EXPECT_EQ(log.Count(GameServices::kUnknownBoard), 1);
    // A configured board has an entry even without a score, while an unconfigured name gives an
    // empty optional. Callers therefore have to check hasScore before they trust best or latest.
    EXPECT_FALSE(services.Find("Rating")->hasScore);
    EXPECT_FALSE(services.Find("Ratings").has_value());
    EXPECT_FALSE(store.KeyExists(LocalGameServices::kSaveKey)); // nothing accepted, nothing written
}

TEST(GameServicesLocal, KeepsBestAndLatestScore) {
    MemorySaveStore store;
    LocalGameServices services(store, {"Rating", "Streak"});
    services.Initialize();
    Outcome o;
    // The game reports its average every time the board is opened, so a worse report
    // after a better one must not lower the best.
    for (std::int64_t s : {700, 900, 400})
        services.ReportScore("Rating", s, o.Done());
    // One Outcome serves all three reports: the count shows that each was answered, and the flag
    // holds the last answer. So the 400, though worse than the best, was still accepted.
    EXPECT_EQ(o.calls, 3);
    EXPECT_TRUE(o.accepted);
    // The fields are name, hasScore, best, latest and reports. After 700, 900 and 400 the best
    // stays at 900, the latest is 400 and the count is 3.
    EXPECT_EQ(*services.Find("Rating"), (LeaderboardEntry{"Rating", true, 900, 400, 3}));
    EXPECT_FALSE(services.Find("Streak")->hasScore);

    std::vector<LeaderboardEntry> shown;
    // The handler copies the list, so the checks below do not depend on how long the event's
    // argument lives.
    services.EventShowLeaderboard.Subscribe([&](const std::vector<LeaderboardEntry>& b) { shown = b; });
    services.ShowLeaderboard();
    // Streak has no score yet but is listed all the same, so a screen can show a row for each
    // configured board.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "Rating"); // configuration order
    EXPECT_EQ(shown[0].best, 900);
    EXPECT_EQ(shown[1].name, "Streak");
}

TEST(GameServicesLocal, LeaderboardSurvivesARestart) {
    // 2^40 + 1 needs more than a float's or an int32's digits: a store that squeezed
    // scores through either would bring back another number.
    const std::int64_t big = (std::int64_t{1} << 40) + 1;
    std::string document;
    {
        MemorySaveStore store;
        store.Save("Mute", true); // the boards share the store with the game's keys
        LocalGameServices services(store, {"Rating", "Other"});
        services.Initialize();
        services.ReportScore("Rating", 800);
        services.ReportScore("Rating", 300);
        services.ReportScore("Other", big);
        // The test never asks for a save, so the accepted reports must have reached the store by
        // themselves before the document is taken.
        document = store.Document();
    }
    MemorySaveStore restarted(document);
    LocalGameServices services(restarted, {"Rating", "Other"});
    // Initialize has not been called on this object: the constructor loads the stored boards, and
    // they can be read before sign-in although reports would be refused.
    EXPECT_EQ(*services.Find("Rating"), (LeaderboardEntry{"Rating", true, 800, 300, 2}));
    EXPECT_EQ(*services.Find("Other"), (LeaderboardEntry{"Other", true, big, big, 1}));
    EXPECT_EQ(restarted.Load<bool>("Mute"), true);

    // A later version configured without "Other" must not erase its stored board.
    MemorySaveStore again(document);
    {
        LocalGameServices fewer(again, {"Rating"});
        fewer.Initialize();
        // Accepting this report writes the boards back under the shared key. The write has to
        // carry along the stored entry for Other, which this object was not configured with.
        fewer.ReportScore("Rating", 1000);
    }
    LocalGameServices back(again, {"Rating", "Other"});
    EXPECT_EQ(back.Find("Rating")->best, 1000);
    EXPECT_EQ(back.Find("Other")->best, big);
}

TEST(GameServicesLocal, LeaderboardSurvivesARestartOfTheDesktopStore) {
    const larktest::TempFolder temp({.tag = "board-test"});
    const fs::path& folder = temp.Path();
    {
        // The first store is destroyed at the end of its block, so the second can find the score
        // only in the folder. Within each block the store is declared before the services that
        // refer to it, and so outlives them.
        platform::DesktopSaveStore store(folder);
        LocalGameServices services(store, {"Rating"});
        services.Initialize();
        services.ReportScore("Rating", 900);
    }
    {
        platform::DesktopSaveStore store(folder);
        LocalGameServices services(store, {"Rating"});
        EXPECT_EQ(*services.Find("Rating"), (LeaderboardEntry{"Rating", true, 900, 900, 1}));
    }
}

TEST(GameServicesLocal, DamagedStoredBoardStartsEmptyAndIsLogged) {
    struct Case {
        const char* what;
        platform::SaveValue stored;
    };
    platform::SaveValue wrongField = platform::SaveValue::MakeRecord();
    platform::SaveValue board = platform::SaveValue::MakeRecord();
    // Only Best has the wrong type; Latest and Reports are valid numbers. One bad field is thus
    // enough for the whole board to start empty.
    board.Set("Best", std::string("lots"));
    board.Set("Latest", 3);
    board.Set("Reports", 1);
    wrongField.Set("Rating", board);
    const std::vector<Case> cases = {
        {"not a record", platform::SaveValue::Int(5)},
        {"a field of the wrong type", wrongField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySaveStore store;
        store.Put(LocalGameServices::kSaveKey, c.stored);
        // The capture has to begin before the services are constructed, since the stored boards
        // are read, and the damage logged, in the constructor.
        engine::LogCapture log;
        LocalGameServices services(store, {"Rating"});
        EXPECT_FALSE(services.Find("Rating")->hasScore);
        EXPECT_EQ(log.Count(LocalGameServices::kDamagedBoard), 1);
        services.Initialize();
        services.ReportScore("Rating", 500); // and it can be used again
        // A new object reads the same store, which shows that the accepted 500 replaced the
        // damaged value there and not just in the first object's memory.
        EXPECT_EQ(LocalGameServices(store, {"Rating"}).Find("Rating")->best, 500);
    }
}

TEST(GameServicesLocal, AReportCountAtItsLimitStaysThere) {
    // A damaged or edited save can hold the largest count; one more report must not
    // overflow it (the sanitizer run would stop on the signed overflow).
    platform::SaveValue board = platform::SaveValue::MakeRecord();
    (*board.AsRecord())["Best"] = platform::SaveValue::Int(700);
    (*board.AsRecord())["Latest"] = platform::SaveValue::Int(700);
    // The largest int32, 2147483647, is still a valid count, so the board loads normally and only
    // the next increment is at stake.
    board.Set("Reports", std::numeric_limits<std::int32_t>::max());
    platform::SaveValue boards = platform::SaveValue::MakeRecord();
    boards.Set("Rating", board);
    MemorySaveStore store;
    store.Put(LocalGameServices::kSaveKey, boards);
    LocalGameServices services(store, {"Rating"});
    ASSERT_TRUE(services.Find("Rating")->hasScore) << "the stored board was refused, so nothing is tested";
    services.Initialize();
    services.ReportScore("Rating", 800);
    // The count stays at its limit, but the report itself is not refused: the best still moves
    // from 700 to 800.
    EXPECT_EQ(services.Find("Rating")->reports, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(services.Find("Rating")->best, 800);
}

// ---- Headless client ----------------------------------------------------------------------

TEST(GameServicesHeadless, SignInOutcomes) {
    struct Case {
        HeadlessGameServices::SignIn signIn;
        bool completeWith; // for Waits
        bool initialised;
        int succeeded, failed;
    };
    using S = HeadlessGameServices::SignIn;
    const std::vector<Case> cases = {
        {S::AtOnce, false, true, 1, 0},
        {S::Fails, false, false, 0, 1},
        {S::Waits, true, true, 1, 0},
        {S::Waits, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.signIn));
        HeadlessGameServices services({"Rating"}, c.signIn);
        int succeeded = 0, failed = 0;
        services.EventLoginSucceeded.Subscribe([&] { ++succeeded; });
        services.EventLoginFailed.Subscribe([&](std::string) { ++failed; });
        engine::LogCapture log;
        services.Initialize();
        // A report made while the sign-in waits is refused, not held back.
        services.ReportScore("Rating", 100);
        // Completion comes after the report on purpose. Even when the sign-in then succeeds, the
        // earlier report must stay refused.
        if (c.signIn == S::Waits) services.CompleteSignIn(c.completeWith);
        EXPECT_EQ(services.IsInitialized(), c.initialised);
        EXPECT_EQ(succeeded, c.succeeded);
        EXPECT_EQ(failed, c.failed);
        // This is not the same as c.initialised: the Waits case completed with true ends signed
        // in, yet its report came too early. Reports() lists refused reports too, so each case
        // expects exactly one record.
        const bool acceptedAtOnce = c.signIn == S::AtOnce;
        EXPECT_EQ(services.Reports(),
                  (std::vector<HeadlessGameServices::Report>{{"Rating", 100, acceptedAtOnce}}));
    }
}

// ---- Notifications ------------------------------------------------------------------------

NotificationContent Content() {
    // One value of each kind, text, number and bool, is added in a fixed order that the user info
    // test below relies on.
    NotificationContent c;
    c.title = "Practice";
    c.AddUserInfo("string", std::string("OK"));
    c.AddUserInfo("number", std::int32_t{3});
    c.AddUserInfo("bool", true);
    return c;
}

TEST(NotificationsHeadless, DeliveryHonoursConsentAtEachDelivery) {
    HeadlessNotifications n;
    n.Initialize();
    n.GrantDataPrivacyConsent();
    const int id = n.Schedule(seconds{0}, Content(), NotificationRepeat::EveryMinute);
    // Ids start at 1, which leaves 0 free to mean that Schedule refused the request.
    ASSERT_EQ(id, 1);
    n.AdvanceTime(seconds{60}); // deliveries at 0 and 60 s, shown
    n.RevokeDataPrivacyConsent();
    n.AdvanceTime(seconds{120}); // 120 and 180 s, withheld
    n.GrantDataPrivacyConsent();
    n.AdvanceTime(seconds{0});  // nothing due now: withheld ones are not replayed
    n.AdvanceTime(seconds{60}); // 240 s, shown again
    using D = HeadlessNotifications::Delivery;
    // A withheld delivery is still recorded, with false as its last field, and the repeat keeps
    // its 60 s rhythm. ShownCount takes only the true ones, at 0, 60 and 240 s, which makes 3.
    EXPECT_EQ(n.Deliveries(), (std::vector<D>{{id, seconds{0}, true},
                                              {id, seconds{60}, true},
                                              {id, seconds{120}, false},
                                              {id, seconds{180}, false},
                                              {id, seconds{240}, true}}));
    EXPECT_EQ(n.ShownCount(), 3);
}

TEST(NotificationsHeadless, GrantedThenRevokedAtOnceShowsNothing) {
    // The daily notification's start-up order: consent granted and revoked at once, then
    // a repeating schedule. It is recorded, but the player never sees it.
    HeadlessNotifications n;
    n.GrantDataPrivacyConsent();
    n.RevokeDataPrivacyConsent();
    n.Initialize();
    // Scheduling succeeds without consent, because consent is judged at each delivery and not when
    // the request is made.
    ASSERT_NE(n.Schedule(seconds{0}, Content(), NotificationRepeat::EveryMinute), 0);
    // A single large step must produce every repeat on the way, both ends included: 600 / 60 + 1 =
    // 11 deliveries.
    n.AdvanceTime(seconds{600});
    ASSERT_EQ(n.ScheduledNotifications().size(), 1u);
    EXPECT_EQ(n.ScheduledNotifications()[0].content, Content());
    EXPECT_EQ(n.ScheduledNotifications()[0].repeat, NotificationRepeat::EveryMinute);
    EXPECT_EQ(n.Deliveries().size(), 11u); // 0, 60 ... 600 s
    EXPECT_EQ(n.ShownCount(), 0);
}

TEST(NotificationsHeadless, SchedulingRules) {
    HeadlessNotifications n;
    n.GrantDataPrivacyConsent();
    engine::LogCapture log;
    // Consent is already granted, so the refusal can come only from the missing Initialize.
    EXPECT_EQ(n.Schedule(seconds{0}, Content(), NotificationRepeat::None), 0);
    EXPECT_EQ(log.Count(platform::Notifications::kNotInitialised), 1);
    n.Initialize();
    EXPECT_EQ(n.Schedule(seconds{-1}, Content(), NotificationRepeat::None), 0);
    EXPECT_EQ(log.Count(platform::Notifications::kNegativeDelay), 1);

    // A one-off fires once; two notifications due together go in scheduling order.
    const int once = n.Schedule(seconds{30}, Content(), NotificationRepeat::None);
    const int hourly = n.Schedule(seconds{30}, Content(), NotificationRepeat::EveryHour);
    n.AdvanceTime(seconds{29});
    EXPECT_TRUE(n.Deliveries().empty());
    // The clock goes from 29 s to 7229 s. The hourly one fires at 30 and 3630 s, and its next turn
    // at 7230 s is one second out of reach.
    n.AdvanceTime(seconds{2 * 3600});
    using D = HeadlessNotifications::Delivery;
    EXPECT_EQ(n.Deliveries(),
              (std::vector<D>{
                  {once, seconds{30}, true}, {hourly, seconds{30}, true}, {hourly, seconds{3630}, true}}));
    // The one-off stays in the list after it has fired, so the list is a record of accepted
    // requests, not of pending ones. The two refused requests left no entry, which puts the hourly
    // one at index 1.
    EXPECT_TRUE(n.ScheduledNotifications().size() == 2u && n.ScheduledNotifications()[1].id == hourly);
}

TEST(NotificationsContent, UserInfoKeepsOrderAndUniqueKeys) {
    NotificationContent c = Content();
    // The replaced key is the middle one of three, so removing it and adding it again at the end
    // would change the order and fail the checks below.
    c.AddUserInfo("number", std::int32_t{4}); // replaces in place
    ASSERT_EQ(c.userInfo.size(), 3u);
    EXPECT_EQ(c.userInfo[0],
              (std::pair<std::string, platform::NotificationValue>{"string", std::string("OK")}));
    EXPECT_EQ(c.userInfo[1],
              (std::pair<std::string, platform::NotificationValue>{"number", std::int32_t{4}}));
    EXPECT_EQ(c.userInfo[2], (std::pair<std::string, platform::NotificationValue>{"bool", true}));
    EXPECT_EQ(platform::RepeatPeriod(NotificationRepeat::EveryMinute), seconds{60});
    EXPECT_EQ(platform::RepeatPeriod(NotificationRepeat::EveryDay), seconds{86400});
}

} // namespace
