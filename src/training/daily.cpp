// The daily challenge's seed; see daily.h.
#include "training/daily.h"

namespace Veltrane::Snooker::Training {

std::uint32_t DailySeed(std::int32_t days) {
    std::uint32_t x = static_cast<std::uint32_t>(days) * 0x9E3779B9u + 0x7F4A7C15u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

} // namespace Veltrane::Snooker::Training
