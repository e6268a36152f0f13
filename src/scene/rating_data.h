// The rating component's scene data and its assembly: the history cap, the notices'
// texts, the home screen's average label and its buttons, and the rating window (two
// background layers, the graph selector, four graph panels, the no-data panel).
//
//   platform::MemorySaveStore store;                       // both outlive the scene
//   platform::HeadlessGameServices services({scenes::RatingUIData::kLeaderboard});
//   scenes::RatingScene r = scenes::BuildRating(scene, canvas, store, services,
//                                               [&] { return mode; });
//   scene.Start();                  // the average label shows the stored history
//   r.openButton->onClick.Invoke(); // the rating window, on the rating graph
//
// Controls wired: open the window, close it, show the leaderboard, and a tap on the
// average label (the "play a rating game first" notice). AddTestrating is wired to no
// control: it writes random games into the player's real history.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "modes/game_mode.h"
#include "platform/game_services.h"
#include "platform/save_store.h"
#include "scene/graph_data.h"
#include "scene/widget_data.h"
#include "settings/rating.h"

namespace scenes {

struct RatingUIData {
    // Thirty games: long enough for a trend, short enough that the average follows
    // the player's present form (about an hour and a half of rating games).
    static constexpr std::int32_t kMaxNumber = 30;
    static constexpr const char* kLeaderboard = Veltrane::Snooker::Rating::kLeaderboard;
    static constexpr const char* kNoDataText = "No rating games yet.\nPlay a game in the rating mode.";
    static constexpr const char* kRatingLogText = "Finish a rating game to get your rating.";
    // The window fills the screen, leaving a margin for the graphs' axis labels.
    static constexpr engine::Vector2 kGraphSize{1400.0f, 620.0f};
    // On a phone held upright: 1080 units less the y labels on the left and a margin.
    static constexpr float kUprightGraphWidth = 860.0f;
};

struct RatingScene {
    engine::GameObject* object = nullptr; // carries the Rating
    Veltrane::Snooker::Rating* rating = nullptr;
    // Home screen.
    engine::Text* ratingText = nullptr;
    engine::Button* ratingTextButton = nullptr;  // RatingNotification
    engine::Button* openButton = nullptr;        // OpenRatingUI
    engine::Button* leaderboardButton = nullptr; // ShowLeaderBoard
    PanelParts ratingLog;                        // the notice, hidden
    // Rating window, hidden.
    PanelParts background, bg, scrollPanel, noData;
    PanelParts ratingPanel, goodPercentagePanel, ballPercentagePanel, aimAnglePanel; // in Graphs order
    GraphParts ratingGraph, goodPercentageGraph, ballPercentageGraph, aimAngleGraph;
    SelectorParts selector;
    engine::Button* closeButton = nullptr; // CloseUI
};

// Builds the home controls under `homeParent` (the canvas when null) and the rating
// window under `canvas`, wired to `store`, `services` and the game controller's mode.
// The rating object is activated last, complete: in a started scene it shows the stored
// average at once.
RatingScene BuildRating(engine::Scene& scene, engine::GameObject* canvas, platform::SaveStore& store,
                        platform::GameServices& services, std::function<Veltrane::Snooker::GameMode()> mode,
                        engine::GameObject* homeParent = nullptr);

} // namespace scenes
