// One running game between the backends and the frame loop; see game_session.h.
#include "app/game_session.h"

#include <utility>

#include "engine/camera.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_controller.h"
#include "platform/modal_dialogs.h"
#include "scene/tutorial_data.h"
#include "scene/view_data.h"

namespace app {

namespace Snooker = Veltrane::Snooker;

// Builds bottom-up, since each part is handed what came before: BuildWindowedGame needs the
// alert's dialogs, so the alert has to exist first. The export callback is moved out of backends,
// so it must not be read from there afterwards.
GameSession::GameSession(const Options& options, SessionBackends backends)
    : m_Notifications(backends.notifications) {
    // Seeding comes before anything is built, so random draws made while the scene is being
    // assembled also follow the seed.
    if (options.seed) m_Scene.random().Seed(*options.seed);
    // The alert (the store-rating request) and the leaderboard screen sit above the HUD;
    // the game's flow asks its questions through the alert.
    m_Alert = scenes::BuildAlert(m_Scene);
    m_Board = scenes::BuildLeaderboard(m_Scene, backends.services);
    m_Game = BuildWindowedGame(m_Scene, {backends.store, backends.services, *m_Alert.dialogs, backends.os,
                                         backends.exportFolder, std::move(backends.exportShots)});
    scenes::BuildNotification(m_Scene, m_Notifications);
    m_Pointers.Attach(m_Scene);
}

GameSession::~GameSession() {
    m_Pointers.Detach();
}

void GameSession::Fit(int width, int height) {
    if (width <= 0 || height <= 0) return;
    m_Game.game.view.viewCamera->SetPixelSize(width, height);
    engine::Canvas::SetScreenSize(m_Scene, {static_cast<float>(width), static_cast<float>(height)});
}

void GameSession::Start() {
    m_Scene.Start();
}

void GameSession::FlyToAim() {
    m_Game.flow.startButton->onClick.Invoke();
    constexpr float kStep = 1.0f / 60.0f;
    // Start delay plus flight plus one second of slack, so a lock that does not come ends the loop
    // instead of hanging it.
    const float limit = Snooker::GameController::kStartDelay + scenes::ViewData::kFlightSeconds + 1.0f;
    for (float t = 0.0f; t < limit && !m_Scene.quitRequested(); t += kStep) {
        m_Scene.Frame(kStep);
        // Tested after each frame, so the loop stops on the first frame where the player is
        // enabled and the view is locked on the white.
        if (m_Game.game.player->enabled() &&
            m_Game.game.view.aimView->m_CurrentObjectLockMode == Snooker::ObjectLockMode::LockOnWhite)
            break;
    }
}

void GameSession::Frame(float dt) {
    m_Scene.Frame(dt);
}

void GameSession::Shortcut(platform::Shortcut key) {
    if (m_Alert.dialogs->IsOpen()) {
        m_Alert.dialogs->Press(key == platform::Shortcut::Space ? 0 : 1);
        return;
    }
    // Whichever shortcut arrives closes the board, and the key goes no further.
    if (m_Board.screen->IsOpen()) {
        m_Board.screen->Close();
        return;
    }
    PressShortcut(m_Game, key);
}

void GameSession::Quit() {
    if (m_Quit) return;
    // Set before the scene is told, so a Quit called again from a component's OnQuit returns at
    // once.
    m_Quit = true;
    m_Scene.Quit();
}

} // namespace app
