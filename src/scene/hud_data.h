// The game's HUD and the whole playable scene. BuildHud puts the four panels
// (statistics, camera, input, result) with their labels, buttons and canvas groups,
// the three value pop-ups, the ghost ball and the lock image into a scene; BuildGame
// assembles table, simulation, spawner, view, sounds, HUD, player controller and
// aim-line overlay into one headless-playable scene.
//
//   engine::Scene scene;
//   scenes::GameScene g = scenes::BuildGame(scene);
//   scene.Start();
//   g.player->MaximumBallCount = 20;   // what the game controller does at a start
//   g.player->InitialSpawnBall();
//   g.player->SetEnabled(true);
//   g.view.aimView->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite; // the flight's end
//
// The player controller starts disabled, the game panels and the result panel hidden.
// Canvas units are those of a 1920 x 1080 reference screen.
#pragma once

#include "engine/curve.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/aim_style.h"
#include "player/audio_controller.h"
#include "player/player_controller.h"
#include "player/replay_top_view.h"
#include "scene/scenarios.h"
#include "scene/view_data.h"
#include "scene/widget_data.h"
#include "setup/ball_spawner.h"

namespace scenes {

struct HudData {
    // Aim turn for a sideways drag of 1920 pixels standing, before the zoom factor.
    // Standing, a swipe across a phone held sideways (about 2400 pixels) turns the aim
    // by 75 degrees, enough to swing onto any object ball in one or two swipes.
    static constexpr float kScreenXSenitivity = 60.0f;
    // Factor at Zoom 0 (down on the shot): 60 x 0.06 = 3.6 degrees per 1920 pixels,
    // under 0.002 degrees a pixel, finer than the Good band of a long pot.
    static constexpr float kDownSensitivityRatio = 0.06f;
    // By the aim view's Zoom: 1 standing (0.7), easing to kDownSensitivityRatio down (0).
    static engine::AnimationCurve ZoomSenitivityRatio();

    // The drawers (canvas units): the statistics' readouts from the top-left corner,
    // the camera's five slider rows and its reset under the camera toggle. Each slides
    // by its height, so closed is out of its window.
    static constexpr engine::Vector2 kStatDrawerSize{840.0f, 300.0f};
    static constexpr engine::Vector2 kCameraDrawerSize{460.0f, 430.0f};
    static constexpr float kCameraRowHeight = 70.0f;

    // The assist lines' width on the cloth, table units.
    static constexpr float kLineWidth = 0.35f;
    // The pop-ups spring up one after another: ball difference, aim, pot angle.
    static constexpr float kPopPercentageDelay = 0.2f;
    static constexpr float kPopAimAngleDelay = 0.35f;
    static constexpr float kPopPotAngleDelay = 0.5f;
};

struct HudScene {
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* eventSystem = nullptr;
    engine::TouchInput* touch = nullptr;

    PanelParts statPanel, cameraPanel, inputPanel, resultPanel;
    // The statistics and camera toggles (the player settings' ones) with their drawers:
    // the readouts in statToggle.content; the view's sliders (LayCameraDrawer) and the
    // view reset (BuildFlow) in cameraToggle.content.
    ToggleParts statToggle, cameraToggle;

    engine::Button* lieButton = nullptr;
    engine::Button* playButton = nullptr;
    engine::Button* nextButton = nullptr;
    engine::Button* cheatButton = nullptr;
    // Between balls beside Next: the same attempt again, and the shot from above.
    engine::Button* retryButton = nullptr;
    engine::Button* topViewButton = nullptr;
    // The top view's paths: stretched over the canvas, under every control.
    engine::RectTransform* topViewLines = nullptr;
    engine::Button* aimStyleButton = nullptr;
    ToggleParts muteToggle;
    engine::GameObject* lockImage = nullptr;
    engine::GameObject* ghostBall = nullptr;

    // Statistics panel: six live texts and four counters.
    engine::Text* currentAimText = nullptr;
    engine::Text* realAimText = nullptr;
    engine::Text* currentPotText = nullptr;
    engine::Text* realPotText = nullptr;
    engine::Text* currentPercentageText = nullptr;
    engine::Text* realPercentageText = nullptr;
    engine::Text* goodCountText = nullptr;
    engine::Text* okCountText = nullptr;
    engine::Text* missCountText = nullptr;
    engine::Text* ballCountText = nullptr;
    // Result panel.
    engine::Text* resultTitle = nullptr;
    engine::Text* averageAimText = nullptr;
    engine::Text* averagePotText = nullptr;
    engine::Text* averagePercentageText = nullptr;
    engine::Text* goodPercentageText = nullptr;
    engine::Text* expectedPotsText = nullptr;
    engine::GameObject* ratingLine = nullptr;
    engine::Text* ratingValueText = nullptr;

    PopupParts popPercentage, popAimAngle, popPotAngle;
    PopupParts popWindow, popWindowFall; // the potting window's width and the shot's fall
};

// The HUD; the player controller's wiring is BuildGame's.
HudScene BuildHud(engine::Scene& scene);
// Moves the view's camera sliders into the HUD's camera drawer, one captioned row
// each, with a fill and a knob that show the value (BuildGame does this).
void LayCameraDrawer(engine::Scene& scene, HudScene& h, const ViewScene& view);

struct GameScene {
    ShotTable shot;
    Veltrane::Snooker::BallSpawner* spawner = nullptr;
    Veltrane::Snooker::AudioController* audio = nullptr;
    ViewScene view;
    HudScene hud;
    Veltrane::Snooker::PlayerController* player = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::MeshRenderer* overlayRenderer = nullptr;
    Veltrane::Snooker::AimStyle* aimStyle = nullptr;
    Veltrane::Snooker::TopDownCamera* topDownCamera = nullptr;
    Veltrane::Snooker::ReplayTopView* topView = nullptr;
};

// The whole game scene, wired; see the file comment for how a game is started.
GameScene BuildGame(engine::Scene& scene);

} // namespace scenes
