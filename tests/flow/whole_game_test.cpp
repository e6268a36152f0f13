// The whole game headless on the real file store: a first start with its tutorial, a
// game in each of the three modes from the home screen to the result and back, then
// a second start of the application reading what the first one saved.
#include <gtest/gtest.h>

#include <cmath>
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
#include "scene/daily_data.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/tutorial_data.h"
#include "scene/view_data.h"
#include "settings/rating.h"
#include "settings/shot_log_store.h"
#include "support/temp_folder.h"
#include "training/shot_log.h"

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
        for (int i = 0; i < n; ++i)
            scene.Frame(kDt);
    }
    void Wait(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }

    // A whole game from the Start button: every ball aimed onto its potting aim by the
    // cheat snap (in any mode, so every shot grades Good), then the result and home.
    void PlayGame(int balls, engine::Button* start = nullptr) {
        (start ? start : f.startButton)->onClick.Invoke();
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

        std::vector<GameMode> played; // as the controller held it through each game
        for (GameMode mode : {GameMode::Normal, GameMode::Cheat, GameMode::Rating}) {
            SCOPED_TRACE(static_cast<int>(mode));
            app.f.controller->SetMode(static_cast<std::int32_t>(mode));
            ASSERT_EQ(app.f.controller->CurrentGameMode, mode);
            app.PlayGame(20);
            played.push_back(app.f.controller->CurrentGameMode);
            // The result's pots: this game's 20, not the log's.
            const auto& log = app.g.player->Shots().Records();
            int potted = 0;
            for (std::size_t i = log.size() - 20; i < log.size(); ++i)
                potted += log[i].Potted ? 1 : 0;
            const std::string text = app.g.hud.expectedPotsText->text;
            EXPECT_EQ(text.substr(0, 14), "expected pots ") << text;
            EXPECT_NE(text.find(", potted " + std::to_string(potted)), std::string::npos) << text;
            // Struck on the potting aim (σ 0): every attempt with a window is expected to pot.
            EXPECT_EQ(app.g.player->GamePots().Expected, static_cast<float>(potted)) << text;
        }
        // Every strike of every mode is in the shot log, with its window once found.
        const auto& shots = app.g.player->Shots().Records();
        ASSERT_EQ(shots.size(), 60u);
        for (std::size_t i = 0; i < shots.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& r = shots[i];
            EXPECT_EQ(r.Id, static_cast<std::int32_t>(i + 1));
            EXPECT_EQ(r.Mode, static_cast<std::int32_t>(played[i / 20]));
            EXPECT_EQ(r.Grade, Veltrane::Snooker::Training::LoggedGrade::Good) << "struck on the potting aim";
            EXPECT_EQ(r.AimError(), 0.0f);
            EXPECT_TRUE(Veltrane::Snooker::Training::DaysOfDate(r.Utc).has_value()) << r.Utc;
            EXPECT_FALSE(r.Pocket.empty());
            EXPECT_GT(r.Distance, 0.0f);
            // Where the balls stood at the strike, not where the shot left them: the
            // potting aim meets the object ball, so its cut is below 90°.
            EXPECT_LT(std::fabs(r.Cut), 89.0f);
            EXPECT_NEAR(r.Distance, (r.ObjectAt - r.CueAt).Magnitude(), 1e-3f);
            ASSERT_TRUE(r.HasWindow);
            // The strike was the window's trial at offset 0: it pots exactly when the
            // window is more than the empty one a missing potting aim gives.
            EXPECT_EQ(r.Potted, r.WindowUpper > r.WindowLower);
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
        // The log came back whole, windows and all.
        Veltrane::Snooker::Training::ShotLog log;
        const auto loaded = Veltrane::Snooker::LoadShotLog(again.store, log);
        EXPECT_EQ(loaded.Loaded, 60u);
        EXPECT_EQ(loaded.Damaged, 0u);
        ASSERT_EQ(again.g.player->Shots().Size(), 60u);
        EXPECT_TRUE(again.g.player->Shots().Records().back().HasWindow);
        // Every mode played the same setting, all Good: its best share is 100.
        EXPECT_EQ(again.store.Load<float>(again.f.controller->GoodSaveKey()), 100.0f);
        EXPECT_TRUE(again.store.KeyExists("CameraSave"));
        EXPECT_TRUE(again.store.KeyExists("AimAssit"));
        EXPECT_TRUE(again.dialogs.Requests().empty());
    }
}

TEST(WholeGame, TheDailyGamePlaysTheDaysAttemptsAndKeepsItsBestByDate) {
    const fs::path folder = fs::temp_directory_path() / ("larkspire-daily-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::int32_t day = *Veltrane::Snooker::Training::DaysOfDate("2026-12-26");
    {
        App app(folder);
        app.f.tutorial->SetActive(false);
        app.Wait(1.0f); // the mode selector settles where the tutorial left it
        app.f.controller->TodayDays = [day] { return day; };
        app.f.controller->SetMode(static_cast<std::int32_t>(GameMode::Normal));
        const auto homeSpawn = app.g.spawner->CurrentSpawnMode;
        // The home screen's own choice differs from the daily one, so the restore shows.
        app.f.controller->SetBallType(3);
        const auto homeCondition = app.g.spawner->CurrentSpawnConditionState;
        app.PlayGame(20, app.f.dailyButton);

        // Every attempt is the day's, as the lab and every build draw them.
        const auto expected = scenes::DailyAttempts(day);
        const auto& shots = app.g.player->Shots().Records();
        ASSERT_EQ(shots.size(), 20u);
        for (std::size_t i = 0; i < 20; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shots[i].Mode, static_cast<std::int32_t>(GameMode::Daily));
            EXPECT_EQ(shots[i].CueAt.x, expected[i].cueAt.x);
            EXPECT_EQ(shots[i].CueAt.y, expected[i].cueAt.y);
            EXPECT_EQ(shots[i].ObjectAt.x, expected[i].objectAt.x);
            EXPECT_EQ(shots[i].ObjectAt.y, expected[i].objectAt.y);
            EXPECT_EQ(shots[i].Pocket, expected[i].pocket);
        }
        // Graded as Normal (struck on the potting aim: all Good), kept under its date.
        EXPECT_EQ(app.store.Load<float>("Daily2026-12-26"), 100.0f);
        // Home again: the home screen's choices are back.
        EXPECT_EQ(app.f.controller->CurrentGameMode, GameMode::Normal);
        EXPECT_EQ(app.g.spawner->CurrentSpawnMode, homeSpawn);
        EXPECT_EQ(app.g.spawner->CurrentSpawnConditionState, homeCondition);
        EXPECT_FALSE(app.store.KeyExists("RatingData")) << "a daily game is not rated";
    }
    fs::remove_all(folder);
}

} // namespace
