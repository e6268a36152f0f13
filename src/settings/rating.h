// Rating: rates a finished game from 0 to 10, keeps the recent rating-mode games under
// "RatingData", shows their average on the home screen, opens the rating window with its
// four graphs and reports the average to the "Rating" leaderboard.
//
//   auto* rating = obj->AddComponent<Rating>();      // scenes::BuildRatingUI wires it all
//   rating->Store = &store; rating->Services = &services;
//   rating->GC = [gc] { return gc->CurrentGameMode; };
//   float r = Rating::Ratingf(good, ball, aim);     // the result screen's figure
//   rating->SaveRating({good, ball, aim});           // stored only in the rating mode
//
// The history is kept oldest first and never grows past MaxNumber: a save at the cap
// drops the oldest records. The list in memory is refreshed from the store by every
// average, graph opening and save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "modes/game_mode.h"
#include "platform/game_services.h"
#include "platform/save_store.h"
#include "settings/window_graph.h"
#include "widgets/scroll_ui.h"
#include "widgets/ui_disable_animation.h"

namespace Veltrane::Snooker {

// One rated game's figures, as the player controller computed them.
struct RatingData {
    float GoodPercentage = 0.0f; // share of Good shots, percent 0..100
    float BallPercentage = 0.0f; // average ball-percentage difference, percent
    float AimAngle = 0.0f;       // average aim-angle error, degrees
    bool operator==(const RatingData&) const = default;
};

// The save store's hooks: a record of the three named floats (non-finite values kept).
platform::SaveValue ToSaveValue(const RatingData& d);
bool FromSaveValue(const platform::SaveValue& v, RatingData& out);

// A stored history read entry by entry: one damaged entry costs that entry, never the
// others. `damaged` gets the 1-based positions of the entries that are not rating records.
struct StoredRatings {
    bool isList = false; // false: the value is not a list at all, nothing is usable
    std::vector<RatingData> entries;
    std::vector<std::size_t> damaged;
};
StoredRatings ReadStoredRatings(const platform::SaveValue& v);

class Rating : public engine::Cloneable<Rating> {
public:
    static constexpr const char* kSaveKey = "RatingData";
    static constexpr const char* kLeaderboard = "Rating";
    static constexpr const char* kNotANumber = "???????????";
    static constexpr const char* kNoAverage = "\u2014"; // an em dash

    Window_Graph* RatingGraph = nullptr;
    Window_Graph* GoodPercentageGraph = nullptr;
    Window_Graph* BallPercentageGraph = nullptr;
    Window_Graph* AimAngleGraph = nullptr;
    UIDisableAnimation* BackgroundUI = nullptr;
    UIDisableAnimation* BGUI = nullptr;
    UIDisableAnimation* ScrollUI = nullptr; // the panel holding the graph selector
    UIDisableAnimation* RatingGraphUI = nullptr;
    UIDisableAnimation* GoodPercentageGraphUI = nullptr;
    UIDisableAnimation* BallPercentagegraphUI = nullptr;
    UIDisableAnimation* AimAngleGraphUI = nullptr;
    UIDisableAnimation* RatingLogUI = nullptr;           // "play more rating games" notice
    Veltrane::Snooker::ScrollUI* RatingScroll = nullptr; // pivots 0..3: the four graphs
    engine::Text* RatingText = nullptr;
    std::int32_t MaxNumber = 30; // the most games kept; at least 1
    UIDisableAnimation* NoDataText = nullptr;
    // The game controller's CurrentGameMode.
    std::function<GameMode()> GC;
    // The graph panels among which exactly one is shown.
    std::vector<UIDisableAnimation*> Graphs;
    // The history in memory, oldest first.
    std::vector<RatingData> RatingDataS;

    platform::SaveStore* Store = nullptr;       // required
    platform::GameServices* Services = nullptr; // required by ShowLeaderBoard

    // Each field of every record in history order; nullopt when the history is empty.
    std::optional<std::vector<float>> GoodPercentage() const;
    std::optional<std::vector<float>> BallPercentage() const;
    std::optional<std::vector<float>> AimAngle() const;

    // 0..10, the three terms counting equally: Good share 0 → 100 %, ball-percentage
    // error 5 → 1, aim error 0.4° → 0.05°. Logs "???????????" and gives 0 when any input
    // is NaN.
    static float Ratingf(float GoodPercentage, float BallPercentage, float AimAngle);
    // The average as the home screen shows it: one decimal, halves to even, a whole
    // number without decimals ("7.9", "8"); "—" when fewer than `minimum` games exist.
    static std::string RatingTextOf(float average, std::size_t games, std::int32_t minimum);
    // The leaderboard score of an average: its whole part × 100 (7.86 → 700).
    static std::int64_t LeaderboardScoreOf(float average);

    // Keeps the game in the history when the mode is Rating; refreshes the average text
    // in every mode.
    void SaveRating(RatingData Data);
    // Replaces the history in memory by the stored one, if any: its undamaged entries
    // (each damaged one is logged), or nothing when the value is not a list.
    void LoadRating();

    void EnableRatingGraph();
    void EnableGoodPercentageGraph();
    void EnableBallPercentagegraph();
    void EnableAimAngleGraph();
    // The selector's pivot: 0 rating, 1 good share, 2 ball percentage, 3 aim angle.
    void SwitchRatingWindow(std::int32_t i);
    void OpenRatingUI();
    void CloseUI();
    void ShowLeaderBoard();
    void RatingNotification();
    // Development only: saves a random game. No control in the game calls it, because it
    // writes into the player's real history.
    void AddTestrating();
    void ReturnHome();
    void StartGame();

    void OnActivate() override;
    void OnDeactivate() override;

    static constexpr const char* kServicesReady = "game services initialised";

private:
    float AverageRating();
    void SetRatingText();
    void OpenUI(UIDisableAnimation* Target, bool HaveData);
    // The shared steps of the four graph openers.
    void OpenGraph(Window_Graph* graph, UIDisableAnimation* panel, float (*value)(const RatingData&));
    std::optional<std::vector<float>> Field(float RatingData::*field) const;

    std::int32_t MinimumNumber = 1;
};

} // namespace Veltrane::Snooker
