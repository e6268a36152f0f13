// The aim's spread and bias on the hand-made log whose figures are worked out by hand
// (tests/support/hand_made_log.h: groups A, B and C, and σ).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/hand_made_log.h"
#include "training/aim_stats.h"

namespace {

namespace Training = Veltrane::Snooker::Training;
using Training::ShotLog;
using Training::ShotRecord;

using larktest::HandMadeLog;
using larktest::Shot;

// 1e-4: the aims' float rounding (10.4 − 10 is 0.4000001); a figure over the wrong shots
// is off by 0.01 or more.
constexpr float kTol = 1e-4f;

// The expected σ is a root mean square about zero, with no mean subtracted, so a steady bias
// widens it. Twelve shots at 0.4, ten at −0.1 and three at −1 give (1.92 + 0.1 + 3) / 25 = 0.2008.
TEST(AimStats, SpreadOverTheLast50And200AndAllShots) {
    const ShotLog log = HandMadeLog();
    struct Case {
        std::size_t last;
        int count;
        float sigma;
    };
    // The log holds 25 shots, so asking for 50 or 200 must yield all of them. The last 10 are
    // three at −1 and seven at −0.1: (3 + 0.07) / 10 = 0.307.
    const std::vector<Case> cases = {
        {10, 10, std::sqrt(0.307f)},
        {50, 25, std::sqrt(0.2008f)},
        {200, 25, std::sqrt(0.2008f)},
        {log.Size(), 25, std::sqrt(0.2008f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        const Training::Spread s = Training::SpreadOf(Training::LastShots(log, c.last));
        EXPECT_EQ(s.Count, c.count);
        EXPECT_NEAR(s.Sigma, c.sigma, kTol);
    }
    // With no shots σ must be exactly zero; dividing by the count unguarded would give NaN, which
    // fails this comparison.
    EXPECT_EQ(Training::SpreadOf({}).Count, 0);
    EXPECT_EQ(Training::SpreadOf({}).Sigma, 0.0f);
}

TEST(AimStats, BiasBySideCutBandAndDistanceWithCounts) {
    const ShotLog log = HandMadeLog();
    const Training::BiasTable t = Training::BiasOf(Training::LastShots(log, log.Size()));
    const int right = static_cast<int>(Training::CutSide::Right),
              left = static_cast<int>(Training::CutSide::Left);
    struct Case {
        const char* what;
        Training::Bias bias;
        int count;
        float mean;
        const char* words;
    };
    // Positive means are thick, negative ones thin. The left-hand mean joins two groups: (10 ·
    // −0.1 + 3 · −1) / 13 = −4/13, worded as 0.31° thin. Ten shots are just enough for a worded
    // figure; with three, the mean of −1 is still computed and only the words withhold it.
    const std::vector<Case> cases = {
        {"right-hand", t.Side[right], 12, 0.4f, "0.40\xC2\xB0 thick (12 shots)"},
        {"left-hand", t.Side[left], 13, -4.0f / 13.0f, "0.31\xC2\xB0 thin (13 shots)"},
        {"0-15", t.CutBand[0], 0, 0.0f, "fewer than 10 shots (0)"},
        {"15-30", t.CutBand[1], 10, -0.1f, "0.10\xC2\xB0 thin (10 shots)"},
        {"30-45", t.CutBand[2], 12, 0.4f, "0.40\xC2\xB0 thick (12 shots)"},
        {"45-60", t.CutBand[3], 0, 0.0f, "fewer than 10 shots (0)"},
        {"over 60", t.CutBand[4], 3, -1.0f, "fewer than 10 shots (3)"},
        {"under 40 cm", t.DistanceBand[0], 12, 0.4f, "0.40\xC2\xB0 thick (12 shots)"},
        {"40-80 cm", t.DistanceBand[1], 0, 0.0f, "fewer than 10 shots (0)"},
        {"80-120 cm", t.DistanceBand[2], 10, -0.1f, "0.10\xC2\xB0 thin (10 shots)"},
        {"over 120 cm", t.DistanceBand[3], 3, -1.0f, "fewer than 10 shots (3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.bias.Count, c.count);
        EXPECT_NEAR(c.bias.Mean, c.mean, kTol);
        EXPECT_EQ(Training::BiasWords(c.bias), c.words);
    }
}

// The whole list is compared, so order counts: 0.40° comes before 0.10°. The expected literals are
// split after the dash because a hex escape takes in every hex digit that follows, and \x93 would
// otherwise swallow the 45 or 30.
TEST(AimStats, TheLargestBiasesAsSentencesSkipBandsWithTooFewShots) {
    const ShotLog log = HandMadeLog();
    const auto all = Training::LastShots(log, log.Size());
    // The 70° cuts are 1° thin but only 3 shots: they are not stated.
    EXPECT_EQ(Training::BiasSentences(Training::BiasOf(all)),
              (std::vector<std::string>{
                  "On right-hand cuts of 30\xE2\x80\x93"
                  "45\xC2\xB0 you hit 0.40\xC2\xB0 thick on average, 12 shots",
                  "On left-hand cuts of 15\xE2\x80\x93"
                  "30\xC2\xB0 you hit 0.10\xC2\xB0 thin on average, 10 shots",
              }));
    // The last 13 shots hold only one band of ten or more.
    EXPECT_EQ(Training::BiasSentences(Training::BiasOf(Training::LastShots(log, 13))).size(), 1u);
    // Shots without a bias say nothing, however many.
    ShotLog straight;
    // Thirty shots clear the minimum of ten, so only the zero mean can leave the list empty.
    for (int i = 0; i < 30; ++i)
        straight.Append(Shot(-35.0f, 0.0f, 30.0f, "2026-12-24"));
    EXPECT_TRUE(Training::BiasSentences(Training::BiasOf(Training::LastShots(straight, 30))).empty());
}

TEST(AimStats, PlotPointsAndSpreadPerDay) {
    const ShotLog log = HandMadeLog();
    const auto all = Training::LastShots(log, log.Size());
    const auto points = Training::ErrorPoints(all);
    // This must be an ASSERT: front() and back() on an empty vector are undefined.
    ASSERT_EQ(points.size(), 25u);
    // x is the cut's size whatever its side, y thick above and thin below.
    EXPECT_EQ(points.front().Cut, 35.0f);
    EXPECT_NEAR(points.front().Thickness, 0.4f, kTol);
    EXPECT_EQ(points.back().Cut, 70.0f);
    EXPECT_NEAR(points.back().Thickness, -1.0f, kTol);

    // The days come out oldest first. The second day mixes two groups: (10 · 0.01 + 3 · 1) / 13 =
    // 3.1 / 13.
    const auto days = Training::SpreadPerDay(all);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].Date, "2026-12-24");
    EXPECT_EQ(days[0].Sigma.Count, 12);
    EXPECT_NEAR(days[0].Sigma.Sigma, 0.4f, kTol);
    EXPECT_EQ(days[1].Date, "2026-12-25");
    EXPECT_EQ(days[1].Sigma.Count, 13);
    EXPECT_NEAR(days[1].Sigma.Sigma, std::sqrt(3.1f / 13.0f), kTol);
}

// Each value goes to both functions, once as a cut in degrees and once as a distance in
// centimetres. Thus 45 is cut band 3 but distance band 1. The cut's sign is dropped before
// banding, so −30 lands in band 2, as +30 would.
TEST(AimStats, BandEdgesBelongToTheBandAbove) {
    struct Case {
        float value;
        int cutBand, distanceBand;
    };
    for (const Case& c : std::vector<Case>{{0.0f, 0, 0},
                                           {14.99f, 0, 0},
                                           {15.0f, 1, 0},
                                           {-30.0f, 2, 0},
                                           {45.0f, 3, 1},
                                           {60.0f, 4, 1},
                                           {89.0f, 4, 2},
                                           {120.0f, 4, 3}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Training::CutBandOf(c.value), c.cutBand);
        EXPECT_EQ(Training::DistanceBandOf(c.value), c.distanceBand);
    }
}

} // namespace
