// Tutorial: walks a first-time player through the home screen and one attempt. It is a
// twelve-step state machine; each step shows its overlays (a mask, the opening in it, an
// arrow kept over the control the step points at, and a text panel). Scene controls
// report a finished step with NextState(step number); only the current step's number
// moves it on, so a control can stay wired for good and acts only at its own step.
//
//   auto* t = tutorialObject->AddComponent<Veltrane::Snooker::Tutorial>();  // scenes::BuildTutorial
//   t->GC = gc; t->PS = settings; t->Mode = modeSelector; t->StatPanelUI = statToggle;
//   t->Tutorials.push_back({mask, hole, arrow, lieButtonRect, Tutorial::TutorialState::Stand, text});
//   lieButton->onClick.Subscribe([t] { t->NextState(2); });
//   tutorialObject->SetActive(true);   // starts at Home; End() hides it again
//
// Required: GC, PS, and the mask object and text panel of every entry. Optional, tested
// before use: the four selectors, StatPanelUI, and each entry's hole, arrow and pivot.
// The overlays are UI: the hole and the arrow are moved onto the pivot's position on
// the canvas, late in each frame, so they follow a control that slides.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_controller.h"
#include "settings/player_settings.h"
#include "widgets/scroll_ui.h"
#include "widgets/ui_disable_animation.h"
#include "widgets/ui_open_close.h"

namespace Veltrane::Snooker {

class Tutorial : public engine::Cloneable<Tutorial> {
public:
    // In step order; the values are the numbers the scene controls pass to NextState.
    enum class TutorialState : std::int32_t {
        CheatMode = 0,
        Home = 1,
        Stand = 2,
        Lie = 3,
        Ghost = 4,
        GhostWait = 5,
        Stat = 6,
        ActualStat = 7,
        Cheat = 8,
        Pot = 9,
        WaitEnd = 10,
        End = 11,
    };

    // One overlay of one step; a plain record, copied on assignment.
    struct TutorialStruct {
        engine::GameObject* TutorialMaskGo = nullptr; // required
        engine::RectTransform* TutorialUnmask = nullptr;
        engine::RectTransform* Arrow = nullptr;
        engine::RectTransform* Pivot = nullptr; // the control pointed at
        TutorialState State = TutorialState::CheatMode;
        UIDisableAnimation* TextUI = nullptr; // required
    };

    // Waits of the steps, game seconds. Home -> Stand waits out the flight to the
    // table; Lie -> Ghost the zoom-in; WaitEnd -> End a beat after the pot.
    static constexpr float kStandDelay = 1.0f;
    static constexpr float kGhostDelay = 0.5f;
    static constexpr float kEndDelay = 1.0f;
    // How long the ghost ball is shown before the statistics step.
    static constexpr float kGhostWaitSeconds = 1.0f;
    // From the pot to the return home: long enough to watch the ball drop.
    static constexpr float kReturnHomeSeconds = 3.0f;

    static constexpr const char* kEndWhileIdle = "Tutorial: End while not running";

    // ---- Scene data ----
    ScrollUI* BallPosition = nullptr;
    ScrollUI* BallType = nullptr;
    ScrollUI* MaxB = nullptr;
    ScrollUI* Mode = nullptr;
    GameController* GC = nullptr;
    PlayerSettings* PS = nullptr;
    UIOpenClose* StatPanelUI = nullptr; // the statistics drawer's toggle
    std::vector<TutorialStruct> Tutorials;

    TutorialState CurrentTutorialState = TutorialState::Home;

    // Moves on when StateNumber is the current step and the tutorial is running.
    void NextState(std::int32_t StateNumber);
    // Clears the assist, puts the mode selector home, leaves the cheat mode, saves,
    // hides every overlay and the tutorial itself.
    void End();
    // The mode selector's report; the argument is not used.
    void SetCheatMode(std::int32_t);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateFrame() override;

private:
    void SetTutorialGoActive(TutorialState state);
    void SetTutorialGoActive(TutorialState state, float delay);
    // Stores the step, then shows it, at once or after the delay.
    void GoTo(TutorialState state, float delay = 0.0f);
    // The Home step keeps the mode selector on the cheat choice and the mode at Cheat.
    void HoldCheatMode();
    void RequireEntries() const;

    engine::Routine IeSetTutorialGoActive(TutorialStruct entry, float delay);
    engine::Routine IeGhostWait();
    engine::Routine IeReturnHome();

    ScrollUI* m_SubscribedMode = nullptr; // the selector SetCheatMode listens to
};

} // namespace Veltrane::Snooker
