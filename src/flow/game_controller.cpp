// The home screen, the start, restart and return home, the stored best share of Good
// shots and the store-rating request (see game_controller.h).
#include "flow/game_controller.h"

#include <cassert>
#include <ctime>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "flow/selector_choices.h"
#include "flow/tutorial.h"
#include "training/daily.h"
#include "training/shot_log.h"

namespace Veltrane::Snooker {

using SpawnMode = BallSpawner::SpawnMode;
using SpawnConditionEnum = BallSpawner::SpawnConditionEnum;

// ---- Tables -----------------------------------------------------------------------------

SpawnMode GameController::SpawnModeOf(std::int32_t i) {
    // 0 and anything out of range: Black.
    if (i < 0 || i >= static_cast<std::int32_t>(kBallPositionChoices.size())) return SpawnMode::Black;
    return kBallPositionChoices[static_cast<std::size_t>(i)].mode;
}

SpawnConditionEnum GameController::SpawnConditionOf(std::int32_t i) {
    // Anything out of range: Default.
    if (i < 0 || i >= static_cast<std::int32_t>(kBallTypeChoices.size())) return SpawnConditionEnum::Default;
    return kBallTypeChoices[static_cast<std::size_t>(i)].condition;
}

std::int32_t GameController::BallTypeIndexOf(SpawnConditionEnum c) {
    for (std::size_t i = 0; i < kBallTypeChoices.size(); ++i)
        if (kBallTypeChoices[i].condition == c) return static_cast<std::int32_t>(i);
    return BallTypeIndexOf(SpawnConditionEnum::Default); // a value outside the enumeration plays Default
}

// ---- Properties -------------------------------------------------------------------------

std::int32_t GameController::MaximumBall() const {
    const auto i = static_cast<std::size_t>(CurrentMaximumBallNumber);
    return i < kLengthChoices.size() ? kLengthChoices[i].balls : kLengthChoices[0].balls;
}

std::string GameController::DailySaveKey(std::int32_t days) {
    return "Daily" + Veltrane::Snooker::Training::DateOfDays(days);
}

std::string GameController::GoodSaveKey() const {
    assert(BallSpawner && "GameController: set BallSpawner (its spawn mode and condition name the key)");
    if (CurrentGameMode == GameMode::Daily) return DailySaveKey(m_DailyDays);
    std::string key(Veltrane::Snooker::Name(BallSpawner->CurrentSpawnMode));
    key += Veltrane::Snooker::Name(BallSpawner->CurrentSpawnConditionState);
    key += MaximumBallNumberName(CurrentMaximumBallNumber);
    return key;
}

bool GameController::HasSaveKey() const {
    assert(Store && "GameController: set Store (the save store)");
    return Store->KeyExists(GoodSaveKey());
}

// ---- Selectors --------------------------------------------------------------------------

void GameController::PreviewBall(std::int32_t i) {
    if (CurrentGameMode == GameMode::Daily) return; // the home screen's choices wait for its return
    assert(BallSpawner && PC && "GameController: set BallSpawner and PC");
    BallSpawner->CurrentSpawnMode = SpawnModeOf(i);
    PC->InitialSpawnBall();
    LoadGoodPercentage();
}

void GameController::SetBallType(std::int32_t i) {
    if (CurrentGameMode == GameMode::Daily) return;
    assert(BallSpawner && PC && "GameController: set BallSpawner and PC");
    BallSpawner->CurrentSpawnConditionState = SpawnConditionOf(i);
    PC->InitialSpawnBall();
    LoadGoodPercentage();
}

void GameController::SetMaximumBallNumber(std::int32_t i) {
    if (CurrentGameMode == GameMode::Daily) return; // the home screen's choices wait for its return
    if (i >= 0 && i <= 3) CurrentMaximumBallNumber = static_cast<MaximumBallNumber>(i);
    LoadGoodPercentage();
}

void GameController::EnterRatingMode() {
    CurrentGameMode = GameMode::Rating;
    if (RatingModeUISwitch) RatingModeUISwitch->SwitchToUI(1);
    if (RatingNumberUISwitch) RatingNumberUISwitch->SwitchToUI(1);
    CurrentMaximumBallNumber = MaximumBallNumber::Twenty;
    LoadGoodPercentage();
    SetBallType(1); // Default; the spawn mode stays
}

void GameController::SetMode(std::int32_t i) {
    if (CurrentGameMode == GameMode::Daily) return; // the home screen's choices wait for its return
    // The index is compared with the mode's value: re-selecting the mode does nothing.
    if (i == static_cast<std::int32_t>(CurrentGameMode)) return;
    if (i == 2) {
        EnterRatingMode();
        return;
    }
    if (i != 0 && i != 1) return;
    CurrentGameMode = i == 0 ? GameMode::Normal : GameMode::Cheat;
    if (RatingModeUISwitch) RatingModeUISwitch->SwitchToUI(0);
    if (RatingNumberUISwitch) RatingNumberUISwitch->SwitchToUI(0);
    // The free choices come back as the selectors show them (reading may step them).
    SetMaximumBallNumber(MaxB ? MaxB->GetCurrentPivotNumber()
                              : static_cast<std::int32_t>(CurrentMaximumBallNumber));
    SetBallType(BallType ? BallType->GetCurrentPivotNumber()
                         : BallTypeIndexOf(BallSpawner->CurrentSpawnConditionState));
}

// ---- Start, restart, home ---------------------------------------------------------------

void GameController::StartGame() {
    assert(ObjectPositionController && "GameController: set ObjectPositionController (the aim view)");
    // Only from the home screen: the flights and the game hold other modes, so a press
    // during them, or a second press, is ignored.
    if (ObjectPositionController->m_CurrentObjectLockMode != ObjectLockMode::Null) return;
    StartRoutine(IeStartGame());
}

engine::Routine GameController::IeStartGame() {
    assert(HomeAnim && PC && CC && "GameController: set HomeAnim, PC and CC");
    HomeAnim->Close();
    PC->MaximumBallCount = MaximumBall();
    CC->TransformToGame();
    if (Rating) Rating->StartGame();
    co_await engine::WaitSeconds{kStartDelay};
    // Its activation clears the counts and opens the game panels; the preview already on
    // the table is the first attempt.
    PC->SetEnabled(true);
    if (PS) {
        PS->LoadSettings();
        PS->LoadAimAssitAndMute(CurrentGameMode);
    }
}

// The day's attempts from their first: the seed is set just before the first is placed,
// as scenes::DailyAttempts does, and nothing else draws from the generator in a game.
void GameController::SeedDaily() {
    scene().random().Seed(Veltrane::Snooker::Training::DailySeed(m_DailyDays));
}

std::int32_t GameController::Today() const {
    return TodayDays ? TodayDays()
                     : static_cast<std::int32_t>(static_cast<std::int64_t>(std::time(nullptr)) / 86400);
}

void GameController::StartDaily() {
    assert(ObjectPositionController && BallSpawner && PC &&
           "GameController: set ObjectPositionController, "
           "BallSpawner and PC");
    if (ObjectPositionController->m_CurrentObjectLockMode != ObjectLockMode::Null) return;
    if (!m_BeforeDaily)
        m_BeforeDaily = HomeChoices{CurrentGameMode, CurrentMaximumBallNumber,
                                    static_cast<std::int32_t>(BallSpawner->CurrentSpawnMode),
                                    static_cast<std::int32_t>(BallSpawner->CurrentSpawnConditionState)};
    m_DailyDays = Today();
    CurrentGameMode = GameMode::Daily;
    CurrentMaximumBallNumber = MaximumBallNumber::Twenty;
    BallSpawner->CurrentSpawnMode = kDailyTarget;
    BallSpawner->CurrentSpawnConditionState = kDailyCondition;
    SeedDaily();
    PC->InitialSpawnBall(); // the day's first attempt replaces the preview
    StartRoutine(IeStartGame());
}

void GameController::m_Restart() {
    assert(PC && "GameController: set PC");
    // A restart is a new game, so its counts start from zero even when the game it
    // replaces is still running: the player is disabled first so that its activation
    // clears them (a bare enable would carry the old game's shots into the new one).
    if (PC->enabled()) PC->SetEnabled(false);
    PC->SetEnabled(true);
    if (PS) {
        PS->LoadSettings();
        PS->LoadAimAssitAndMute(CurrentGameMode);
    }
    if (CurrentGameMode == GameMode::Daily) SeedDaily();
    PC->SpawnBall();
}

void GameController::Restart() {
    m_Restart();
    ShowRate();
}

void GameController::m_ReturnHome() {
    assert(PC && CC && "GameController: set PC and CC");
    SetCheatIcons(false);
    if (Rating) Rating->ReturnHome();
    PC->ReturnHome();
    if (PS) PS->ReturnHome();
    CC->TranformToHome();
    // From the Daily game, the home screen's own choices come back.
    if (m_BeforeDaily) {
        CurrentGameMode = m_BeforeDaily->mode;
        CurrentMaximumBallNumber = m_BeforeDaily->balls;
        BallSpawner->CurrentSpawnMode = static_cast<SpawnMode>(m_BeforeDaily->spawnMode);
        BallSpawner->CurrentSpawnConditionState = static_cast<SpawnConditionEnum>(m_BeforeDaily->condition);
        m_BeforeDaily.reset();
    }
    LoadGoodPercentage();
    LoadDailyBest();
    // Not cancelled by a later return home: two quick ones run it twice.
    StartRoutine(IePreviewBall(kHomePanelDelay));
}

engine::Routine GameController::IePreviewBall(float delay) {
    co_await engine::WaitSeconds{delay};
    HomeAnim->Open();
    co_await engine::WaitSeconds{kPreviewDelay};
    PreviewBall(static_cast<std::int32_t>(BallSpawner->CurrentSpawnMode));
    // Home again: StartGame is accepted from here on.
    ObjectPositionController->m_CurrentObjectLockMode = ObjectLockMode::Null;
}

void GameController::ReturnHome() {
    // The game's Home is live under the tutorial's dim: leaving its game ends the tutorial
    // as its last step does (Rating, no assist, no overlay), rather than leaving a game
    // step's overlay on the home screen and the mode on the Cheat the Home step held.
    if (tutorial && tutorial->activeSelf())
        if (auto* t = tutorial->GetComponent<Tutorial>()) t->End();
    m_ReturnHome();
    ShowRate();
}

void GameController::TutorialReturnHome() {
    m_ReturnHome();
}

void GameController::StartTutorial() {
    if (tutorial) tutorial->SetActive(true);
}

// ---- Best share of Good shots -----------------------------------------------------------

namespace {
// A share is 0 to 100. A stored value outside that (a damaged or edited save: Infinity
// would show as the best and could never be beaten) counts as no best at all.
float SaneShare(float stored) {
    return stored >= 0.0f && stored <= 100.0f ? stored : 0.0f;
}
} // namespace

void GameController::LoadGoodPercentage() {
    CurrentGoodPercentage = HasSaveKey() ? SaneShare(Store->Load<float>(GoodSaveKey(), 0.0f)) : 0.0f;
    if (!GoodPercentage) return;
    // Two decimals, halves to even: a stored 0.125 shows as 0.12.
    const float shown = static_cast<float>(engine::RoundHalfToEven(CurrentGoodPercentage * 100.0f)) / 100.0f;
    GoodPercentage->text = engine::FloatToText(shown) + "%";
}

void GameController::SaveGoodPercentage(float GoodPercentage) {
    engine::Debug::Log(kGoodValue);
    // A cheat game snaps the aim onto the pot: its share is the game's, not the
    // player's, so it never becomes the best of its setting.
    if (UseCheat()) return;
    const std::string key = GoodSaveKey();
    const bool stored = Store->KeyExists(key);
    const float best = stored ? SaneShare(Store->Load<float>(key, 0.0f)) : 0.0f;
    // Strictly greater: an equal game leaves the store alone (and NaN never wins). A
    // first Daily game of 0% is kept too: the home screen tells a played day from one
    // not played.
    const bool firstDaily = CurrentGameMode == GameMode::Daily && !stored && GoodPercentage >= 0.0f;
    if (GoodPercentage > best || firstDaily) Store->Save(key, GoodPercentage);
}

void GameController::LoadDailyBest() {
    if (!DailyBest) return;
    assert(Store && "GameController: set Store (the save store)");
    const std::string key = DailySaveKey(Today());
    if (!Store->KeyExists(key)) {
        DailyBest->text = kDailyNotPlayed;
        return;
    }
    // Shown as the best share is: two decimals, halves to even.
    const float share = SaneShare(Store->Load<float>(key, 0.0f));
    const float shown = static_cast<float>(engine::RoundHalfToEven(share * 100.0f)) / 100.0f;
    DailyBest->text = std::string(kDailyBestPrefix) + engine::FloatToText(shown) + "%";
}

void GameController::ResetGoodPercentage() {
    assert(Store && "GameController: set Store (the save store)");
    Store->Save(GoodSaveKey(), 0.0f);
    if (GoodPercentage) GoodPercentage->text = "0%";
}

// ---- Store rating, links, quit ----------------------------------------------------------

void GameController::ShowRate() {
    assert(Store && "GameController: set Store (the save store)");
    if (Store->KeyExists(kRateKey) || !Store->KeyExists(kFinishedAGameKey)) return;
    if (Dialogs) {
        // The component lives as long as the scene, which outlives any alert on it.
        Dialogs->ShowTwoButtonAlert({kRateTitle, RateMessage, kRateYes, kRateNo},
                                    [this](int buttonIndex) { AcceptRateAndriod(buttonIndex); });
    }
    // Whatever the answer, or with no dialog at all: the request is made once.
    Store->Save(kRateKey, false);
}

void GameController::AcceptRateAndriod(int buttonIndex) {
    if (buttonIndex == 0) OpenAddress(StoreAddress);
}

void GameController::Facebook() {
    OpenAddress(FacebookAddress);
}

void GameController::Website() {
    OpenAddress(WebsiteAddress);
}

void GameController::OpenAddress(const std::string& address) {
    if (!Os) {
        engine::Debug::LogError(std::string(kNoOs) + " (" + address + "): set Os", *this);
        return;
    }
    Os->OpenAddress(address); // refuses, with a logged line, anything but a web address
}

void GameController::Quit() {
    if (Os)
        Os->Quit();
    else
        scene().RequestQuit();
}

// ---- Lifecycle --------------------------------------------------------------------------

void GameController::SetCheatIcons(bool on) {
    if (Cheat1) Cheat1->SetState(on);
    if (Cheat2) Cheat2->SetState(on);
}

void GameController::LoginSucceeded() {
    engine::Debug::Log(kLoginSucceeded);
}

void GameController::LoginFailed(std::string) {
    engine::Debug::Log(kLoginFailed);
}

void GameController::OnCreate() {
    if (Services && !Services->IsInitialized()) Services->Initialize();
}

void GameController::OnActivate() {
    if (BallPosition) BallPosition->EventPivotChanged.Subscribe(this, &GameController::PreviewBall);
    if (BallType) BallType->EventPivotChanged.Subscribe(this, &GameController::SetBallType);
    if (MaxB) MaxB->EventPivotChanged.Subscribe(this, &GameController::SetMaximumBallNumber);
    if (Mode) Mode->EventPivotChanged.Subscribe(this, &GameController::SetMode);

    PreviewBall(0);
    SetBallType(0);
    CurrentMaximumBallNumber = MaximumBallNumber::Twenty; // the label is not reloaded for this
    SetCheatIcons(false);

    m_SubscribedServices = Services;
    if (m_SubscribedServices) {
        m_LoginSucceededToken =
            m_SubscribedServices->EventLoginSucceeded.Subscribe([this] { LoginSucceeded(); });
        m_LoginFailedToken = m_SubscribedServices->EventLoginFailed.Subscribe(
            [this](std::string why) { LoginFailed(std::move(why)); });
    }
}

void GameController::OnDeactivate() {
    if (BallPosition) BallPosition->EventPivotChanged.Unsubscribe(this, &GameController::PreviewBall);
    if (BallType) BallType->EventPivotChanged.Unsubscribe(this, &GameController::SetBallType);
    if (MaxB) MaxB->EventPivotChanged.Unsubscribe(this, &GameController::SetMaximumBallNumber);
    if (Mode) Mode->EventPivotChanged.Unsubscribe(this, &GameController::SetMode);
    if (m_SubscribedServices) {
        m_SubscribedServices->EventLoginSucceeded.Unsubscribe(m_LoginSucceededToken);
        m_SubscribedServices->EventLoginFailed.Unsubscribe(m_LoginFailedToken);
        m_SubscribedServices = nullptr;
    }
}

void GameController::OnFirstFrame() {
    assert(Store && "GameController: set Store (the save store)");
    if (!Store->KeyExists(kTutorialKey)) {
        if (tutorial) tutorial->SetActive(true); // the tutorial starts on its activation
        Store->Save(kTutorialKey, true);
    }
    LoadDailyBest();
    // The game opens in the rating mode, and with all of it: a bare change of the mode
    // would leave the free choices shown and the straight-ball condition of activation
    // in force, so the first rating game could be a 100-ball straight-ball game.
    EnterRatingMode();
}

} // namespace Veltrane::Snooker
