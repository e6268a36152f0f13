// Expected pots: the normal mass inside a window against its known values (one and two σ
// either side, a half line, an off-centre window), the limits of a perfect aim and an
// empty window, and a game's sum with an attempt whose window never came.
#include <gtest/gtest.h>

#include <vector>

#include "training/expected_pots.h"

namespace {

namespace Training = Veltrane::Snooker::Training;

TEST(ExpectedPots, TheNormalMassInsideTheWindow) {
    struct Case {
        float lower, upper, sigma, chance;
    };
    const std::vector<Case> cases = {
        {-0.5f, 0.5f, 0.5f, 0.682689f},   // ±1σ
        {-0.5f, 0.5f, 0.25f, 0.954500f},  // ±2σ
        {0.0f, 10.0f, 0.5f, 0.5f},        // half the errors fall on one side
        {-0.05f, 0.07f, 0.5f, 0.095498f}, // Φ(0.14) − Φ(−0.1)
        {-0.1f, 0.1f, 1.0f, 0.079656f},   // a narrow window, a loose aim
        {-0.2f, 0.1f, 0.0f, 1.0f},        // a perfect aim always pots
        {0.0f, 0.0f, 0.0f, 0.0f},         // no window, even for a perfect aim
        {0.0f, 0.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.lower << ", " << c.upper << "] sigma " << c.sigma);
        // 2e-6: float rounding of the result; a σ off by √2 or a one-sided mass is off by 0.01 or more.
        EXPECT_NEAR(Training::PotChance(c.lower, c.upper, c.sigma), c.chance, 2e-6f);
    }
}

TEST(ExpectedPots, AGameSumsItsAttemptsWithAWindow) {
    std::vector<Training::ShotRecord> shots = {
        {.Potted = true, .HasWindow = true, .WindowLower = -0.5f, .WindowUpper = 0.5f},
        {.Potted = false, .HasWindow = true, .WindowLower = 0.0f, .WindowUpper = 10.0f},
        {.Potted = true, .HasWindow = false},
        {.Potted = true, .HasWindow = true, .WindowLower = -0.5f, .WindowUpper = 0.5f},
    };
    std::vector<const Training::ShotRecord*> game;
    for (const auto& s : shots)
        game.push_back(&s);
    const Training::GamePots g = Training::ExpectedPots(game, 0.5f);
    EXPECT_NEAR(g.Expected, 2.0f * 0.682689f + 0.5f, 1e-5f);
    EXPECT_EQ(g.Potted, 3);
    EXPECT_EQ(g.Attempts, 4);
    EXPECT_EQ(g.WithoutWindow, 1);
    EXPECT_EQ(Training::ExpectedPotsText(g), "expected pots 1.9, potted 3");
    EXPECT_EQ(Training::ExpectedPotsText({.Expected = 14.25f, .Potted = 16}),
              "expected pots 14.2, potted 16");
}

} // namespace
