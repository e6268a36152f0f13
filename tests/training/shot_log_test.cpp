// The shot log's records and bound: the error and its thick/thin reading on both cut
// sides and across the ±180° seam, the 5,000-shot bound with the oldest dropped, the ids a
// late window finds its shot by, and the UTC date texts the days are grouped by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "training/shot_log.h"

namespace {

namespace Training = Veltrane::Snooker::Training;
using Training::ShotLog;
using Training::ShotRecord;

TEST(ShotRecord, ErrorAndThicknessFollowTheCutSide) {
    struct Case {
        float pottingAim, playedAim, fromCentre;
        float error, thickness;
    };
    const std::vector<Case> cases = {
        // Potting aim right of the centre line: turning further right cuts more (thin).
        {30.0f, 30.5f, 2.0f, 0.5f, -0.5f},
        {30.0f, 29.5f, 2.0f, -0.5f, 0.5f},
        // Left of it: the same turn right now cuts less (thick).
        {30.0f, 30.5f, -2.0f, 0.5f, 0.5f},
        {30.0f, 29.5f, -2.0f, -0.5f, -0.5f},
        // Dead straight: every miss is a cut, thin, whichever way.
        {10.0f, 10.25f, 0.0f, 0.25f, -0.25f},
        {10.0f, 9.75f, 0.0f, -0.25f, -0.25f},
        // Across the seam the error is the short way round, not 359.8°.
        {179.9f, -179.9f, 1.0f, 0.2f, -0.2f},
        {-179.9f, 179.9f, 1.0f, -0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pottingAim << " -> " << c.playedAim << " from " << c.fromCentre);
        ShotRecord r{.PottingAim = c.pottingAim, .PlayedAim = c.playedAim, .PottingFromCentre = c.fromCentre};
        // 2e-5: float rounding of the aims near 180; a wrong wrap is off by 360.
        EXPECT_NEAR(r.AimError(), c.error, 2e-5f);
        EXPECT_NEAR(r.Thickness(), c.thickness, 2e-5f);
    }
}

TEST(ShotLog, KeepsTheNewest5000AndFindsShotsById) {
    ShotLog log;
    for (int i = 0; i < 5003; ++i)
        log.Append(ShotRecord{.Distance = static_cast<float>(i)});
    ASSERT_EQ(log.Size(), Training::kShotLogLimit);
    // The three oldest went; the ids keep rising past the bound.
    EXPECT_EQ(log.Records().front().Distance, 3.0f);
    EXPECT_EQ(log.Records().front().Id, 4);
    EXPECT_EQ(log.Records().back().Id, 5003);
    EXPECT_EQ(log.NextId(), 5004);

    // A window fills in its own shot, not the newest; a shot that went is refused.
    EXPECT_TRUE(log.FillWindow(4000, -0.2f, 0.3f));
    const ShotRecord* r = log.Find(4000);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->HasWindow);
    EXPECT_EQ(r->WindowLower, -0.2f);
    EXPECT_EQ(r->WindowUpper, 0.3f);
    EXPECT_FALSE(log.Find(4001)->HasWindow);
    EXPECT_FALSE(log.FillWindow(2, -0.1f, 0.1f));

    // A loaded log longer than the bound keeps its newest records.
    std::deque<ShotRecord> many(5010);
    for (int i = 0; i < 5010; ++i)
        many[static_cast<std::size_t>(i)].Id = i + 1;
    log.Assign(many);
    EXPECT_EQ(log.Size(), Training::kShotLogLimit);
    EXPECT_EQ(log.Records().front().Id, 11);
    // An id given that does not rise is replaced, so ids stay unique.
    EXPECT_EQ(log.Append(ShotRecord{.Id = 3}), 5011);
}

TEST(UtcDates, TextsAndDayCounts) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "1970-01-01T00:00:00Z"},
        {951782400, "2000-02-29T00:00:00Z"}, // a leap day of a century leap year
        {1798255134, "2026-12-26T03:18:54Z"},
        {4107542399, "2100-02-28T23:59:59Z"}, // 2100 is no leap year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Training::UtcText(c.seconds), c.text);
        const auto days = Training::DaysOfDate(c.text);
        ASSERT_TRUE(days.has_value());
        EXPECT_EQ(*days, c.seconds / 86400);
        EXPECT_EQ(Training::DateOfDays(*days), std::string(c.text).substr(0, 10));
    }
    for (const char* bad : {"2026-02-29", "2100-02-29", "1969-12-31", "2026-13-01", "2026-00-10", "2026-1-01",
                            "2026/01/01", "", "20260101xx"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Training::DaysOfDate(bad).has_value());
    }
    EXPECT_TRUE(Training::DaysOfDate("2024-02-29").has_value());
}

} // namespace
