// Run-time probes of the float environment; see fp_env.h.
//
// Every probe reads its inputs through volatile, so the compiler cannot fold the
// operation and the result is what this build's code does on this CPU, with this
// thread's control word. Results are compared as bits: with denormals-are-zero a
// float comparison reads a subnormal as 0 too, and would call a flushed result right.
#include "engine/fp_env.h"

#include <bit>
#include <cfenv>
#include <cstdint>

namespace engine {

namespace {

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Flush-to-zero: a result below the smallest normal comes out as 0 instead of a
// subnormal.
bool SubnormalResultsKept() {
    volatile float smallestNormal = 0x1p-126f;
    volatile float half = 0.5f;
    const float r = smallestNormal * half;
    return SameBits(r, 0x1p-127f);
}

// Denormals-are-zero: a subnormal input is read as 0.
bool SubnormalInputsKept() {
    volatile float subnormal = 0x1p-140f;
    volatile float two = 2.0f;
    const float r = subnormal * two;
    return SameBits(r, 0x1p-139f);
}

// a*a = 1 + 2^-11 + 2^-24 exactly, a tie that rounds to 1 + 2^-11, so a*a + c is 0
// when the product is rounded first and 2^-24 when it is fused into one rounding.
// Meaningful only under rounding to nearest, so it is probed after that.
bool MultiplyAddNotFused() {
    volatile float a = 1.0f + 0x1p-12f;
    volatile float c = -(1.0f + 0x1p-11f);
    const float x = a;
    const float r = x * x + c;
    return SameBits(r, 0.0f);
}

// 1 + 1.5 * 2^-24 lies between 1 and 1 + 2^-23, nearer the upper one: only rounding
// to nearest or upward gives 1 + 2^-23, and only to nearest or downward gives
// -(1 + 2^-23) for its negative.
bool RoundsToNearest() {
    volatile float one = 1.0f;
    volatile float bit = 0x1.8p-24f;
    const float up = one + bit;
    const float down = -one - bit;
    return SameBits(up, 1.0f + 0x1p-23f) && SameBits(down, -(1.0f + 0x1p-23f)) &&
           std::fegetround() == FE_TONEAREST;
}

} // namespace

bool CheckFloatEnvironment(std::string& why) {
    if (!SubnormalResultsKept()) {
        why = "float environment: flush-to-zero is on; shots will not replay the same on other devices";
        return false;
    }
    if (!SubnormalInputsKept()) {
        why = "float environment: denormals-are-zero is on; shots will not replay the same on other devices";
        return false;
    }
    if (!RoundsToNearest()) {
        why =
            "float environment: rounding is not to nearest; shots will not replay the same on other devices";
        return false;
    }
    if (!MultiplyAddNotFused()) {
        why = "float environment: multiply-adds are fused (built without -ffp-contract=off); shots will not "
              "replay "
              "the same on other devices";
        return false;
    }
    why.clear();
    return true;
}

} // namespace engine
