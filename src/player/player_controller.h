// PlayerController: runs a game between the home screen and the result screen. It
// holds the player's state for the attempt (Stand, Aim, Played), turns sideways
// finger drags into the aim, places each attempt, strikes, records and grades every
// shot, keeps the game's counters and sums, writes the live texts, the pop-ups and
// the result, and ends the game after its last ball.
//
//   player->MaximumBallCount = 20;          // the game controller, before enabling it
//   player->InitialSpawnBall();             // the home screen's preview attempt
//   player->SetEnabled(true);               // a game starts: counters cleared, panels open
//   // then the buttons: Lie -> LieOnTable, Play -> PotBall, Next -> SpawnBall, Cheat -> Cheat
//
// The scene starts it disabled. Every reference below is scene data and required,
// except the optional hooks: the game controller, the player settings, the rating
// store and the save store live elsewhere and plug in through them. An empty hook
// means "off" (Normal mode, no ghost ball) or "nobody to tell".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/curve.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/touch.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "platform/save_store.h"
#include "player/audio_controller.h"
#include "player/image_popup_ui.h"
#include "player/shot_grade.h"
#include "setup/ball_spawner.h"
#include "simulation/ball.h"
#include "simulation/shot_aim_source.h"
#include "simulation/snooker_physic_engine.h"
#include "training/expected_pots.h"
#include "training/potting_window.h"
#include "training/shot_log.h"
#include "view/object_position_controller.h"
#include "widgets/ui_disable_animation.h"

namespace Veltrane::Snooker {

enum class PlayerState : std::int32_t {
    Stand = 0, // behind the shot
    Aim = 1,   // down on the shot
    Played = 2,
};

class PlayerController : public engine::Cloneable<PlayerController>, public Physic::ShotAimSource {
public:
    // The reference width a drag is measured against, not the device's screen width.
    static constexpr float kReferenceScreenWidth = 1920.0f;
    // The strike's fixed timing, seconds of game time after the press.
    static constexpr float kStrikeSoundDelay = 0.9f;
    static constexpr float kReplayDelay = 1.02f;
    static constexpr float kPlayButtonDelay = 1.0f;
    static constexpr float kNextButtonDelay = 2.0f;
    static constexpr float kCounterDelay = 1.04f;
    static constexpr float kReturnHomeDelay = 0.25f;
    // The potting window's trials run after the strike, this many a frame (each is one
    // whole shot), so no frame pays for the whole search.
    static constexpr int kWindowTrialsPerFrame = 4;
    static constexpr std::size_t kExpectedPotsSigmaShots = 200;
    // The ghost ball hides while the contact point is the cue ball's own centre.
    static constexpr float kSameSpotSqrDistance = 9.9999994e-11f;

    // ---- Scene data: references ----
    Veltrane::Snooker::BallSpawner* BallSpawner = nullptr;
    Physic::SnookerPhysicEngine* SnookerPhysicEngine = nullptr;
    Veltrane::Snooker::ObjectPositionController* ObjectPositionController = nullptr;
    Veltrane::Snooker::AudioController* AudioController = nullptr;
    engine::Button* PlayButton = nullptr;
    engine::Button* NextButton = nullptr;
    engine::Button* LieButton = nullptr;
    // Optional: shows beside Next between balls, except in Rating mode (IsRatingMode),
    // and sets the same attempt up again (Retry).
    engine::Button* RetryButton = nullptr;
    // Optional: the replay from above (ReplayTopView), shown beside Next, and how to
    // close it: before an attempt is placed, so the new attempt's view starts from the
    // aiming camera, not from the top view's borrowed one.
    engine::Button* TopViewButton = nullptr;
    std::function<void()> LeaveTopView;
    engine::GameObject* GhostBall = nullptr;
    engine::GameObject* CheatButton = nullptr;
    engine::GameObject* AimStyleButton = nullptr;
    engine::GameObject* MuteButton = nullptr;
    engine::GameObject* LockImage = nullptr;
    engine::GameObject* RatingText = nullptr;
    engine::Text* RatingValueText = nullptr;
    // Degrees the aim turns for a sideways drag of kReferenceScreenWidth pixels,
    // before the zoom factor.
    float ScreenXSenitivity = 0.0f;
    // Factor on the sensitivity by the aim view's Zoom (0.7 standing, 0 down).
    engine::AnimationCurve ZoomSenitivityRatio;
    // Fine aim: while the platform reports the modifier held (Shift on the desktop), or
    // while a second finger rests on the table (not on a control), a drag turns the aim at this share of
    // its speed, as players of table games expect. Null: no modifier key.
    std::function<bool()> FineAimHeld;
    static constexpr float kFineAimShare = 0.1f;
    // A finger that moved less than this in a frame, in pixels, rests (a thumb held on
    // the glass still trembles by a pixel or so).
    static constexpr float kRestingFingerPixels = 2.0f;
    // Optional engine seams: null uses the scene's current touch input and event system.
    engine::TouchInput* Touch = nullptr;
    engine::EventSystem* EventSystem = nullptr;

    // ---- Live measures, recomputed each frame until the strike ----
    float RealAimAngleWorld = 0.0f;
    float CurrentAimAnglePlayer = 0.0f;
    float RealAimAnglePlayer = 0.0f;
    float CurrentPottingAngle = 0.0f;
    float RealPottingAngle = 0.0f;
    float CurrentBallPercentage = 0.0f;
    float RealBallPercentage = 0.0f;
    // Drag accumulated since the last finger-down or finger-up that passed the gate.
    engine::Vector2 DeltaPosition{};
    // From the spawner: the cue ball's potting direction and the object ball's way out.
    engine::Vector2 RealAimAngleVector{};
    engine::Vector2 ObjectBallDirection{};
    // The cue ball's centre at contact for the current aim (its own centre on a miss).
    engine::Vector2 CollisionPoint{};
    // The yaw from the cue ball at the object ball's centre, taken at the placing.
    float LookOnObjectBallAngle = 0.0f;
    // The pot line shows for a fresh attempt until its strike or a drag down on it.
    bool InitialPotAssit = false;

    // ---- Game statistics ----
    std::int32_t MaximumBallCount = 0; // set by the game controller: 20, 30, 50 or 100
    std::int32_t GoodCount = 0;
    std::int32_t OkCount = 0;
    std::int32_t MissCount = 0;
    std::int32_t BallCount = 0;
    float CumulativeAimAngle = 0.0f;       // degrees, sum of |aim difference|
    float CumulativePotAngle = 0.0f;       // degrees, sum of |pot difference|
    float CumulativeBallPercentage = 0.0f; // percent, sum of |rounded ball difference|

    // ---- Labels ----
    engine::Text* CurrentAimAnglePlayerText = nullptr;
    engine::Text* RealAimAnglePlayerText = nullptr;
    engine::Text* CurrentPottingAngleText = nullptr;
    engine::Text* RealPottingAngleText = nullptr;
    engine::Text* CurrentBallPercentageText = nullptr;
    engine::Text* RealBallPercentageText = nullptr;
    engine::Text* GoodCountText = nullptr;
    engine::Text* OkCountText = nullptr;
    engine::Text* MissCountText = nullptr;
    engine::Text* BallCountText = nullptr;
    engine::Text* ResultTitle = nullptr;
    engine::Text* AverageAimAngleText = nullptr;
    engine::Text* AveragePotAngleText = nullptr;
    engine::Text* AverageBallPercentageText = nullptr;
    engine::Text* GoodPercentageText = nullptr;
    // Optional: "expected pots 14.2, potted 16" at the player's σ (the last
    // kExpectedPotsSigmaShots shots of the log) over this game's attempts.
    engine::Text* ExpectedPotsText = nullptr;
    ImagePopupUI* PopAimAngleUI = nullptr;
    ImagePopupUI* PopPotAngleUI = nullptr;
    ImagePopupUI* PopPercentageUI = nullptr;
    // Optional, beside the three: the potting window's width and where the shot fell
    // against it, green inside the window and red outside.
    ImagePopupUI* PopWindowUI = nullptr;
    ImagePopupUI* PopWindowFallUI = nullptr;
    UIDisableAnimation* StatPanelAnim = nullptr;
    UIDisableAnimation* CameraPanelAnim = nullptr;
    UIDisableAnimation* InputPanelAnim = nullptr;
    UIDisableAnimation* ResultPanelAnim = nullptr;
    engine::CanvasGroup* StatPanelCanvasGroup = nullptr;
    engine::CanvasGroup* CameraPanelCanvasGroup = nullptr;
    engine::CanvasGroup* InputPanelCanvasGroup = nullptr;

    // Raised at every finger-up, whatever the gate says.
    engine::Event<> TouchUp;

    // ---- Optional hooks to the components that come with the game flow ----
    // The game controller: its UseCheat (the cheat mode; also shows CheatButton) and
    // whether its CurrentGameMode is Rating.
    std::function<bool()> UseCheat;
    std::function<bool()> IsRatingMode;
    // The game controller keeps the game's good percentage when it beats the best.
    std::function<void(float goodPercentage)> SaveGoodPercentage;
    // The player settings: the ghost-ball assist, read every frame, and the save made
    // at the end of a game.
    std::function<bool()> UseGhostBall;
    std::function<void()> SaveSettings;
    // The rating store: keeps the finished game's figures (it decides by the mode) and
    // rates them; without Ratingf the rating line stays hidden.
    std::function<void(float goodPercentage, float ballPercentage, float aimAngle)> SaveRating;
    std::function<float(float goodPercentage, float ballPercentage, float aimAngle)> Ratingf;
    // Where "FinishedAGame" and the shot log are stored; optional.
    platform::SaveStore* SaveStore = nullptr;
    // The game's mode as the shot log numbers it (GameMode); Normal when empty.
    std::function<std::int32_t()> LoggedMode;
    // Seconds since 1970, UTC, for the shot log; the system clock when empty.
    std::function<std::int64_t()> UtcSeconds;

    // ---- The shot log: every strike of every game, loaded from SaveStore on first use ----
    Training::ShotLog& Shots();

    // ---- Read-only properties ----
    PlayerState CurrentPlayerState() const { return m_CurrentPlayerState; }
    // ScreenXSenitivity x ZoomSenitivityRatio at the aim view's Zoom.
    float RealScreenXSenitivity() const;
    Physic::Ball* ObjectBall() const { return m_ObjectBall; }
    bool Simulating() const { return m_Simulating; }
    // Each rounded to two decimals; meaningful once a shot has been struck.
    float GoodPercentage() const;
    float AverageAimAngle() const;
    float AveragePotAngle() const;
    float AverageBallPercentage() const;
    // The live measures as the shot-grade code reads them.
    LiveMeasures CurrentMeasures() const;
    // The last strike's potting window and where its aim fell; HasWindow is false
    // from the placing of an attempt until its window has been found, a few frames
    // after the strike.
    bool HasWindow() const { return m_HasWindow; }
    const Training::PottingWindow& LastWindow() const { return m_LastWindow; }
    const Training::WindowFall& LastWindowFall() const { return m_LastWindowFall; }
    // The object ball's records had it been struck at the potting aim (the window's
    // first trial), from the strike until the next attempt; null before that trial.
    const std::vector<engine::Vector2>* PottingAimPath() const {
        return m_WindowTrials && !m_WindowTrials->PottingAimPath().empty() ? &m_WindowTrials->PottingAimPath()
                                                                           : nullptr;
    }

    // This game's expected and made pots, as the result shows them.
    Training::GamePots GamePots();

    // ---- Operations ----
    void SpawnBall();
    // The next ball of the game is the last attempt again: the same cue ball, object
    // ball, pocket and potting aim. Counts as a ball like any other; refused in Rating
    // mode, whose games stay comparable.
    void Retry();
    void InitialSpawnBall();
    void LieOnTable();
    void PotBall();
    void Cheat();
    void ReturnHome();
    void SetToLieImage();
    void SetToPlayImage();
    void SetToNextImage();
    void HandleFingerDown(const engine::Finger& finger);
    void HandleFingerUp(const engine::Finger& finger);
    void HandleGesture(const std::vector<engine::Finger>& fingers);
    void UIUpdate();

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnQuit() override;

private:
    // A fresh attempt from the spawner, or (repeat) the last one again.
    void PlaceAttempt(bool repeat);
    bool RetryAllowed() const { return RetryButton && !(IsRatingMode && IsRatingMode()); }
    // Touch aiming works only while the first touch is off the UI and the view aims.
    bool GatePasses() const;
    void RecomputeMeasures();
    void WriteLiveTexts();
    void WriteCounters();
    void UpdateGhostBall();
    // At the strike: starts the window's search on the real shot (IeFindWindow), which
    // shows its two pop-ups when done.
    void StartWindowSearch();
    void StopWindowSearch();
    void ShowWindow();
    engine::Routine IeFindWindow();
    bool CheatOn() const { return UseCheat && UseCheat(); }

    engine::Routine IESetPlayImage();
    engine::Routine IESetNextImage();
    engine::Routine IeReturnHome();
    engine::Routine IeUpdateUI(float Delay);
    engine::Routine ShowResult();

    PlayerState m_CurrentPlayerState = PlayerState::Stand;
    bool m_Simulating = false;
    Physic::Ball* m_ObjectBall = nullptr;
    // The pending button routine, stopped when an attempt is placed, so a late one
    // cannot bring back Play or Next on a fresh attempt.
    engine::RoutineId m_ButtonRoutine = 0;
    engine::TouchInput* m_SubscribedTouch = nullptr;
    bool m_HasWindow = false;
    engine::RoutineId m_WindowRoutine = 0;
    std::optional<Training::WindowTrials> m_WindowTrials;
    Training::WindowSearch m_WindowSearch;
    // The struck aim against the potting aim, and the potting aim off the centre line.
    float m_WindowAimOffset = 0.0f;
    float m_WindowFromCentre = 0.0f;
    Training::PottingWindow m_LastWindow{};
    Training::WindowFall m_LastWindowFall{};
    // The log, and the id of the shot whose window the search is finding (0: none).
    void LogShot(const StrikeRecord& rec, bool potted);
    Training::ShotLog m_Shots;
    bool m_ShotsLoaded = false;
    bool m_StrikePotted = false;
    engine::Vector2 m_StrikeCueAt{}, m_StrikeObjectAt{};
    bool m_ShotsUnsaved = false;
    void SaveShots();
    std::int32_t m_WindowShotId = 0;
    std::int32_t m_GameFirstShotId = 1; // the id of this game's first shot
};

} // namespace Veltrane::Snooker
