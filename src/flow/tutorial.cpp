// The first-run tutorial (see tutorial.h).
#include "flow/tutorial.h"

#include <cassert>

#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "modes/game_mode.h"
#include "settings/aim_assits.h"

namespace Veltrane::Snooker {

namespace {

// The mode selector's cheat choice, and the least number of choices that has one.
constexpr std::int32_t kCheatPivot = 1;
constexpr std::size_t kPivotsWithCheat = 2;

// Puts the rect's pivot onto `target` (canvas units). Layout adds anchoredPosition
// straight onto the pivot's place, so one shift by the difference lands it exactly.
void MoveOnto(engine::RectTransform& rt, engine::Vector2 target) {
    rt.anchoredPosition += target - rt.pivotPosition();
}

void Hide(const Tutorial::TutorialStruct& t) {
    t.TutorialMaskGo->SetActive(false);
    // At once: a closing animation would leave the old text over the new step.
    t.TextUI->gameObject().SetActive(false);
}

void Show(const Tutorial::TutorialStruct& t) {
    t.TutorialMaskGo->SetActive(true);
    t.TextUI->Open();
}

} // namespace

void Tutorial::RequireEntries() const {
    for (const TutorialStruct& t : Tutorials) {
        (void)t;
        assert(t.TutorialMaskGo && "Tutorial: every entry of Tutorials needs its TutorialMaskGo");
        assert(t.TextUI && "Tutorial: every entry of Tutorials needs its TextUI panel");
    }
}

// ---- Showing a step ----------------------------------------------------------------------

void Tutorial::SetTutorialGoActive(TutorialState state) {
    // A pending delayed overlay, ghost wait or return home belongs to the old step.
    StopAllRoutines();
    for (const TutorialStruct& t : Tutorials) {
        if (t.State == state)
            Show(t);
        else
            Hide(t);
    }
}

void Tutorial::SetTutorialGoActive(TutorialState state, float delay) {
    StopAllRoutines();
    for (const TutorialStruct& t : Tutorials) {
        if (t.State == state)
            StartRoutine(IeSetTutorialGoActive(t, delay));
        else
            Hide(t);
    }
}

engine::Routine Tutorial::IeSetTutorialGoActive(TutorialStruct entry, float delay) {
    co_await engine::WaitSeconds{delay};
    Show(entry);
}

void Tutorial::GoTo(TutorialState state, float delay) {
    CurrentTutorialState = state; // stored first: what the step's overlays read
    if (delay > 0.0f)
        SetTutorialGoActive(state, delay);
    else
        SetTutorialGoActive(state);
}

// ---- Steps -------------------------------------------------------------------------------

void Tutorial::NextState(std::int32_t StateNumber) {
    // Controls stay wired for good: anything but the current step's number is ignored.
    if (!gameObject().activeInHierarchy() || StateNumber != static_cast<std::int32_t>(CurrentTutorialState))
        return;
    assert(PS && "Tutorial: set PS (the player settings)");
    switch (CurrentTutorialState) {
    case TutorialState::CheatMode:
        GoTo(TutorialState::Home);
        break;
    case TutorialState::Home:
        GoTo(TutorialState::Stand, kStandDelay);
        break;
    case TutorialState::Stand:
        GoTo(TutorialState::Lie);
        break;
    case TutorialState::Lie:
        GoTo(TutorialState::Ghost, kGhostDelay);
        break;
    case TutorialState::Ghost:
        // The step asks for the ghost ball; any other assist leaves it waiting.
        if (PS->CurrentAimAssits != AimAssits::GhostBall) return;
        GoTo(TutorialState::GhostWait);
        StartRoutine(IeGhostWait());
        break;
    case TutorialState::GhostWait:
        GoTo(TutorialState::Stat);
        // Open it only when closed: a toggle would shut a panel the player opened.
        if (StatPanelUI && !StatPanelUI->Open) StatPanelUI->SpawnState();
        break;
    case TutorialState::Stat:
        GoTo(TutorialState::ActualStat);
        if (StatPanelUI && !StatPanelUI->Open) StatPanelUI->SpawnState();
        break;
    case TutorialState::ActualStat:
        GoTo(TutorialState::Cheat);
        break;
    case TutorialState::Cheat:
        GoTo(TutorialState::Pot);
        break;
    case TutorialState::Pot:
        GoTo(TutorialState::WaitEnd);
        StartRoutine(IeReturnHome());
        break;
    case TutorialState::WaitEnd:
        GoTo(TutorialState::End, kEndDelay);
        break;
    case TutorialState::End:
        break;
    }
}

void Tutorial::SetCheatMode(std::int32_t) {
    NextState(static_cast<std::int32_t>(TutorialState::CheatMode));
}

engine::Routine Tutorial::IeGhostWait() {
    co_await engine::WaitSeconds{kGhostWaitSeconds};
    NextState(static_cast<std::int32_t>(TutorialState::GhostWait));
}

engine::Routine Tutorial::IeReturnHome() {
    co_await engine::WaitSeconds{kReturnHomeSeconds};
    GC->TutorialReturnHome(); // home without the store-rating request
    End();
}

void Tutorial::End() {
    if (!gameObject().activeInHierarchy()) {
        // A stray control must not reset the player's assist and mode outside the tutorial.
        engine::Debug::LogWarning(kEndWhileIdle);
        return;
    }
    assert(GC && "Tutorial: set GC (the game controller)");
    assert(PS && "Tutorial: set PS (the player settings)");
    PS->SetCurrentAimAssit(AimAssits::Null);
    // The tutorial hands the player back in the Rating mode, the game's everyday mode.
    // (Its written steps ask for index 0, which the controller's table maps to Normal;
    // the intent is Rating.) The selector is put on the Rating choice without gliding
    // there, so it never passes Cheat on the way and reports nothing.
    const auto rating = static_cast<std::int32_t>(GameMode::Rating);
    if (Mode) {
        Mode->SetHome();
        Mode->CurrentSlidingMode = SlidingMode::Button;
        if (rating < static_cast<std::int32_t>(Mode->Pivots.size())) {
            const auto* choice = Mode->Pivots[static_cast<std::size_t>(rating)]
                                     ->gameObject()
                                     .GetComponent<engine::RectTransform>();
            if (Mode->GridLayoutTransform && choice)
                Mode->GridLayoutTransform->anchoredPosition = {-choice->anchoredPosition.x,
                                                               Mode->GridLayoutTransform->anchoredPosition.y};
            Mode->CurrentPivotNumber = rating;
            Mode->TargetPivotNumber = rating;
        }
    }
    GC->SetMode(rating);
    PS->SaveSettings();
    StopAllRoutines();
    for (const TutorialStruct& t : Tutorials)
        Hide(t);
    gameObject().SetActive(false);
}

// ---- Lifecycle ---------------------------------------------------------------------------

void Tutorial::OnActivate() {
    assert(GC && "Tutorial: set GC (the game controller)");
    assert(PS && "Tutorial: set PS (the player settings)");
    RequireEntries();
    GoTo(TutorialState::Home);
    for (ScrollUI* s : {BallPosition, BallType, MaxB, Mode})
        if (s) s->SetHome();
    if (Mode) {
        Mode->CurrentSlidingMode = SlidingMode::Button;
        if (Mode->Pivots.size() >= kPivotsWithCheat) Mode->TargetPivotNumber = kCheatPivot;
    }
    PS->SetCurrentAimAssit(AimAssits::Null);
    PS->SaveSettings();
    m_SubscribedMode = Mode;
    if (m_SubscribedMode) m_SubscribedMode->EventPivotChanged.Subscribe(this, &Tutorial::SetCheatMode);
}

void Tutorial::OnDeactivate() {
    if (m_SubscribedMode) m_SubscribedMode->EventPivotChanged.Unsubscribe(this, &Tutorial::SetCheatMode);
    m_SubscribedMode = nullptr;
}

void Tutorial::HoldCheatMode() {
    if (Mode) {
        Mode->CurrentSlidingMode = SlidingMode::Button;
        if (Mode->Pivots.size() >= kPivotsWithCheat) Mode->TargetPivotNumber = kCheatPivot;
    }
    GC->SetMode(static_cast<std::int32_t>(GameMode::Cheat)); // nothing once the mode is Cheat
}

void Tutorial::OnLateFrame() {
    // Late, so that a selector's strip has moved for this frame before the hole follows.
    for (const TutorialStruct& t : Tutorials) {
        if (t.State != CurrentTutorialState || !t.Pivot) continue;
        const engine::Vector2 target = t.Pivot->pivotPosition();
        if (t.TutorialUnmask) MoveOnto(*t.TutorialUnmask, target);
        if (t.Arrow) MoveOnto(*t.Arrow, target);
    }
    if (CurrentTutorialState == TutorialState::Home) HoldCheatMode();
}

} // namespace Veltrane::Snooker
