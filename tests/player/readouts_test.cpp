// The texts the player reads: live figures rounded to two decimals in their shortest
// form, the cheat-only readings, the pop-ups' "±" magnitudes, the counters and the
// result's title, averages and good share, with the properties that feed them.
#include <gtest/gtest.h>

#include <string>

#include "player/player_controller.h"
#include "player/readouts.h"

namespace {

namespace R = Veltrane::Snooker::Readouts;
using Veltrane::Snooker::BallSpawner;
using Veltrane::Snooker::PlayerController;

// The UTF-8 bytes of the degree sign, written as escapes so the expected text does not depend on
// the source file's encoding. Being a std::string, it lets the tables join it to a literal with +.
const std::string kDeg = "\xC2\xB0";
const std::string kPm = "\xC2\xB1";

TEST(ReadoutFormat, FiguresAreRoundedToTwoDecimalsHalvesToEvenWithoutTrailingZeros) {
    struct Case {
        std::string got, want;
    };
    // The inputs differ in scale. LivePercentage and CheatPercentage take a fraction, so 0.25
    // reads 25%, while PopupPercentage, ResultPercentage and GoodShare take a figure already in
    // percent, so 1.5 reads 1.5%. The pop-ups drop the sign: -10 becomes ±10. With the cheat flag
    // false the text is empty, without even the brackets.
    const Case cases[] = {
        {R::LiveAngle(-3.25f), "-3.25" + kDeg},
        {R::LiveAngle(12.5f), "12.5" + kDeg},
        {R::LiveAngle(0.125f), "0.12" + kDeg}, // an exact half goes to the even hundredth
        {R::LiveAngle(0.375f), "0.38" + kDeg},
        {R::LiveAngle(75.0f), "75" + kDeg}, // never 75.00
        {R::LiveAngle(-30.0f), "-30" + kDeg},
        {R::LivePercentage(1.0f), "100%"},
        {R::LivePercentage(0.5f), "50%"},
        {R::LivePercentage(-0.5f), "-50%"},
        {R::LivePercentage(0.0f), "0%"},
        {R::CheatAngle(1.5f, true), "(1.5" + kDeg + ")"},
        {R::CheatAngle(1.5f, false), ""},
        {R::CheatPercentage(0.25f, true), "(25%)"},
        {R::CheatPercentage(0.25f, false), ""},
        {R::PopupPercentage(-1.5f), kPm + "1.5%"},
        {R::PopupAngle(-0.125f), kPm + "0.12" + kDeg},
        {R::PopupAngle(0.0f), kPm + "0" + kDeg},
        {R::PopupAngle(-10.0f), kPm + "10" + kDeg},
        {R::Counter(0), "0"},
        {R::Counter(100), "100"},
        {R::ResultTitle(30, BallSpawner::SpawnMode::Yellow), "30 Yellow"},
        {R::ResultTitle(100, BallSpawner::SpawnMode::Color), "100 Color"},
        {R::ResultTitle(20, BallSpawner::SpawnMode::Black), "20 Black"},
        {R::ResultAngle(0.22f), kPm + "0.22" + kDeg},
        {R::ResultPercentage(1.5f), kPm + "1.5%"},
        {R::GoodShare(70.0f), "70%"},
        {R::GoodShare(66.67f), "66.67%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(ReadoutFormat, TheGameFiguresAreSinglePrecisionQuotientsRoundedToTwoDecimals) {
    PlayerController p;
    p.BallCount = 20;
    p.GoodCount = 15;
    p.CumulativeAimAngle = 4.5f; // 4.5 / 20 x 100 is exactly 22.5: rounds to the even 22
    p.CumulativePotAngle = 10.0f;
    p.CumulativeBallPercentage = 31.0f;
    // These comparisons are exact, so each getter must return the very float that the literal
    // names: 15 / 20 gives 75, 10 / 20 gives 0.5 and 31 / 20 gives 1.55.
    EXPECT_EQ(p.GoodPercentage(), 75.0f);
    EXPECT_EQ(p.AverageAimAngle(), 0.22f);
    EXPECT_EQ(p.AveragePotAngle(), 0.5f);
    EXPECT_EQ(p.AverageBallPercentage(), 1.55f);
    // A count of 30 gives a share that does not end: 21 / 30 prints as 70%, but 20 / 30 is
    // 66.666... and must be cut to 66.67.
    p.BallCount = 30;
    p.GoodCount = 21;
    EXPECT_EQ(R::GoodShare(p.GoodPercentage()), "70%");
    p.GoodCount = 20;
    EXPECT_EQ(R::GoodShare(p.GoodPercentage()), "66.67%");
}

} // namespace

namespace {

TEST(ReadoutFormat, TheWindowsWidthAndWhereTheShotFellReadAsAPlayerSaysThem) {
    namespace T = Veltrane::Snooker::Training;
    T::PottingWindow w;
    w.PotsAtAim = true;
    // The bounds lie on either side of zero, so the width is 0.22 - (-0.2) = 0.42.
    w.Lower = -0.2f;
    w.Upper = 0.22f;
    struct Case {
        std::string got, want;
    };
    // A default fall prints words without a figure. Otherwise Outside is given as a positive
    // amount and Side supplies the word, with the same rounding as the angles: 0.125 reads 0.12
    // and 3.0 reads 3.
    const Case cases[] = {
        {R::WindowWidth(w), "window 0.42" + kDeg},
        {R::WindowWidth(T::PottingWindow{}), "window 0" + kDeg}, // the potting aim itself missed
        {R::WindowFallWords(T::WindowFall{}), "inside the window"},
        {R::WindowFallWords({.Side = T::WindowSide::Thick, .Outside = 0.35f}), "0.35" + kDeg + " thick"},
        {R::WindowFallWords({.Side = T::WindowSide::Thin, .Outside = 0.125f}), "0.12" + kDeg + " thin"},
        {R::WindowFallWords({.Side = T::WindowSide::Thin, .Outside = 3.0f}), "3" + kDeg + " thin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

} // namespace
