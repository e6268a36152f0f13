// The game flow's scene data and its assembly: the home screen (its panel, the four
// selectors, the two switches that stand in for the length and ball-type selectors in
// the rating mode, the best-share label and the buttons), the web addresses, and the
// wiring of the game controller, the player settings and the rating store into the
// scene that scenes::BuildGame makes.
//
//   engine::Scene scene;
//   platform::MemorySaveStore store; platform::HeadlessGameServices services({"Rating"});
//   platform::HeadlessDialogs dialogs; platform::HeadlessOsServices os;
//   scenes::GameScene g = scenes::BuildGame(scene);
//   scenes::FlowScene f = scenes::BuildFlow(scene, g, {store, services, dialogs, os});
//   scene.Start();                        // home screen, preview on the table
//   f.startButton->onClick.Invoke();      // the flight to the table, the game
//
// Build it before scene.Start(): the settings and the controller must see every
// reference when they are first activated.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "flow/game_controller.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/os_services.h"
#include "platform/save_store.h"
#include "scene/hud_data.h"
#include "scene/progress_data.h"
#include "scene/rating_data.h"
#include "scene/save_notice.h"
#include "scene/settings_data.h"
#include "scene/widget_data.h"

namespace scenes {

struct FlowData {
    // The Progress screen's export, in the data folder.
    static constexpr const char* kShotsFile = "larkspire-shots.csv";
    // Where the links lead. Settings of the release, not of the controller: a store
    // listing or a site that moves changes here only.
    static constexpr const char* kStoreAddress =
        "https://play.google.com/store/apps/details?id=com.veltrane.larkspire";
    static constexpr const char* kFacebookAddress = "https://www.facebook.com/veltranegames";
    static constexpr const char* kWebsiteAddress = "https://www.veltrane.com/larkspire";
    // Whether a store app takes the rating on this platform; none of our builds has one,
    // so the rate prompt names the web page OK opens.
    static constexpr bool kStoreAppTakesRating = false;
    // The mode selector opens on the rating mode, the mode the controller opens in, so
    // what it shows is what holds.
    static constexpr std::int32_t kStartModePivot = 2;
    // What stands in for the length and ball-type selectors in the rating mode.
    static constexpr const char* kRatingLengthText = "20 balls";
    static constexpr const char* kRatingBallTypeText = "Default";
};

// The platform services the flow uses; all must outlive the scene.
struct FlowServices {
    platform::SaveStore& store;
    platform::GameServices& services;
    platform::Dialogs& dialogs;
    platform::OsServices& os;
    // The data folder the Progress screen's Export writes into; empty: no Export control
    // (unless exportShots is given).
    std::string exportFolder = {};
    // The Progress screen's Export where no folder takes the file (the browser's
    // download): hands the log on and returns the status line. Given, it replaces the
    // folder's file.
    std::function<std::string(const Veltrane::Snooker::Training::ShotLog&)> exportShots = {};
};

struct FlowScene {
    engine::GameObject* object = nullptr; // carries the controller
    Veltrane::Snooker::GameController* controller = nullptr;
    SettingsScene settings;
    RatingScene rating;
    ProgressScene progress;
    PanelParts home;
    SelectorParts ballPosition, ballType, maxBalls, mode;
    SwitchParts ratingModeSwitch;                       // 0: the ball-type selector, 1: kRatingBallTypeText
    SwitchParts ratingNumberSwitch;                     // 0: the length selector, 1: kRatingLengthText
    Veltrane::Snooker::SpriteSwapper* cheat1 = nullptr; // on the HUD's cheat button
    Veltrane::Snooker::SpriteSwapper* cheat2 = nullptr; // on the mode selector's cheat choice
    engine::Text* goodPercentage = nullptr;
    engine::Text* dailyBest = nullptr;      // today's Daily best, or that it is not played yet
    SaveNoticeParts saveNotice;             // saving off or failing: told on the home screen
    engine::GameObject* tutorial = nullptr; // inactive; the tutorial goes on it
    engine::Button* startButton = nullptr;
    engine::Button* dailyButton = nullptr; // the day's challenge
    engine::Button* tutorialButton = nullptr;
    engine::Button* resetGoodButton = nullptr;
    engine::Button* facebookButton = nullptr;
    engine::Button* websiteButton = nullptr;
    engine::Button* quitButton = nullptr;
    engine::Button* restartButton = nullptr;    // on the result panel
    engine::Button* resultHomeButton = nullptr; // on the result panel
    engine::Button* gameHomeButton = nullptr;   // on the input panel: leave a game midway
};

// Builds the home screen on the HUD's canvas, the settings and the rating store, and the
// controller, and wires the player controller's hooks to them.
FlowScene BuildFlow(engine::Scene& scene, GameScene& game, FlowServices services);

} // namespace scenes
