// The float-environment check: it passes in the environment the tests run in, and
// each fault it exists for (flush-to-zero, denormals-are-zero, another rounding mode)
// is caught when the thread's control word is set to produce it, then put back.
#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "engine/fp_env.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define LARK_HAS_MXCSR 1
#endif

namespace {

TEST(FloatEnvironment, HoldsInTheBuildTheTestsRun) {
    std::string why = "left over";
    EXPECT_TRUE(engine::CheckFloatEnvironment(why)) << why;
    EXPECT_EQ(why, "") << "a passing check clears the reason";
}

// Sets the rounding mode while it lives and puts the old one back.
class RoundingModeScope {
public:
    explicit RoundingModeScope(int mode) : m_Saved(std::fegetround()) { m_Set = std::fesetround(mode) == 0; }
    ~RoundingModeScope() { std::fesetround(m_Saved); }
    bool Set() const { return m_Set; }

private:
    int m_Saved;
    bool m_Set = false;
};

TEST(FloatEnvironment, CatchesEveryOtherRoundingMode) {
    // Each mode, since a probe that only looked at one side of a tie would miss
    // either upward or downward rounding.
    struct Mode {
        const char* name;
        int mode;
    };
    const Mode modes[] = {{"toward zero", FE_TOWARDZERO}, {"upward", FE_UPWARD}, {"downward", FE_DOWNWARD}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        std::string why;
        bool ok = true;
        {
            RoundingModeScope scope(m.mode);
            ASSERT_TRUE(scope.Set()) << "fesetround refused the mode";
            ok = engine::CheckFloatEnvironment(why);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(why.find("rounding is not to nearest"), std::string::npos) << why;
    }
    std::string why;
    EXPECT_TRUE(engine::CheckFloatEnvironment(why)) << "the mode was put back: " << why;
}

#ifdef LARK_HAS_MXCSR
// Sets bits in MXCSR (the SSE control word every float operation here obeys) while
// it lives and puts the old word back.
class MxcsrScope {
public:
    explicit MxcsrScope(unsigned bits) : m_Saved(_mm_getcsr()) { _mm_setcsr(m_Saved | bits); }
    ~MxcsrScope() { _mm_setcsr(m_Saved); }

private:
    unsigned m_Saved;
};

constexpr unsigned kFlushToZero = 0x8000;      // FTZ, bit 15
constexpr unsigned kDenormalsAreZero = 0x0040; // DAZ, bit 6

TEST(FloatEnvironment, CatchesFlushToZeroAndDenormalsAreZero) {
    // Each bit on its own: -ffast-math's start-up code sets both, but a library can
    // set either, and a check of results alone misses DAZ (and of inputs alone, FTZ).
    struct Case {
        const char* name;
        unsigned bits;
        const char* reason;
    };
    const Case cases[] = {
        {"FTZ", kFlushToZero, "flush-to-zero is on"},
        {"DAZ", kDenormalsAreZero, "denormals-are-zero is on"},
        {"FTZ and DAZ", kFlushToZero | kDenormalsAreZero, "flush-to-zero is on"},
    };
    const unsigned before = _mm_getcsr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        bool ok = true;
        {
            MxcsrScope scope(c.bits);
            ok = engine::CheckFloatEnvironment(why);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    EXPECT_EQ(_mm_getcsr(), before) << "the control word was put back";
    std::string why;
    EXPECT_TRUE(engine::CheckFloatEnvironment(why)) << why;
}
#endif

} // namespace
