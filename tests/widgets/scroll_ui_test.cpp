// The snap selector: one pivot per tracking step while gliding, ties, arrows, SetHome,
// the glide on real time, the "cant be 0" misconfiguration, and a real finger drag
// through the engine's ScrollRect. Frames of 0.02 s.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "scene/widget_data.h"
#include "widgets/scroll_ui.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::ScrollPivot;
using Veltrane::Snooker::ScrollUI;
using Veltrane::Snooker::SlidingDirection;
using Veltrane::Snooker::SlidingMode;

constexpr float kDt = 0.02f;
constexpr float kStep = 120.0f; // cell 100 + spacing 20: pivot k sits at -120 k

// Five vertical choices on a 960 x 540 screen (two canvas units per pixel), the
// window in the middle of the canvas.
struct ScrollUITest : ::testing::Test {
    engine::Scene scene;
    engine::GameObject* canvas = nullptr;
    engine::EventSystem* events = nullptr;
    scenes::SelectorParts sel;
    ScrollUI* scroll = nullptr;
    std::vector<int> reported;

    void Build(SlidingDirection direction = SlidingDirection::Updown, float baseUnit = 0.1f) {
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->screenSize = {960, 540};
        canvas->AddComponent<engine::RectTransform>();
        events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        scenes::SelectorData data;
        data.name = "Test";
        data.direction = direction;
        data.cellSize = direction == SlidingDirection::Updown ? Vector2{300, 100} : Vector2{100, 80};
        data.spacing = 20.0f;
        data.normalizeBaseUnit = baseUnit;
        data.labels = {"a", "b", "c", "d", "e"};
        sel = scenes::MakeSelector(scene, canvas, data);
        scroll = sel.scroll;
        scroll->EventPivotChanged.Subscribe([this](int i) { reported.push_back(i); });
        scene.Start();
    }
    float Position() const { return scroll->CurrentPosition(); }
    engine::Vector2 Anchored() const { return scroll->GridLayoutTransform->anchoredPosition; }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(kDt);
    }
    // Frames until the strip rests (or the limit).
    void Settle(int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            const float before = Position();
            scene.Frame(kDt);
            if (Position() == before) return;
        }
    }
};

TEST_F(ScrollUITest, ChoicesAreLaidOutSoThatEachPivotRestsAtTheReference) {
    Build();
    ASSERT_EQ(scroll->Pivots.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(scroll->Pivots[k]->PivotNumber, k);
        EXPECT_FLOAT_EQ(scroll->Pivots[k]->Pivot(SlidingDirection::Updown), -kStep * k);
        EXPECT_FLOAT_EQ(scroll->Pivots[k]->Pixel(SlidingDirection::Updown), 100.0f);
    }
    EXPECT_FLOAT_EQ(scroll->TotalPixel(), 5 * 100.0f + 4 * 20.0f);
    // At rest on pivot 0 nothing moves or reports.
    Run(5);
    EXPECT_EQ(Position(), 0.0f);
    EXPECT_TRUE(reported.empty());
}

// The strip passes pivots 1, 2, 3 in turn; each is reported in the first frame whose
// tracking sees the strip beyond the midpoint towards it, and not earlier.
TEST_F(ScrollUITest, GlideFromZeroToThreeReportsOneTwoThreeAtTheMidpoints) {
    Build();
    scroll->SetTargetNumber(3);
    std::vector<float> after{Position()}; // after[f] = position after f frames
    std::vector<int> frameOf;             // the frame in which each report came
    scroll->EventPivotChanged.Subscribe([&](int) { frameOf.push_back(static_cast<int>(after.size())); });
    for (int f = 0; f < 200; ++f) {
        scene.Frame(kDt);
        after.push_back(Position());
    }
    ASSERT_EQ(reported, (std::vector<int>{1, 2, 3}));
    for (int i = 0; i < 3; ++i) {
        const int k = reported[i];
        const float midpoint = kStep * k - kStep / 2;
        const int f = frameOf[i];
        SCOPED_TRACE(k);
        EXPECT_GT(after[f - 1], midpoint) << "tracking in frame f reads the strip as frame f-1 left it";
        EXPECT_LE(after[f - 2], midpoint) << "not reported a frame early";
    }
    EXPECT_EQ(scroll->CurrentPivotNumber, 3);
    // Stops within the 0.1 dead band, never beyond the target (a first-order approach).
    EXPECT_LE(std::fabs(Position() - 3 * kStep), 0.1f);
    for (float p : after)
        EXPECT_LE(p, 3 * kStep);
}

// First order: the remaining distance shrinks by (1 - dt / unit) each frame, on real
// time, so a paused game (time scale 0) still glides.
TEST_F(ScrollUITest, GlideIsFirstOrderOnRealTime) {
    Build(SlidingDirection::Updown, 0.1f);
    scene.time().timeScale = 0.0f;
    scroll->SetTargetNumber(2);
    float remaining = 2 * kStep - Position();
    for (int f = 0; f < 10; ++f) {
        scene.Frame(kDt);
        const float now = 2 * kStep - Position();
        // 1e-4 relative: float rounding of one step; a glide on game time (0 here) or a
        // constant speed would be far off.
        EXPECT_NEAR(now / remaining, 1.0f - kDt / 0.1f, 1e-4f) << "frame " << f;
        remaining = now;
    }
}

// A frame longer than the time constant (0.25 s against 0.1 s) would multiply the
// distance left by 1 - 2.5 = -1.5 each frame, a strip running away; it lands instead.
TEST_F(ScrollUITest, ALongFrameLandsOnThePivotInsteadOfOvershooting) {
    Build(SlidingDirection::Updown, 0.1f);
    scroll->SetTargetNumber(2);
    for (int f = 0; f < 4; ++f) {
        scene.Frame(0.25f);
        EXPECT_LE(Position(), 2 * kStep) << "frame " << f;
        EXPECT_GE(Position(), 0.0f) << "frame " << f;
    }
    EXPECT_LE(std::fabs(Position() - 2 * kStep), 0.1f);
    EXPECT_EQ(scroll->CurrentPivotNumber, 2);
}

TEST_F(ScrollUITest, ArrowsStepTheTargetWithinTheStrip) {
    Build();
    struct Case {
        const char* what;
        std::string presses; // d = SetDownPivotNumber, u = SetUpPivotNumber
        int start, wantTarget;
    };
    const Case cases[] = {
        {"two quick downs go two from the target", "dd", 0, 2},
        {"down at the last pivot stays", "d", 4, 4},
        {"downs past the end stop at the last", "dddddd", 0, 4},
        {"up at pivot 0 stays", "u", 0, 0},
        {"down, down, up", "ddu", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->SetHome();
        scroll->TargetPivotNumber = c.start;
        scroll->CurrentSlidingMode = SlidingMode::Hand;
        for (char p : c.presses)
            p == 'd' ? scroll->SetDownPivotNumber() : scroll->SetUpPivotNumber();
        EXPECT_EQ(scroll->TargetPivotNumber, c.wantTarget);
        EXPECT_EQ(scroll->CurrentSlidingMode, SlidingMode::Button);
        EXPECT_EQ(scroll->CurrentPivotNumber, 0) << "the current pivot moves only by tracking";
    }
    for (int bad : {5, -1, 100}) {
        scroll->TargetPivotNumber = 3;
        scroll->SetTargetNumber(bad);
        EXPECT_EQ(scroll->TargetPivotNumber, 3) << bad;
    }
    scroll->SetTargetNumber(4);
    EXPECT_EQ(scroll->TargetPivotNumber, 4);
}

// Strip at 60: exactly between pivots 0 (at 0) and 1 (at -120).
TEST_F(ScrollUITest, ATieKeepsTheCurrentPivot) {
    Build();
    scroll->GridLayoutTransform->anchoredPosition = {0, kStep / 2};
    for (int current : {0, 1}) {
        reported.clear();
        scroll->CurrentPivotNumber = current;
        EXPECT_EQ(scroll->GetCurrentPivotNumber(), current);
        EXPECT_TRUE(reported.empty());
    }
    // Just past the midpoint the step is taken and reported, one pivot only.
    scroll->GridLayoutTransform->anchoredPosition = {0, 3 * kStep};
    scroll->CurrentPivotNumber = 0;
    reported.clear();
    EXPECT_EQ(scroll->GetCurrentPivotNumber(), 1);
    EXPECT_EQ(scroll->GetCurrentPivotNumber(), 2);
    EXPECT_EQ(scroll->GetCurrentPivotNumber(), 3);
    EXPECT_EQ(scroll->GetCurrentPivotNumber(), 3);
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
}

TEST_F(ScrollUITest, TheLowerNeighbourIsTestedFirst) {
    Build();
    // Pivots placed by hand (no frame runs, so the grid does not lay them out again):
    // with pivot 1 far off, pivots 0 and 2 are both nearer than 1.
    scroll->Pivots[1]->RectTransform->anchoredPosition.y = -1000.0f;
    scroll->GridLayoutTransform->anchoredPosition = {0, kStep};
    scroll->CurrentPivotNumber = 1;
    EXPECT_EQ(scroll->GetCurrentPivotNumber(), 0);
    EXPECT_EQ(reported, (std::vector<int>{0}));
}

TEST_F(ScrollUITest, SetHomeJumpsHomeAndReportsNothing) {
    Build();
    scroll->SetTargetNumber(2);
    Settle();
    ASSERT_EQ(reported, (std::vector<int>{1, 2}));
    scroll->OnPointerDown(); // Hand mode, held
    scroll->OnPointerUp();
    scroll->SetHome();
    EXPECT_EQ(Anchored(), Vector2(0, 0));
    EXPECT_EQ(scroll->TargetPivotNumber, 0);
    EXPECT_EQ(scroll->CurrentPivotNumber, 0);
    EXPECT_EQ(scroll->CurrentSlidingMode, SlidingMode::Button);
    Run(20);
    EXPECT_EQ(reported, (std::vector<int>{1, 2})) << "listeners keep what they had";
    EXPECT_EQ(Anchored(), Vector2(0, 0));
}

TEST_F(ScrollUITest, ArrowsShowTheCurrentPivotNotTheTarget) {
    Build();
    engine::GameObject* up = &sel.up->gameObject();
    engine::GameObject* down = &sel.down->gameObject();
    Run(1);
    EXPECT_FALSE(up->activeSelf());
    EXPECT_TRUE(down->activeSelf());
    scroll->SetTargetNumber(4);
    Run(1); // the strip has moved but tracking ran before the move
    EXPECT_EQ(scroll->CurrentPivotNumber, 0);
    EXPECT_FALSE(up->activeSelf()) << "follows the current pivot, not the target 4";
    Run(1);
    EXPECT_EQ(scroll->CurrentPivotNumber, 1);
    EXPECT_TRUE(up->activeSelf());
    EXPECT_TRUE(down->activeSelf());
    Settle();
    EXPECT_EQ(scroll->CurrentPivotNumber, 4);
    EXPECT_TRUE(up->activeSelf());
    EXPECT_FALSE(down->activeSelf());
    EXPECT_TRUE(scroll->IncreaseButtonAvalibale());
    EXPECT_FALSE(scroll->DecreaseButtonAvalibale());
}

// The builder's wiring: a tap on the down arrow steps the target.
TEST_F(ScrollUITest, TappingTheDownArrowStepsTheTarget) {
    Build();
    Run(1);
    // The window is centred at canvas (960, 540); the down arrow 105 units below:
    // screen (480, 217.5).
    events->PointerDown(0, {480, 217});
    scene.Frame(kDt);
    events->PointerUp(0, {480, 217});
    scene.Frame(kDt);
    EXPECT_EQ(scroll->TargetPivotNumber, 1);
}

TEST_F(ScrollUITest, ZeroBaseUnitLogsEachFrameAndCreepsTowardsLowerCoordinates) {
    Build(SlidingDirection::Updown, 0.0f);
    engine::LogCapture log;
    Run(5);
    EXPECT_EQ(log.Count("cant be 0"), 0) << "at rest no speed is needed";
    scroll->SetTargetNumber(1);
    Run(10);
    EXPECT_EQ(log.Count("cant be 0"), 10);
    // 1e-5: ten float steps of 0.02; the distance-based law would give infinity.
    EXPECT_NEAR(Position(), -10 * kDt, 1e-5f);
    EXPECT_EQ(scroll->NormalizedSpeed(), 1.0f);
}

// The dead band is 0.1 compared in double: a distance of exactly 0.1f
// (0.100000001...) still moves, which a float comparison against 0.1f would not.
TEST_F(ScrollUITest, DeadBandIsComparedInDouble) {
    Build();
    struct Case {
        float position;
        bool moves;
    };
    for (const Case c : {Case{0.1f, true}, Case{0.09f, false}, Case{-0.1f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.position);
        scroll->GridLayoutTransform->anchoredPosition = {0, c.position};
        scene.Frame(kDt);
        EXPECT_EQ(Position() != c.position, c.moves);
    }
}

TEST_F(ScrollUITest, FingerDragTracksWithoutGlidingAndReleaseSettlesOnTheNearest) {
    Build();
    Run(1);
    // The finger lands on choice 0 (screen 480, 270) and moves up 20 px: the drag
    // begins there, then each further 10 px moves the strip 20 units.
    events->PointerDown(0, {480, 270});
    scene.Frame(kDt);
    EXPECT_TRUE(scroll->PointerHold());
    EXPECT_EQ(scroll->CurrentSlidingMode, SlidingMode::Hand);
    events->PointerMove(0, {480, 290});
    scene.Frame(kDt);
    for (int step = 1; step <= 13; ++step) {
        events->PointerMove(0, {480, 290.0f + 10 * step});
        scene.Frame(kDt);
        EXPECT_EQ(Position(), 20.0f * step) << "held: only the finger moves the strip";
    }
    // An arrow pressed meanwhile sets Button mode, but a held strip still never glides.
    scroll->SetTargetNumber(4);
    Run(3);
    EXPECT_EQ(Position(), 260.0f);
    EXPECT_EQ(reported, (std::vector<int>{1, 2})) << "reported as each came nearest";

    scroll->CurrentSlidingMode = SlidingMode::Hand;
    events->PointerUp(0, {480, 420});
    scene.Frame(kDt);
    EXPECT_FALSE(scroll->PointerHold());
    Settle();
    EXPECT_EQ(scroll->TargetPivotNumber, 2) << "the nearest pivot becomes the target";
    EXPECT_EQ(scroll->CurrentSlidingMode, SlidingMode::Hand) << "the mode stays Hand after release";
    EXPECT_LE(std::fabs(Position() - 2 * kStep), 0.1f);
    EXPECT_EQ(reported, (std::vector<int>{1, 2}));
}

TEST_F(ScrollUITest, ReactivatedVerticalSelectorJumpsToZeroAndGlidesBack) {
    Build();
    scroll->SetTargetNumber(3);
    Settle();
    reported.clear();
    sel.window->SetActive(false);
    sel.window->SetActive(true);
    EXPECT_EQ(Position(), 0.0f);
    EXPECT_EQ(scroll->TargetPivotNumber, 3);
    EXPECT_EQ(scroll->CurrentPivotNumber, 3) << "numbers are not reset on activation";
    Settle();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front(), 2) << "tracking steps down from 3 towards the nearest";
    EXPECT_EQ(reported.back(), 3);
    for (size_t i = 1; i < reported.size(); ++i)
        EXPECT_EQ(std::abs(reported[i] - reported[i - 1]), 1);
    EXPECT_LE(std::fabs(Position() - 3 * kStep), 0.1f);
}

// Activation resets only the vertical coordinate: a horizontal strip keeps its place.
TEST_F(ScrollUITest, ReactivatedHorizontalSelectorKeepsItsPlace) {
    Build(SlidingDirection::LeftRight);
    EXPECT_FLOAT_EQ(scroll->Pivots[2]->Pivot(SlidingDirection::LeftRight), 240.0f);
    scroll->SetTargetNumber(2);
    Settle();
    const float rested = Position();
    EXPECT_LE(std::fabs(rested + 240.0f), 0.1f);
    reported.clear();
    sel.window->SetActive(false);
    sel.window->SetActive(true);
    EXPECT_EQ(Position(), rested);
    Run(10);
    EXPECT_TRUE(reported.empty());
}

// Every selector of the game, as laid out: gliding to its last choice rests there.
TEST(ScrollUIPresets, EachSelectorReachesItsLastChoice) {
    for (const scenes::SelectorData& data :
         {scenes::BallPositionSelector(), scenes::BallTypeSelector(), scenes::MaxBallSelector(),
          scenes::ModeSelector(), scenes::RatingWindowSelector()}) {
        SCOPED_TRACE(data.name);
        engine::Scene scene;
        auto sel = scenes::MakeSelector(scene, nullptr, data);
        std::vector<int> reported;
        sel.scroll->EventPivotChanged.Subscribe([&](int i) { reported.push_back(i); });
        scene.Start();
        const int last = static_cast<int>(data.labels.size()) - 1;
        sel.scroll->SetTargetNumber(last);
        for (int f = 0; f < 300; ++f)
            scene.Frame(kDt);
        EXPECT_EQ(sel.scroll->CurrentPivotNumber, last);
        EXPECT_EQ(static_cast<int>(reported.size()), last) << "each choice reported once on the way";
        EXPECT_LE(std::fabs(sel.scroll->DistanceToPivot()), 0.1f);
        EXPECT_NE(sel.scroll->CurrentPosition(), 0.0f);
    }
}

TEST(ScrollUIEmpty, SelectorWithoutPivotsDisablesItself) {
    engine::Scene scene;
    auto* strip = scene.CreateObject("Strip");
    strip->AddComponent<engine::RectTransform>();
    auto* scroll = strip->AddComponent<ScrollUI>();
    scene.Start();
    EXPECT_FALSE(scroll->enabled());
    scroll->SetDownPivotNumber();
    EXPECT_EQ(scroll->TargetPivotNumber, 0);
    EXPECT_EQ(scroll->GetCurrentPivotNumber(), 0);
}

} // namespace
