// One running game between the platform's backends and its frame loop: the scene with
// the player's game (BuildWindowedGame), the in-game alert and leaderboard above it, the
// reminder notification, the pointer feed every input source writes into, and the keys'
// shortcuts. The desktop window, the browser page and tests drive the same session.
//
//   platform::DesktopSaveStore store(folder);   // the backends outlive the session
//   ...
//   app::GameSession session(options, {store, services, os, notifications});
//   window.Attach(session.scene(), session.pointers());
//   session.Fit(width, height);
//   session.Start();
//   while (running) { session.Fit(w, h); session.Frame(dt); }
//   session.Quit();                          // the quit notification saves the settings
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/windowed.h"
#include "engine/scene.h"
#include "platform/game_services.h"
#include "platform/glfw_window.h"
#include "platform/notifications.h"
#include "platform/os_services.h"
#include "platform/pointer_feed.h"
#include "platform/save_store.h"
#include "scene/dialog_data.h"
#include "training/shot_log.h"

namespace app {

struct SessionBackends {
    platform::SaveStore& store;
    platform::LocalGameServices& services; // the leaderboard screen shows its own board
    platform::OsServices& os;
    platform::Notifications& notifications; // the reminder; shown only with the player's consent
    // Where the Progress screen's Export writes the shot log; empty: no Export control
    // (unless exportShots is given).
    std::string exportFolder = {};
    // The Export where no folder takes the file (the browser's download): hands the log on
    // and returns the status line.
    std::function<std::string(const Veltrane::Snooker::Training::ShotLog&)> exportShots = {};
};

class GameSession {
public:
    // Builds the whole scene; call Start once the cameras know their size (Fit).
    GameSession(const Options& options, SessionBackends backends);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    ~GameSession();

    engine::Scene& scene() { return m_Scene; }
    WindowedGame& game() { return m_Game; }
    platform::PointerFeed& pointers() { return m_Pointers; }
    const scenes::AlertScene& alert() const { return m_Alert; }
    const scenes::LeaderboardScene& leaderboard() const { return m_Board; }

    // The cameras and canvases follow the framebuffer; a zero size (iconified) is ignored.
    void Fit(int width, int height);
    // The home screen, its preview on the table.
    void Start();
    // Presses Start and runs the flight and the start routine in fixed steps, so the next
    // frame shown is already behind the cue ball (screenshots, demos).
    void FlyToAim();
    void Frame(float dt);
    // An open alert or leaderboard takes the keys first: Space is the alert's first button
    // (or closes the board), Escape its second; the game's buttons lie behind them.
    void Shortcut(platform::Shortcut key);
    // Ends the game as the platform would on closing: components save in OnQuit. Once.
    void Quit();
    bool quitRequested() const { return m_Scene.quitRequested(); }

private:
    platform::Notifications& m_Notifications;
    engine::Scene m_Scene;
    platform::PointerFeed m_Pointers; // after the scene: detaches before the scene goes
    scenes::AlertScene m_Alert;
    scenes::LeaderboardScene m_Board;
    WindowedGame m_Game;
    bool m_Quit = false;
};

} // namespace app
