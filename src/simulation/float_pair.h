// Floats worked on lane by lane for the rolling step's hot loop: a pair (one 2D vector)
// and a quad (two 2D vectors, lanes 0–1 and 2–3). An x86 build keeps either in one SSE
// register, so one square root and one division serve both components — or two
// vectors — and nothing moves between registers on the chain from one step's velocity
// to the next; every other build uses plain floats. Each operation is the same IEEE
// operation on each lane in both forms, so both give the same bits; the tests run both
// side by side.
//
// "Swapped" exchanges the two components of each vector. A mask holds all ones or all
// zeros per lane.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/math.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define LARK_HAVE_SSE_LANES 1
#endif

namespace Veltrane::Snooker::Physic {

// The portable form: N floats, N = 2 (a pair) or 4 (a quad).
template <int N>
struct ScalarFloats {
    float l[N];

    struct Mask {
        std::uint32_t l[N];
        friend Mask operator&(Mask p, Mask q) {
            Mask r;
            for (int i = 0; i < N; ++i)
                r.l[i] = p.l[i] & q.l[i];
            return r;
        }
        // Bit i set when lane i is.
        int Bits() const {
            int b = 0;
            for (int i = 0; i < N; ++i)
                b |= static_cast<int>(l[i] & 1u) << i;
            return b;
        }
    };

    static ScalarFloats Splat(float s) {
        ScalarFloats r;
        for (int i = 0; i < N; ++i)
            r.l[i] = s;
        return r;
    }
    float X() const { return l[0]; }
    float Y() const { return l[1]; }

    friend ScalarFloats operator+(ScalarFloats p, ScalarFloats q) {
        return Map(p, q, [](float a, float b) { return a + b; });
    }
    friend ScalarFloats operator-(ScalarFloats p, ScalarFloats q) {
        return Map(p, q, [](float a, float b) { return a - b; });
    }
    friend ScalarFloats operator*(ScalarFloats p, ScalarFloats q) {
        return Map(p, q, [](float a, float b) { return a * b; });
    }
    friend ScalarFloats operator/(ScalarFloats p, ScalarFloats q) {
        return Map(p, q, [](float a, float b) { return a / b; });
    }
    static ScalarFloats Sqrt(ScalarFloats p) {
        return Map(p, p, [](float a, float) { return std::sqrt(a); });
    }
    ScalarFloats Swapped() const {
        ScalarFloats r;
        for (int i = 0; i < N; ++i)
            r.l[i] = l[i ^ 1];
        return r;
    }

    static Mask Less(ScalarFloats p, ScalarFloats q) {
        Mask m;
        for (int i = 0; i < N; ++i)
            m.l[i] = Lane(p.l[i] < q.l[i]);
        return m;
    }
    // The lanes whose magnitude is at least s.
    static Mask MagnitudeAtLeast(ScalarFloats p, float s) {
        Mask m;
        for (int i = 0; i < N; ++i)
            m.l[i] = Lane(std::fabs(p.l[i]) >= s);
        return m;
    }
    // The lanes above s, and those within [lo, hi] (never a NaN).
    static Mask Above(ScalarFloats p, float s) {
        Mask m;
        for (int i = 0; i < N; ++i)
            m.l[i] = Lane(p.l[i] > s);
        return m;
    }
    // The lanes where p and q have the same bits.
    static Mask SameBits(ScalarFloats p, ScalarFloats q) {
        Mask m;
        for (int i = 0; i < N; ++i)
            m.l[i] = Lane(std::bit_cast<std::uint32_t>(p.l[i]) == std::bit_cast<std::uint32_t>(q.l[i]));
        return m;
    }
    static Mask Between(ScalarFloats p, float lo, float hi) {
        Mask m;
        for (int i = 0; i < N; ++i)
            m.l[i] = Lane(p.l[i] >= lo && p.l[i] <= hi);
        return m;
    }
    // The lanes of Mask m from p, the others from q.
    static ScalarFloats Select(Mask m, ScalarFloats p, ScalarFloats q) {
        ScalarFloats r;
        for (int i = 0; i < N; ++i) {
            const std::uint32_t pb = std::bit_cast<std::uint32_t>(p.l[i]),
                                qb = std::bit_cast<std::uint32_t>(q.l[i]);
            r.l[i] = std::bit_cast<float>((pb & m.l[i]) | (qb & ~m.l[i]));
        }
        return r;
    }
    // The next float away from zero in the lanes of m (bit pattern + 1, which for a
    // finite nonzero float is its neighbour further from zero); the others unchanged.
    static ScalarFloats NextAwayFromZero(ScalarFloats p, Mask m) {
        ScalarFloats r;
        for (int i = 0; i < N; ++i)
            r.l[i] = std::bit_cast<float>(std::bit_cast<std::uint32_t>(p.l[i]) + (m.l[i] & 1u));
        return r;
    }

private:
    static std::uint32_t Lane(bool set) { return 0u - static_cast<std::uint32_t>(set); }
    template <class F>
    static ScalarFloats Map(ScalarFloats p, ScalarFloats q, F f) {
        ScalarFloats r;
        for (int i = 0; i < N; ++i)
            r.l[i] = f(p.l[i], q.l[i]);
        return r;
    }
};

using ScalarFloatPair = ScalarFloats<2>;
using ScalarFloatQuad = ScalarFloats<4>;

// Pairs from and to vectors and bits, and quads from and into pairs.
inline ScalarFloatPair PairOf(ScalarFloatPair*, engine::Vector2 v) {
    return {{v.x, v.y}};
}
inline engine::Vector2 ToVector2(ScalarFloatPair p) {
    return {p.l[0], p.l[1]};
}
inline std::uint64_t Bits(ScalarFloatPair p) {
    std::uint64_t r;
    static_assert(sizeof r == sizeof p.l, "a pair is two floats");
    std::memcpy(&r, p.l, sizeof r);
    return r;
}
inline ScalarFloatPair PairFromBits(ScalarFloatPair*, std::uint64_t bits) {
    ScalarFloatPair r;
    std::memcpy(r.l, &bits, sizeof r.l);
    return r;
}
inline ScalarFloatQuad QuadOf(ScalarFloatPair lo, ScalarFloatPair hi) {
    return {{lo.l[0], lo.l[1], hi.l[0], hi.l[1]}};
}
inline ScalarFloatPair Low(ScalarFloatQuad q) {
    return {{q.l[0], q.l[1]}};
}
inline ScalarFloatPair High(ScalarFloatQuad q) {
    return {{q.l[2], q.l[3]}};
}
// A box as a quad (x0, y0, x1, y1), and whether p lies in it: x0 <= x < x1 and
// y0 <= y < y1 (false for a NaN).
// Writes p and then v to two consecutive vectors from out on.
inline void StoreTwo(engine::Vector2* out, ScalarFloatPair p, ScalarFloatPair v) {
    out[0] = {p.l[0], p.l[1]};
    out[1] = {v.l[0], v.l[1]};
}
inline ScalarFloatQuad BoxOf(ScalarFloatQuad*, float x0, float y0, float x1, float y1) {
    return {{x0, y0, x1, y1}};
}
inline bool InBox(ScalarFloatPair p, ScalarFloatQuad box) {
    return p.l[0] >= box.l[0] && p.l[1] >= box.l[1] && p.l[0] < box.l[2] && p.l[1] < box.l[3];
}
// Whether lo <= p < hi in every lane (false for a NaN).
inline bool AllWithin(ScalarFloatQuad p, ScalarFloatQuad lo, ScalarFloatQuad hi) {
    bool in = true;
    for (int i = 0; i < 4; ++i)
        in = in && p.l[i] >= lo.l[i] && p.l[i] < hi.l[i];
    return in;
}

#if LARK_HAVE_SSE_LANES
// The SSE form, one register for a pair or a quad. A pair sits in lanes 0 and 1 and is
// mirrored in lanes 2 and 3, so that no lane ever holds an invented value (no 0/0 in an
// unused half) and a quad is two pairs side by side.
struct SseFloats {
    __m128 v;

    struct Mask {
        __m128 m;
        friend Mask operator&(Mask p, Mask q) { return {_mm_and_ps(p.m, q.m)}; }
        int Bits() const { return _mm_movemask_ps(m); }
    };

    static SseFloats Splat(float s) { return {_mm_set1_ps(s)}; }
    float X() const { return _mm_cvtss_f32(v); }
    float Y() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }

    friend SseFloats operator+(SseFloats p, SseFloats q) { return {_mm_add_ps(p.v, q.v)}; }
    friend SseFloats operator-(SseFloats p, SseFloats q) { return {_mm_sub_ps(p.v, q.v)}; }
    friend SseFloats operator*(SseFloats p, SseFloats q) { return {_mm_mul_ps(p.v, q.v)}; }
    friend SseFloats operator/(SseFloats p, SseFloats q) { return {_mm_div_ps(p.v, q.v)}; }
    static SseFloats Sqrt(SseFloats p) { return {_mm_sqrt_ps(p.v)}; }
    SseFloats Swapped() const { return {_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))}; }

    static Mask Less(SseFloats p, SseFloats q) { return {_mm_cmplt_ps(p.v, q.v)}; }
    static Mask MagnitudeAtLeast(SseFloats p, float s) {
        return {_mm_cmpge_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), p.v), _mm_set1_ps(s))};
    }
    static Mask Above(SseFloats p, float s) { return {_mm_cmpgt_ps(p.v, _mm_set1_ps(s))}; }
    static Mask SameBits(SseFloats p, SseFloats q) {
        return {_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(p.v), _mm_castps_si128(q.v)))};
    }
    static Mask Between(SseFloats p, float lo, float hi) {
        return {_mm_and_ps(_mm_cmpge_ps(p.v, _mm_set1_ps(lo)), _mm_cmple_ps(p.v, _mm_set1_ps(hi)))};
    }
    static SseFloats Select(Mask m, SseFloats p, SseFloats q) {
        return {_mm_or_ps(_mm_and_ps(m.m, p.v), _mm_andnot_ps(m.m, q.v))};
    }
    static SseFloats NextAwayFromZero(SseFloats p, Mask m) {
        // A set lane is −1 as an integer: subtracting it adds one to the bit pattern.
        return {_mm_castsi128_ps(_mm_sub_epi32(_mm_castps_si128(p.v), _mm_castps_si128(m.m)))};
    }
};

inline SseFloats PairOf(SseFloats*, engine::Vector2 p) {
    double d;
    static_assert(sizeof d == sizeof p, "Vector2 is two floats");
    std::memcpy(&d, &p, sizeof d);
    return {_mm_castpd_ps(_mm_set1_pd(d))};
}
inline engine::Vector2 ToVector2(SseFloats p) {
    engine::Vector2 r;
    _mm_storel_pi(reinterpret_cast<__m64*>(&r), p.v);
    return r;
}
inline std::uint64_t Bits(SseFloats p) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_castps_si128(p.v)));
}
inline SseFloats PairFromBits(SseFloats*, std::uint64_t bits) {
    const __m128i low = _mm_cvtsi64_si128(static_cast<long long>(bits));
    return {_mm_castsi128_ps(_mm_unpacklo_epi64(low, low))};
}
inline SseFloats QuadOf(SseFloats lo, SseFloats hi) {
    return {_mm_movelh_ps(lo.v, hi.v)};
}
inline SseFloats Low(SseFloats q) {
    return {_mm_movelh_ps(q.v, q.v)};
}
inline SseFloats High(SseFloats q) {
    return {_mm_movehl_ps(q.v, q.v)};
}
inline void StoreTwo(engine::Vector2* out, SseFloats p, SseFloats v) {
    static_assert(sizeof(engine::Vector2) == 8, "Vector2 is two floats");
    _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_movelh_ps(p.v, v.v));
}
inline SseFloats BoxOf(SseFloats*, float x0, float y0, float x1, float y1) {
    return {_mm_setr_ps(x0, y0, x1, y1)};
}
// The pair is mirrored: lanes 0–1 are tested against the low corner, 2–3 against the high.
inline bool InBox(SseFloats p, SseFloats box) {
    const int low = _mm_movemask_ps(_mm_cmpge_ps(p.v, box.v)) & 3;
    const int high = _mm_movemask_ps(_mm_cmplt_ps(p.v, box.v)) & 12;
    return (low | high) == 15;
}
inline bool AllWithin(SseFloats p, SseFloats lo, SseFloats hi) {
    return _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(p.v, lo.v), _mm_cmplt_ps(p.v, hi.v))) == 15;
}

using FloatPair = SseFloats;
using FloatQuad = SseFloats;
#else
using FloatPair = ScalarFloatPair;
using FloatQuad = ScalarFloatQuad;
#endif

// A pair of the type P from a vector or from the bits of one.
template <class P>
P PairOf(engine::Vector2 v) {
    return PairOf(static_cast<P*>(nullptr), v);
}
template <class P>
P PairFromBits(std::uint64_t bits) {
    return PairFromBits(static_cast<P*>(nullptr), bits);
}
template <class Q>
Q BoxOf(float x0, float y0, float x1, float y1) {
    return BoxOf(static_cast<Q*>(nullptr), x0, y0, x1, y1);
}

} // namespace Veltrane::Snooker::Physic
