// The player controller: touch aiming, the attempt's steps, the strike, its record
// and the game's end; see player_controller.h.
#include "player/player_controller.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "player/readouts.h"
#include "settings/shot_log_store.h"
#include "simulation/physical_ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "training/aim_stats.h"
#include "training/true_cut.h"

namespace Veltrane::Snooker {

namespace {
// Null is accepted, so optional scene references can be passed without a test. The Component
// overload below switches the whole object that carries the component, not just the component.
void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
void Show(engine::Component* component, bool shown) {
    if (component) component->gameObject().SetActive(shown);
}
} // namespace

// ---- Properties ------------------------------------------------------------------

float PlayerController::RealScreenXSenitivity() const {
    assert(ObjectPositionController && "PlayerController: set ObjectPositionController (the aim view)");
    return ScreenXSenitivity * ZoomSenitivityRatio.Evaluate(ObjectPositionController->Zoom);
}

float PlayerController::GoodPercentage() const {
    // Needs at least one struck ball, since 0/0 in floats gives NaN. PotBall and ShowResult call
    // it after BallCount has been raised. With 7 good shots of 20 the result is 7 * 100 / 20 = 35.
    return SnookerMath::RoundTo2DP(static_cast<float>(GoodCount) * 100.0f / static_cast<float>(BallCount));
}

float PlayerController::AverageAimAngle() const {
    // The sum holds absolute differences, so this is the average size of the error, not its
    // direction. The two averages below work the same way and also need BallCount above zero.
    return SnookerMath::RoundTo2DP(CumulativeAimAngle / static_cast<float>(BallCount));
}

float PlayerController::AveragePotAngle() const {
    return SnookerMath::RoundTo2DP(CumulativePotAngle / static_cast<float>(BallCount));
}

float PlayerController::AverageBallPercentage() const {
    return SnookerMath::RoundTo2DP(CumulativeBallPercentage / static_cast<float>(BallCount));
}

// Gathers the values that RecomputeMeasures stored last and computes nothing. The strike depends
// on this: by the time UIUpdate asks, the simulation has already moved the balls' states.
LiveMeasures PlayerController::CurrentMeasures() const {
    LiveMeasures m;
    m.RealAimAngleWorld = RealAimAngleWorld;
    m.CurrentAimAnglePlayer = CurrentAimAnglePlayer;
    m.RealAimAnglePlayer = RealAimAnglePlayer;
    m.CurrentPottingAngle = CurrentPottingAngle;
    m.RealPottingAngle = RealPottingAngle;
    m.CurrentBallPercentage = CurrentBallPercentage;
    m.RealBallPercentage = RealBallPercentage;
    m.CollisionPoint = CollisionPoint;
    return m;
}

// ---- Touch aiming ----------------------------------------------------------------

bool PlayerController::GatePasses() const {
    // A scene reference wins over the current event system, and without either the interface
    // blocks nothing. Only pointer 0 is asked about, so a second finger on a button does not stop
    // a drag.
    engine::EventSystem* es = EventSystem ? EventSystem : engine::EventSystem::current();
    if (es && es->IsPointerOverGameObject(0)) return false;
    assert(ObjectPositionController && "PlayerController: set ObjectPositionController (the aim view)");
    return ObjectPositionController->CurrentObjectLockMode() == ObjectLockMode::LockOnWhite;
}

void PlayerController::HandleFingerDown(const engine::Finger&) {
    if (!GatePasses()) return;
    // DeltaPosition gathers the movement of one drag. HandleGesture takes a nonzero x as a sign
    // that an earlier frame moved sideways, so each new touch has to start from zero.
    DeltaPosition = {0.0f, 0.0f};
}

void PlayerController::HandleFingerUp(const engine::Finger&) {
    // Raised before the gate, so listeners also hear of a finger lifted over the interface or
    // while the view is not locked on the cue ball.
    if (TouchUp.HasListeners()) TouchUp.Invoke();
    if (!GatePasses()) return;
    DeltaPosition = {0.0f, 0.0f};
}

void PlayerController::HandleGesture(const std::vector<engine::Finger>& fingers) {
    if (!GatePasses()) return;
    // A drag that already moved sideways in an earlier frame ends the initial pot
    // line once the player is down on the shot; the first frame of a drag keeps it.
    if (DeltaPosition.x != 0.0f && m_CurrentPlayerState == PlayerState::Aim) InitialPotAssit = false;
    engine::Vector2 delta = engine::TouchInput::ScreenDelta(fingers);
    // The && binds before the ?:, so an unset hook gives the full share of 1.
    float share = FineAimHeld && FineAimHeld() ? kFineAimShare : 1.0f;
    // A second finger resting: the moving finger alone turns the aim, finely (the
    // fingers' average would halve the drag and let the resting one pull on it).
    if (fingers.size() >= 2) {
        const engine::Finger* mover = nullptr;
        bool resting = false;
        for (const engine::Finger& f : fingers) {
            const float moved = std::fabs(f.screenDelta.x) + std::fabs(f.screenDelta.y);
            // A finger on a control is pressing it, not holding for fine aim.
            if (moved < kRestingFingerPixels && !f.down && !f.startedOverGui) resting = true;
            // Movement is measured as |x| + |y|, and the strict comparison keeps the earlier
            // finger on a tie. The first finger is always taken, so mover is never null after the
            // loop.
            if (!mover || moved > std::fabs(mover->screenDelta.x) + std::fabs(mover->screenDelta.y))
                mover = &f;
        }
        // The comma puts both assignments under the condition. If one finger moves 10 pixels and
        // the other rests, delta becomes the full 10. The share is replaced, not multiplied, so
        // holding fine aim as well does not make it finer still. With no resting finger the
        // combined delta and the earlier share stand.
        if (resting) delta = mover->screenDelta, share = kFineAimShare;
    }
    DeltaPosition += delta;
    // A drag as wide as the reference screen turns the aim by exactly RealScreenXSenitivity() at
    // full share, and half that width by half as much. Vertical movement is gathered in
    // DeltaPosition but never turns the aim.
    CurrentAimAngleWorld += RealScreenXSenitivity() * share * (delta.x / kReferenceScreenWidth);
}

// ---- Attempts --------------------------------------------------------------------

void PlayerController::InitialSpawnBall() {
    // Places a fresh attempt without the view lock, player state and pot line resets that
    // SpawnBall adds.
    PlaceAttempt(false);
}

void PlayerController::PlaceAttempt(bool repeat) {
    assert(BallSpawner && ObjectPositionController && WhiteBall &&
           "PlayerController: set BallSpawner, ObjectPositionController and WhiteBall in the scene");
    // Comes first so that a button change still waiting from the last shot is cancelled before the
    // new attempt is set up. Clearing m_Simulating next lets OnFrame measure again.
    SetToLieImage();
    m_Simulating = false;
    if (repeat)
        BallSpawner->RepeatAttempt(m_ObjectBall, RealAimAngleVector, ObjectBallDirection);
    else
        BallSpawner->SpawnBall(m_ObjectBall, RealAimAngleVector, ObjectBallDirection);
    if (!m_ObjectBall) {
        // A spawn mode outside the known ones places no ball: nothing to aim at.
        engine::Debug::LogError("no object ball placed: spawn mode " +
                                    std::to_string(static_cast<std::int32_t>(BallSpawner->CurrentSpawnMode)) +
                                    " is not one of the eight (0..7)",
                                *this);
        // With m_ObjectBall null, OnFrame measures nothing and PotBall refuses to strike, so the
        // remaining set-up, which needs a ball, is skipped.
        return;
    }
    ObjectPositionController->SetZoom(0.7f);
    ObjectPositionController->InitialPotBallPosition(*m_ObjectBall, CurrentAimAngleWorld);
    // The aim at the start of the attempt becomes the reference for the player's angles. Drags
    // change CurrentAimAngleWorld but leave this value alone, and RecomputeMeasures passes both
    // on.
    LookOnObjectBallAngle = CurrentAimAngleWorld;
    WhiteBall->gameObject().SetActive(true);
    Show(PopPercentageUI, false);
    Show(PopAimAngleUI, false);
    Show(PopPotAngleUI, false);
    // The last shot's window is no longer looked for: its record is saved without.
    SaveShots();
    // Zero means that no record waits for a window. It is cleared after SaveShots and together
    // with the search, so a late result cannot be written to the previous shot.
    m_WindowShotId = 0;
    StopWindowSearch();
    Show(LockImage, false);
}

void PlayerController::SpawnBall() {
    assert(ObjectPositionController && "PlayerController: set ObjectPositionController (the aim view)");
    if (LeaveTopView) LeaveTopView();
    // Stand keeps the initial pot line visible during drags, because HandleGesture drops it only
    // in the Aim state, which LieOnTable sets.
    m_CurrentPlayerState = PlayerState::Stand;
    ObjectPositionController->SetZoom(0.7f);
    // GatePasses accepts drags only in this lock mode, so without it the new attempt could not be
    // aimed.
    ObjectPositionController->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
    PlaceAttempt(false);
    InitialPotAssit = true;
}

void PlayerController::Retry() {
    // Tested before anything changes, so a refused retry leaves the current attempt, view and
    // buttons as they are.
    if (IsRatingMode && IsRatingMode()) {
        engine::Debug::LogWarning("Retry: not in Rating mode; press Next");
        return;
    }
    assert(ObjectPositionController && "PlayerController: set ObjectPositionController (the aim view)");
    if (LeaveTopView) LeaveTopView();
    m_CurrentPlayerState = PlayerState::Stand;
    ObjectPositionController->SetZoom(0.7f);
    ObjectPositionController->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
    // Same steps as SpawnBall, except that true makes the spawner repeat the attempt instead of
    // choosing a new one. A repeated ball still counts towards MaximumBallCount when struck.
    PlaceAttempt(true);
    InitialPotAssit = true;
}

void PlayerController::LieOnTable() {
    m_CurrentPlayerState = PlayerState::Aim;
    ObjectPositionController->IsZoomAuto = true;
    SetToPlayImage();
}

void PlayerController::Cheat() {
    // Turns the player's aim onto the potting line found at placement. Only the angle changes
    // here; the measures and texts follow in the next OnFrame.
    CurrentAimAngleWorld = SnookerMath::AngleVectorToFloat(RealAimAngleVector);
}

// ---- Button sequence -------------------------------------------------------------

void PlayerController::SetToLieImage() {
    // One routine at a time owns the buttons. Without this stop, a delayed change from the
    // previous step could hide Lie again or bring up Next on a fresh attempt.
    StopRoutine(m_ButtonRoutine);
    m_ButtonRoutine = 0;
    assert(LieButton && NextButton && "PlayerController: set LieButton and NextButton in the scene");
    LieButton->interactable = true;
    Show(LieButton, true);
    Show(NextButton, false);
    Show(RetryButton, false);
    Show(TopViewButton, false);
}

void PlayerController::SetToPlayImage() {
    assert(LieButton && PlayButton && "PlayerController: set LieButton and PlayButton in the scene");
    PlayButton->interactable = true;
    // Lie stays visible until the delay has passed but stops reacting at once, so a second press
    // cannot restart the wait. Play is made pressable while it is still hidden.
    LieButton->interactable = false;
    StopRoutine(m_ButtonRoutine);
    m_ButtonRoutine = StartRoutine(IESetPlayImage());
}

void PlayerController::SetToNextImage() {
    assert(PlayButton && "PlayerController: set PlayButton in the scene");
    // Disabled at once although it stays visible for kNextButtonDelay, so a second press cannot
    // strike the same attempt again.
    PlayButton->interactable = false;
    StopRoutine(m_ButtonRoutine);
    m_ButtonRoutine = StartRoutine(IESetNextImage());
}

engine::Routine PlayerController::IESetPlayImage() {
    co_await engine::WaitSeconds{kPlayButtonDelay};
    Show(LieButton, false);
    Show(PlayButton, true);
}

engine::Routine PlayerController::IESetNextImage() {
    co_await engine::WaitSeconds{kNextButtonDelay};
    Show(PlayButton, false);
    Show(NextButton, true);
    // Asked after the delay, so the answer is the one that holds when the buttons appear.
    Show(RetryButton, RetryAllowed());
    Show(TopViewButton, true);
}

// ---- The strike ------------------------------------------------------------------

void PlayerController::PotBall() {
    if (!m_ObjectBall) {
        engine::Debug::LogError("no attempt to strike: no object ball is placed", *this);
        return;
    }
    assert(SnookerPhysicEngine && AudioController && ObjectPositionController &&
           "PlayerController: set SnookerPhysicEngine, AudioController and ObjectPositionController");
    m_CurrentPlayerState = PlayerState::Played;
    SetToNextImage();
    // From here OnFrame stops recomputing, which freezes the measures at the aim of the strike.
    // UIUpdate, the log and the window search all read those frozen values.
    m_Simulating = true;
    InitialPotAssit = false;
    ObjectPositionController->PlayCueAnimtion();
    AudioController->Play("Strike", kStrikeSoundDelay);
    // Where the balls stand before the shot moves their states to its end.
    m_StrikeCueAt = WhiteBall->CircleCenter();
    m_StrikeObjectAt = m_ObjectBall->CircleCenter();
    SnookerPhysicEngine->StartSimulation(kReplayDelay, m_ObjectBall);
    // Asked after StartSimulation because the answer comes from the computed path of the object
    // ball, long before the replay shows it. Without a spawner the shot is logged as not potted.
    m_StrikePotted = BallSpawner && Training::DropsInTarget(*m_ObjectBall, SnookerPhysicEngine->Pockets,
                                                            BallSpawner->TargetPocket);
    // The measures of the most recent frame: the aim the player saw when pressing.
    UIUpdate();
    Show(LockImage, true);
    BallCount += 1;
    // Equality makes the end of the game happen once, on the strike that reaches the maximum: with
    // 20 balls, strikes 1 to 19 return here and the 20th goes on.
    if (BallCount != MaximumBallCount) return;

    // The last ball: the result follows on its own routine, which outlives the
    // disabling below (disabling never stops a component's routines).
    StartRoutine(ShowResult());
    // UIUpdate has already graded this ball and BallCount includes it, so the saved share covers
    // the whole game.
    if (SaveGoodPercentage) SaveGoodPercentage(GoodPercentage());
    if (SaveSettings) SaveSettings();
    if (StatPanelCanvasGroup) StatPanelCanvasGroup->interactable = false;
    if (CameraPanelCanvasGroup) CameraPanelCanvasGroup->interactable = false;
    if (InputPanelCanvasGroup) InputPanelCanvasGroup->interactable = false;
    SetEnabled(false);
    if (SaveStore) SaveStore->Save("FinishedAGame", true);
}

void PlayerController::UIUpdate() {
    assert(PopPercentageUI && PopAimAngleUI && PopPotAngleUI &&
           "PlayerController: set the three pop-ups (PopPercentageUI, PopAimAngleUI, PopPotAngleUI)");
    const StrikeRecord rec = RecordStrike(CurrentMeasures());

    // Hidden first, so that showing it at the end is a new activation even if the last shot's
    // pop-up is still up. Value, text and colour are all written in between.
    Show(PopPercentageUI, false);
    PopPercentageUI->Value = rec.BallDifference;
    if (PopPercentageUI->ValueText)
        PopPercentageUI->ValueText->text = Readouts::PopupPercentage(rec.BallDifference);
    // The pop-up keeps the sign, the sum does not: differences of -1.5 and +0.5 add up to 2.0 and
    // average 1.0, where signed values would partly cancel.
    CumulativeBallPercentage += std::fabs(rec.BallDifference);

    Show(PopAimAngleUI, false);
    PopAimAngleUI->Value = rec.AimDifference;
    if (PopAimAngleUI->ValueText) PopAimAngleUI->ValueText->text = Readouts::PopupAngle(rec.AimDifference);
    CumulativeAimAngle += std::fabs(rec.AimDifference);

    Show(PopPotAngleUI, false);
    PopPotAngleUI->Value = rec.PotDifference;
    if (PopPotAngleUI->ValueText) PopPotAngleUI->ValueText->text = Readouts::PopupAngle(rec.PotDifference);
    CumulativePotAngle += std::fabs(rec.PotDifference);

    // Red is also the fallback for a grade outside the three, which would raise none of the
    // counters.
    PopupMode mode = PopupMode::Red;
    switch (rec.Grade) {
    case ShotGrade::Good:
        GoodCount += 1;
        mode = PopupMode::Green;
        break;
    case ShotGrade::Ok:
        OkCount += 1;
        mode = PopupMode::Yellow;
        break;
    case ShotGrade::Miss:
        MissCount += 1;
        mode = PopupMode::Red;
        break;
    }
    PopPercentageUI->CurrentPopupMode = mode;
    PopAimAngleUI->CurrentPopupMode = mode;
    PopPotAngleUI->CurrentPopupMode = mode;

    // Each activation restarts the pop-up's own colour routine.
    Show(PopPercentageUI, true);
    Show(PopAimAngleUI, true);
    Show(PopPotAngleUI, true);
    // The record must exist before the search starts, because LogShot sets the id under which
    // ShowWindow later files the result.
    LogShot(rec, m_StrikePotted);
    StartWindowSearch();
    // The counts are already raised; only their texts wait, so the numbers on screen change
    // kCounterDelay after the strike.
    StartRoutine(IeUpdateUI(kCounterDelay));
}

Training::ShotLog& PlayerController::Shots() {
    // The log is read on first use, and only once. While there is no SaveStore the loaded flag
    // stays false, so a store assigned later is still read.
    if (!m_ShotsLoaded && SaveStore) LoadShotLog(*SaveStore, m_Shots);
    m_ShotsLoaded = m_ShotsLoaded || SaveStore;
    return m_Shots;
}

// One record per strike; the window follows when its search ends (ShowWindow).
void PlayerController::LogShot(const StrikeRecord& rec, bool potted) {
    // The positions noted before the simulation, since the balls' own centres have moved on by
    // now. The cut and the distance below are both computed from them.
    const engine::Vector2 cue = m_StrikeCueAt, object = m_StrikeObjectAt;
    // The UtcSeconds hook replaces the system clock when set, which makes the logged time
    // controllable.
    const std::int64_t now = UtcSeconds ? UtcSeconds() : static_cast<std::int64_t>(std::time(nullptr));
    Training::ShotRecord r{
        .Utc = Training::UtcText(now),
        .Mode = LoggedMode ? LoggedMode() : 0,
        .Target = BallSpawner ? static_cast<std::int32_t>(BallSpawner->CurrentSpawnMode) : 0,
        .Condition = BallSpawner ? static_cast<std::int32_t>(BallSpawner->CurrentSpawnConditionState) : 0,
        .CueAt = cue,
        .ObjectAt = object,
        .Pocket = BallSpawner && BallSpawner->TargetPocket ? BallSpawner->TargetPocket->gameObject().name()
                                                           : std::string(),
        .PottingAim = RealAimAngleWorld,
        .PlayedAim = CurrentAimAngleWorld,
        .PottingFromCentre = RealAimAnglePlayer,
        .Cut =
            Training::TrueCut(cue, object, WhiteBall->Radius() + m_ObjectBall->Radius(), RealAimAngleWorld),
        .Distance = (object - cue).Magnitude(),
        .AimDifference = rec.AimDifference,
        .PotDifference = rec.PotDifference,
        .BallDifference = rec.BallDifference,
        .Grade = static_cast<Training::LoggedGrade>(static_cast<std::int32_t>(rec.Grade)),
        .Potted = potted,
    };
    m_WindowShotId = Shots().Append(std::move(r));
    m_ShotsUnsaved = true;
}

// A save rewrites the whole file (see bench/shot_log_bench.cpp), so a shot is saved once,
// with its window; an attempt replaced, a return home or a quit before the window saves it
// without.
void PlayerController::SaveShots() {
    if (!m_ShotsUnsaved) return;
    m_ShotsUnsaved = false;
    if (SaveStore) SaveShotLog(*SaveStore, m_Shots);
}

void PlayerController::StopWindowSearch() {
    // The routine is stopped before its trials are destroyed, because IeFindWindow dereferences
    // m_WindowTrials on every step.
    StopRoutine(m_WindowRoutine);
    m_WindowRoutine = 0;
    m_WindowSearch = Training::WindowSearch{};
    m_WindowTrials.reset();
    m_HasWindow = false;
    Show(PopWindowUI, false);
    Show(PopWindowFallUI, false);
}

// The shot has just been computed and its replay waits 1.02 s, so the rendered balls
// still stand where the shot started; the trials put the real shot's paths back after
// each one, so the replay between them reads the real shot.
void PlayerController::StartWindowSearch() {
    StopWindowSearch();
    // Without a solver or a target pocket there is nothing to try. The earlier search is already
    // cleared, so the pop-ups stay hidden and the record keeps no window.
    if (!SnookerPhysicEngine || !SnookerPhysicEngine->Solver || !BallSpawner || !BallSpawner->TargetPocket)
        return;
    auto standsAt = [](const Physic::Ball* b) {
        // The rendered ball is preferred because CircleCenter already gives the state at the end
        // of the shot. A ball without a rendered body falls back to its centre.
        return b->PhysicalBall ? b->PhysicalBall->GetVector2Position() : b->CircleCenter();
    };
    m_WindowTrials.emplace(Training::WindowShot{
        .Engine = SnookerPhysicEngine,
        .CueBall = WhiteBall,
        .ObjectBall = m_ObjectBall,
        .TargetPocket = BallSpawner->TargetPocket,
        .CueAt = standsAt(WhiteBall),
        .ObjectAt = standsAt(m_ObjectBall),
        .PottingAim = RealAimAngleWorld,
    });
    // Copied now because the search runs over several frames, and a drag during the replay can
    // still change CurrentAimAngleWorld. The result must be compared with the aim that was struck.
    m_WindowAimOffset = SnookerMath::CurrentAimAngle(CurrentAimAngleWorld, RealAimAngleWorld);
    m_WindowFromCentre = RealAimAnglePlayer;
    m_WindowRoutine = StartRoutine(IeFindWindow());
}

engine::Routine PlayerController::IeFindWindow() {
    for (;;) {
        // A limited number of trials per frame keeps the search from stalling the picture. The
        // progress lives in m_WindowSearch, so the next frame carries on where this one stopped,
        // and a search that finishes early leaves without waiting another frame.
        for (int i = 0; i < kWindowTrialsPerFrame && !m_WindowSearch.Done(); ++i)
            m_WindowSearch.Step(*m_WindowTrials);
        if (m_WindowSearch.Done()) break;
        co_await engine::NextFrame{};
    }
    // The routine is about to end by itself, so its handle is cleared and a later StopWindowSearch
    // does not refer to it.
    m_WindowRoutine = 0;
    ShowWindow();
}

void PlayerController::ShowWindow() {
    m_LastWindow = m_WindowSearch.Result();
    // Uses the offsets copied at the strike, not the current aim, to tell whether the shot lay
    // inside the window or how far outside.
    m_LastWindowFall = Training::WhereShotFell(m_LastWindow, m_WindowAimOffset, m_WindowFromCentre);
    m_HasWindow = true;
    // FillWindow is tested before SaveStore, so the record in memory receives its bounds even when
    // there is no store to write to.
    if (m_WindowShotId && Shots().FillWindow(m_WindowShotId, m_LastWindow.Lower, m_LastWindow.Upper) &&
        SaveStore)
        SaveShotLog(*SaveStore, m_Shots);
    m_WindowShotId = 0;

    // The window knows only inside or outside, so Yellow is never used here.
    const PopupMode mode =
        m_LastWindowFall.Side == Training::WindowSide::Inside ? PopupMode::Green : PopupMode::Red;
    if (PopWindowUI) {
        PopWindowUI->Value = m_LastWindow.Width();
        if (PopWindowUI->ValueText) PopWindowUI->ValueText->text = Readouts::WindowWidth(m_LastWindow);
        PopWindowUI->CurrentPopupMode = mode;
    }
    if (PopWindowFallUI) {
        PopWindowFallUI->Value = m_LastWindowFall.Outside;
        if (PopWindowFallUI->ValueText)
            PopWindowFallUI->ValueText->text = Readouts::WindowFallWords(m_LastWindowFall);
        PopWindowFallUI->CurrentPopupMode = mode;
    }
    // Shown last, so each pop-up activates with its new value, text and colour in place.
    Show(PopWindowUI, true);
    Show(PopWindowFallUI, true);
}

engine::Routine PlayerController::IeUpdateUI(float Delay) {
    co_await engine::WaitSeconds{Delay};
    WriteCounters();
}

engine::Routine PlayerController::ShowResult() {
    co_await engine::WaitSeconds{3.0f};
    co_await engine::WaitSeconds{0.5f};
    // Read once, so the figures shown, those given to SaveRating and those behind the rating are
    // the same numbers.
    const float good = GoodPercentage();
    const float ball = AverageBallPercentage();
    const float aim = AverageAimAngle();
    if (ResultTitle)
        ResultTitle->text = Readouts::ResultTitle(MaximumBallCount, BallSpawner->CurrentSpawnMode);
    if (AverageAimAngleText) AverageAimAngleText->text = Readouts::ResultAngle(aim);
    if (AveragePotAngleText) AveragePotAngleText->text = Readouts::ResultAngle(AveragePotAngle());
    if (AverageBallPercentageText) AverageBallPercentageText->text = Readouts::ResultPercentage(ball);
    if (GoodPercentageText) GoodPercentageText->text = Readouts::GoodShare(good);
    if (ExpectedPotsText) ExpectedPotsText->text = Training::ExpectedPotsText(GamePots());
    if (SaveRating) SaveRating(good, ball, aim);
    // Both the mode and the rating function are needed. The result goes to Show either way, so a
    // game without a rating also hides a text left from an earlier one.
    const bool rated = IsRatingMode && IsRatingMode() && Ratingf;
    Show(RatingText, rated);
    if (rated && RatingValueText) RatingValueText->text = Readouts::Figure(Ratingf(good, ball, aim));
    if (StatPanelAnim) StatPanelAnim->CloseNotDisable();
    if (CameraPanelAnim) CameraPanelAnim->CloseNotDisable();
    if (InputPanelAnim) InputPanelAnim->CloseNotDisable();
    if (ResultPanelAnim) ResultPanelAnim->Open();
}

Training::GamePots PlayerController::GamePots() {
    const Training::ShotLog& log = Shots();
    std::vector<const Training::ShotRecord*> game;
    // Ids from m_GameFirstShotId on belong to this game: if the next id was 41 at activation,
    // record 40 is left out and 41 is in. The pointers refer into the log, so nothing may be
    // appended before ExpectedPots has used them.
    for (const Training::ShotRecord& r : log.Records())
        if (r.Id >= m_GameFirstShotId) game.push_back(&r);
    // The spread comes from the latest shots of the whole log, so it can reach back into earlier
    // games when this one is short.
    const float sigma = Training::SpreadOf(Training::LastShots(log, kExpectedPotsSigmaShots)).Sigma;
    return Training::ExpectedPots(game, sigma);
}

// ---- Leaving ---------------------------------------------------------------------

void PlayerController::ReturnHome() {
    SaveShots();
    if (LeaveTopView) LeaveTopView();
    if (StatPanelAnim) StatPanelAnim->Close();
    if (CameraPanelAnim) CameraPanelAnim->Close();
    if (InputPanelAnim) InputPanelAnim->Close();
    Show(GhostBall, false);
    // The routine still finishes after the controller is disabled, so the lock image and mute
    // button go away once the delay has passed.
    StartRoutine(IeReturnHome());
    SetEnabled(false);
}

engine::Routine PlayerController::IeReturnHome() {
    co_await engine::WaitSeconds{kReturnHomeDelay};
    Show(LockImage, false);
    Show(MuteButton, false);
}

// ---- Lifecycle -------------------------------------------------------------------

void PlayerController::OnActivate() {
    // The chosen input is remembered so that OnDeactivate unsubscribes from the same object, even
    // if Touch or the current input has changed since.
    m_SubscribedTouch = Touch ? Touch : engine::TouchInput::current();
    if (m_SubscribedTouch) {
        m_SubscribedTouch->onFingerDown.Subscribe(this, &PlayerController::HandleFingerDown);
        m_SubscribedTouch->onFingerUp.Subscribe(this, &PlayerController::HandleFingerUp);
        m_SubscribedTouch->onGesture.Subscribe(this, &PlayerController::HandleGesture);
    } else {
        engine::Debug::LogWarning(
            "no touch input to aim with: set Touch or make the scene's touch input first", *this);
    }

    // Every activation starts a new game, so sums and counts must be zeroed together; a leftover
    // sum over a fresh BallCount would spoil the averages.
    CumulativePotAngle = 0.0f;
    CumulativeBallPercentage = 0.0f;
    CumulativeAimAngle = 0.0f;
    GoodCount = 0;
    OkCount = 0;
    MissCount = 0;
    BallCount = 0;
    // Shots() loads the stored log first if needed, so the boundary lies after the records of
    // earlier games.
    m_GameFirstShotId = Shots().NextId();
    WriteCounters();

    if (StatPanelCanvasGroup) StatPanelCanvasGroup->interactable = true;
    if (CameraPanelCanvasGroup) CameraPanelCanvasGroup->interactable = true;
    if (InputPanelCanvasGroup) InputPanelCanvasGroup->interactable = true;
    InitialPotAssit = true;
    Show(CheatButton, CheatOn());
    Show(AimStyleButton, true);
    Show(MuteButton, true);
    Show(LieButton, true);
    Show(NextButton, false);
    Show(RetryButton, false);
    Show(TopViewButton, false);
    Show(PlayButton, false);
    if (StatPanelAnim) StatPanelAnim->Open();
    if (CameraPanelAnim) CameraPanelAnim->Open();
    if (InputPanelAnim) InputPanelAnim->Open();
    if (ResultPanelAnim && ResultPanelAnim->gameObject().activeSelf()) ResultPanelAnim->Close();
}

void PlayerController::OnQuit() {
    SaveShots();
}

void PlayerController::OnDeactivate() {
    // Null when there was no input to subscribe to or the handlers are already removed, so a
    // repeated call does nothing.
    if (!m_SubscribedTouch) return;
    m_SubscribedTouch->onFingerDown.Unsubscribe(this, &PlayerController::HandleFingerDown);
    m_SubscribedTouch->onFingerUp.Unsubscribe(this, &PlayerController::HandleFingerUp);
    m_SubscribedTouch->onGesture.Unsubscribe(this, &PlayerController::HandleGesture);
    m_SubscribedTouch = nullptr;
}

void PlayerController::OnFrame() {
    if (!m_ObjectBall) return; // enabled before any attempt was placed: nothing to measure
    const bool ghost = UseGhostBall && UseGhostBall();
    // Runs before the ghost ball and the texts because both use its results: CollisionPoint places
    // the ghost, and RealAimAngleWorld goes into the cuts.
    if (!m_Simulating) RecomputeMeasures();
    if (ghost && !m_Simulating) UpdateGhostBall();
    // Hiding does not depend on the replay, so switching the ghost off works at any time. With it
    // on, the ghost stays where it stood at the strike.
    if (!ghost) Show(GhostBall, false);
    if (m_Simulating) return; // measures and texts keep the strike's values
    WriteLiveTexts();
}

void PlayerController::RecomputeMeasures() {
    assert(WhiteBall && "PlayerController: set WhiteBall (the cue Ball) in the scene");
    AimReading r;
    r.WhiteBallPosition = WhiteBall->CircleCenter();
    r.ObjectBallPosition = m_ObjectBall->CircleCenter();
    // Two balls touch when their centres are this far apart, for example 2r for equal radii r.
    r.RadiusSum = WhiteBall->Radius() + m_ObjectBall->Radius();
    r.CurrentAimAngleWorld = CurrentAimAngleWorld;
    r.LookOnObjectBallAngle = LookOnObjectBallAngle;
    r.RealAimAngleVector = RealAimAngleVector;
    const LiveMeasures m = MeasureAim(r);
    // The results are kept in members, not just shown, because CurrentMeasures hands them to the
    // strike later.
    RealAimAngleWorld = m.RealAimAngleWorld;
    CurrentAimAnglePlayer = m.CurrentAimAnglePlayer;
    RealAimAnglePlayer = m.RealAimAnglePlayer;
    CurrentPottingAngle = m.CurrentPottingAngle;
    RealPottingAngle = m.RealPottingAngle;
    CurrentBallPercentage = m.CurrentBallPercentage;
    RealBallPercentage = m.RealBallPercentage;
    CollisionPoint = m.CollisionPoint;
}

void PlayerController::UpdateGhostBall() {
    if (!GhostBall) return;
    const engine::Vector2 offset = CollisionPoint - WhiteBall->CircleCenter();
    // Squared lengths are compared to avoid a square root, and the small tolerance allows for
    // float rounding where an exact test for equality could fail.
    if (offset.SqrMagnitude() < kSameSpotSqrDistance) {
        GhostBall->SetActive(false); // the aim line misses the object ball
        return;
    }
    GhostBall->SetActive(true);
    GhostBall->transform().SetPosition(SnookerMath::SimulationToPhysicalVector(CollisionPoint));
}

void PlayerController::WriteLiveTexts() {
    // The mode is read for each text, so a switch shows from the next frame on.
    if (CurrentAimAnglePlayerText)
        CurrentAimAnglePlayerText->text = Readouts::LiveAngle(CurrentAimAnglePlayer);
    if (RealAimAnglePlayerText)
        RealAimAnglePlayerText->text = Readouts::CheatAngle(RealAimAnglePlayer, CheatOn());
    // The cut and ball fraction a player means (see training/true_cut.h); the grades
    // keep the older measures of CurrentPottingAngle and CurrentBallPercentage.
    const Training::CutReadout cut = Training::ReadCuts(
        WhiteBall->CircleCenter(), m_ObjectBall->CircleCenter(), WhiteBall->Radius() + m_ObjectBall->Radius(),
        CurrentAimAngleWorld, RealAimAngleWorld);
    if (CurrentPottingAngleText) CurrentPottingAngleText->text = Readouts::LiveAngle(cut.CurrentCut);
    if (RealPottingAngleText) RealPottingAngleText->text = Readouts::CheatAngle(cut.RealCut, CheatOn());
    if (CurrentBallPercentageText)
        CurrentBallPercentageText->text = Readouts::LivePercentage(cut.CurrentFraction);
    if (RealBallPercentageText)
        RealBallPercentageText->text = Readouts::CheatPercentage(cut.RealFraction, CheatOn());
}

void PlayerController::WriteCounters() {
    // Each text is optional. OnActivate calls this directly to show the zeros at once, while after
    // a strike it runs through IeUpdateUI.
    if (GoodCountText) GoodCountText->text = Readouts::Counter(GoodCount);
    if (OkCountText) OkCountText->text = Readouts::Counter(OkCount);
    if (MissCountText) MissCountText->text = Readouts::Counter(MissCount);
    if (BallCountText) BallCountText->text = Readouts::Counter(BallCount);
}

} // namespace Veltrane::Snooker
