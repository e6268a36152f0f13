// The daily challenge's seed: one number per UTC day, from integer arithmetic only, so
// every build and device draws the same 20 attempts from it.
//
//   std::uint32_t seed = Training::DailySeed(*Training::DaysOfDate("2026-12-26"));
#pragma once

#include <cstdint>

namespace Veltrane::Snooker::Training {

inline constexpr int kDailyAttempts = 20;

// A 32-bit mix (the murmur3 finaliser) of the day count since 1970-01-01, so neighbouring
// days get unrelated seeds.
std::uint32_t DailySeed(std::int32_t days);

} // namespace Veltrane::Snooker::Training
