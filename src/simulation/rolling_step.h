// The rolling step's fast twin: BallStat::NextFrameBallStat(s, −(v.Normalized()), a, dt)
// bit for bit, with fewer operations on the chain from one step's velocity to the next.
// StepShortcut.NextRollingVelocityIsTheStepsFormula and
// StepShortcut.CraftedVelocitiesStepLikeThePlainStep (step_shortcut_test.cpp) prove the
// two equal over crafted and random velocities; CullingShots.* (culling_test.cpp) over
// whole shots.
//
//   DirectionMemo memo;                      // per ball, for one decrement a·dt
//   RollOneStep(ball.Ballstat, memo, a, dt); // == the plain step, bit for bit
//
// Everything is inline: the shot loops call these once per ball and step, and a call
// there costs as much as the step. The lanes are float_pair.h's.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math.h"
#include "simulation/ball_stat.h"
#include "simulation/float_pair.h"

#if defined(__GNUC__) || defined(__clang__)
#define LARK_STEP_INLINE inline __attribute__((always_inline))
#define LARK_LAMBDA_INLINE __attribute__((always_inline))
#define LARK_LAMBDA_NOINLINE __attribute__((noinline))
#else
#define LARK_STEP_INLINE inline
#define LARK_LAMBDA_INLINE
#define LARK_LAMBDA_NOINLINE
#endif

namespace Veltrane::Snooker::Physic {

// The rolling step's next velocity, v + ((−(v.Normalized())).Normalized())·c, bit for bit,
// as the shot loop works it out: with one square root and one division, on the SSE pair
// on x86; the portable form is what every other build runs.
engine::Vector2 NextRollingVelocity(engine::Vector2 v, float c);
engine::Vector2 NextRollingVelocityPortable(engine::Vector2 v, float c);

// The step's next velocity, v + n·c with n = (−(v.Normalized())).Normalized(), bit for
// bit. Writing u = −(v.Normalized()) = −m:
// - the second normalisation divides u by √(u·u), and u·u, a sum of squares of a vector
//   normalised once already, comes out as 1 − 2⁻²³, 1 − 2⁻²⁴, 1 or 1 + 2⁻²³ (four
//   consecutive floats) for any v not near the edges below; √ of those is 1 − 2⁻²⁴ for
//   the first two and 1 for the others (correct rounding);
// - x / 1 = x, and x / (1 − 2⁻²⁴) is the next float away from zero for every normal x:
//   the quotient is x + δ, δ = x·2⁻²⁴/(1 − 2⁻²⁴), in (ulp/2, ulp] for x in [2ᵏ, 2ᵏ⁺¹),
//   ulp = 2ᵏ⁻²³. For zero and every subnormal x, δ < 2⁻¹⁵⁰ = ulp/2 and the quotient
//   rounds back to x. The next float away is the bit pattern plus one;
// - v + (−a)·c is v − a·c exactly (negation is exact and rounding symmetric), and the
//   sum of squares of m is that of u.
// So the shortcut is v − m·c when u·u ≥ 1 and v − m⁺·c when u·u < 1, m⁺ being m stepped
// away from zero in its normal components. Both candidates are worked out and one is
// selected by a mask, with no branch: which root it is flickers from step to step, and
// a branch there would be mispredicted every other step. The rest — a length of
// 0.00001 or less, another sum, anything not finite — fails ShortcutHoldsBits and takes
// the plain formula.
//
// Both lanes of a vector get the same operations; the squared length x² + y² in its
// first lane is y² + x² in its second, the same float.
//
// The shortcut's arithmetic on lanes L (a pair, or a quad of two vectors at once): the
// next velocity, and the decrement it took off (next = v − decrement, the same
// subtraction), with the length and the sum u·u that say whether it holds.
template <class L>
struct RolledLanes {
    L next, decrement, length, sum;
};

template <class L>
LARK_STEP_INLINE RolledLanes<L> RollLanes(L v, L c) {
    const L vs = v.Swapped();
    const L length = L::Sqrt(v * v + vs * vs);
    const L m = v / length;
    const L ms = m.Swapped();
    const L sum = m * m + ms * ms;
    const L away = L::NextAwayFromZero(m, L::MagnitudeAtLeast(m, std::numeric_limits<float>::min()));
    const auto below = L::Less(sum, L::Splat(1.0f));
    const L awayStep = away * c, keepStep = m * c;
    // Both subtractions, then the selection: the latest input is the mask.
    return {L::Select(below, v - awayStep, v - keepStep), L::Select(below, awayStep, keepStep), length, sum};
}

// Where the shortcut holds: the lanes of the vectors whose length is above 0.00001 and
// whose sum u·u is one of the four (consecutive floats, so a range).
template <class L>
LARK_STEP_INLINE int ShortcutHoldsBits(const RolledLanes<L>& r) {
    return (L::Above(r.length, 1e-05f) & L::Between(r.sum, 0.99999988f, 1.00000012f)).Bits();
}

// Whether both floats of a pair's bits are finite (exponent not all ones).
inline bool FiniteBits(std::uint64_t bits) {
    constexpr std::uint64_t kExponents = 0x7F8000007F800000ull;
    const std::uint64_t e = bits & kExponents;
    return (e & 0x7F800000ull) != 0x7F800000ull && (e >> 32) != 0x7F800000ull;
}

// The step's formula itself, for what the shortcut does not take.
inline engine::Vector2 PlainNextVelocity(engine::Vector2 v, float c) {
    return v + (-(v.Normalized())).Normalized() * c;
}

template <class Pair>
LARK_STEP_INLINE Pair NextVelocityOf(Pair v, float c) {
    const RolledLanes<Pair> r = RollLanes(v, Pair::Splat(c));
    if (ShortcutHoldsBits(r) & 1) [[likely]]
        return r.next;
    return PairOf<Pair>(PlainNextVelocity(ToVector2(v), c));
}

// Per ball, the last two velocities of the step and the velocities they led to, for
// the decrement Decrement. Every entry is a true pair of the function it caches
// (Reset fills them from the ball at rest), so a hit is always exact.
struct DirectionMemo {
    // Both as the bits of the two floats (x in the low half): integer stores, which the
    // shot loop's float stores cannot alias.
    std::uint64_t velocityKey[2];
    std::uint64_t velocityNext[2];
    float decrement;
    DirectionMemo() { Reset(0.0f); }
    void Reset(float Decrement);
    // The next velocity from v for decrement c, from the memo when v is one of its two
    // (v a pair of floats of float_pair.h).
    template <class Pair>
    Pair Next(Pair v, float c);
    // The velocity that key (a velocity's bits) leads to, when the memo holds it.
    bool Find(std::uint64_t key, std::uint64_t& next) const;
    // Records key -> next as the newest entry; the older one is dropped.
    void Insert(std::uint64_t key, std::uint64_t next);
};

// The memo is filled from the ball at rest, v = (0, 0), whose next velocity is
// (0, 0) + n·c with n the normalisation of u = −(0, 0) = (−0, −0), that is (0, 0) (length 0
// is below the threshold). A real pair, so no key can match a value that is not its own.
inline void DirectionMemo::Reset(float Decrement) {
    const engine::Vector2 rest{0.0f, 0.0f};
    const engine::Vector2 next = PlainNextVelocity(rest, Decrement);
    for (int i = 0; i < 2; ++i) {
        velocityKey[i] = Bits(PairOf<FloatPair>(rest));
        velocityNext[i] = Bits(PairOf<FloatPair>(next));
    }
    decrement = Decrement;
}

// The next velocity through the two-entry memo: a ball swinging about rest alternates
// between two velocities, which then cost no square root or division.
template <class Pair>
LARK_STEP_INLINE Pair DirectionMemo::Next(Pair v, float c) {
    const std::uint64_t key = Bits(v);
    std::uint64_t known;
    if (Find(key, known)) return PairFromBits<Pair>(known);
    const Pair next = NextVelocityOf(v, c);
    Insert(key, Bits(next));
    return next;
}

LARK_STEP_INLINE bool DirectionMemo::Find(std::uint64_t key, std::uint64_t& next) const {
    for (int i = 0; i < 2; ++i) {
        if (key == velocityKey[i]) {
            next = velocityNext[i];
            return true;
        }
    }
    return false;
}

LARK_STEP_INLINE void DirectionMemo::Insert(std::uint64_t key, std::uint64_t next) {
    velocityKey[1] = velocityKey[0];
    velocityNext[1] = velocityNext[0];
    velocityKey[0] = key;
    velocityNext[0] = next;
}

// BallStat::NextFrameBallStat(s, −(v.Normalized()), a, dt), operation for operation,
// with two exact shortcuts:
// - the next velocity v + n(v)·(a·dt) is a function of the bits of v alone for a fixed
//   decrement, and a ball oscillating about rest swings between two velocities: once
//   the swing repeats, the step needs neither square root nor division;
// - otherwise RollLanes leaves the second normalisation's square root and division
//   off the chain from one step's velocity to the next.

LARK_STEP_INLINE BallStat Rolled(BallStat s, DirectionMemo& memo, float deceleration, float dt) {
    const float c = deceleration * dt;
    if (std::bit_cast<std::uint32_t>(c) != std::bit_cast<std::uint32_t>(memo.decrement)) memo.Reset(c);
    const engine::Vector2 v = s.Velocity;
    const engine::Vector2 p = s.Position;
    const engine::Vector2 vNext = ToVector2(memo.Next(PairOf<FloatPair>(v), c));
    const engine::Vector2 pNext = p + vNext * dt;
    if (std::isnan(vNext.x) || std::isnan(pNext.x)) [[unlikely]] {
        // The rare case, with its log lines: the plain step from the same state.
        return BallStat::NextFrameBallStat(s, -(v.Normalized()), deceleration, dt);
    }
    return BallStat{false, pNext, vNext};
}

LARK_STEP_INLINE void RollOneStep(BallStat& s, DirectionMemo& memo, float deceleration, float dt) {
    s = Rolled(s, memo, deceleration, dt);
}

} // namespace Veltrane::Snooker::Physic
