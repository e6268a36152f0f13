// Deterministic single-precision sin, cos, asin, acos and atan2 (see detmath.h).
//
// Every result is computed in double and rounded to float once, at the end. A fast
// path (a short polynomial, relative error below 2^-48) answers almost every call;
// when its value lies too close to a point halfway between two floats to know which
// way the exact result rounds, a slow path redoes the work in double-double
// (about 2^-90) and rounds that. Only + - * / and sqrt are used, in a fixed order,
// so the bits are the same on every IEEE-754 machine built with -ffp-contract=off.
// tools/trigcheck measures Sin, Cos, Asin and Acos against MPFR over every float.
#include "engine/detmath.h"

#include <bit>
#include <cfloat>
#include <cmath> // std::sqrt only: it is exactly rounded everywhere
#include <cstdint>

namespace engine::det {
namespace {

static_assert(FLT_EVAL_METHOD == 0,
              "detmath needs plain double arithmetic (no x87 excess precision): build with SSE2, "
              "e.g. -msse2 -mfpmath=sse on 32-bit x86");

constexpr float kNaN = std::bit_cast<float>(0x7FC00000u); // one NaN for every platform

// ---- Double-double helpers (Dekker/Knuth): a value is hi + lo, |lo| <= ulp(hi). ----

struct DD {
    double hi;
    double lo;
};

DD Neg(DD a) {
    return {-a.hi, -a.lo};
}

DD FastTwoSum(double a, double b) { // needs |a| >= |b| or a == 0
    double s = a + b;
    return {s, b - (s - a)};
}

DD TwoSum(double a, double b) {
    double s = a + b;
    double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

DD TwoProd(double a, double b) { // exact product without fma (Veltkamp split)
    double p = a * b;
    double ca = 134217729.0 * a, cb = 134217729.0 * b;
    double ah = ca - (ca - a), al = a - ah;
    double bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD Add(DD a, DD b) {
    DD s = TwoSum(a.hi, b.hi);
    DD t = TwoSum(a.lo, b.lo);
    s = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(s.hi, s.lo + t.lo);
}

DD Mul(DD a, DD b) {
    DD p = TwoProd(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

double Pow2(int n) {
    return std::bit_cast<double>(static_cast<uint64_t>(1023 + n) << 52);
} // |n| < 1023

constexpr DD kPiOver2DD = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DD kPiDD = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr double kPiOver2D = 0x1.921fb54442d18p+0;
constexpr double kPiD = 0x1.921fb54442d18p+1;

// ---- Rounding ----

// The fast paths promise |exact - r| <= 2^-48 |r|. If both ends of that interval
// (widened to 2^-47 to absorb the rounding of r - e and r + e) round to the same
// float, so does the exact value; otherwise the caller takes its slow path.
bool RoundsSafely(double r, float& out) {
    double e = r * 0x1p-47;
    float a = static_cast<float>(r - e);
    float b = static_cast<float>(r + e);
    out = static_cast<float>(r); // equal to a and b when they agree, and keeps the sign of zero
    return a == b;
}

float NextToward(float f, bool up) {
    uint32_t b = std::bit_cast<uint32_t>(f);
    if ((b & 0x7FFFFFFFu) == 0) return std::bit_cast<float>(up ? 1u : 0x80000001u);
    bool positive = !(b >> 31);
    return std::bit_cast<float>(up == positive ? b + 1 : b - 1);
}

// The float nearest hi + lo. Converting hi alone is wrong only when hi is exactly
// halfway between two floats; then the sign of lo picks the side.
float RoundToFloat(DD v) {
    float f = static_cast<float>(v.hi);
    double fd = f;
    if (fd == v.hi || v.lo == 0.0) return f;
    bool up = v.hi > fd;
    float g = NextToward(f, up);
    if (v.hi != 0.5 * (fd + static_cast<double>(g))) return f;
    return ((v.lo > 0.0) == up) ? g : f;
}

// ---- Argument reduction for sin and cos ----

// Bits of 2/pi after the binary point, 32 to a word, behind one word of zeros so
// that a window may start left of the point. 352 bits: the largest float (2^104
// times a 24-bit integer) needs bits up to index 104 + 161.
constexpr uint32_t kTwoOverPiBits[] = {
    0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
    0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA,
};

// x * 2/pi = 4n + quadrant + f, with f in [-1/2, 1/2] as a double-double.
struct Reduced {
    unsigned quadrant;
    DD f;
};

// Payne-Hanek reduction with integers: exact for every finite float x >= 2^-7.
// x = m 2^e with m a 24-bit integer. Bits of 2/pi at indices <= e-2 only add
// multiples of 4; the bits at e-1 and e add integers; the 160 bits from e+1 on
// give the fraction, with a truncation error below m 2^-160 < 2^-136. The closest
// a float comes to a multiple of pi/2 leaves f > 2^-30 (measured over every float),
// so the 128 fraction bits kept hold f to about 2^-96 relative.
Reduced ReduceExact(float x) {
    uint32_t bits = std::bit_cast<uint32_t>(x);
    int e = static_cast<int>(bits >> 23) - 150;
    uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
    auto bit_at = [](int index) -> uint32_t {
        int p = index + 31;
        return (kTwoOverPiBits[p >> 5] >> (31 - (p & 31))) & 1u;
    };
    uint32_t quadrant = ((2u * bit_at(e - 1) + bit_at(e)) * m) & 3u;

    int start = e + 32; // table position of bit index e+1
    int w = start >> 5, sh = start & 31;
    uint32_t window[5]; // window[0] most significant
    for (int j = 0; j < 5; ++j) {
        uint32_t a = kTwoOverPiBits[w + j];
        window[j] = sh ? (a << sh) | (kTwoOverPiBits[w + j + 1] >> (32 - sh)) : a;
    }
    uint32_t prod[6]; // m * window, least significant first; prod[5] holds integer bits
    uint64_t carry = 0;
    for (int i = 0; i < 5; ++i) {
        uint64_t t = static_cast<uint64_t>(m) * window[4 - i] + carry;
        prod[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    prod[5] = static_cast<uint32_t>(carry);
    quadrant = (quadrant + prod[5]) & 3u;

    uint64_t hi = (static_cast<uint64_t>(prod[4]) << 32) | prod[3];
    uint64_t lo = (static_cast<uint64_t>(prod[2]) << 32) | prod[1];
    bool negative = hi >> 63; // fraction >= 1/2: use f - 1 and the next quadrant
    if (negative) {
        quadrant = (quadrant + 1) & 3u;
        lo = ~lo + 1;
        hi = ~hi + (lo == 0 ? 1 : 0);
    }
    int shift = 0;
    if (hi == 0) { // never for a float, kept so the routine is total
        hi = lo;
        lo = 0;
        shift = 64;
    }
    if (hi == 0) return {quadrant, {0.0, 0.0}};
    int lz = std::countl_zero(hi);
    if (lz) {
        hi = (hi << lz) | (lo >> (64 - lz));
        lo <<= lz;
    }
    shift += lz; // fraction = (hi:lo) 2^(-128-shift)
    double f_hi = static_cast<double>(hi >> 11) * Pow2(-53 - shift);
    double f_lo = static_cast<double>(hi & 0x7FFu) * Pow2(-64 - shift) +
                  static_cast<double>(lo >> 11) * Pow2(-117 - shift);
    DD f = FastTwoSum(f_hi, f_lo);
    return {quadrant, negative ? Neg(f) : f};
}

// Below this, Cody-Waite in double is accurate enough for the fast path: 2/pi in
// three parts, the first two of 29 bits so their products with a 24-bit float are
// exact. The parts leave an error below |x| 2^-110; floats below 2^27 keep
// |f| >= 2^-28.5 (>= 2^-27 from 2^20 up), so that is under 2^-56 relative, and
// with the rounding of the sums f is within 2^-52 relative (measured, every float).
constexpr float kCodyWaiteLimit = 0x1p27f;
constexpr double kTwoOverPi1 = 0x1.45f306ep-1;
constexpr double kTwoOverPi2 = -0x1.b1bbeadp-32;
constexpr double kTwoOverPi3 = -0x1.80f62a0b82b2dp-62;

// ---- Sin and cos ----

// sin(pi/2 f) = f S(f^2) and cos(pi/2 f) = C(f^2) for |f| <= 1/2: minimax fits of
// relative error (Remez, 256-bit mpmath, coefficients rounded to double), max
// relative error 2^-58 and 2^-54.
double SinQuarter(double f) {
    double z = f * f;
    return f * (0x1.921fb54442d18p+0 +
                z * (-0x1.4abbce625be41p-1 +
                     z * (0x1.466bc67758700p-4 +
                          z * (-0x1.32d2cce2d5360p-8 +
                               z * (0x1.50782fca38b7ap-13 +
                                    z * (-0x1.e30063a028dfep-19 + z * 0x1.e3eed5ce1b258p-25))))));
}

double CosQuarter(double f) {
    double z = f * f;
    return 0x1.fffffffffffffp-1 +
           z * (-0x1.3bd3cc9be4580p+0 +
                z * (0x1.03c1f081affa4p-2 +
                     z * (-0x1.55d3c7db78382p-6 +
                          z * (0x1.e1f4fae0f3dd2p-11 +
                               z * (-0x1.a6c98987dd45fp-16 + z * 0x1.f3c92813973dap-22)))));
}

// 1/n! as double-doubles for the Taylor series of the slow path, n = 0..29.
constexpr DD kInvFactorial[] = {
    {0x1p+0, 0.0},
    {0x1p+0, 0.0},
    {0x1p-1, 0.0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd16540p-143},
    {0x1.d1ab1c2dccea3p-94, 0x1.054d0c78aea14p-149},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
};

// Taylor series in double-double for |r| <= pi/4 (the remainder term after the
// last one kept, (pi/4)^29/29!, is below 2^-110 relative).
DD SinTaylor(DD r) {
    DD z = Mul(r, r);
    DD p = kInvFactorial[27];
    for (int n = 25; n >= 1; n -= 2)
        p = Add(kInvFactorial[n], Neg(Mul(p, z)));
    return Mul(r, p);
}

DD CosTaylor(DD r) {
    DD z = Mul(r, r);
    DD p = kInvFactorial[28];
    for (int n = 26; n >= 0; n -= 2)
        p = Add(kInvFactorial[n], Neg(Mul(p, z)));
    return p;
}

float SinCosSlow(float ax, unsigned shift) {
    DD r{ax, 0.0};
    unsigned quadrant = 0;
    if (ax > 0.785f) { // below that |x| <= pi/4 already
        Reduced red = ReduceExact(ax);
        quadrant = red.quadrant;
        r = Mul(red.f, kPiOver2DD);
    }
    quadrant += shift;
    DD v = (quadrant & 1) ? CosTaylor(r) : SinTaylor(r);
    return RoundToFloat((quadrant & 2) ? Neg(v) : v);
}

// sin(ax + shift pi/2) for finite ax >= 0: shift 0 is sin, 1 is cos.
float SinCosNonNegative(float ax, unsigned shift) {
    unsigned quadrant;
    double f;
    if (ax < kCodyWaiteLimit) {
        double xd = ax;
        double t = xd * kTwoOverPi1;                         // exact
        double k = (t + 0x1.8p52) - 0x1.8p52;                // nearest integer
        f = ((t - k) + xd * kTwoOverPi2) + xd * kTwoOverPi3; // t - k and xd * part2 exact
        quadrant = static_cast<unsigned>(static_cast<int64_t>(k)) & 3u;
    } else {
        Reduced red = ReduceExact(ax);
        quadrant = red.quadrant;
        f = red.f.hi;
    }
    quadrant += shift;
    double r = (quadrant & 1) ? CosQuarter(f) : SinQuarter(f);
    if (quadrant & 2) r = -r;
    float out;
    if (RoundsSafely(r, out)) return out;
    return SinCosSlow(ax, shift);
}

// ---- Asin and acos ----

// asin(u) = u P(u^2) for |u| <= 1/2: minimax fit of relative error (Remez, 256-bit
// mpmath, coefficients rounded to double), max relative error 2^-56. Evaluated as
// even and odd halves to shorten the dependency chain.
double AsinPoly(double z) {
    double z2 = z * z;
    double even = 0x1.0000000000000p+0 +
                  z2 * (0x1.333333337cbaep-4 +
                        z2 * (0x1.f1c72dd86ca7cp-6 +
                              z2 * (0x1.1c6d83adf3df9p-6 +
                                    z2 * (0x1.8f6a5850acdd6p-7 +
                                          z2 * (0x1.43305cff7dd86p-6 + z2 * 0x1.06eec267c28cap-5)))));
    double odd =
        0x1.55555555552aap-3 +
        z2 * (0x1.6db6db3c09835p-5 +
              z2 * (0x1.6e89d3ff393dcp-6 +
                    z2 * (0x1.c6e15695a7b62p-7 + z2 * (0x1.a6ab132e4f3bbp-8 + z2 * -0x1.0e874c04e8fa7p-6))));
    return even + z * odd;
}

// asin(u) in double-double for |u| <= 1/2, from y0 = u P(u^2): one Newton step on
// sin(y) = u squares y0's 2^-48 relative error (times tan(y)/2 < 0.3).
DD AsinSmall(DD u, double y0) {
    DD s = SinTaylor({y0, 0.0});
    double c = CosTaylor({y0, 0.0}).hi;
    double d = Add(u, Neg(s)).hi / c;
    return FastTwoSum(y0, d);
}

// sqrt(w) as a double-double (w >= 0 a double).
DD SqrtDD(double w) {
    double s = std::sqrt(w);
    if (s == 0.0) return {0.0, 0.0};
    DD sq = TwoProd(s, s);
    return FastTwoSum(s, ((w - sq.hi) - sq.lo) / (2.0 * s));
}

enum class Inverse { Asin, Acos };

float AsinAcosSlow(double x, Inverse which) {
    double a = x < 0 ? -x : x;
    DD v;
    if (a <= 0.5) {
        DD y = AsinSmall({x, 0.0}, x * AsinPoly(x * x));
        v = which == Inverse::Asin ? y : Add(kPiOver2DD, Neg(y));
    } else {
        double w = (1.0 - a) * 0.5; // exact
        DD s = SqrtDD(w);
        DD y = AsinSmall(s, s.hi * AsinPoly(w));
        DD two_y = {2.0 * y.hi, 2.0 * y.lo};
        if (which == Inverse::Asin) {
            v = Add(kPiOver2DD, Neg(two_y));
            if (x < 0) v = Neg(v);
        } else {
            v = x > 0 ? two_y : Add(kPiDD, Neg(two_y));
        }
    }
    return RoundToFloat(v);
}

// asin(u) in double for 0 <= u <= 1, the fast-path formula shared with Atan2.
double AsinNonNegative(double u) {
    if (u <= 0.5) return u * AsinPoly(u * u);
    double w = (1.0 - u) * 0.5; // exact: 1 - u is exact for u in [1/2, 1]
    return kPiOver2D - 2.0 * (std::sqrt(w) * AsinPoly(w));
}

bool OutsideUnitInterval(float x) {
    return (std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu) > 0x3F800000u;
}

} // namespace

float Sin(float x) {
    uint32_t bits = std::bit_cast<uint32_t>(x);
    uint32_t abs_bits = bits & 0x7FFFFFFFu;
    if (abs_bits >= 0x7F800000u) return kNaN;
    float r = SinCosNonNegative(std::bit_cast<float>(abs_bits), 0);
    return (bits >> 31) ? -r : r; // odd, so Sin(-x) == -Sin(x) bit for bit
}

float Cos(float x) {
    uint32_t abs_bits = std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu;
    if (abs_bits >= 0x7F800000u) return kNaN;
    return SinCosNonNegative(std::bit_cast<float>(abs_bits), 1);
}

float Asin(float x) {
    if (OutsideUnitInterval(x)) return kNaN; // also NaN and infinities
    uint32_t bits = std::bit_cast<uint32_t>(x);
    double r = AsinNonNegative(std::bit_cast<float>(bits & 0x7FFFFFFFu));
    if (bits >> 31) r = -r; // odd, bit for bit, and Asin(-0) == -0
    float out;
    if (RoundsSafely(r, out)) return out;
    return AsinAcosSlow(x, Inverse::Asin);
}

float Acos(float x) {
    if (OutsideUnitInterval(x)) return kNaN;
    double xd = x;
    double r;
    if (xd <= 0.5 && xd >= -0.5) {
        r = kPiOver2D - xd * AsinPoly(xd * xd);
    } else {
        double w = (1.0 - (xd < 0 ? -xd : xd)) * 0.5;
        double two_y = 2.0 * (std::sqrt(w) * AsinPoly(w));
        r = xd > 0 ? two_y : kPiD - two_y;
    }
    float out;
    if (RoundsSafely(r, out)) return out;
    return AsinAcosSlow(xd, Inverse::Acos);
}

float Atan2(float y, float x) {
    if (y != y || x != x) return kNaN;
    double xd = x, yd = y;
    bool x_inf = (std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu) == 0x7F800000u;
    bool y_inf = (std::bit_cast<uint32_t>(y) & 0x7FFFFFFFu) == 0x7F800000u;
    if (x_inf || y_inf) { // only the direction matters: infinite parts dominate
        xd = x_inf ? (x > 0 ? 1.0 : -1.0) : 0.0;
        yd = y_inf ? (y > 0 ? 1.0 : -1.0) : 0.0;
    }
    // Zeros carry no sign here: the result for y == 0 is 0 or pi, never -0 or -pi.
    if (yd == 0.0) return xd < 0 ? static_cast<float>(kPiD) : 0.0f;
    double ax = xd < 0 ? -xd : xd;
    double ay = yd < 0 ? -yd : yd;
    // Squares of floats are exact in double and cannot overflow or underflow there.
    double hyp = std::sqrt(ax * ax + ay * ay);
    // asin of the smaller side over the hypotenuse (at most 1/sqrt 2), so the
    // argument is never near 1 where asin is ill-conditioned.
    double t = AsinNonNegative((ay <= ax ? ay : ax) / hyp);
    if (ay > ax) t = kPiOver2D - t;
    if (xd < 0) t = kPiD - t;
    float r = static_cast<float>(t);
    return yd < 0 ? -r : r;
}

} // namespace engine::det
