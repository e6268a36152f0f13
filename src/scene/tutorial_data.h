// Scene data of the first-run tutorial and of the daily reminder: the text, place and
// target control of each step's overlay, which control finishes which step, and the
// reminder's content, delay and repetition; with builders that put both into the game
// scene.
//
//   scenes::GameScene g = scenes::BuildGame(scene);
//   scenes::FlowScene f = scenes::BuildFlow(scene, g, services);
//   scenes::TutorialScene t = scenes::BuildTutorial(scene, g, f);   // before scene.Start()
//   scenes::BuildNotification(scene, platformNotifications);
//
// Which control finishes a step: Start (Home), Lie (Stand), the assist button (Ghost,
// once the ghost ball is picked), Cheat (Cheat), Play (Pot), and the overlay's own
// "Next" button for the steps that only explain (Lie, Stat, ActualStat). GhostWait and
// WaitEnd end by themselves; the End overlay's button closes the tutorial.
#pragma once

#include <chrono>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "flow/tutorial.h"
#include "platform/notifications.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "services/notification_controller.h"

namespace scenes {

// The control an overlay's hole and arrow sit on.
enum class TutorialTarget {
    None,
    CheatChoice,
    StartButton,
    LieButton,
    AssistButton,
    StatToggle,
    CurrentAimText,
    RealAimText,
    CheatButton,
    PlayButton
};

struct TutorialStepData {
    Veltrane::Snooker::Tutorial::TutorialState state;
    TutorialTarget target;
    const char* text;
    engine::Vector2 textPosition; // the text panel's centre from the screen's centre
    bool nextButton;              // the step only explains: its panel has "Next"
};

struct TutorialData {
    // Canvas units of the 1920 x 1080 reference screen.
    static constexpr engine::Vector2 kTextSize{900.0f, 220.0f};
    // The hole is the control's rect with this margin all round; the arrow stands
    // kArrowGap clear of the hole, above the control (below one near the top).
    static constexpr float kHoleMargin = 14.0f;
    static constexpr engine::Vector2 kArrowSize{90.0f, 90.0f};
    static constexpr float kArrowGap = 10.0f;
    static constexpr float kMaskAlpha = 0.6f; // dims the screen around the hole
    // On a screen held upright (1080 x 1920 units) the home steps' text sits here, from
    // the centre: between the best share and Start, clear of the lists above.
    static constexpr float kUprightHomeTextY = -420.0f;
    // Sprites the renderer draws (render/ui_sprites.h): the mask itself is "dim".
    static constexpr const char* kHoleSprite = "hole#f0c040";
    static constexpr const char* kArrowDownSprite = "arrow_down#c98a16";
    static constexpr const char* kArrowUpSprite = "arrow_up#c98a16";
    static constexpr const char* kPanelSprite = "panel#efe9da";
    static constexpr const char* kNextText = "Next";
    static constexpr const char* kDoneText = "Done";

    // One overlay per step, in step order (CheatMode's is never shown: no step leads to it).
    static std::vector<TutorialStepData> Steps();
};

struct TutorialOverlay {
    Veltrane::Snooker::Tutorial::TutorialState state{};
    engine::GameObject* mask = nullptr;
    engine::RectTransform* hole = nullptr;  // null when the step points at nothing
    engine::RectTransform* arrow = nullptr; // likewise
    PanelParts text;
    engine::Text* label = nullptr;
    engine::Button* button = nullptr; // "Next" or "Done"; null when a control ends the step
};

struct TutorialScene {
    engine::GameObject* object = nullptr; // the flow's tutorial object
    Veltrane::Snooker::Tutorial* tutorial = nullptr;
    std::vector<TutorialOverlay> overlays; // as TutorialData::Steps lists them
};

// Puts the tutorial on flow.tutorial (still inactive), builds its overlays on top of
// the HUD, and wires the controls that finish the steps. Call after BuildFlow, so the
// controls' own handlers run before the tutorial hears of the press.
TutorialScene BuildTutorial(engine::Scene& scene, GameScene& game, FlowScene& flow);

// ---- The reminder notification ----

struct NotificationData {
    static constexpr const char* kTitle = "Demo Notification";
    static constexpr const char* kSubtitle = "Demo Subtitle";
    static constexpr const char* kBody = "This is a demo notification.";
    // Named in the application package's notification settings.
    static constexpr const char* kCategoryIdentifier = "notification.category.dailychalleng";
    static constexpr const char* kSmallIcon = "YOUR_CUSTOM_SMALL_ICON";
    static constexpr const char* kLargeIcon = "YOUR_CUSTOM_LARGE_ICON";
    // At once, then every minute; it only reaches a player who has given consent.
    static constexpr std::chrono::seconds kDelay{0};
    static constexpr platform::NotificationRepeat kRepeat = platform::NotificationRepeat::EveryMinute;
};

// NotificationData onto the controller (user info: "string" "OK", "number" 3, "bool" true).
void ApplyNotificationData(Veltrane::Snooker::NotificationController& controller);
// The controller on an object of its own, with NotificationData; active.
Veltrane::Snooker::NotificationController* BuildNotification(engine::Scene& scene,
                                                             platform::Notifications& notifications);

} // namespace scenes
