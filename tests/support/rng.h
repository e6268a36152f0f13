// A small seeded generator for test cases, our own so the cases are the same on every
// standard library (std:: distributions differ between them). Not the game's
// engine::Random: a change there must not quietly change what the tests sample.
//
//   larktest::Rng rng(5);
//   float x = rng.Range(-1.0f, 1.0f);  // both ends possible
//   int pocket = rng.Int(6);           // 0..5
//   float any = rng.AnyFloat();        // any bit pattern, NaNs and infinities included
#pragma once

#include <bit>
#include <cstdint>

namespace larktest {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_State(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // 32 bits: the top half of a 64-bit linear congruential step, whose low bits are weak.
    std::uint32_t Next() {
        m_State = m_State * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(m_State >> 32);
    }
    // In [lo, hi], on a grid of 2^24 steps.
    float Range(float lo, float hi) {
        return lo + (hi - lo) * (static_cast<float>(Next() >> 8) / 16777215.0f);
    }
    // In [0, n).
    int Int(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    float AnyFloat() { return std::bit_cast<float>(Next()); }

private:
    std::uint64_t m_State;
};

} // namespace larktest
