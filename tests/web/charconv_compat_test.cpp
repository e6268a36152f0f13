// The browser build's float <-> text conversions (web/compat/charconv_compat.h) held to
// the real std::to_chars / std::from_chars of the native library: the game's texts and
// save files must read the same in the browser as on the desktop.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../web/compat/charconv_compat.h"

namespace {

std::string StdShortest(float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string CompatShortest(float v) {
    char buf[64];
    const auto r = web_compat::ToCharsShortest(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

float FromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// A fixed spread of floats: every exponent with edge and random mantissas, both signs.
// Powers of two (mantissa 0) are where the nearest shortest decimal can fail to read
// back while its neighbour does.
std::vector<float> SampleFloats() {
    std::vector<float> out;
    std::uint32_t state = 12345u;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (std::uint32_t exp = 0; exp < 255; ++exp) {
        for (std::uint32_t mant : {0u, 1u, 2u, 0x7fffffu, 0x400000u, 0x3fffffu})
            out.push_back(FromBits(exp << 23 | mant));
        for (int i = 0; i < 400; ++i)
            out.push_back(FromBits(exp << 23 | (next() >> 9)));
    }
    const std::size_t positive = out.size();
    for (std::size_t i = 0; i < positive; ++i)
        out.push_back(-out[i]);
    for (float v : {0.0f, -0.0f, 0.1f, 0.3f, 1.0f / 3.0f, 100.0f, 1e10f, 123456789.0f, 1e-7f, 16777216.0f})
        out.push_back(v);
    return out;
}

TEST(CharconvCompat, ShortestMatchesStdToCharsOverEveryExponent) {
    int mismatches = 0;
    for (float v : SampleFloats()) {
        const std::string expected = StdShortest(v), got = CompatShortest(v);
        if (expected != got && ++mismatches <= 10)
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v) << ": std \""
                          << expected << "\", compat \"" << got << "\"";
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CharconvCompat, ShortestSpellsNonFiniteAndRefusesSmallBuffers) {
    EXPECT_EQ(CompatShortest(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(CompatShortest(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(CompatShortest(std::numeric_limits<float>::quiet_NaN()), "nan");
    char buf[3];
    const auto r = web_compat::ToCharsShortest(buf, buf + sizeof buf, 0.125f); // needs 5
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(CharconvCompat, FixedMatchesStdToChars) {
    const std::vector<float> values = SampleFloats();
    int mismatches = 0;
    for (std::size_t i = 0; i < values.size(); i += 7) {
        const float v = values[i];
        if (std::fabs(v) > 1e12f) continue; // the game prints readouts, not huge numbers
        for (int decimals : {0, 1, 2, 3, 6, 12}) {
            char a[128], b[128];
            const auto ra = std::to_chars(a, a + sizeof a, v, std::chars_format::fixed, decimals);
            const auto rb = web_compat::ToCharsFixed(b, b + sizeof b, v, decimals);
            if (std::string(a, ra.ptr) != std::string(b, rb.ptr) && ++mismatches <= 10)
                ADD_FAILURE() << v << " with " << decimals << ": std \"" << std::string(a, ra.ptr)
                              << "\", compat \"" << std::string(b, rb.ptr) << "\"";
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Ties of the binary value round to even in both (2.5 -> "2", 0.125 -> "0.12").
    char buf[32];
    EXPECT_EQ(std::string(buf, web_compat::ToCharsFixed(buf, buf + 32, 2.5f, 0).ptr), "2");
    EXPECT_EQ(std::string(buf, web_compat::ToCharsFixed(buf, buf + 32, 0.125f, 2).ptr), "0.12");
}

// Every shortest text reads back to its float, through both readers alike.
TEST(CharconvCompat, FromCharsReadsShortestTextsBack) {
    for (float v : SampleFloats()) {
        const std::string text = StdShortest(v);
        float f = 1.0f;
        const auto r = web_compat::FromChars(text.data(), text.data() + text.size(), f);
        ASSERT_EQ(r.ec, std::errc()) << text;
        EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(v)) << text;
    }
}

// Texts where strtod and from_chars part ways (leading space, '+', "0x", a tail,
// out of range): the compat reader must give from_chars's answer, pointer included.
TEST(CharconvCompat, FromCharsAgreesWithStdOnEdgeTexts) {
    const char* texts[] = {"",       " 1",     "+1",           "-",       "1e",        "1e+",
                           "0x10",   "-0x1p3", "1.5x",         "inf",     "-infinity", "nan",
                           "nan(1)", "1e400",  "1e-400",       "-1e-400", ".5",        "5.",
                           "-.5e1",  "1e-45",  "3.4028236e38", "12abc",   "e5",        "0.0000001"};
    for (const char* t : texts) {
        const char* last = t + std::char_traits<char>::length(t);
        {
            double a = 7.0, b = 7.0;
            const auto ra = std::from_chars(t, last, a);
            const auto rb = web_compat::FromChars(t, last, b);
            EXPECT_EQ(ra.ec, rb.ec) << "double \"" << t << "\"";
            EXPECT_EQ(ra.ptr - t, rb.ptr - t) << "double \"" << t << "\"";
            if (!std::isnan(a)) EXPECT_EQ(a, b) << "double \"" << t << "\"";
        }
        {
            float a = 7.0f, b = 7.0f;
            const auto ra = std::from_chars(t, last, a);
            const auto rb = web_compat::FromChars(t, last, b);
            EXPECT_EQ(ra.ec, rb.ec) << "float \"" << t << "\"";
            EXPECT_EQ(ra.ptr - t, rb.ptr - t) << "float \"" << t << "\"";
            if (!std::isnan(a))
                EXPECT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b))
                    << "float \"" << t << "\"";
        }
    }
}

} // namespace
