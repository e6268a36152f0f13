// The game flow's scene data and assembly (see flow_data.h).
#include "scene/flow_data.h"

#include "scene/ui_build.h"
#include "scene/ui_place.h"

#include <cassert>
#include <filesystem>
#include <string>

#include "platform/export_file.h"
#include "settings/shot_csv.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/upright_layout.h"

namespace scenes {

namespace Snooker = Veltrane::Snooker;
using engine::GameObject;
using engine::Vector2;

namespace {

// A selector's name above it, so a new player knows what each one picks.
engine::RectTransform* Header(engine::Scene& scene, GameObject* parent, const std::string& name,
                              Vector2 position, const std::string& text) {
    engine::Text* t =
        Label(scene, parent,
              {.name = name, .position = position, .size = {400.0f, 80.0f}, .fontSize = 40.0f, .text = text});
    t->fontSize = 32.0f;
    t->color = {0.72f, 0.78f, 0.8f, 1.0f};
    t->rectTransform()->sizeDelta = {400.0f, 50.0f};
    return t->rectTransform();
}

engine::RectTransform* RectOf(GameObject* o) {
    return o->GetComponent<engine::RectTransform>();
}

// A selector's window and its arrows move together.
void ShiftSelector(engine::UprightLayout* layout, const SelectorParts& s, Vector2 shift) {
    layout->AddShifted(RectOf(s.window), shift);
    for (engine::Button* arrow : {s.up, s.down})
        if (arrow) layout->AddShifted(RectOf(&arrow->gameObject()), shift);
}

// The fixed value a rating game shows in place of a selector, on a choice's box.
void FixedChoice(engine::Scene& scene, GameObject* slot, const std::string& name, const char* text) {
    auto* box = slot->AddComponent<engine::Image>();
    box->sprite = {UiLook::kChoice, {}};
    box->raycastTarget = false;
    Label(scene, slot, {.name = name, .size = {400.0f, 80.0f}, .fontSize = 40.0f, .text = text})->color = {
        0.72f, 0.78f, 0.8f, 1.0f};
}

// Puts a horizontal selector's strip on pivot k before its first activation, so the
// selector opens showing k without reporting it.
void StartOn(SelectorParts& s, std::int32_t k) {
    assert(k >= 0 && k < static_cast<std::int32_t>(s.choices.size()) &&
           "StartOn: k must name one of the choices");
    auto* strip = s.strip->GetComponent<engine::RectTransform>();
    const auto* choice = s.choices[static_cast<std::size_t>(k)]->GetComponent<engine::RectTransform>();
    strip->anchoredPosition = {-choice->anchoredPosition.x, strip->anchoredPosition.y};
    s.scroll->CurrentPivotNumber = k;
    s.scroll->TargetPivotNumber = k;
}

Snooker::SpriteSwapper* CheatIcon(GameObject* on) {
    if (!on->GetComponent<engine::Image>()) on->AddComponent<engine::Image>();
    auto* icon = on->AddComponent<Snooker::SpriteSwapper>();
    icon->enabledSprite = {UiLook::kCheatOn, {}};
    icon->disabledSprite = {UiLook::kCheatOff, {}};
    return icon;
}

} // namespace

FlowScene BuildFlow(engine::Scene& scene, GameScene& game, FlowServices services) {
    assert(!scene.started() && "BuildFlow: build the flow before scene.Start(), so every first activation "
                               "sees its references");
    using D = FlowData;
    FlowScene f;
    HudScene& h = game.hud;
    GameObject* canvas = h.canvasObject;

    // The controller's object is made first and kept inactive while it is wired: the
    // rating store's mode hook needs the controller, and the controller needs the rest.
    f.object = scene.CreateObject("GameController");
    f.object->SetActive(false);
    auto* gc = f.object->AddComponent<Snooker::GameController>();
    f.controller = gc;

    // ---- Settings on the HUD's own drawers and switches ----
    f.settings = BuildSettings(scene, game.view, services.store, h.cameraToggle.content);
    Snooker::PlayerSettings* ps = f.settings.settings;
    // The HUD already has the statistics and camera drawers, the mute switch and the
    // assist button; the settings take those, not a second set.
    ps->CameraSettingsUI = h.cameraToggle.toggle;
    ps->OpenStatUI = h.statToggle.toggle;
    // Open means muted for the settings.
    h.muteToggle.toggle->Open = SettingsData::kStartMute;
    h.muteToggle.toggle->OpenedSprite = {UiLook::kToggleOff, {}}; // muted: the sound is off
    h.muteToggle.toggle->ClosedSprite = {UiLook::kToggleOn, {}};
    h.muteToggle.image->sprite = h.muteToggle.toggle->ClosedSprite;
    ps->MuteUI = h.muteToggle.toggle;
    h.aimStyleButton->onClick.Subscribe(ps, &Snooker::PlayerSettings::SwitchAssist);
    scene.Destroy(f.settings.cameraToggle.object);
    scene.Destroy(f.settings.statToggle.object);
    scene.Destroy(f.settings.muteToggle.object);
    scene.Destroy(&f.settings.assistButton->gameObject());
    f.settings.cameraToggle = {};
    f.settings.statToggle = {};
    f.settings.muteToggle = {};
    f.settings.assistButton = nullptr;
    // The reset sits in the camera drawer under its sliders.
    PlaceRect(&f.settings.resetCameraButton->gameObject(), {0.5f, 0.0f}, {0.0f, 40.0f}, {180.0f, 70.0f});

    // ---- Home screen ----
    f.home = MakePanel(scene, canvas, "HomePanel");
    GameObject* home = f.home.object;
    // Three selectors in a row with their names above, the mode below them, the best
    // share under that and Start at the bottom; Quit alone at the top left, the rating
    // controls along the top right (rating_data), the rest along the bottom corners.
    constexpr float kRowY = 160.0f, kHeaderY = 345.0f, kSide = 560.0f;
    engine::RectTransform* positionHeader =
        Header(scene, home, "BallPositionHeader", {-kSide, kHeaderY}, "Target ball");
    engine::RectTransform* typeHeader = Header(scene, home, "BallTypeHeader", {0.0f, kHeaderY}, "Shot");
    engine::RectTransform* ballsHeader = Header(scene, home, "MaxBallHeader", {kSide, kHeaderY}, "Balls");
    engine::RectTransform* modeHeader = Header(scene, home, "ModeHeader", {0.0f, -45.0f}, "Mode");
    f.ballPosition = MakeSelector(scene, home, BallPositionSelector());
    PlaceSelector(f.ballPosition, {0.5f, 0.5f}, {-kSide, kRowY});
    f.ratingModeSwitch = MakeSwitch(scene, home, "RatingModeSwitch");
    PlaceRect(f.ratingModeSwitch.object, {0.5f, 0.5f}, {0.0f, kRowY}, {400.0f, 110.0f});
    f.ballType = MakeSelector(scene, f.ratingModeSwitch.first, BallTypeSelector());
    PlaceRect(f.ratingModeSwitch.second, {0.5f, 0.5f}, {}, BallTypeSelector().cellSize);
    FixedChoice(scene, f.ratingModeSwitch.second, "RatingBallType", D::kRatingBallTypeText);
    f.ratingNumberSwitch = MakeSwitch(scene, home, "RatingNumberSwitch");
    PlaceRect(f.ratingNumberSwitch.object, {0.5f, 0.5f}, {kSide, kRowY}, {400.0f, 110.0f});
    f.maxBalls = MakeSelector(scene, f.ratingNumberSwitch.first, MaxBallSelector());
    PlaceRect(f.ratingNumberSwitch.second, {0.5f, 0.5f}, {}, MaxBallSelector().cellSize);
    FixedChoice(scene, f.ratingNumberSwitch.second, "RatingLength", D::kRatingLengthText);
    f.mode = MakeSelector(scene, home, ModeSelector());
    PlaceSelector(f.mode, {0.5f, 0.5f}, {0.0f, -130.0f});
    StartOn(f.mode, D::kStartModePivot);
    engine::Text* best = Label(scene, home,
                               {.name = "GoodPercentageCaption",
                                .position = {-170.0f, -255.0f},
                                .size = {400.0f, 80.0f},
                                .fontSize = 40.0f,
                                .text = "Best"});
    best->alignment = engine::TextAnchor::MiddleRight;
    best->rectTransform()->sizeDelta = {200.0f, 70.0f};
    best->color = {0.72f, 0.78f, 0.8f, 1.0f};
    f.goodPercentage = Label(scene, home,
                             {.name = "GoodPercentage",
                              .position = {0.0f, -255.0f},
                              .size = {400.0f, 80.0f},
                              .fontSize = 40.0f,
                              .text = "0%"});
    f.goodPercentage->rectTransform()->sizeDelta = {200.0f, 70.0f};
    f.startButton = Button(scene, home,
                           {.name = "Start",
                            .anchor = {0.5f, 0.0f},
                            .position = {0.0f, 130.0f},
                            .size = {360.0f, 120.0f},
                            .look = UiLook::kPrimary,
                            .caption = "Start",
                            .captionName = "Label"});
    f.tutorialButton = Button(scene, home,
                              {.name = "Tutorial",
                               .anchor = {0.0f, 0.0f},
                               .position = {170.0f, 75.0f},
                               .caption = "Tutorial",
                               .captionName = "Label"});
    // The day's challenge: in the bottom row right of Start (the top row holds the save
    // notice); upright, beside Progress above Tutorial.
    f.dailyButton = Button(scene, home,
                           {.name = "Daily",
                            .anchor = {0.5f, 0.0f},
                            .position = {295.0f, 75.0f},
                            .size = {200.0f, 90.0f},
                            .caption = "Daily",
                            .captionName = "Label"});
    // Today's Daily best, above Daily and Facebook; upright, right of Daily.
    f.dailyBest = Label(scene, home,
                        {.name = "DailyBest",
                         .anchor = {0.5f, 0.0f},
                         .position = {420.0f, 158.0f},
                         .size = {440.0f, 56.0f},
                         .fontSize = 30.0f,
                         .color = {0.72f, 0.78f, 0.8f, 1.0f},
                         .text = Snooker::GameController::kDailyNotPlayed});
    f.dailyBest->bestFit = true;
    f.dailyBest->minFontSize = 20.0f;
    f.resetGoodButton = Button(scene, home,
                               {.name = "ResetBest",
                                .anchor = {0.5f, 0.5f},
                                .position = {220.0f, -255.0f},
                                .size = {160.0f, 70.0f},
                                .caption = "Reset",
                                .captionFontSize = 30.0f,
                                .captionName = "Label"});
    f.facebookButton = Button(scene, home,
                              {.name = "Facebook",
                               .anchor = {1.0f, 0.0f},
                               .position = {-430.0f, 75.0f},
                               .caption = "Facebook",
                               .captionName = "Label"});
    f.websiteButton = Button(scene, home,
                             {.name = "Website",
                              .anchor = {1.0f, 0.0f},
                              .position = {-170.0f, 75.0f},
                              .caption = "Website",
                              .captionName = "Label"});
    f.quitButton = Button(scene, home,
                          {.name = "Quit",
                           .anchor = {0.0f, 1.0f},
                           .position = {170.0f, -75.0f},
                           .size = {240.0f, 90.0f},
                           .look = UiLook::kQuit,
                           .caption = "Quit",
                           .captionName = "Label"});
    // Upright (a phone held portrait, a 1080-unit-wide canvas): the two lists side by
    // side at the top, the ball count under them, the mode and the best share below,
    // Start raised off the bottom row; Quit narrower, clear of the rating controls.
    auto* upright = home->AddComponent<engine::UprightLayout>();
    upright->AddShifted(positionHeader, {290.0f, 285.0f});
    ShiftSelector(upright, f.ballPosition, {290.0f, 280.0f});
    upright->AddShifted(typeHeader, {270.0f, 285.0f});
    upright->AddShifted(RectOf(f.ratingModeSwitch.object), {270.0f, 280.0f});
    upright->AddShifted(ballsHeader, {-560.0f, -145.0f});
    upright->AddShifted(RectOf(f.ratingNumberSwitch.object), {-560.0f, -50.0f});
    upright->AddShifted(modeHeader, {0.0f, 25.0f});
    ShiftSelector(upright, f.mode, {0.0f, 20.0f});
    for (engine::RectTransform* rt :
         {best->rectTransform(), f.goodPercentage->rectTransform(), RectOf(&f.resetGoodButton->gameObject())})
        upright->AddShifted(rt, {0.0f, 15.0f});
    upright->AddShifted(RectOf(&f.startButton->gameObject()), {0.0f, 200.0f});
    upright->Add(RectOf(&f.dailyButton->gameObject()),
                 {{0.0f, 0.0f}, {0.0f, 0.0f}, {450.0f, 210.0f}, {260.0f, 90.0f}});
    upright->Add(RectOf(&f.dailyBest->gameObject()),
                 {{0.0f, 0.0f}, {0.0f, 0.0f}, {825.0f, 210.0f}, {470.0f, 90.0f}});
    upright->Add(RectOf(&f.quitButton->gameObject()),
                 {{0.0f, 1.0f}, {0.0f, 1.0f}, {120.0f, -75.0f}, {200.0f, 90.0f}});

    f.saveNotice = BuildSaveNotice(scene, home, services.store);

    f.cheat1 = CheatIcon(&h.cheatButton->gameObject());
    f.cheat2 = CheatIcon(f.mode.choices[1]);

    // ---- In the game ----
    f.restartButton = Button(scene, h.resultPanel.object,
                             {.name = "Restart",
                              .anchor = {0.5f, 0.5f},
                              .position = {-200.0f, -260.0f},
                              .size = {260.0f, 100.0f},
                              .look = UiLook::kPrimary,
                              .caption = "Restart",
                              .captionName = "Label"});
    f.resultHomeButton = Button(scene, h.resultPanel.object,
                                {.name = "Home",
                                 .anchor = {0.5f, 0.5f},
                                 .position = {200.0f, -260.0f},
                                 .size = {260.0f, 100.0f},
                                 .caption = "Home",
                                 .captionName = "Label"});
    f.gameHomeButton = Button(scene, h.inputPanel.object,
                              {.name = "Home",
                               .anchor = {0.0f, 0.0f},
                               .position = {170.0f, 75.0f},
                               .caption = "Home",
                               .captionName = "Label"});

    f.tutorial = scene.CreateObject("Tutorial", canvas);
    f.tutorial->SetActive(false);

    // ---- Rating store, its home controls on the home panel ----
    f.rating = BuildRating(
        scene, canvas, services.store, services.services, [gc] { return gc->CurrentGameMode; }, home);

    // ---- The Progress window, its button on the home panel ----
    {
        Snooker::PlayerController* player = game.player;
        std::function<std::string()> exportShots;
        if (services.exportShots) {
            exportShots = [player, hand = services.exportShots] { return hand(player->Shots()); };
        } else if (!services.exportFolder.empty()) {
            const std::string file =
                (std::filesystem::path(services.exportFolder) / FlowData::kShotsFile).string();
            exportShots = [player, file] {
                const Snooker::Training::ShotLog& log = player->Shots();
                std::string why;
                if (!platform::WriteExportFile(file, Snooker::ShotLogCsv(log), why)) return why;
                return std::to_string(log.Size()) + " shots saved to " + file;
            };
        }
        f.progress = BuildProgress(
            scene, canvas, home, [player]() -> const Snooker::Training::ShotLog& { return player->Shots(); },
            std::move(exportShots));
    }

    // ---- The controller ----
    using GC = Snooker::GameController;
    gc->PC = game.player;
    gc->PS = ps;
    gc->BallSpawner = game.spawner;
    gc->ObjectPositionController = game.view.aimView;
    gc->CC = game.view.rig;
    gc->Rating = f.rating.rating;
    gc->BallPosition = f.ballPosition.scroll;
    gc->BallType = f.ballType.scroll;
    gc->MaxB = f.maxBalls.scroll;
    gc->Mode = f.mode.scroll;
    gc->HomeAnim = f.home.panel;
    gc->tutorial = f.tutorial;
    gc->RatingModeUISwitch = f.ratingModeSwitch.uiSwitch;
    gc->RatingNumberUISwitch = f.ratingNumberSwitch.uiSwitch;
    gc->Cheat1 = f.cheat1;
    gc->Cheat2 = f.cheat2;
    gc->GoodPercentage = f.goodPercentage;
    gc->DailyBest = f.dailyBest;
    gc->StoreAddress = D::kStoreAddress;
    gc->FacebookAddress = D::kFacebookAddress;
    gc->WebsiteAddress = D::kWebsiteAddress;
    gc->RateMessage = D::kStoreAppTakesRating ? GC::kRateMessage : GC::kRateMessageNoStore;
    gc->Store = &services.store;
    gc->Services = &services.services;
    gc->Dialogs = &services.dialogs;
    gc->Os = &services.os;

    f.startButton->onClick.Subscribe(gc, &GC::StartGame);
    f.tutorialButton->onClick.Subscribe(gc, &GC::StartTutorial);
    f.dailyButton->onClick.Subscribe(gc, &GC::StartDaily);
    f.resetGoodButton->onClick.Subscribe(gc, &GC::ResetGoodPercentage);
    f.facebookButton->onClick.Subscribe(gc, &GC::Facebook);
    f.websiteButton->onClick.Subscribe(gc, &GC::Website);
    f.quitButton->onClick.Subscribe(gc, &GC::Quit);
    f.restartButton->onClick.Subscribe(gc, &GC::Restart);
    // The result panel closes with its own Home (the controller closes it only at the
    // next start): left open it stays drawn over the home screen and its Restart would
    // start a game under it. Closing makes its controls refuse input at once.
    Snooker::UIDisableAnimation* resultPanel = h.resultPanel.panel;
    f.resultHomeButton->onClick.Subscribe([resultPanel] { resultPanel->Close(); });
    f.resultHomeButton->onClick.Subscribe(gc, &GC::ReturnHome);
    f.gameHomeButton->onClick.Subscribe(gc, &GC::ReturnHome);

    // ---- The player controller's hooks ----
    Snooker::PlayerController* p = game.player;
    Snooker::Rating* rating = f.rating.rating;
    p->UseCheat = [gc] { return gc->UseCheat(); };
    p->IsRatingMode = [gc] { return gc->CurrentGameMode == Snooker::GameMode::Rating; };
    p->SaveGoodPercentage = [gc](float v) { gc->SaveGoodPercentage(v); };
    p->UseGhostBall = [ps] { return ps->UseGhostBall; };
    p->SaveSettings = [ps] { ps->SaveSettings(); };
    p->SaveRating = [rating](float good, float ball, float aim) { rating->SaveRating({good, ball, aim}); };
    p->Ratingf = &Snooker::Rating::Ratingf;
    p->SaveStore = &services.store;
    p->LoggedMode = [gc] { return static_cast<std::int32_t>(gc->CurrentGameMode); };
    game.aimStyle->UseAimAssist = [ps] { return ps->UseAimAssist; };
    game.aimStyle->UsePotAssit = [ps] { return ps->UsePotAssit; };

    f.object->SetActive(true);
    return f;
}

} // namespace scenes
