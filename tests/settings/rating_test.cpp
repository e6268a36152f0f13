// The rating: its formula (clamps, the NaN line), the stored record, the history kept
// only in the rating mode and capped with the oldest dropped, the average and its text,
// the leaderboard score, the rating window's panels and graphs, the notices, and the
// development-only test rating that no control reaches. Frames of 0.02 s.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "scene/rating_data.h"
#include "settings/rating.h"

namespace {

using Veltrane::Snooker::GameMode;
using Veltrane::Snooker::Rating;
using Veltrane::Snooker::RatingData;
using Veltrane::Snooker::UIDisableAnimation;

constexpr float kDt = 0.02f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- Formula ---------------------------------------------------------------------------

TEST(RatingFormula, EndsMidpointsAndClamps) {
    struct Case {
        float good, ball, aim, expected;
    };
    const float midAim = (0.05f + 0.4f) / 2.0f;
    const std::vector<Case> cases = {
        {100.0f, 1.0f, 0.05f, 10.0f}, // every term at full marks
        {0.0f, 5.0f, 0.4f, 0.0f},     // every term at none
        {50.0f, 3.0f, midAim, 5.0f},  // each term halfway
        {75.0f, 2.0f, 0.1f, 55.0f / 7.0f},
        {120.0f, 0.0f, 0.0f, 10.0f},          // beyond full marks clamps
        {0.0f, 9.0f, 3.0f, 0.0f},             // beyond none clamps
        {-20.0f, -3.0f, -1.0f, 20.0f / 3.0f}, // a negative share scores 0, negative errors full marks
        {kInf, kInf, -kInf, 20.0f / 3.0f},    // infinities clamp too, they are not "not a number"
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.good << ", " << c.ball << ", " << c.aim);
        // 2e-6 is four float steps at 7.86: it rejects a swapped range end or a term
        // weighted differently (both move the result by 0.1 or more), not the rounding.
        EXPECT_NEAR(Rating::Ratingf(c.good, c.ball, c.aim), c.expected, 2e-6f);
    }
    EXPECT_EQ(Rating::Ratingf(100.0f, 1.0f, 0.05f), 10.0f);
    EXPECT_EQ(Rating::Ratingf(0.0f, 5.0f, 0.4f), 0.0f);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(RatingFormula, NotANumberRatesZeroWithElevenQuestionMarks) {
    const float nan3[3][3] = {{kNaN, 1, 0.05f}, {100, kNaN, 0.05f}, {100, 1, kNaN}};
    for (const auto& in : nan3) {
        engine::LogCapture log;
        EXPECT_EQ(Rating::Ratingf(in[0], in[1], in[2]), 0.0f);
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"???????????"});
    }
}

TEST(RatingFormula, TextOfTheAverage) {
    struct Case {
        float average;
        std::size_t games;
        const char* text;
    };
    const std::vector<Case> cases = {
        {7.85f, 3, "7.8"}, // 78.5 goes to the even 78
        {7.95f, 3, "8"},   // 79.5 goes to 80, and a whole number shows no decimals
        {7.857143f, 1, "7.9"}, {10.0f, 1, "10"},    {0.0f, 1, "0"},
        {0.15f, 2, "0.2"},     {5.0f, 0, "\u2014"}, // fewer games than the minimum of 1: a dash, whatever the
                                                    // value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.average);
        EXPECT_EQ(Rating::RatingTextOf(c.average, c.games, 1), c.text);
    }
}

TEST(RatingFormula, LeaderboardScoreIsTheWholePartTimes100) {
    struct Case {
        float average;
        std::int64_t score;
    };
    const std::vector<Case> cases = {{7.86f, 700}, {9.99f, 900}, {10.0f, 1000}, {0.99f, 0},
                                     {0.0f, 0},    {kNaN, 0},    {-1.0f, 0},    {kInf, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.average);
        EXPECT_EQ(Rating::LeaderboardScoreOf(c.average), c.score);
    }
}

TEST(RatingRecord, RoundTripsThroughTheStoreAndRefusesIncompleteRecords) {
    platform::MemorySaveStore store;
    const std::vector<RatingData> history = {{62.5f, 2.25f, 0.125f}, {0.0f, 0.1f, kNaN}};
    ASSERT_TRUE(store.Save(Rating::kSaveKey, history));
    platform::MemorySaveStore restarted(store.Document());
    auto back = restarted.Load<std::vector<RatingData>>(Rating::kSaveKey);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0], history[0]);
    EXPECT_TRUE(std::isnan((*back)[1].AimAngle)); // a NaN game stays in the history

    platform::SaveValue partial = platform::SaveValue::MakeRecord();
    partial.Set("GoodPercentage", 50.0f);
    partial.Set("BallPercentage", 2.0f);
    RatingData out;
    EXPECT_FALSE(FromSaveValue(partial, out));
}

// ---- The component in its scene ----------------------------------------------------------

struct RatingTest : ::testing::Test {
    engine::LogCapture quiet; // the averages' and graphs' diagnostic lines
    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{"Rating"}};
    GameMode mode = GameMode::Rating;
    std::unique_ptr<engine::Scene> scene;
    scenes::RatingScene r;

    // Builds and starts the scene on the store as it stands.
    void Build() {
        scene = std::make_unique<engine::Scene>();
        engine::GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>()->sizeDelta = {1920.0f, 1080.0f};
        r = scenes::BuildRating(*scene, canvas, store, services, [this] { return mode; });
        scene->Start();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene->Frame(kDt);
    }
    std::vector<RatingData> Stored() const {
        return store.Load<std::vector<RatingData>>(Rating::kSaveKey).value_or(std::vector<RatingData>{});
    }
    static std::vector<RatingData> Games(int n) {
        std::vector<RatingData> out;
        for (int i = 0; i < n; ++i)
            out.push_back({static_cast<float>(10 * i), 2.0f, 0.2f});
        return out;
    }
};

TEST_F(RatingTest, SavesOnlyInTheRatingModeButRefreshesTheTextInEvery) {
    Build();
    EXPECT_EQ(r.ratingText->text, "\u2014"); // no games yet
    const RatingData perfect{100.0f, 1.0f, 0.05f};
    for (GameMode m : {GameMode::Normal, GameMode::Cheat}) {
        mode = m;
        r.rating->SaveRating(perfect);
        EXPECT_FALSE(store.KeyExists(Rating::kSaveKey));
    }
    // A history that reached the store another way shows at the next save of any mode.
    store.Save(Rating::kSaveKey, std::vector<RatingData>{{0.0f, 5.0f, 0.4f}});
    r.rating->SaveRating(perfect);
    EXPECT_EQ(r.ratingText->text, "0");
    EXPECT_EQ(Stored().size(), 1u);

    mode = GameMode::Rating;
    engine::LogCapture log;
    r.rating->SaveRating(perfect);
    EXPECT_EQ(Stored(), (std::vector<RatingData>{{0.0f, 5.0f, 0.4f}, perfect}));
    EXPECT_EQ(r.ratingText->text, "5");
    // The average logs its sum, then its count.
    const auto texts = log.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "10");
    EXPECT_EQ(texts.back(), "2");

    // The history and its average outlive the game.
    platform::MemorySaveStore restarted(store.Document());
    store = std::move(restarted);
    Build();
    EXPECT_EQ(r.ratingText->text, "5");
    EXPECT_EQ(r.rating->RatingDataS.size(), 2u);
}

TEST_F(RatingTest, CapDropsTheOldest) {
    struct Case {
        int stored, cap;
        std::vector<float> goodAfter; // GoodPercentage of each record after one save
    };
    const std::vector<Case> cases = {
        {0, 3, {99}},         {2, 3, {0, 10, 99}}, {3, 3, {10, 20, 99}}, // at the cap: one out, one in
        {5, 3, {30, 40, 99}}, // stored under a larger cap: back down to the cap
        {4, 1, {99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored, cap " << c.cap);
        store = platform::MemorySaveStore();
        if (c.stored > 0) store.Save(Rating::kSaveKey, Games(c.stored));
        Build();
        r.rating->MaxNumber = c.cap;
        r.rating->SaveRating({99.0f, 2.0f, 0.2f});
        std::vector<float> good;
        for (const RatingData& d : Stored())
            good.push_back(d.GoodPercentage);
        EXPECT_EQ(good, c.goodAfter);
        EXPECT_EQ(r.rating->RatingDataS, Stored());
    }
}

TEST_F(RatingTest, AverageIncludesNotANumberGamesAsZero) {
    store.Save(Rating::kSaveKey, std::vector<RatingData>{{100.0f, 1.0f, 0.05f}, {kNaN, 1.0f, 0.05f}});
    engine::LogCapture log;
    Build();
    EXPECT_EQ(r.ratingText->text, "5");
    EXPECT_EQ(log.Count("???????????"), 1);
    const auto good = r.rating->GoodPercentage();
    ASSERT_TRUE(good.has_value());
    ASSERT_EQ(good->size(), 2u);
    EXPECT_EQ((*good)[0], 100.0f);
    EXPECT_TRUE(std::isnan((*good)[1]));
    EXPECT_EQ(r.rating->BallPercentage(), (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(RatingTest, FieldListsAreAbsentForAnEmptyHistory) {
    Build();
    EXPECT_FALSE(r.rating->GoodPercentage().has_value());
    EXPECT_FALSE(r.rating->BallPercentage().has_value());
    EXPECT_FALSE(r.rating->AimAngle().has_value());
}

TEST_F(RatingTest, LeaderboardGetsTheWholeAverageTimes100) {
    store.Save(Rating::kSaveKey, std::vector<RatingData>{{75.0f, 2.0f, 0.1f}}); // rates 55/7 = 7.857
    Build();
    ASSERT_FALSE(services.IsInitialized());
    engine::LogCapture log;
    r.leaderboardButton->onClick.Invoke();
    EXPECT_EQ(services.InitializeCalls(), 1); // asked to sign in, and the report follows at once
    EXPECT_EQ(services.Reports(),
              (std::vector<platform::HeadlessGameServices::Report>{{"Rating", 700, true}}));
    EXPECT_EQ(services.ShowCount(), 1);
    EXPECT_TRUE(log.Contains("Average Rating " + engine::FloatToText(Rating::Ratingf(75.0f, 2.0f, 0.1f))));

    r.rating->ShowLeaderBoard(); // signed in now: noted, not asked again
    EXPECT_EQ(services.InitializeCalls(), 1);
    EXPECT_TRUE(log.Contains(Rating::kServicesReady));
}

TEST_F(RatingTest, LeaderboardGetsZeroWithoutGames) {
    Build();
    r.rating->ShowLeaderBoard();
    EXPECT_EQ(services.Reports(), (std::vector<platform::HeadlessGameServices::Report>{{"Rating", 0, true}}));
    EXPECT_EQ(services.ShowCount(), 1);
}

// The panels of the window as open flags, in Graphs order then the no-data panel.
struct Shown {
    bool rating, good, ball, aim, noData, background, scroll, bg;
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{graphs " << s.rating << s.good << s.ball << s.aim << ", noData " << s.noData << ", window "
              << s.background << s.scroll << s.bg << "}";
}

struct RatingWindowTest : RatingTest {
    const std::vector<RatingData> history = {{60.0f, 3.0f, 0.2f}, {80.0f, 1.5f, 0.1f}, {70.0f, 2.5f, 0.15f}};

    Shown Now() const {
        auto on = [](const scenes::PanelParts& p) { return p.object->activeSelf() && p.panel->IsOpened(); };
        return {on(r.ratingPanel), on(r.goodPercentagePanel), on(r.ballPercentagePanel), on(r.aimAnglePanel),
                on(r.noData),      on(r.background),          on(r.scrollPanel),         on(r.bg)};
    }
};

TEST_F(RatingWindowTest, EachPivotShowsItsGraphWithItsValues) {
    store.Save(Rating::kSaveKey, history);
    Build();
    std::vector<float> ratings;
    for (const RatingData& d : history)
        ratings.push_back(Rating::Ratingf(d.GoodPercentage, d.BallPercentage, d.AimAngle));
    struct Case {
        int pivot;
        Shown shown;
        Veltrane::Snooker::Window_Graph* graph;
        std::vector<float> values;
    };
    const std::vector<Case> cases = {
        {2,
         {false, false, true, false, false, true, true, true},
         r.ballPercentageGraph.graph,
         {3.0f, 1.5f, 2.5f}},
        {0, {true, false, false, false, false, true, true, true}, r.ratingGraph.graph, ratings},
        {3, {false, false, false, true, false, true, true, true}, r.aimAngleGraph.graph, {0.2f, 0.1f, 0.15f}},
        {1,
         {false, true, false, false, false, true, true, true},
         r.goodPercentageGraph.graph,
         {60.0f, 80.0f, 70.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pivot);
        r.selector.scroll->EventPivotChanged.Invoke(c.pivot); // the selector drives the window
        Run(15);                                              // the other panels' closing animations end
        EXPECT_EQ(Now(), c.shown);
        EXPECT_EQ(c.graph->valueList, c.values);
        EXPECT_TRUE(c.graph->gameObject().activeInHierarchy()); // so it has drawn this list
    }
    // Pivots that name no graph change nothing.
    for (int pivot : {-1, 4}) {
        r.rating->SwitchRatingWindow(pivot);
        Run(15);
        EXPECT_EQ(Now(), cases.back().shown);
    }
}

TEST_F(RatingWindowTest, EmptyHistoryOpensTheNoDataPanelOverTheLastGraph) {
    store.Save(Rating::kSaveKey, history);
    Build();
    r.rating->SwitchRatingWindow(1);
    store.Save(Rating::kSaveKey, std::vector<RatingData>{}); // the history as an empty list
    r.aimAngleGraph.graph->valueList = {42.0f};
    r.rating->SwitchRatingWindow(3);
    Run(15);
    EXPECT_EQ(Now(), (Shown{false, true, false, false, true, true, true, true}));
    EXPECT_EQ(r.aimAngleGraph.graph->valueList, std::vector<float>{42.0f}); // left as it was
}

TEST_F(RatingWindowTest, OpenStartsOnTheRatingGraphAndCloseHidesAll) {
    store.Save(Rating::kSaveKey, history);
    Build();
    r.rating->SwitchRatingWindow(2);
    r.selector.scroll->SetTargetNumber(2);
    r.openButton->onClick.Invoke();
    EXPECT_EQ(r.selector.scroll->TargetPivotNumber, 0); // the selector is back home
    Run(15);
    EXPECT_EQ(Now(), (Shown{true, false, false, false, false, true, true, true}));

    r.closeButton->onClick.Invoke();
    Run(15);
    EXPECT_EQ(Now(), (Shown{}));
    for (auto* p : {&r.ratingPanel, &r.background, &r.scrollPanel, &r.bg, &r.noData})
        EXPECT_FALSE(p->object->activeSelf());
}

TEST_F(RatingWindowTest, OpeningWithoutGamesShowsOnlyTheNoDataPanel) {
    Build();
    r.openButton->onClick.Invoke();
    Run(15);
    EXPECT_EQ(Now(), (Shown{false, false, false, false, true, true, true, true}));
}

TEST_F(RatingTest, NoticeWithoutGames) {
    Build();
    r.ratingTextButton->onClick.Invoke();
    EXPECT_TRUE(r.ratingLog.object->activeSelf());
    Run(100 + 15); // 2 s shown, then its closing animation
    EXPECT_FALSE(r.ratingLog.object->activeSelf());

    r.rating->RatingNotification();
    r.rating->StartGame(); // a game starts: the notice closes with its animation
    EXPECT_TRUE(r.ratingLog.object->activeSelf());
    Run(15);
    EXPECT_FALSE(r.ratingLog.object->activeSelf());

    r.rating->RatingNotification();
    r.rating->ReturnHome(); // back home: gone at once
    EXPECT_FALSE(r.ratingLog.object->activeSelf());

    // With a game played there is nothing to explain.
    r.rating->SaveRating({50.0f, 2.0f, 0.2f});
    r.rating->RatingNotification();
    EXPECT_FALSE(r.ratingLog.object->activeSelf());
}

TEST_F(RatingTest, TestRatingIsRandomInItsRangesAndOnlyInTheRatingMode) {
    Build();
    mode = GameMode::Normal;
    r.rating->AddTestrating();
    EXPECT_FALSE(store.KeyExists(Rating::kSaveKey));
    mode = GameMode::Rating;
    for (int i = 0; i < 20; ++i)
        r.rating->AddTestrating();
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 20u);
    for (const RatingData& d : stored) {
        EXPECT_TRUE(d.GoodPercentage >= 50.0f && d.GoodPercentage <= 80.0f) << d.GoodPercentage;
        EXPECT_TRUE(d.BallPercentage >= 0.0f && d.BallPercentage <= 5.0f) << d.BallPercentage;
        EXPECT_TRUE(d.AimAngle >= 0.1f && d.AimAngle <= 0.3f) << d.AimAngle;
    }
    EXPECT_NE(stored[0], stored[1]); // drawn, not a fixed record
}

TEST_F(RatingTest, NoControlWritesTheHistory) {
    // Every button of the built scene, pressed in the rating mode with a history at the
    // cap: a control wired to AddTestrating would append a random game.
    store.Save(Rating::kSaveKey, Games(scenes::RatingUIData::kMaxNumber));
    Build();
    const std::string before = store.Document();
    const auto buttons = scene->FindAll<engine::Button>(true);
    ASSERT_GE(buttons.size(), 6u); // average, open, leaderboard, close and the selector's two arrows
    for (int round = 0; round < 2; ++round) {
        for (engine::Button* b : buttons) {
            b->onClick.Invoke();
            Run(2);
        }
    }
    EXPECT_EQ(Stored(), Games(scenes::RatingUIData::kMaxNumber));
    EXPECT_EQ(store.Document(), before);
}

} // namespace
