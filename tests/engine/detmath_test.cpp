// Tests for the deterministic trig of engine/detmath.h.
//
// Sampled checks compare with <cmath>'s long double functions over a few million
// seeded floats per function (tiny values, ordinary angles, floats next to
// multiples of pi/2, large and huge arguments, [-1, 1] for asin/acos). Where the
// long double value decides the rounding, the result must be that float exactly;
// everywhere it must be within 1 ulp. The inputs nearest a rounding tie (found by
// tools/trigcheck over every float, with MPFR) pin the slow path. tools/trigcheck
// is the full measure: 0 mis-rounded results for Sin, Cos, Asin and Acos over all
// 2^32 floats.
#include "engine/detmath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::det::Acos;
using engine::det::Asin;
using engine::det::Atan2;
using engine::det::Cos;
using engine::det::Sin;

uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// Ulp of the float format at |v|: 2^(floor(log2|v|) - 23), at least 2^-149.
long double UlpOf(long double v) {
    int e;
    std::frexp(v, &e);
    return std::ldexp(1.0L, std::max(e - 24, -149));
}

long double UlpError(float got, long double exact) {
    return std::fabs(static_cast<long double>(got) - exact) / UlpOf(exact);
}

// Tallies one function over one input range against a long double reference.
struct Tally {
    uint64_t checked = 0;
    uint64_t undecided = 0; // reference too close to a tie to say which float is right
    uint64_t wrong = 0;     // differs from the float the reference decides
    long double max_ulp = 0;
    float worst_input = 0;
    std::vector<float> wrong_inputs;

    void Add(float x, float got, long double exact) {
        ++checked;
        long double err = UlpError(got, exact);
        if (err > max_ulp) {
            max_ulp = err;
            worst_input = x;
        }
        // sinl and friends are good to a few ulps of long double; 64 of them is a
        // safe margin on x86 (64-bit mantissa) and where long double is double.
        long double e = std::fabs(exact) * 64 * LDBL_EPSILON;
        float lo = static_cast<float>(exact - e), hi = static_cast<float>(exact + e);
        if (lo != hi) {
            ++undecided;
            return;
        }
        if (Bits(got) != Bits(lo) && !(got == 0 && lo == 0 && std::signbit(got) == std::signbit(exact))) {
            ++wrong;
            if (wrong_inputs.size() < 5) wrong_inputs.push_back(x);
        }
    }
};

std::string Describe(const std::vector<float>& xs) {
    std::string s;
    char buf[40];
    for (float x : xs) {
        std::snprintf(buf, sizeof buf, " %a", x);
        s += buf;
    }
    return s;
}

void ExpectCorrectlyRounded(const Tally& t, const std::string& what) {
    SCOPED_TRACE(what);
    // Correct rounding wherever the reference decides: rejects a plain float
    // polynomial, a reduction that loses bits near multiples of pi/2, and a double
    // evaluation rounded without the tie check (each mis-rounds well above 0 here).
    EXPECT_EQ(t.wrong, 0u) << "first wrong inputs:" << Describe(t.wrong_inputs);
    // At most 1 ulp everywhere, undecided cases included: rejects errors of whole
    // ulps, e.g. a one-term Cody-Waite reduction or asin without the sqrt split.
    EXPECT_LE(t.max_ulp, 1.0L) << "worst input " << std::hexfloat << t.worst_input;
    // Measured 0 undecided on x86-64; about 1 in 4 million is expected where long
    // double is double. More would mean the reference no longer checks anything.
    EXPECT_LE(t.undecided * 10000, t.checked) << t.undecided << " undecided of " << t.checked;
    EXPECT_GT(t.checked, 0u);
}

// ---- Seeded input ranges ----

class Inputs {
public:
    explicit Inputs(uint64_t seed) : rng_(seed) {}

    // Random sign, exponent in [lo, hi], random 23-bit mantissa.
    float LogUniform(int lo, int hi) {
        uint64_t r = rng_();
        int e = lo + static_cast<int>(r % static_cast<uint64_t>(hi - lo + 1));
        uint32_t mant = static_cast<uint32_t>(r >> 32) & 0x7FFFFFu;
        uint32_t sign = static_cast<uint32_t>(r >> 63) << 31;
        if (e < -126) return std::ldexp(std::bit_cast<float>(0x3F800000u | mant), e) * (sign ? -1.0f : 1.0f);
        return std::bit_cast<float>(sign | (static_cast<uint32_t>(e + 127) << 23) | mant);
    }
    float Uniform(float lo, float hi) {
        float u = static_cast<float>(rng_() >> 40) * 0x1p-24f;
        return lo + (hi - lo) * u;
    }
    // A float within 4 ulps of k pi/2 for a random k in [1, kmax], random sign.
    float NearQuarterTurn(int kmax) {
        uint64_t r = rng_();
        long double target = (1 + static_cast<long double>(r % static_cast<uint64_t>(kmax))) *
                             1.57079632679489661923132169163975144L;
        float f = static_cast<float>(target);
        int step = static_cast<int>((r >> 40) % 9) - 4;
        uint32_t b = Bits(f) + static_cast<uint32_t>(step); // wraps for negative steps
        float x = std::bit_cast<float>(b);
        return (r >> 63) ? -x : x;
    }

private:
    std::mt19937_64 rng_;
};

struct Range {
    const char* name;
    int count;
    std::function<float(Inputs&)> draw;
};

const std::vector<Range>& SinCosRanges() {
    static const std::vector<Range> ranges = {
        {"tiny and subnormal", 400000, [](Inputs& in) { return in.LogUniform(-149, -10); }},
        {"small, below 2^-2", 300000, [](Inputs& in) { return in.LogUniform(-12, -3); }},
        {"one turn either way", 800000, [](Inputs& in) { return in.Uniform(-6.2831855f, 6.2831855f); }},
        {"next to k pi/2, k <= 1000", 400000, [](Inputs& in) { return in.NearQuarterTurn(1000); }},
        {"next to k pi/2, k <= 10^6", 400000, [](Inputs& in) { return in.NearQuarterTurn(1000000); }},
        {"up to 1e6", 400000, [](Inputs& in) { return in.LogUniform(3, 19); }},
        {"Cody-Waite limit 2^27 and around", 200000, [](Inputs& in) { return in.LogUniform(25, 29); }},
        {"huge, up to 3.4e38", 400000, [](Inputs& in) { return in.LogUniform(20, 127); }},
    };
    return ranges;
}

const std::vector<Range>& AsinAcosRanges() {
    static const std::vector<Range> ranges = {
        {"tiny and subnormal", 300000, [](Inputs& in) { return in.LogUniform(-149, -12); }},
        {"whole domain", 1200000, [](Inputs& in) { return in.Uniform(-1.0f, 1.0f); }},
        {"around the 1/2 split", 300000, [](Inputs& in) { return in.Uniform(-0.5f, 0.5f) * 0.01f + 0.5f; }},
        {"last ulps below 1", 300000,
         [](Inputs& in) {
             float x = std::bit_cast<float>(0x3F800000u - 1 - static_cast<uint32_t>(in.Uniform(0, 65536)));
             return in.Uniform(0, 1) < 0.5f ? -x : x;
         }},
    };
    return ranges;
}

TEST(DetMathSinCos, SampledRangesAreCorrectlyRounded) {
    Inputs in(20240611);
    for (const Range& r : SinCosRanges()) {
        Tally sin_t, cos_t;
        for (int i = 0; i < r.count; ++i) {
            float x = r.draw(in);
            long double xl = x;
            sin_t.Add(x, Sin(x), std::sin(xl));
            cos_t.Add(x, Cos(x), std::cos(xl));
        }
        ExpectCorrectlyRounded(sin_t, std::string("Sin, ") + r.name);
        ExpectCorrectlyRounded(cos_t, std::string("Cos, ") + r.name);
    }
}

TEST(DetMathAsinAcos, SampledRangesAreCorrectlyRounded) {
    Inputs in(77);
    for (const Range& r : AsinAcosRanges()) {
        Tally asin_t, acos_t;
        for (int i = 0; i < r.count; ++i) {
            float x = r.draw(in);
            long double xl = x;
            asin_t.Add(x, Asin(x), std::asin(xl));
            acos_t.Add(x, Acos(x), std::acos(xl));
        }
        ExpectCorrectlyRounded(asin_t, std::string("Asin, ") + r.name);
        ExpectCorrectlyRounded(acos_t, std::string("Acos, ") + r.name);
    }
}

// Inputs whose exact result lies within 2^-28 ulp or so of a tie between two
// floats, with the correctly rounded result, from `trigcheck --hardest` (MPFR).
// The double fast path alone gets the first sin, cos and acos rows wrong, so
// these fail if the slow path is missing or broken; the rest take the slow path
// too (small arguments without reduction, asin's sqrt branch).
TEST(DetMath, InputsNearestARoundingTie) {
    struct Row {
        float (*fn)(float);
        const char* name;
        float x;
        float expected;
    };
    const Row rows[] = {
        {Sin, "Sin", 0x1.33333p+13f, -0x1.63f4bap-2f},   {Sin, "Sin", -0x1.33333p+13f, 0x1.63f4bap-2f},
        {Sin, "Sin", 0x1.95f654p+44f, -0x1.fcf42ep-1f},  {Sin, "Sin", 0x1.524856p+80f, -0x1.ff5702p-1f},
        {Sin, "Sin", 0x1.487e0cp+103f, 0x1.287508p-2f},  {Sin, "Sin", 0x1.d12ed2p-12f, 0x1.d12edp-12f},
        {Cos, "Cos", 0x1.2b9622p+67f, 0x1.f0285ep-1f},   {Cos, "Cos", -0x1.2b9622p+67f, 0x1.f0285ep-1f},
        {Cos, "Cos", 0x1.887814p+51f, 0x1.84bec4p-1f},   {Cos, "Cos", 0x1.fffffep-13f, 0x1p+0f},
        {Cos, "Cos", 0x1.000002p-12f, 0x1.fffffep-1f},   {Acos, "Acos", 0x1.110b46p-26f, 0x1.921fb6p+0f},
        {Acos, "Acos", 0x1.04c444p-12f, 0x1.920f6ap+0f}, {Acos, "Acos", -0x1.80d99ap-7f, 0x1.95216cp+0f},
        {Asin, "Asin", 0x1.107434p-1f, 0x1.1f4b64p-1f},  {Asin, "Asin", -0x1.107434p-1f, -0x1.1f4b64p-1f},
        {Asin, "Asin", 0x1.cbf43cp-4f, 0x1.cced1cp-4f},  {Asin, "Asin", 0x1.d12edp-12f, 0x1.d12ed2p-12f},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Bits(r.fn(r.x)), Bits(r.expected))
            << r.name << "(" << std::hexfloat << r.x << ") = " << r.fn(r.x) << ", want " << r.expected;
    }
}

// The floats nearest a multiple of pi/2 (found by scanning every float with the
// exact reduction): cos there is 2^-27 to 2^-30, so the first 50 to 60 bits of
// x * 2/pi cancel. Expected values from MPFR/mpmath at 400 bits. Rejects a
// reduction with too few bits of 2/pi for large x, or a Cody-Waite split with too
// few parts below 2^27.
TEST(DetMath, ArgumentsNearestAQuarterTurn) {
    EXPECT_EQ(Bits(Cos(0x1.f37c8ap+95f)), Bits(-0x1.bbdd52p-30f));
    EXPECT_EQ(Bits(Cos(0x1.f9cbe2p+7f)), Bits(-0x1.1fa3bcp-28f));
    EXPECT_EQ(Bits(Cos(0x1.4665d2p+25f)), Bits(0x1.927bccp-27f)); // nearest in [2^20, 2^27)
    EXPECT_EQ(Bits(Sin(0x1.f37c8ap+95f)), Bits(1.0f));
    EXPECT_EQ(Bits(Sin(-0x1.f9cbe2p+7f)), Bits(-1.0f));
}

TEST(DetMath, ExactResultsAtKeyPoints) {
    const float half_pi = static_cast<float>(1.57079632679489661923L); // 0x1.921fb6p+0
    struct Row {
        const char* what;
        float got;
        float want;
    };
    const Row rows[] = {
        {"Sin(0)", Sin(0.0f), 0.0f},
        {"Sin(-0)", Sin(-0.0f), -0.0f},
        {"Cos(0)", Cos(0.0f), 1.0f},
        {"Cos(-0)", Cos(-0.0f), 1.0f},
        {"Sin(smallest subnormal)", Sin(0x1p-149f), 0x1p-149f},
        {"Asin(0)", Asin(0.0f), 0.0f},
        {"Asin(-0)", Asin(-0.0f), -0.0f},
        {"Asin(1)", Asin(1.0f), half_pi},
        {"Asin(-1)", Asin(-1.0f), -half_pi},
        {"Acos(1)", Acos(1.0f), 0.0f},
        {"Acos(-1)", Acos(-1.0f), engine::det::kPi},
        {"Acos(0)", Acos(0.0f), half_pi},
        {"Acos(-0)", Acos(-0.0f), half_pi},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Bits(r.got), Bits(r.want)) << r.what << " = " << std::hexfloat << r.got;
}

TEST(DetMath, NaNForNaNInfinityAndOutsideTheDomain) {
    const float inf = INFINITY, nan = NAN;
    const float just_above_one = std::bit_cast<float>(0x3F800001u);
    struct Row {
        const char* what;
        float got;
    };
    const Row rows[] = {
        {"Sin(NaN)", Sin(nan)},
        {"Sin(inf)", Sin(inf)},
        {"Sin(-inf)", Sin(-inf)},
        {"Cos(NaN)", Cos(nan)},
        {"Cos(inf)", Cos(inf)},
        {"Cos(-inf)", Cos(-inf)},
        {"Asin(NaN)", Asin(nan)},
        {"Asin(1+ulp)", Asin(just_above_one)},
        {"Asin(-1-ulp)", Asin(-just_above_one)},
        {"Asin(2)", Asin(2.0f)},
        {"Asin(inf)", Asin(inf)},
        {"Acos(NaN)", Acos(nan)},
        {"Acos(1+ulp)", Acos(just_above_one)},
        {"Acos(-1-ulp)", Acos(-just_above_one)},
        {"Acos(-inf)", Acos(-inf)},
        {"Atan2(NaN, 1)", Atan2(nan, 1.0f)},
        {"Atan2(1, NaN)", Atan2(1.0f, nan)},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(std::isnan(r.got)) << r.what << " = " << r.got;
    // The largest finite float still gives a number (exact reduction, no overflow).
    EXPECT_FALSE(std::isnan(Sin(FLT_MAX)));
    EXPECT_FALSE(std::isnan(Cos(-FLT_MAX)));
}

TEST(DetMath, OddAndEvenSymmetryIsBitExact) {
    Inputs in(5);
    for (int i = 0; i < 200000; ++i) {
        float x = i % 2 ? in.LogUniform(-149, 127) : in.Uniform(-10.0f, 10.0f);
        ASSERT_EQ(Bits(Sin(-x)), Bits(-Sin(x))) << std::hexfloat << x;
        ASSERT_EQ(Bits(Cos(-x)), Bits(Cos(x))) << std::hexfloat << x;
        float a = in.Uniform(-1.0f, 1.0f);
        ASSERT_EQ(Bits(Asin(-a)), Bits(-Asin(a))) << std::hexfloat << a;
    }
}

// ---- Atan2 ----

TEST(DetMathAtan2, QuadrantsAndAxes) {
    const float pi = engine::det::kPi;
    const float half_pi = 0x1.921fb6p+0f;
    struct Exact {
        float y, x, want;
    };
    // On the axes and the diagonals the result is the float nearest the angle.
    const Exact exact[] = {
        {0.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.0f},
        {0.0f, -1.0f, pi},
        {-0.0f, -1.0f, pi},
        {1.0f, 0.0f, half_pi},
        {-1.0f, 0.0f, -half_pi},
        {5.0f, -0.0f, half_pi},
        {1.0f, 1.0f, 0x1.921fb6p-1f},
        {-1.0f, -1.0f, -0x1.2d97c8p+1f},
        {1.0f, -1.0f, 0x1.2d97c8p+1f},
    };
    for (const Exact& e : exact) {
        EXPECT_EQ(Bits(Atan2(e.y, e.x)), Bits(e.want))
            << "Atan2(" << e.y << ", " << e.x << ") = " << std::hexfloat << Atan2(e.y, e.x);
    }
    // One point in each quadrant, either side of the diagonal.
    const float points[][2] = {{0.3f, 2.0f},   {2.0f, 0.3f},   {2.0f, -0.3f}, {0.3f, -2.0f},
                               {-0.3f, -2.0f}, {-2.0f, -0.3f}, {-2.0f, 0.3f}, {-0.3f, 2.0f}};
    for (const auto& p : points) {
        long double want = std::atan2(static_cast<long double>(p[0]), static_cast<long double>(p[1]));
        // 2 ulps rejects a swapped quadrant or branch (errors of radians) and an atan
        // done in float (several ulps); the double evaluation here is within 1.
        EXPECT_LE(UlpError(Atan2(p[0], p[1]), want), 2.0L) << "Atan2(" << p[0] << ", " << p[1] << ")";
    }
}

TEST(DetMathAtan2, SampledAgainstLongDouble) {
    Inputs in(99);
    long double worst = 0;
    for (int i = 0; i < 1000000; ++i) {
        // Mixed magnitudes, including ratios far from 1 and tiny or huge pairs.
        float y = i % 3 ? in.Uniform(-10.0f, 10.0f) : in.LogUniform(-140, 125);
        float x = i % 5 ? in.Uniform(-10.0f, 10.0f) : in.LogUniform(-140, 125);
        if (x == 0 && y == 0) continue;
        float got = Atan2(y, x);
        ASSERT_LE(got, engine::det::kPi);
        ASSERT_GE(got, -engine::det::kPi);
        long double err = UlpError(got, std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
        worst = std::max(worst, err);
        // Same bound as above; measured worst about 0.5 ulp.
        ASSERT_LE(err, 2.0L) << "Atan2(" << std::hexfloat << y << ", " << x << ")";
    }
    EXPECT_GT(worst, 0.0L);
}

TEST(DetMathAtan2, InfinitiesGiveTheLimitAngles) {
    const float inf = INFINITY;
    const float quarter = 0x1.921fb6p-1f, three_quarters = 0x1.2d97c8p+1f, half_pi = 0x1.921fb6p+0f;
    struct Row {
        float y, x, want;
    };
    const Row rows[] = {
        {inf, inf, quarter},   {inf, -inf, three_quarters},
        {-inf, inf, -quarter}, {-inf, -inf, -three_quarters},
        {inf, 3.0f, half_pi},  {-inf, -3.0f, -half_pi},
        {3.0f, inf, 0.0f},     {3.0f, -inf, engine::det::kPi},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Bits(Atan2(r.y, r.x)), Bits(r.want)) << r.y << ", " << r.x;
}

// Scaling both sides by a power of two does not change the angle, bit for bit,
// even at the ends of the float range where x*x + y*y overflows or underflows in
// float: rejects a float hypotenuse.
TEST(DetMathAtan2, ScaleFreeDownToSubnormalsAndUpToFltMax) {
    const float pairs[][2] = {{1.0f, 1.0f}, {3.0f, -4.0f}, {-0.001f, 7.0f}, {-5.0f, -0.25f}};
    for (const auto& p : pairs) {
        float base = Atan2(p[0], p[1]);
        for (int k : {-140, -100, -60, 60, 100, 120}) {
            float y = std::ldexp(p[0], k), x = std::ldexp(p[1], k);
            if (std::fabs(y) < 0x1p-149f || std::fabs(x) < 0x1p-149f) continue;
            if (std::ldexp(y, -k) != p[0] || std::ldexp(x, -k) != p[1]) continue; // lost bits as subnormal
            EXPECT_EQ(Bits(Atan2(y, x)), Bits(base)) << p[0] << ", " << p[1] << " scaled by 2^" << k;
        }
    }
    EXPECT_EQ(Bits(Atan2(FLT_MAX, FLT_MAX)), Bits(0x1.921fb6p-1f));
    EXPECT_EQ(Bits(Atan2(0x1p-149f, 0x1p-149f)), Bits(0x1.921fb6p-1f));
}

// The transforms turn a direction back into an angle: Atan2(Sin(a), Cos(a)) is a.
TEST(DetMathAtan2, RecoversTheAngleOfSinAndCos) {
    Inputs in(3);
    for (int i = 0; i < 200000; ++i) {
        float a = in.Uniform(-3.14159f, 3.14159f);
        float back = Atan2(Sin(a), Cos(a));
        // Sin and Cos are each rounded to 2^-25 of 1, which moves the angle by up
        // to about 2^-24 rad: 2^-22 absolute covers that and rejects a quadrant
        // slip or an atan that is off by whole ulps near the axes.
        ASSERT_NEAR(back, a, 0x1p-22f + std::fabs(a) * 0x1p-22f) << std::hexfloat << a;
    }
}

} // namespace
