// engine::Random: the generator's exact sequence (a change of algorithm must show
// up here, since saved games and replays depend on it), the bounds of every draw,
// uniformity and the absence of modulo bias, and saving and restoring the state.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using engine::Random;

constexpr uint32_t kSteps = Random::kFloatSteps;

// Pearson's chi-square of counts against equal expected counts.
double ChiSquare(const std::vector<int>& counts, int draws) {
    double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
    double chi = 0.0;
    for (int c : counts)
        chi += (c - expected) * (c - expected) / expected;
    return chi;
}

TEST(RandomSequenceTest, Seed42IsThePublishedPcg32Reference) {
    // pcg32_srandom_r(42, 54) in the reference PCG C code prints these first.
    Random r(42);
    const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t e : expected)
        EXPECT_EQ(r.NextU32(), e);
}

TEST(RandomSequenceTest, Seed1GoldenValues) {
    Random raw(1);
    const uint32_t u32[] = {0x9b6bdda9u, 0x0c31fc48u, 0xce97f8efu, 0x822c03d4u};
    for (uint32_t e : u32)
        EXPECT_EQ(raw.NextU32(), e);

    // The mappings on top of the raw words: a change to the float steps or to the
    // bounded draw changes these.
    Random r(1);
    EXPECT_EQ(r.Value(), 0.607114673f);
    EXPECT_EQ(r.Value(), 0.047637701f);
    EXPECT_EQ(r.Value(), 0.807006419f);
    const int ints[] = {50, 57, 10, 68, 78};
    for (int e : ints)
        EXPECT_EQ(r.Range(0, 100), e);
    EXPECT_EQ(r.Range(-1.0f, 1.0f), -0.721385121f);
    EXPECT_EQ(r.Range(-1.0f, 1.0f), -0.070197463f);
    EXPECT_EQ(r.Range(-1.0f, 1.0f), -0.287551045f);
    EXPECT_EQ(r.State(), 193508876360195490ull);
}

TEST(RandomSequenceTest, SeedDecidesTheSequence) {
    Random a(7), b(7), c(8);
    std::vector<uint32_t> va, vb, vc;
    for (int i = 0; i < 100; ++i) {
        va.push_back(a.NextU32());
        vb.push_back(b.NextU32());
        vc.push_back(c.NextU32());
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);

    // Seed() starts over exactly as the constructor does.
    a.Seed(7);
    for (uint32_t v : vb)
        ASSERT_EQ(a.NextU32(), v);
    Random zero;
    Random zero2(0);
    EXPECT_EQ(zero.State(), zero2.State());
}

TEST(RandomSequenceTest, StateSavesAndRestoresEveryKindOfDraw) {
    Random r(123);
    for (int i = 0; i < 10; ++i)
        r.NextU32();
    const uint64_t saved = r.State();
    auto draw = [](Random& g) {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(g.NextU32());
            out.push_back(g.Value());
            out.push_back(g.Range(-3.0f, 5.0f));
            out.push_back(g.Range(-10, 10));
        }
        return out;
    };
    std::vector<double> first = draw(r);
    r.SetState(saved);
    EXPECT_EQ(draw(r), first);
    Random other(999);
    other.SetState(saved); // a fresh generator restored from a save
    EXPECT_EQ(draw(other), first);

    // Any 64-bit state is valid, zero included.
    Random z;
    z.SetState(0);
    EXPECT_NE(z.NextU32() | z.NextU32() | z.NextU32(), 0u);
}

TEST(RandomIntTest, StaysInRangeAndHitsEveryValue) {
    struct Case {
        int min, maxExclusive;
    };
    const Case cases[] = {{0, 3}, {-3, 2}, {10, 11}, {-7, -1}, {0, 17}};
    Random r(5);
    for (const Case& c : cases) {
        std::vector<int> counts(static_cast<size_t>(c.maxExclusive - c.min), 0);
        for (int i = 0; i < 20000; ++i) {
            int v = r.Range(c.min, c.maxExclusive);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.maxExclusive);
            ++counts[static_cast<size_t>(v - c.min)];
        }
        for (size_t i = 0; i < counts.size(); ++i)
            EXPECT_GT(counts[i], 0) << c.min + static_cast<int>(i);
    }
}

TEST(RandomIntTest, SmallRangeIsUniform) {
    // Chi-square with 2 degrees of freedom: 20 is exceeded by chance with
    // probability 5e-5. Rejects e.g. (top two bits) % 3, which gives 0 half the
    // time (chi-square in the tens of thousands), and off-by-one ranges.
    Random r(11);
    const int draws = 300000;
    std::vector<int> counts(3, 0);
    for (int i = 0; i < draws; ++i)
        ++counts[static_cast<size_t>(r.Range(0, 3))];
    EXPECT_LT(ChiSquare(counts, draws), 20.0);
}

TEST(RandomIntTest, NoModuloBiasOnAWideSpan) {
    // The span 3 * 2^30: NextU32() % span would land in the first third of the range
    // with probability 1/2 (the words >= span wrap onto it) instead of 1/3. With
    // 30000 draws the standard error is 0.0027, so 0.02 is far outside chance.
    Random r(3);
    const int draws = 30000;
    const int top = 1 << 30;
    const int firstThirdEnd = INT_MIN + (1 << 30);
    int inFirstThird = 0;
    for (int i = 0; i < draws; ++i) {
        int v = r.Range(INT_MIN, top);
        ASSERT_LT(v, top);
        inFirstThird += v < firstThirdEnd ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(inFirstThird) / draws, 1.0 / 3.0, 0.02);
}

TEST(RandomIntTest, FullIntRangeAndEmptyRanges) {
    Random r(17);
    int negatives = 0;
    for (int i = 0; i < 1000; ++i) {
        int v = r.Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negatives += v < 0 ? 1 : 0;
    }
    // Both halves show up: a span computed in int would overflow here.
    EXPECT_GT(negatives, 400);
    EXPECT_LT(negatives, 600);

    // An empty or reversed range gives min and leaves the sequence alone.
    const uint64_t before = r.State();
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(r.State(), before);
}

TEST(RandomFloatTest, StepEndsAreExactlyTheLimits) {
    struct Case {
        float a, b;
    };
    // (-1, 2^24): -1 + (2^24 - -1) rounds to 2^24 - 1 in float, so a plain
    // lerp never reaches the top. (-FLT_MAX, FLT_MAX): the width overflows in float.
    const Case cases[] = {
        {0.0f, 1.0f},   {-2.5f, 7.25f},
        {3.0f, -1.0f},  {-1.0f, 16777216.0f},
        {0.1f, 0.7f},   {1e-30f, 1e30f},
        {-1e-8f, 1.0f}, {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
        {4.0f, 4.0f}};
    for (const Case& c : cases) {
        float lo = std::fmin(c.a, c.b), hi = std::fmax(c.a, c.b);
        EXPECT_EQ(Random::FromStep(c.a, c.b, 0), lo) << c.a << " " << c.b;
        EXPECT_EQ(Random::FromStep(c.a, c.b, kSteps), hi) << c.a << " " << c.b;
        // The limits' order does not matter, and steps never leave the limits and
        // never go backwards.
        float prev = lo;
        for (uint32_t k = 0; k <= kSteps; k += 4099) {
            float v = Random::FromStep(c.a, c.b, k);
            ASSERT_EQ(v, Random::FromStep(c.b, c.a, k));
            ASSERT_GE(v, prev) << k;
            ASSERT_LE(v, hi) << k;
            prev = v;
        }
    }
    // The middle step of (0, 1) is one half, and (-FLT_MAX, FLT_MAX) is centred.
    EXPECT_EQ(Random::FromStep(0.0f, 1.0f, kSteps / 2), 0.5f);
    EXPECT_EQ(
        Random::FromStep(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), kSteps / 2),
        0.0f);
}

TEST(RandomFloatTest, RangeIsFromStepOfAnInclusiveStep) {
    // Range(float) draws k from all kSteps + 1 steps: the same draw as
    // Range(0, kSteps + 1) from a twin generator. So k = kSteps (the upper limit)
    // is as likely as any other step, not left out.
    Random a(21), b(21);
    for (int i = 0; i < 10000; ++i) {
        uint32_t k = static_cast<uint32_t>(b.Range(0, static_cast<int>(kSteps) + 1));
        ASSERT_EQ(a.Range(-4.0f, 9.0f), Random::FromStep(-4.0f, 9.0f, k));
    }
    Random c(22), d(22);
    for (int i = 0; i < 1000; ++i) {
        uint32_t k = static_cast<uint32_t>(d.Range(0, static_cast<int>(kSteps) + 1));
        ASSERT_EQ(c.Value(), static_cast<float>(k) / 16777216.0f);
    }
}

TEST(RandomFloatTest, LargeSampleStaysInsideAndReachesNarrowLimits) {
    Random r(31);
    for (int i = 0; i < 1000000; ++i) {
        float v = r.Range(7.25f, -2.5f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 7.25f);
        float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        ASSERT_EQ(u * 16777216.0f, std::floor(u * 16777216.0f)) << "not a multiple of 2^-24: " << u;
    }
    // Limits one float apart: both come up, nothing else does.
    const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    int los = 0, his = 0;
    for (int i = 0; i < 1000; ++i) {
        float v = r.Range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        (v == lo ? los : his) += 1;
    }
    EXPECT_GT(los, 0);
    EXPECT_GT(his, 0);

    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    EXPECT_TRUE(std::isnan(r.Range(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
    EXPECT_TRUE(std::isnan(r.Range(0.0f, std::numeric_limits<float>::quiet_NaN())));
}

TEST(RandomFloatTest, ValueIsUniform) {
    // Ten bins, 9 degrees of freedom: 40 is exceeded by chance with probability
    // 5e-6. Rejects a skewed mapping (the square of a uniform value, say) and a
    // wrong scale that leaves bins empty.
    Random r(41);
    const int draws = 200000;
    std::vector<int> counts(10, 0);
    for (int i = 0; i < draws; ++i) {
        int bin = static_cast<int>(r.Value() * 10.0f);
        ++counts[static_cast<size_t>(bin == 10 ? 9 : bin)];
    }
    EXPECT_LT(ChiSquare(counts, draws), 40.0);
}

} // namespace
