// The game's random numbers: one seedable generator that gives the same sequence on
// every platform and standard library (no std:: distributions, whose algorithms
// differ between libraries).
//
//   engine::Random rng(1234);
//   float spin = rng.Range(-1.0f, 1.0f);  // -1 and 1 both possible
//   int pocket = rng.Range(0, 6);         // 0..5
//   uint64_t saved = rng.State();         // ... later: rng.SetState(saved)
//
// The generator is PCG32 (XSH RR, 64-bit state) on the fixed stream 54, seeded the
// way the reference pcg32_srandom_r(seed, 54) does, so Random(42) starts with the
// published reference outputs 0xa15c02b7 0x7b47f409 ... . Changing any of this
// changes every seeded sequence in the game, including saved ones.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // Floats come from an integer step k in [0, kFloatSteps], both ends included.
    static constexpr uint32_t kFloatSteps = 1u << 24;

    explicit Random(uint32_t seed = 0) { Seed(seed); }

    void Seed(uint32_t seed);

    // The raw 32-bit output; every value equally likely.
    uint32_t NextU32();

    // A float in [0, 1], both included: a multiple of 2^-24.
    float Value();

    // A float between the two limits, both included; the order of the limits does
    // not matter (Range(a, b) and Range(b, a) give the same value from the same
    // state). Equal limits give that value. A NaN limit gives NaN. Limits are
    // expected finite.
    float Range(float min, float max);

    // An integer in [min, maxExclusive), without modulo bias, over the whole int
    // range (Range(INT_MIN, INT_MAX) works). maxExclusive <= min returns min and
    // draws nothing.
    int Range(int min, int maxExclusive);

    // The whole state: any value is valid, so a saved state can be restored as is.
    uint64_t State() const { return m_State; }
    void SetState(uint64_t state) { m_State = state; }

    // The float Range(min, max) returns for step k (0 <= k <= kFloatSteps): exactly
    // the lower limit at 0, exactly the upper at kFloatSteps, and in between
    // lower + (upper - lower) * k / 2^24, worked in double and kept in the limits.
    static float FromStep(float min, float max, uint32_t k);

private:
    // Uniform in [0, n) for n >= 1 (Lemire's multiply-and-reject).
    uint32_t Below(uint32_t n);

    uint64_t m_State = 0;
};

} // namespace engine
