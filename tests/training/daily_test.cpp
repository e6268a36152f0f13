// The daily seed: every day of several years its own seed, so no two days of a player's
// history share their attempts.
#include <gtest/gtest.h>

#include <set>

#include "training/daily.h"
#include "training/shot_log.h"

namespace {

namespace Training = Veltrane::Snooker::Training;

TEST(DailySeed, EveryDayOfTenYearsHasItsOwnSeed) {
    const std::int32_t first = *Training::DaysOfDate("2025-01-01");
    std::set<std::uint32_t> seeds;
    for (std::int32_t d = first; d < first + 3653; ++d)
        seeds.insert(Training::DailySeed(d));
    EXPECT_EQ(seeds.size(), 3653u);
    // Neighbouring days differ in many bits, not just the lowest (a plain day count would).
    const std::uint32_t a = Training::DailySeed(first), b = Training::DailySeed(first + 1);
    EXPECT_GE(__builtin_popcount(a ^ b), 8);
}

} // namespace
