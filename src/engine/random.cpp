// PCG32 and the bounded draws built on it (see random.h). Integer arithmetic only,
// except FromStep's one lerp in double, so the results are the same everywhere.
#include "engine/random.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace engine {
namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = (54ull << 1) | 1ull; // the reference stream 54
} // namespace

void Random::Seed(uint32_t seed) {
    // pcg32_srandom_r: one step from 0, add the seed, one more step.
    m_State = 0;
    NextU32();
    m_State += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = m_State;
    m_State = old * kMultiplier + kIncrement;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    uint32_t rot = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

uint32_t Random::Below(uint32_t n) {
    assert(n >= 1 && "Random::Below: n must be at least 1");
    // The high word of x * n is uniform over [0, n) once the low words below
    // 2^32 mod n are thrown away: those are the surplus that a plain x % n would
    // hand to the small results.
    uint64_t m = static_cast<uint64_t>(NextU32()) * n;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < n) {
        uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * n;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

float Random::FromStep(float min, float max, uint32_t k) {
    assert(k <= kFloatSteps && "Random::FromStep: k must be 0..kFloatSteps");
    if (std::isnan(min) || std::isnan(max)) return std::numeric_limits<float>::quiet_NaN();
    float lo = min, hi = max;
    if (hi < lo) {
        lo = max;
        hi = min;
    }
    // The ends are returned as they are, not left to the rounding of the lerp.
    if (k == 0) return lo;
    if (k >= kFloatSteps) return hi;
    // In double, hi - lo cannot overflow and k / 2^24 is exact.
    double t = static_cast<double>(k) / static_cast<double>(kFloatSteps);
    double d = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * t;
    float r = static_cast<float>(d);
    if (r < lo) return lo;
    if (r > hi) return hi;
    return r;
}

float Random::Value() {
    return FromStep(0.0f, 1.0f, Below(kFloatSteps + 1));
}

float Random::Range(float min, float max) {
    return FromStep(min, max, Below(kFloatSteps + 1));
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Unsigned wrap-around gives the span even for Range(INT_MIN, INT_MAX).
    uint32_t span = static_cast<uint32_t>(maxExclusive) - static_cast<uint32_t>(min);
    return static_cast<int>(static_cast<uint32_t>(min) + Below(span));
}

} // namespace engine
