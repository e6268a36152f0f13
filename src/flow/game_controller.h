// GameController: the home screen and the passage between it and a game. It turns the
// four home-screen selectors (ball position, ball type, number of balls, mode) into the
// spawner's spawn mode and condition, the game's length and mode; shows the best share
// of Good shots stored for the selected setting; starts, restarts and leaves a game in
// a fixed order with fixed waits; starts the tutorial on the first run; asks once for a
// store rating; opens the two web links and quits.
//
//   auto* gc = obj->AddComponent<Veltrane::Snooker::GameController>();   // scenes::BuildFlow
//   gc->PC = player; gc->PS = settings; gc->BallSpawner = spawner; gc->CC = rig; ...
//   gc->Store = &store; gc->Dialogs = &dialogs; gc->Os = &os;
//   startButton->onClick.Subscribe(gc, &GameController::StartGame);
//
// References are scene data. Required: PC, BallSpawner, ObjectPositionController, CC,
// HomeAnim, Store. Optional, tested before use: PS, Rating, the four selectors, the two
// UI switches, the two cheat icons, the label, the tutorial object and the platform
// services (without Os, Quit asks the scene to quit and the links are not opened).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "modes/flow_keys.h"
#include "modes/game_length.h"
#include "modes/game_mode.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/os_services.h"
#include "platform/save_store.h"
#include "player/player_controller.h"
#include "settings/player_settings.h"
#include "settings/rating.h"
#include "setup/ball_spawner.h"
#include "view/camera_controller.h"
#include "view/object_position_controller.h"
#include "widgets/scroll_ui.h"
#include "widgets/sprite_swapper.h"
#include "widgets/ui_disable_animation.h"
#include "widgets/ui_game_object_switch.h"

namespace Veltrane::Snooker {

class GameController : public engine::Cloneable<GameController> {
public:
    using GameMode = Veltrane::Snooker::GameMode;

    using MaximumBallNumber = Veltrane::Snooker::MaximumBallNumber;
    // The two phases of the flow; no field holds it (the aim view's lock mode tells).
    enum class GameState : std::int32_t { Home = 0, Game = 1 };

    // The start routine enables the player this long after the flight begins.
    static constexpr float kStartDelay = 1.0f;
    // The return home opens the home panel this long after the flight begins, and puts
    // the preview on the table kPreviewDelay later.
    static constexpr float kHomePanelDelay = 1.0f;
    static constexpr float kPreviewDelay = 0.5f;

    static constexpr const char* kTutorialKey = FlowKeys::kTutorial;
    static constexpr const char* kFinishedAGameKey = FlowKeys::kFinishedAGame;
    static constexpr const char* kRateKey = FlowKeys::kRate;
    // The store-rating request, word for word.
    static constexpr const char* kRateTitle = "Enjoy Larkspire?";
    static constexpr const char* kRateMessage = "Rate it on Google Play";
    static constexpr const char* kRateYes = "OK";
    static constexpr const char* kRateNo = "No thanks";
    // Where no store app can take the rating (the desktop, the browser), the prompt says
    // where OK goes instead: the store's web page in the browser.
    static constexpr const char* kRateMessageNoStore = "OK opens the game's Google Play page in your browser";
    // Fixed log texts.
    static constexpr const char* kLoginSucceeded = "User logged in successfully.";
    static constexpr const char* kLoginFailed = "User login failed.";
    static constexpr const char* kGoodValue = "GoodValue";
    static constexpr const char* kNoOs = "no platform services to open an address";
    // The Daily game's setting.
    static constexpr auto kDailyTarget = Veltrane::Snooker::BallSpawner::SpawnMode::Red;
    static constexpr auto kDailyCondition = Veltrane::Snooker::BallSpawner::SpawnConditionEnum::Default;

    // ---- Own fields ----
    float CurrentGoodPercentage = 0.0f; // the stored best of the current setting; 0 when none
    MaximumBallNumber CurrentMaximumBallNumber = MaximumBallNumber::Twenty;
    GameMode CurrentGameMode = GameMode::Normal; // Rating from the first frame on

    // ---- Scene data: references ----
    PlayerController* PC = nullptr;
    PlayerSettings* PS = nullptr;
    Veltrane::Snooker::BallSpawner* BallSpawner = nullptr;
    Veltrane::Snooker::ObjectPositionController* ObjectPositionController = nullptr;
    CameraController* CC = nullptr;
    Veltrane::Snooker::Rating* Rating = nullptr;
    ScrollUI* BallPosition = nullptr;
    ScrollUI* BallType = nullptr;
    ScrollUI* MaxB = nullptr;
    ScrollUI* Mode = nullptr;
    UIDisableAnimation* HomeAnim = nullptr;
    engine::GameObject* tutorial = nullptr; // the tutorial's object; activating it starts it
    UIGameObjectSwitch* RatingModeUISwitch = nullptr;
    UIGameObjectSwitch* RatingNumberUISwitch = nullptr;
    SpriteSwapper* Cheat1 = nullptr;
    SpriteSwapper* Cheat2 = nullptr;
    engine::Text* GoodPercentage = nullptr; // the stored best, "12.5%"
    engine::Text* DailyBest = nullptr;      // today's Daily best, "Daily best today 65%"

    // ---- Scene data: addresses (settings, see scenes::FlowData) ----
    std::string StoreAddress;    // the game's page in the app store
    std::string FacebookAddress; // the maker's page
    std::string WebsiteAddress;  // the maker's page for this game
    // The rate prompt's message: kRateMessage where a store app takes the rating, else
    // kRateMessageNoStore (the scene picks for its platform).
    std::string RateMessage = kRateMessageNoStore;

    // ---- Platform ----
    platform::SaveStore* Store = nullptr;
    platform::GameServices* Services = nullptr;
    platform::Dialogs* Dialogs = nullptr;
    platform::OsServices* Os = nullptr;
    // Days since 1970-01-01 of the UTC date now; the system clock when empty (tests fix it).
    std::function<std::int32_t()> TodayDays;

    // ---- Read-only properties ----
    // 20, 30, 50, 100; any other value gives 20.
    std::int32_t MaximumBall() const;
    bool UseCheat() const { return CurrentGameMode == GameMode::Cheat; }
    // Spawn mode + condition + length, no separator: "RedMediumAngleThrity"; in the
    // Daily mode "Daily" and the day's date: "Daily2026-12-26".
    std::string GoodSaveKey() const;
    // The Daily best's key of a day: "Daily2026-12-26".
    static std::string DailySaveKey(std::int32_t days);
    bool HasSaveKey() const;

    // ---- Selectors ----
    void PreviewBall(std::int32_t i);
    void SetBallType(std::int32_t i);
    void SetMaximumBallNumber(std::int32_t i);
    void SetMode(std::int32_t i);

    // ---- Flow ----
    void StartGame();
    void Restart();
    void ReturnHome();
    void TutorialReturnHome();
    void StartTutorial();
    // The day's challenge from the home screen: 20 red-ball attempts of default placement
    // drawn from the date's seed; the home screen's own choices come back on return.
    void StartDaily();

    // The day of the Daily game being played.
    std::int32_t DailyDays() const { return m_DailyDays; }
    // Days since 1970-01-01 of the UTC date now (TodayDays, or the system clock).
    std::int32_t Today() const;
    // Today's Daily best on the home screen, or that the day's challenge is not played yet.
    void LoadDailyBest();
    static constexpr const char* kDailyNotPlayed = "Daily: not played today";
    static constexpr const char* kDailyBestPrefix = "Daily best today ";

    // ---- Best share of Good shots ----
    void SaveGoodPercentage(float GoodPercentage);
    void LoadGoodPercentage();
    void ResetGoodPercentage();

    // ---- Store rating, links, quit ----
    void ShowRate();
    void AcceptRateAndriod(int buttonIndex);
    void Facebook();
    void Website();
    void Quit();

    // Fixed tables: the selectors' indexes (the length's key name is MaximumBallNumberName).
    static Veltrane::Snooker::BallSpawner::SpawnMode SpawnModeOf(std::int32_t i);
    static Veltrane::Snooker::BallSpawner::SpawnConditionEnum SpawnConditionOf(std::int32_t i);
    // The ball-type selector's index of a condition (the inverse of SpawnConditionOf).
    static std::int32_t BallTypeIndexOf(Veltrane::Snooker::BallSpawner::SpawnConditionEnum c);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;

private:
    // The home screen's choices while a Daily game is played.
    struct HomeChoices {
        GameMode mode;
        MaximumBallNumber balls;
        std::int32_t spawnMode, condition;
    };
    std::optional<HomeChoices> m_BeforeDaily;
    std::int32_t m_DailyDays = 0;
    void SeedDaily();

    void LoginSucceeded();
    void LoginFailed(std::string reason);
    // Mode Rating with its effects: both switches on 1, 20 balls, condition Default.
    void EnterRatingMode();
    void SetCheatIcons(bool on);
    void m_Restart();
    void m_ReturnHome();
    void OpenAddress(const std::string& address);

    engine::Routine IeStartGame();
    engine::Routine IePreviewBall(float delay);

    engine::EventToken m_LoginSucceededToken = 0;
    engine::EventToken m_LoginFailedToken = 0;
    platform::GameServices* m_SubscribedServices = nullptr;
};

} // namespace Veltrane::Snooker
