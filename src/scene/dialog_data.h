// The in-game alert and leaderboard screen: their layout, colours and builders. Each
// gets a root canvas of its own, sorted above the HUD (which draws at the default 0),
// with a full-screen dim that catches the pointer, so nothing behind it is clicked and
// touch aiming stays off while it shows.
//
//   engine::Scene scene;
//   scenes::AlertScene alert = scenes::BuildAlert(scene);
//   scenes::LeaderboardScene board = scenes::BuildLeaderboard(scene, localServices);
//   scenes::GameScene g = scenes::BuildGame(scene);     // its HUD brings the EventSystem
//   scenes::BuildFlow(scene, g, {store, localServices, *alert.dialogs, os});
//   scene.Start();
//
// Build them before scene.Start(). The panels start hidden; the components on the
// canvases (platform/modal_dialogs.h) show and hide them.
#pragma once

#include <array>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/game_services.h"
#include "platform/modal_dialogs.h"

namespace scenes {

struct DialogData {
    // The alert sits above the leaderboard: an alert raised from that screen must be
    // answerable, and both above the HUD and the home screen (sortingOrder 0).
    static constexpr int kLeaderboardSortingOrder = 90;
    static constexpr int kAlertSortingOrder = 100;

    // Enough dimming that the HUD reads as "not now", not so much that the table vanishes.
    static constexpr engine::Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
    static constexpr engine::Color kBoxFill{0.02f, 0.035f, 0.045f, 0.95f};
    static constexpr engine::Color kButtonFill{0.78f, 0.72f, 0.55f, 1.0f}; // behind black captions

    // Canvas units of the 1920 x 1080 reference screen.
    static constexpr engine::Vector2 kAlertBoxSize{1000.0f, 520.0f};
    static constexpr engine::Vector2 kButtonSize{380.0f, 110.0f};
    static constexpr float kTitleFontSize = 56.0f;
    static constexpr float kBodyFontSize = 40.0f;
    static constexpr float kRowHeight = 70.0f;

    static constexpr const char* kLeaderboardTitle = "Leaderboard";
    static constexpr const char* kBoardHeader = "Board";
    static constexpr const char* kBestHeader = "Best";
    static constexpr const char* kLatestHeader = "Latest";
    static constexpr const char* kCloseText = "Close";
};

struct AlertScene {
    engine::GameObject* canvasObject = nullptr; // carries the dialogs
    engine::Canvas* canvas = nullptr;
    platform::ModalDialogs* dialogs = nullptr;
    engine::GameObject* panel = nullptr; // the dim, hidden while no alert shows
    engine::Image* dim = nullptr;
    engine::Image* box = nullptr;
    engine::Text* title = nullptr;
    engine::Text* message = nullptr;
    std::array<engine::Button*, 2> buttons{}; // 0 on the left, as the request's first
    std::array<engine::Text*, 2> labels{};
};

// The alert's canvas, panel and ModalDialogs, wired; see the file comment.
AlertScene BuildAlert(engine::Scene& scene);

struct LeaderboardScene {
    engine::GameObject* canvasObject = nullptr; // carries the screen
    engine::Canvas* canvas = nullptr;
    platform::LeaderboardScreen* screen = nullptr;
    engine::GameObject* panel = nullptr; // the dim, hidden until the services show it
    engine::Image* dim = nullptr;
    engine::Text* title = nullptr;
    std::vector<platform::LeaderboardScreen::Row> rows; // one per configured board
    engine::Button* close = nullptr;
};

// The screen with a row for each of `services`' boards, subscribed to its
// EventShowLeaderboard. `services` must outlive the scene.
LeaderboardScene BuildLeaderboard(engine::Scene& scene, platform::LocalGameServices& services);

} // namespace scenes
