// Number texts and rounding of engine/text.h: the exact strings the game shows,
// round trips over a seeded sample, ties, saturation, and independence from the
// FPU rounding mode.
#include "engine/text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::FloatToFixed;
using engine::FloatToText;
using engine::RoundHalfToEven;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// std::mt19937's output is fixed by the standard (its distributions are not), so
// the samples below are the same with every library.
float FloatFromBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

bool ReadsBackAs(const std::string& text, float v) {
    float back = 0.0f;
    auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && Bits(back) == Bits(v);
}

TEST(FloatToTextTest, ExactTexts) {
    struct Case {
        float v;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.5f, "1.5"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"}, // not "0.100000001": shortest, not 9 digits
        {0.3f, "0.3"},
        {2.0f / 3.0f, "0.6666667"},
        {100.0f, "100"},
        {0.001f, "0.001"}, // as short as "1e-03": the plain form wins the tie
        {1e-4f, "1e-04"},
        {1e-7f, "1e-07"},
        {1e7f, "1e+07"},
        {12345678.0f, "12345678"},
        {123456790.0f, "123456792"}, // the float's exact value, as short as "123456790"
        {16777217.0f, "16777216"},   // 2^24 + 1 is not a float
        {1e21f, "1e+21"},
        {FLT_MAX, "3.4028235e+38"},
        {FLT_MIN, "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {kNaN, "NaN"},
        {-kNaN, "NaN"}, // to_chars would say "-nan"
        {FloatFromBits(0x7FA00001u), "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToText(c.v), c.text) << "bits 0x" << std::hex << Bits(c.v);
    }
}

// Every finite float in the sample reads back bit for bit, and no text in exponent
// form with fewer digits would: a fixed "%.9g" reads back but fails the length
// check, "%.6g" fails the read-back.
TEST(FloatToTextTest, SampleReadsBackAndIsShortest) {
    std::mt19937 gen(20240611u);
    int checked = 0;
    for (int i = 0; i < 300000; ++i) {
        float v = FloatFromBits(static_cast<uint32_t>(gen()));
        if (!std::isfinite(v)) continue;
        std::string text = FloatToText(v);
        ASSERT_TRUE(ReadsBackAs(text, v)) << text;
        // Shortest exponent form that reads back, found by trying 1..9 digits.
        size_t shortest = 0;
        for (int precision = 0; precision <= 8 && shortest == 0; ++precision) {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
            std::string candidate(buf, r.ptr);
            if (ReadsBackAs(candidate, v)) shortest = candidate.size();
        }
        ASSERT_NE(shortest, 0u);
        ASSERT_LE(text.size(), shortest) << text;
        ++checked;
    }
    EXPECT_GT(checked, 290000);
}

TEST(RoundHalfToEvenTest, Cases) {
    struct Case {
        float v;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.49999997f, 0}, // the float below 0.5: adding 0.5 and flooring gives 1
        {0.50000006f, 1},
        {-0.49999997f, 0},
        {-0.50000006f, -1},
        {2.4999998f, 2},
        {1.4e-45f, 0},
        {-1.4e-45f, 0},
        {7.7f, 8},
        {-7.7f, -8},
        {8388607.5f, 8388608}, // the largest float with a half
        {8388606.5f, 8388606},
        {16777218.0f, 16777218},
        {2147483520.0f, 2147483520}, // the largest float below 2^31
        {-2147483648.0f, INT_MIN},   // exactly representable, not saturated
        {2147483648.0f, INT_MAX},
        {1e10f, INT_MAX},
        {-1e10f, INT_MIN},
        {kInf, INT_MAX},
        {-kInf, INT_MIN},
        {kNaN, 0},
        {-kNaN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfToEven(c.v), c.expected) << c.v;
}

// Against rint in the default (to nearest, ties to even) mode over a sample that
// is mostly halves, quarters and other short fractions, where ties live.
TEST(RoundHalfToEvenTest, MatchesNearestEvenOnSample) {
    std::mt19937 gen(7u);
    for (int i = 0; i < 200000; ++i) {
        int32_t whole = static_cast<int32_t>(gen() % 2000001u) - 1000000;
        int shift = static_cast<int>(gen() % 5u); // x, x/2, x/4, x/8, x/16
        float v = std::ldexp(static_cast<float>(whole), -shift);
        ASSERT_EQ(RoundHalfToEven(v), static_cast<int>(std::rint(v))) << v;
    }
}

TEST(FloatToFixedTest, ExactTexts) {
    struct Case {
        float v;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, 0, "0"},
        {1.5f, 0, "2"},
        {2.5f, 0, "2"}, // half away from zero would give "3"
        {3.5f, 0, "4"},
        {-2.5f, 0, "-2"},
        {0.125f, 2, "0.12"},
        {0.375f, 2, "0.38"},
        {0.25f, 1, "0.2"},
        {0.35f, 1, "0.3"}, // 0.3499999940...: rounding the short text "0.35" would give "0.4"
        {0.05f, 1, "0.1"}, // 0.0500000007...: rounding "0.05" to even would give "0.0"
        {0.15f, 1, "0.2"},
        {123.456f, 2, "123.46"},
        {1.0f, 3, "1.000"},
        {0.1f, 12, "0.100000001490"},
        {-0.04f, 1, "-0.0"},
        {-0.0f, 2, "-0.00"},
        {0.0f, 0, "0"},
        {1e10f, 1, "10000000000.0"},
        {FLT_MAX, 0, "340282346638528859811704183484516925440"},
        {kNaN, 2, "NaN"},
        {kInf, 1, "Infinity"},
        {-kInf, 0, "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToFixed(c.v, c.decimals), c.text) << c.v << " " << c.decimals;

    // The smallest float has 149 decimals; 150 adds a zero.
    std::string tiny = FloatToFixed(std::numeric_limits<float>::denorm_min(), 150);
    EXPECT_EQ(tiny.size(), 152u);
    EXPECT_EQ(tiny.substr(0, 50), "0." + std::string(44, '0') + "1401");
    EXPECT_EQ(tiny.substr(tiny.size() - 4), "1250");
}

// An independent exact reference: for |v| < 2^20 and up to 3 decimals v * 10^d is
// exact in double, so rint (ties to even) on it is the true rounding of the exact
// value; the text is built from that integer.
std::string ExactFixed(float v, int decimals) {
    double scaled = static_cast<double>(v) * std::pow(10.0, decimals);
    long long n = static_cast<long long>(std::rint(std::fabs(scaled)));
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string out = std::signbit(v) ? "-" : "";
    out += digits.substr(0, digits.size() - decimals);
    if (decimals > 0) out += "." + digits.substr(digits.size() - decimals);
    return out;
}

TEST(FloatToFixedTest, MatchesExactRoundingOnSample) {
    std::mt19937 gen(99u);
    for (int i = 0; i < 200000; ++i) {
        int decimals = static_cast<int>(gen() % 4u);
        float v;
        if (i % 2 == 0) {
            // Short binary fractions: many exact ties at 1 to 3 decimals.
            int32_t whole = static_cast<int32_t>(gen() % 200001u) - 100000;
            v = std::ldexp(static_cast<float>(whole), -static_cast<int>(gen() % 5u));
        } else {
            // Full 24-bit mantissas from 2^-14 to 2^20.
            float mantissa = static_cast<float>(gen() & 0xFFFFFFu) / 16777216.0f;
            v = std::ldexp(mantissa, static_cast<int>(gen() % 35u) - 14);
            if (gen() & 1u) v = -v;
        }
        ASSERT_EQ(FloatToFixed(v, decimals), ExactFixed(v, decimals)) << v << " " << decimals;
    }
}

// The same answers with the FPU rounding upwards: rint/nearbyint-based rounding
// would follow the mode and give 1.5 -> 2 but 2.5 -> 3, 0.5 -> 1.
TEST(TextRoundingModeTest, ResultsIgnoreTheRoundingMode) {
    const int old = std::fegetround();
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const int r05 = RoundHalfToEven(0.5f), r25 = RoundHalfToEven(2.5f), r_25 = RoundHalfToEven(-2.5f);
    const int r24 = RoundHalfToEven(2.4f), r_07 = RoundHalfToEven(-0.7f);
    const std::string f = FloatToFixed(0.125f, 2), t = FloatToText(0.1f);
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    const int d15 = RoundHalfToEven(1.5f), d_05 = RoundHalfToEven(-0.5f), d26 = RoundHalfToEven(2.6f);
    std::fesetround(old);

    EXPECT_EQ(r05, 0);
    EXPECT_EQ(r25, 2);
    EXPECT_EQ(r_25, -2);
    EXPECT_EQ(r24, 2);
    EXPECT_EQ(r_07, -1);
    EXPECT_EQ(f, "0.12");
    EXPECT_EQ(t, "0.1");
    EXPECT_EQ(d15, 2);
    EXPECT_EQ(d_05, 0);
    EXPECT_EQ(d26, 3);
}

} // namespace
