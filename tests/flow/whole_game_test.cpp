// The whole game headless on the real file store: a first start with its tutorial, a
// game in each of the three modes from the home screen to the result and back, then
// a second start of the application reading what the first one saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "flow/game_controller.h"
#include "platform/desktop_save_store.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/notifications.h"
#include "platform/os_services.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/tutorial_data.h"
#include "scene/view_data.h"
#include "settings/rating.h"
#include "support/temp_folder.h"

namespace {

using Veltrane::Snooker::GameMode;
using Veltrane::Snooker::ObjectLockMode;
namespace fs = std::filesystem;

constexpr float kDt = 0.02f;

// One run of the application: the scene as the game builds it, on the file store in
// `folder`, quit properly when it goes out of scope.
struct App {
    explicit App(const fs::path& folder) : store(folder) {
        scene.random().Seed(5u);
        g = scenes::BuildGame(scene);
        f = scenes::BuildFlow(scene, g, {store, services, dialogs, os});
        tutorial = scenes::BuildTutorial(scene, g, f);
        scenes::BuildNotification(scene, notifications);
        scene.Start();
        Frames(1);
    }
    ~App() { scene.Quit(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kDt);
    }
    void Wait(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }

    // A whole game from the Start button: every ball aimed onto its potting aim by the
    // cheat snap (in any mode, so every shot grades Good), then the result and home.
    void PlayGame(int balls) {
        f.startButton->onClick.Invoke();
        Wait(scenes::ViewData::kFlightSeconds + 0.1f);
        ASSERT_EQ(g.view.aimView->m_CurrentObjectLockMode, ObjectLockMode::LockOnWhite);
        for (int ball = 0; ball < balls; ++ball) {
            SCOPED_TRACE(ball);
            g.hud.lieButton->onClick.Invoke();
            Wait(1.1f);
            g.player->Cheat();
            Frames(1);
            g.hud.playButton->onClick.Invoke();
            if (ball + 1 < balls) {
                Wait(2.1f);
                g.hud.nextButton->onClick.Invoke();
            }
        }
        EXPECT_FALSE(g.player->enabled()) << "the last strike ends the game";
        Wait(3.6f);
        EXPECT_TRUE(g.hud.resultPanel.panel->IsOpened());
        f.resultHomeButton->onClick.Invoke();
        if (!dialogs.Requests().empty() && !answered) {
            dialogs.Answer(1);
            answered = true;
        }
        Wait(1.6f);
        EXPECT_EQ(g.view.aimView->m_CurrentObjectLockMode, ObjectLockMode::Null);
    }

    engine::LogCapture quiet; // the game's info lines ("save", "Load"…) stay out of the test output
    platform::DesktopSaveStore store;
    platform::HeadlessGameServices services{{"Rating"}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    platform::HeadlessNotifications notifications;
    engine::Scene scene;
    scenes::GameScene g;
    scenes::FlowScene f;
    scenes::TutorialScene tutorial;
    bool answered = false;
};

TEST(WholeGame, FirstStartTutorialThreeModesAndASecondStartOnTheFileStore) {
    const larktest::TempFolder temp({.tag = "whole"});
    const fs::path& folder = temp.Path();
    {
        App app(folder);
        // First start: the tutorial opens once and says so in the saved state.
        EXPECT_TRUE(app.f.tutorial->activeSelf());
        EXPECT_TRUE(app.store.KeyExists("Tutorial"));
        // The tutorial's first step holds the Cheat mode, whose button it teaches.
        EXPECT_EQ(app.f.controller->CurrentGameMode, GameMode::Cheat);
        app.f.tutorial->SetActive(false); // the player skips it

        for (GameMode mode : {GameMode::Normal, GameMode::Cheat, GameMode::Rating}) {
            SCOPED_TRACE(static_cast<int>(mode));
            app.f.controller->SetMode(static_cast<std::int32_t>(mode));
            ASSERT_EQ(app.f.controller->CurrentGameMode, mode);
            app.PlayGame(20);
        }
        EXPECT_TRUE(app.store.KeyExists("FinishedAGame"));
        EXPECT_TRUE(app.store.KeyExists("Rate")) << "asked once, after the first finished game";
        EXPECT_EQ(app.dialogs.Requests().size(), 1u);
        ASSERT_EQ(app.notifications.ScheduledNotifications().size(), 1u);
    } // quit: the settings are saved

    EXPECT_TRUE(fs::exists(folder / "save.json"));
    {
        App again(folder);
        EXPECT_FALSE(again.f.tutorial->activeSelf()) << "the tutorial is shown on the first start only";
        auto history = again.store.Load<std::vector<Veltrane::Snooker::RatingData>>("RatingData");
        ASSERT_TRUE(history.has_value());
        EXPECT_EQ(history->size(), 1u) << "only the rating-mode game is rated";
        EXPECT_TRUE(again.store.KeyExists("FinishedAGame"));
        // Every mode played the same setting, all Good: its best share is 100.
        EXPECT_EQ(again.store.Load<float>(again.f.controller->GoodSaveKey()), 100.0f);
        EXPECT_TRUE(again.store.KeyExists("CameraSave"));
        EXPECT_TRUE(again.store.KeyExists("AimAssit"));
        EXPECT_TRUE(again.dialogs.Requests().empty());
    }
}

} // namespace
