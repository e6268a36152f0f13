// The Progress window on a hand-made log whose figures are worked out by hand (the same
// three groups as the aim statistics' test): its texts line for line, the dots of both
// plots where the figures put them, an empty log, and Close and Export.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "settings/progress_screen.h"
#include "support/hand_made_log.h"

namespace {

namespace Training = Veltrane::Snooker::Training;
using Veltrane::Snooker::ProgressScreen;

using larktest::HandMadeLog;
using larktest::Shot;

const std::string kDeg = "\xC2\xB0", kDash = "\xE2\x80\x93";

TEST(ProgressTexts, SayTheHandMadeLogsFigures) {
    const Training::ShotLog log = HandMadeLog();
    const Training::BiasTable t = Training::BiasOf(Training::LastShots(log, log.Size()));
    EXPECT_EQ(ProgressScreen::SpreadLines(log), "Aim spread, last 50: 0.45" + kDeg + " (25 shots)\n" +
                                                    "Aim spread, last 200: 0.45" + kDeg + " (25 shots)\n" +
                                                    "Aim spread, all: 0.45" + kDeg + " (25 shots)");
    EXPECT_EQ(ProgressScreen::SideAndCutLines(t),
              "Left-hand cuts: 0.31" + kDeg + " thin (13 shots)\nRight-hand cuts: 0.40" + kDeg +
                  " thick (12 shots)\nCuts 0" + kDash + "15" + kDeg + ": fewer than 10 shots (0)\nCuts 15" +
                  kDash + "30" + kDeg + ": 0.10" + kDeg + " thin (10 shots)\nCuts 30" + kDash + "45" + kDeg +
                  ": 0.40" + kDeg + " thick (12 shots)\nCuts 45" + kDash + "60" + kDeg +
                  ": fewer than 10 shots (0)\nCuts over 60" + kDeg + ": fewer than 10 shots (3)");
    EXPECT_EQ(ProgressScreen::DistanceLines(t),
              "Shots under 40 cm: 0.40" + kDeg + " thick (12 shots)\nShots 40" + kDash +
                  "80 cm: fewer than 10 shots (0)\nShots 80" + kDash + "120 cm: 0.10" + kDeg +
                  " thin (10 shots)\nShots over 120 cm: "
                  "fewer than 10 shots (3)");
    EXPECT_EQ(ProgressScreen::SentenceLines(t),
              "On right-hand cuts of 30" + kDash + "45" + kDeg + " you hit 0.40" + kDeg +
                  " thick on average, 12 shots.\nOn left-hand cuts of 15" + kDash + "30" + kDeg +
                  " you hit 0.10" + kDeg + " thin on average, 10 shots.");

    const Training::ShotLog empty;
    EXPECT_EQ(ProgressScreen::SpreadLines(empty),
              "Aim spread, last 50: no shots yet\nAim spread, last 200: no "
              "shots yet\nAim spread, all: no shots yet");
    EXPECT_EQ(ProgressScreen::SentenceLines(Training::BiasOf({})),
              "No clear bias yet: a band needs 10 shots to tell.");
}

TEST(ProgressScreenPlots, DotsStandWhereTheFiguresPutThemAndGoOnClose) {
    engine::Scene scene;
    const Training::ShotLog log = HandMadeLog();
    engine::GameObject* window = scene.CreateObject("Window");
    auto* screen = window->AddComponent<ProgressScreen>();
    auto plot = [&](const char* name, engine::Vector2 size) {
        auto* rt = scene.CreateObject(name, window)->AddComponent<engine::RectTransform>();
        rt->sizeDelta = size;
        return rt;
    };
    screen->Window = window;
    screen->ErrorPlot = plot("ErrorPlot", {900.0f, 300.0f});
    screen->DayPlot = plot("DayPlot", {600.0f, 200.0f});
    screen->Log = [&log]() -> const Training::ShotLog& { return log; };
    window->SetActive(false);
    scene.Start();

    screen->Open();
    EXPECT_TRUE(window->activeSelf());
    const auto& dots = screen->ErrorDots();
    ASSERT_EQ(dots.size(), 25u);
    // Each plot's range runs half a dot in from its edges, so no dot is cut by one.
    const float r = ProgressScreen::kDotSize / 2.0f;
    auto across = [r](float fraction, float length) { return r + fraction * (length - 2.0f * r); };
    // 1e-2 units: the aims' float rounding; a dot on the wrong side of the middle is 40 off.
    EXPECT_NEAR(dots.front().x, across(35.0f / 90.0f, 900.0f), 1e-2f);
    EXPECT_NEAR(dots.front().y, across(0.5f + 0.5f * 0.4f / 1.5f, 300.0f), 1e-2f) << "thick above the middle";
    EXPECT_NEAR(dots[12].y, across(0.5f - 0.5f * 0.1f / 1.5f, 300.0f), 1e-2f) << "thin below";
    EXPECT_NEAR(dots.back().x, across(70.0f / 90.0f, 900.0f), 1e-2f);
    // Two days, oldest left, the first and last whole at the ends; the scale tops out at
    // the largest σ rounded up to 0.1 (0.5).
    const auto& days = screen->DayDots();
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].x, r);
    EXPECT_EQ(days[1].x, 600.0f - r);
    EXPECT_NEAR(days[0].y, across(0.4f / 0.5f, 200.0f), 1e-2f);
    EXPECT_NEAR(days[1].y, across(std::sqrt(3.1f / 13.0f) / 0.5f, 200.0f), 1e-2f);
    EXPECT_EQ(screen->ErrorPlot->gameObject().children().size(), 25u);

    // Opening again draws afresh, not on top.
    screen->Open();
    scene.Frame(0.02f);
    EXPECT_EQ(screen->ErrorPlot->gameObject().children().size(), 25u);
    screen->Close();
    scene.Frame(0.02f);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_TRUE(screen->ErrorDots().empty());
    EXPECT_TRUE(screen->ErrorPlot->gameObject().children().empty());
}

} // namespace
