// The HUD's layout and the assembly of the playable game scene; see hud_data.h.
#include "scene/hud_data.h"

#include "scene/ui_place.h"

#include <string>

#include "engine/audio.h"
#include "engine/ui/slider.h"
#include "scene/spawner_data.h"
#include "scene/table_layout.h"
#include "scene/ui_build.h"
#include "simulation/physical_ball.h"

namespace scenes {

namespace Snooker = Veltrane::Snooker;
using engine::GameObject;
using engine::Vector2;

engine::AnimationCurve HudData::ZoomSenitivityRatio() {
    return engine::AnimationCurve::EaseInOut(0.0f, kDownSensitivityRatio, ViewData::kStandingZoom, 1.0f);
}

namespace {

// A toggle's name under it: the switch alone does not say what it switches.
void Caption(engine::Scene& scene, GameObject* toggle, const std::string& text) {
    engine::Text* label = Label(scene, toggle,
                                {.name = toggle->name() + "Caption",
                                 .anchor = {0.5f, 0.0f},
                                 .position = {0.0f, 0.0f},
                                 .fontSize = 28.0f,
                                 .alignment = engine::TextAnchor::UpperLeft,
                                 .text = text});
    // As wide as the switch: the switches stand at the screen's corners.
    label->rectTransform()->sizeDelta = {120.0f, 40.0f};
    label->alignment = engine::TextAnchor::MiddleCenter;
}

// A value's name to its left, on the result panel.
void ResultCaption(engine::Scene& scene, GameObject* parent, const std::string& name, float y,
                   const std::string& text) {
    engine::Text* label = Label(scene, parent,
                                {.name = name,
                                 .anchor = kCentre,
                                 .position = {-200.0f, y},
                                 .alignment = engine::TextAnchor::UpperLeft,
                                 .text = text});
    label->alignment = engine::TextAnchor::MiddleRight;
    label->color = {0.75f, 0.8f, 0.82f, 1.0f};
}

} // namespace

HudScene BuildHud(engine::Scene& scene) {
    HudScene h;
    h.eventSystem = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    h.touch = scene.CreateObject("TouchInput")->AddComponent<engine::TouchInput>();
    h.canvasObject = scene.CreateObject("HUD");
    h.canvas = h.canvasObject->AddComponent<engine::Canvas>();
    h.canvas->fitTurnedReference = true; // a phone held upright reads as large as sideways
    GameObject* root = h.canvasObject;

    // ---- The top view's paths, first: every control draws over them ----
    GameObject* lines = scene.CreateObject("TopViewLines", root);
    h.topViewLines = PlaceRect(lines, {0.0f, 0.0f}, {}, {});
    h.topViewLines->anchorMax = {1.0f, 1.0f};
    lines->SetActive(false);

    // ---- Statistics: live texts on the left, counters below them ----
    h.statPanel = MakePanel(scene, root, "StatPanel");
    GameObject* stat = h.statPanel.object;
    // The readouts live in the toggle's drawer, which hangs from the screen's top-left
    // corner; the toggle stays put beside them.
    h.statToggle = MakeToggle(scene, stat, "StatToggle", {UiLook::kToggleOn, {}}, {UiLook::kToggleOff, {}},
                              true, HudData::kStatDrawerSize.y);
    PlaceRect(h.statToggle.object, kTopLeft, {80.0f, -70.0f}, {120.0f, 100.0f});
    Caption(scene, h.statToggle.object, "Stats");
    PlaceRect(h.statToggle.drawer, kTopLeft, {}, HudData::kStatDrawerSize)->pivot = kTopLeft;
    stat = h.statToggle.content;
    // Boxes as wide as the longest value ("±37.77°", "78.35%"), so that upright, where
    // the canvas is 1080 units wide, the second column stays clear of the sound switch.
    constexpr float kLive = 385.0f, kPot = 695.0f, kValueWidth = 190.0f;
    h.currentAimText = Label(scene, stat,
                             {.name = "CurrentAimAngle",
                              .anchor = kTopLeft,
                              .position = {kLive, -60.0f},
                              .alignment = engine::TextAnchor::UpperLeft});
    h.realAimText = Label(scene, stat,
                          {.name = "RealAimAngle",
                           .anchor = kTopLeft,
                           .position = {kPot, -60.0f},
                           .alignment = engine::TextAnchor::UpperLeft});
    h.currentPotText = Label(scene, stat,
                             {.name = "CurrentPottingAngle",
                              .anchor = kTopLeft,
                              .position = {kLive, -120.0f},
                              .alignment = engine::TextAnchor::UpperLeft});
    h.realPotText = Label(scene, stat,
                          {.name = "RealPottingAngle",
                           .anchor = kTopLeft,
                           .position = {kPot, -120.0f},
                           .alignment = engine::TextAnchor::UpperLeft});
    h.currentPercentageText = Label(scene, stat,
                                    {.name = "CurrentBallPercentage",
                                     .anchor = kTopLeft,
                                     .position = {kLive, -180.0f},
                                     .alignment = engine::TextAnchor::UpperLeft});
    h.realPercentageText = Label(scene, stat,
                                 {.name = "RealBallPercentage",
                                  .anchor = kTopLeft,
                                  .position = {kPot, -180.0f},
                                  .alignment = engine::TextAnchor::UpperLeft});
    for (engine::Text* value : {h.currentAimText, h.realAimText, h.currentPotText, h.realPotText,
                                h.currentPercentageText, h.realPercentageText})
        value->rectTransform()->sizeDelta = {kValueWidth, 56.0f};
    // Each row's name between the switch and the values, so "12.5°" reads as the cut
    // angle; the live value stands beside it and the value that pots beside that.
    const struct {
        const char* name;
        const char* text;
        float y;
    } rows[] = {
        {"AimCaption", "Aim", -60.0f}, {"CutCaption", "Cut", -120.0f}, {"BallCaption", "Ball", -180.0f}};
    for (const auto& row : rows) {
        engine::Text* caption = Label(scene, stat,
                                      {.name = row.name,
                                       .anchor = kTopLeft,
                                       .position = {235.0f, row.y},
                                       .fontSize = 30.0f,
                                       .alignment = engine::TextAnchor::UpperLeft,
                                       .text = row.text});
        caption->rectTransform()->sizeDelta = {110.0f, 56.0f};
        caption->color = {0.72f, 0.78f, 0.8f, 1.0f};
    }
    // The counters as "Good 3  Ok 1  Miss 0  Balls 4": a word in the grade's colour,
    // then the count.
    const struct {
        const char* name;
        const char* word;
        engine::Color colour;
        engine::Text** value;
    } counters[] = {{"GoodCount", "Good", {0.30f, 0.85f, 0.35f, 1.0f}, &h.goodCountText},
                    {"OkCount", "Ok", {0.98f, 0.80f, 0.20f, 1.0f}, &h.okCountText},
                    {"MissCount", "Miss", {0.95f, 0.38f, 0.35f, 1.0f}, &h.missCountText},
                    {"BallCount", "Balls", {0.9f, 0.92f, 0.93f, 1.0f}, &h.ballCountText}};
    float x = 20.0f;
    for (const auto& c : counters) {
        engine::Text* word = Label(scene, stat,
                                   {.name = std::string(c.name) + "Caption",
                                    .anchor = kTopLeft,
                                    .position = {x + 55.0f, -260.0f},
                                    .fontSize = 30.0f,
                                    .alignment = engine::TextAnchor::UpperLeft,
                                    .text = c.word});
        word->rectTransform()->sizeDelta = {110.0f, 56.0f};
        word->color = c.colour;
        *c.value = Label(scene, stat,
                         {.name = c.name,
                          .anchor = kTopLeft,
                          .position = {x + 150.0f, -260.0f},
                          .alignment = engine::TextAnchor::UpperLeft});
        (*c.value)->rectTransform()->sizeDelta = {80.0f, 56.0f};
        x += 205.0f;
    }

    // ---- Camera: its drawer; the aim view's sliders are its content ----
    h.cameraPanel = MakePanel(scene, root, "CameraPanel");
    h.cameraToggle = MakeToggle(scene, h.cameraPanel.object, "CameraToggle", {UiLook::kToggleOn, {}},
                                {UiLook::kToggleOff, {}}, false, HudData::kCameraDrawerSize.y);
    PlaceRect(h.cameraToggle.object, kTopRight, {-80.0f, -230.0f}, {120.0f, 100.0f});
    Caption(scene, h.cameraToggle.object, "Camera");
    // Under the toggle, clear of the Cheat button below it; BuildGame fills it.
    PlaceRect(h.cameraToggle.drawer, kTopRight, {-20.0f, -300.0f}, HudData::kCameraDrawerSize)->pivot =
        kTopRight;

    // ---- Input: Lie, Play and Next take turns in one place; Cheat above them ----
    h.inputPanel = MakePanel(scene, root, "InputPanel");
    GameObject* input = h.inputPanel.object;
    const Vector2 shotButton{-180.0f, 120.0f};
    h.lieButton = Button(scene, input,
                         {.name = "Lie",
                          .anchor = kBottomRight,
                          .position = shotButton,
                          .size = {260.0f, 110.0f},
                          .look = UiLook::kPrimary,
                          .caption = "Lie",
                          .captionFontSize = 40.0f});
    h.playButton = Button(scene, input,
                          {.name = "Play",
                           .anchor = kBottomRight,
                           .position = shotButton,
                           .size = {260.0f, 110.0f},
                           .look = UiLook::kPrimary,
                           .caption = "Play",
                           .captionFontSize = 40.0f});
    h.nextButton = Button(scene, input,
                          {.name = "Next",
                           .anchor = kBottomRight,
                           .position = shotButton,
                           .size = {260.0f, 110.0f},
                           .look = UiLook::kPrimary,
                           .caption = "Next",
                           .captionFontSize = 40.0f});
    h.cheatButton = Button(scene, input,
                           {.name = "Cheat",
                            .anchor = kBottomRight,
                            .position = {-180.0f, 260.0f},
                            .size = {260.0f, 110.0f},
                            .look = UiLook::kCheatOff,
                            .caption = "Cheat",
                            .captionFontSize = 40.0f});
    // Between balls, at the bottom's middle: clear of Home on the left and of Next
    // and Cheat on the right at every screen shape.
    h.retryButton = Button(scene, input,
                           {.name = "Retry",
                            .anchor = kBottom,
                            .position = {0.0f, 120.0f},
                            .size = {260.0f, 110.0f},
                            .caption = "Retry",
                            .captionFontSize = 40.0f});
    h.topViewButton = Button(scene, input,
                             {.name = "TopView",
                              .anchor = kBottom,
                              .position = {0.0f, 260.0f},
                              .size = {260.0f, 110.0f},
                              .caption = Snooker::ReplayTopView::kCaption,
                              .captionFontSize = 40.0f});
    h.playButton->gameObject().SetActive(false);
    h.nextButton->gameObject().SetActive(false);
    h.cheatButton->gameObject().SetActive(false);
    h.retryButton->gameObject().SetActive(false);
    h.topViewButton->gameObject().SetActive(false);

    // ---- The assist button, the sound switch and the lock marker ----
    // On the camera panel: they close with the game panels at the return home (no faint
    // Assist circle left on the home screen over its buttons) and refuse input with them.
    GameObject* corner = h.cameraPanel.object;
    h.aimStyleButton = Button(scene, corner,
                              {.name = "AimStyle",
                               .anchor = kTopRight,
                               .position = {-80.0f, -80.0f},
                               .size = {120.0f, 120.0f},
                               .look = UiLook::kIconButton,
                               .caption = "Assist",
                               .captionFontSize = 30.0f});
    h.aimStyleButton->gameObject().SetActive(false);
    h.muteToggle =
        MakeToggle(scene, corner, "Mute", {UiLook::kToggleOn, {}}, {UiLook::kToggleOff, {}}, true, 0.0f);
    PlaceRect(h.muteToggle.object, kTopRight, {-220.0f, -70.0f}, {120.0f, 100.0f});
    Caption(scene, h.muteToggle.object, "Sound");
    h.muteToggle.object->SetActive(false);
    // A marker only: it must not catch the pointer, or it would gate nothing useful
    // and hide the Next button's presses behind it. It says the cheat is spent for this
    // shot, so it rides on the Cheat button's corner, clear of its caption, and shows
    // only where the button does (a rating game has none).
    h.lockImage = scene.CreateObject("LockImage", &h.cheatButton->gameObject());
    PlaceRect(h.lockImage, {0.0f, 1.0f}, {0.0f, 0.0f}, {48.0f, 48.0f});
    auto* lock = h.lockImage->AddComponent<engine::Image>();
    lock->sprite = {UiLook::kMarker, {}};
    lock->raycastTarget = false;
    h.lockImage->SetActive(false);

    // ---- Result ----
    h.resultPanel = MakePanel(scene, root, "ResultPanel");
    GameObject* result = h.resultPanel.object;
    // The result is a modal: the table darkens behind a box that holds it. Neither
    // catches the pointer, so touches behave as before the panel opened.
    GameObject* dim = scene.CreateObject("ResultDim", result);
    PlaceRect(dim, {0.0f, 0.0f}, {}, {})->anchorMax = {1.0f, 1.0f};
    auto* dimImage = dim->AddComponent<engine::Image>();
    dimImage->color = {0.004f, 0.007f, 0.009f, 0.88f};
    dimImage->raycastTarget = false;
    GameObject* box = scene.CreateObject("ResultBox", result);
    PlaceRect(box, kCentre, {0.0f, 10.0f}, {1000.0f, 760.0f});
    auto* boxImage = box->AddComponent<engine::Image>();
    boxImage->sprite = {UiLook::kWindow, {}};
    boxImage->color = {1.0f, 1.0f, 1.0f, 0.92f};
    boxImage->raycastTarget = false;
    ResultCaption(scene, result, "AverageAimCaption", 150.0f, "Aim angle");
    ResultCaption(scene, result, "AveragePotCaption", 80.0f, "Pot angle");
    ResultCaption(scene, result, "AverageBallCaption", 10.0f, "Ball %");
    ResultCaption(scene, result, "GoodCaption", -60.0f, "Good shots");
    h.resultTitle = Label(scene, result,
                          {.name = "ResultTitle",
                           .anchor = kCentre,
                           .position = {0.0f, 300.0f},
                           .fontSize = 64.0f,
                           .alignment = engine::TextAnchor::UpperLeft});
    h.resultTitle->alignment = engine::TextAnchor::MiddleCenter;
    h.resultTitle->rectTransform()->sizeDelta = {900.0f, 90.0f};
    h.averageAimText = Label(scene, result,
                             {.name = "AverageAimAngle",
                              .anchor = kCentre,
                              .position = {200.0f, 150.0f},
                              .alignment = engine::TextAnchor::UpperLeft});
    h.averagePotText = Label(scene, result,
                             {.name = "AveragePotAngle",
                              .anchor = kCentre,
                              .position = {200.0f, 80.0f},
                              .alignment = engine::TextAnchor::UpperLeft});
    h.averagePercentageText = Label(scene, result,
                                    {.name = "AverageBallPercentage",
                                     .anchor = kCentre,
                                     .position = {200.0f, 10.0f},
                                     .alignment = engine::TextAnchor::UpperLeft});
    h.goodPercentageText = Label(scene, result,
                                 {.name = "GoodPercentage",
                                  .anchor = kCentre,
                                  .position = {200.0f, -60.0f},
                                  .alignment = engine::TextAnchor::UpperLeft});
    for (engine::Text* value :
         {h.averageAimText, h.averagePotText, h.averagePercentageText, h.goodPercentageText})
        value->alignment = engine::TextAnchor::MiddleLeft;
    h.ratingLine = scene.CreateObject("RatingLine", result);
    PlaceRect(h.ratingLine, kCentre, {0.0f, -140.0f}, {640.0f, 60.0f});
    Label(scene, h.ratingLine,
          {.name = "RatingCaption",
           .anchor = kCentre,
           .position = {-200.0f, 0.0f},
           .alignment = engine::TextAnchor::UpperLeft,
           .text = "Rating"})
        ->alignment = engine::TextAnchor::MiddleRight;
    h.ratingValueText = Label(scene, h.ratingLine,
                              {.name = "RatingValue",
                               .anchor = kCentre,
                               .position = {200.0f, 0.0f},
                               .alignment = engine::TextAnchor::UpperLeft});
    h.ratingValueText->alignment = engine::TextAnchor::MiddleLeft;
    // Between the rating line and the buttons: what a player of this σ would have potted.
    h.expectedPotsText = Label(scene, result,
                               {.name = "ExpectedPots",
                                .anchor = kCentre,
                                .position = {0.0f, -190.0f},
                                .size = {900.0f, 40.0f},
                                .fontSize = 30.0f});

    // ---- Pop-ups, over the table ----
    h.popPercentage = MakePopup(scene, root, "PopPercentage", HudData::kPopPercentageDelay);
    PlaceRect(h.popPercentage.object, kCentre, {0.0f, 260.0f}, {300.0f, 90.0f});
    h.popAimAngle = MakePopup(scene, root, "PopAimAngle", HudData::kPopAimAngleDelay);
    PlaceRect(h.popAimAngle.object, kCentre, {-330.0f, 200.0f}, {300.0f, 90.0f});
    h.popPotAngle = MakePopup(scene, root, "PopPotAngle", HudData::kPopPotAngleDelay);
    PlaceRect(h.popPotAngle.object, kCentre, {330.0f, 200.0f}, {300.0f, 90.0f});
    // The potting window under them: its width, and where the shot fell.
    h.popWindow = MakePopup(scene, root, "PopWindow", HudData::kPopPotAngleDelay + 0.15f);
    PlaceRect(h.popWindow.object, kCentre, {-170.0f, 120.0f}, {320.0f, 70.0f});
    h.popWindowFall = MakePopup(scene, root, "PopWindowFall", HudData::kPopPotAngleDelay + 0.3f);
    PlaceRect(h.popWindowFall.object, kCentre, {170.0f, 120.0f}, {320.0f, 70.0f});

    // ---- The ghost ball: a see-through ball on the cloth where the cue ball will touch ----
    h.ghostBall = scene.CreateObject("GhostBall");
    auto* ghost = h.ghostBall->AddComponent<engine::MeshRenderer>();
    ghost->mesh = "ball";
    ghost->material = "ghost";
    ghost->color = {1.0f, 1.0f, 1.0f, 0.4f};
    h.ghostBall->SetActive(false);

    // The game panels open with a game; the result panel at its end.
    h.statPanel.object->SetActive(false);
    h.cameraPanel.object->SetActive(false);
    h.inputPanel.object->SetActive(false);
    h.resultPanel.object->SetActive(false);
    return h;
}

void LayCameraDrawer(engine::Scene& scene, HudScene& h, const ViewScene& view) {
    // One row each from the top: the name, then the track with its fill and knob. The
    // sliders keep their values; only where they are drawn and touched is new here.
    struct Row {
        engine::Slider* slider;
        const char* caption;
    };
    const Row rows[] = {{view.focusSlider, "Focus"},
                        {view.aimAngleSlider, "Angle"},
                        {view.heightSlider, "Height"},
                        {view.fovSlider, "Lens"},
                        {view.zoomScaleSlider, "Distance"}};
    GameObject* content = h.cameraToggle.content;
    float y = -HudData::kCameraRowHeight * 0.5f;
    for (const Row& row : rows) {
        GameObject* o = &row.slider->gameObject();
        o->SetParent(content);
        engine::Text* caption = Label(scene, content,
                                      {.name = o->name() + "Caption",
                                       .anchor = kTopLeft,
                                       .position = {90.0f, y},
                                       .fontSize = 30.0f,
                                       .alignment = engine::TextAnchor::UpperLeft,
                                       .text = row.caption});
        caption->rectTransform()->sizeDelta = {160.0f, HudData::kCameraRowHeight};
        caption->alignment = engine::TextAnchor::MiddleLeft;
        PlaceRect(o, kTopLeft, {310.0f, y}, {260.0f, 40.0f});
        auto* track = o->AddComponent<engine::Image>();
        track->sprite = {UiLook::kSecondary, {}};
        GameObject* fill = scene.CreateObject(o->name() + "Fill", o);
        auto* fillRect = PlaceRect(fill, {0.0f, 0.0f}, {}, {});
        fillRect->anchorMax = {0.0f, 1.0f};
        fillRect->pivot = {0.0f, 0.5f};
        auto* fillImage = fill->AddComponent<engine::Image>();
        fillImage->sprite = {UiLook::kPrimary, {}};
        fillImage->raycastTarget = false;
        GameObject* knob = scene.CreateObject(o->name() + "Knob", o);
        auto* knobRect = PlaceRect(knob, {0.0f, 0.5f}, {}, {44.0f, 44.0f});
        auto* knobImage = knob->AddComponent<engine::Image>();
        knobImage->sprite = {"circle#e6ebee", {}};
        knobImage->raycastTarget = false;
        row.slider->fillRect = fillRect;
        row.slider->handleRect = knobRect;
        row.slider->SetValueWithoutNotify(row.slider->value()); // shows the value it has
        y -= HudData::kCameraRowHeight;
    }
}

GameScene BuildGame(engine::Scene& scene) {
    GameScene g;
    g.shot = BuildShotTable(scene);
    const TableScene& table = g.shot.table;

    // Sounds: the strike, the pocket drop.
    GameObject* sounds = scene.CreateObject("Audio");
    g.audio = sounds->AddComponent<Snooker::AudioController>();
    g.audio->Sounds.push_back({"Strike", engine::AudioClip::Create("Strike", 0.3f), 1.0f, nullptr, false});
    g.audio->Sounds.push_back({"Pocket", engine::AudioClip::Create("Pocket", 0.5f), 1.0f, nullptr, false});
    g.audio->Sounds.push_back({"Press", engine::AudioClip::Create("Press", 0.03f), 0.5f, nullptr, false});
    g.audio->PressSound = "Press"; // every button press ticks
    for (Snooker::Physic::Ball* ball : table.BallsOnTable())
        if (ball->PhysicalBall) ball->PhysicalBall->AC = g.audio;

    g.spawner = scene.CreateObject("Spawner")->AddComponent<Snooker::BallSpawner>();
    ConfigureSpawner(*g.spawner, table);
    g.spawner->Engine = g.shot.engine;

    // The player first: the view and the engine read its aim.
    GameObject* playerObject = scene.CreateObject("Player");
    auto* p = playerObject->AddComponent<Snooker::PlayerController>();
    g.player = p;
    p->SetEnabled(false); // enabled by the game's start
    g.view = BuildView(scene, table, g.shot.engine, p);
    g.shot.engine->PlayerController = p;
    g.shot.engine->ObjectPositionController = g.view.aimView;

    g.hud = BuildHud(scene);
    HudScene& h = g.hud;
    LayCameraDrawer(scene, h, g.view);

    p->BallSpawner = g.spawner;
    p->SnookerPhysicEngine = g.shot.engine;
    p->ObjectPositionController = g.view.aimView;
    p->AudioController = g.audio;
    p->WhiteBall = table.whiteBall;
    p->PlayButton = h.playButton;
    p->NextButton = h.nextButton;
    p->RetryButton = h.retryButton;
    p->TopViewButton = h.topViewButton;
    p->LieButton = h.lieButton;
    p->GhostBall = h.ghostBall;
    p->CheatButton = &h.cheatButton->gameObject();
    p->AimStyleButton = &h.aimStyleButton->gameObject();
    p->MuteButton = h.muteToggle.object;
    p->LockImage = h.lockImage;
    p->RatingText = h.ratingLine;
    p->RatingValueText = h.ratingValueText;
    p->ScreenXSenitivity = HudData::kScreenXSenitivity;
    p->ZoomSenitivityRatio = HudData::ZoomSenitivityRatio();
    p->Touch = h.touch;
    p->EventSystem = h.eventSystem;
    p->CurrentAimAnglePlayerText = h.currentAimText;
    p->RealAimAnglePlayerText = h.realAimText;
    p->CurrentPottingAngleText = h.currentPotText;
    p->RealPottingAngleText = h.realPotText;
    p->CurrentBallPercentageText = h.currentPercentageText;
    p->RealBallPercentageText = h.realPercentageText;
    p->GoodCountText = h.goodCountText;
    p->OkCountText = h.okCountText;
    p->MissCountText = h.missCountText;
    p->BallCountText = h.ballCountText;
    p->ResultTitle = h.resultTitle;
    p->AverageAimAngleText = h.averageAimText;
    p->AveragePotAngleText = h.averagePotText;
    p->AverageBallPercentageText = h.averagePercentageText;
    p->GoodPercentageText = h.goodPercentageText;
    p->ExpectedPotsText = h.expectedPotsText;
    p->PopAimAngleUI = h.popAimAngle.popup;
    p->PopPotAngleUI = h.popPotAngle.popup;
    p->PopPercentageUI = h.popPercentage.popup;
    p->PopWindowUI = h.popWindow.popup;
    p->PopWindowFallUI = h.popWindowFall.popup;
    p->StatPanelAnim = h.statPanel.panel;
    p->CameraPanelAnim = h.cameraPanel.panel;
    p->InputPanelAnim = h.inputPanel.panel;
    p->ResultPanelAnim = h.resultPanel.panel;
    p->StatPanelCanvasGroup = h.statPanel.group;
    p->CameraPanelCanvasGroup = h.cameraPanel.group;
    p->InputPanelCanvasGroup = h.inputPanel.group;

    // The controls: Next places the next attempt directly (the game controller's
    // Restart does the same once it exists).
    h.lieButton->onClick.Subscribe(p, &Snooker::PlayerController::LieOnTable);
    h.playButton->onClick.Subscribe(p, &Snooker::PlayerController::PotBall);
    h.nextButton->onClick.Subscribe(p, &Snooker::PlayerController::SpawnBall);
    h.retryButton->onClick.Subscribe(p, &Snooker::PlayerController::Retry);

    // The replay from above: the view camera borrowed, the table fitted between the
    // readouts above and the buttons below.
    GameObject* top = scene.CreateObject("TopView");
    g.topDownCamera = top->AddComponent<Snooker::TopDownCamera>();
    g.topDownCamera->Camera = g.view.viewCamera;
    g.topDownCamera->HalfExtent = {TableLayout::kHalfLength + 8.0f, TableLayout::kHalfWidth + 8.0f};
    // Sideways the toggles keep to the corners, so the top is nearly free; upright they
    // span the top. Below: Retry and Top view at the bottom's middle.
    g.topDownCamera->Landscape = {.Top = 0.04f, .Bottom = 0.3f, .Side = 0.02f};
    g.topDownCamera->Upright = {.Top = 0.14f, .Bottom = 0.22f, .Side = 0.03f, .FieldOfView = 50.0f};
    g.topDownCamera->HiddenWhileOn = {g.view.cue}; // and the room's lamp: AddTableVisuals
    g.topView = top->AddComponent<Snooker::ReplayTopView>();
    g.topView->View = g.topDownCamera;
    g.topView->Engine = g.shot.engine;
    g.topView->Player = p;
    g.topView->Lines = h.topViewLines;
    g.topView->Caption = h.topViewButton->gameObject().GetComponentInChildren<engine::Text>(true);
    h.topViewButton->onClick.Subscribe(g.topView, &Snooker::ReplayTopView::Press);
    p->LeaveTopView = [top = g.topView] { top->Close(); };
    h.cheatButton->onClick.Subscribe(p, &Snooker::PlayerController::Cheat);

    // The assist lines on an overlay that covers the bed.
    g.overlay = scene.CreateObject("AimLines");
    g.overlayRenderer = g.overlay->AddComponent<engine::MeshRenderer>();
    g.overlayRenderer->mesh = "table_overlay";
    g.overlayRenderer->material = "aim_lines";
    g.aimStyle = g.overlay->AddComponent<Snooker::AimStyle>();
    g.aimStyle->PlayerController = p;
    g.aimStyle->LineWidth = HudData::kLineWidth;
    return g;
}

} // namespace scenes
