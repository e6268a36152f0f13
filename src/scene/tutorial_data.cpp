// The tutorial's overlays and the daily reminder (see tutorial_data.h).
#include "scene/tutorial_data.h"

#include <span>

#include <cassert>
#include <string>

#include "engine/ui/upright_layout.h"
#include "scene/ui_build.h"
#include "scene/ui_place.h"

namespace scenes {

namespace Snooker = Veltrane::Snooker;
using engine::GameObject;
using engine::Vector2;
using State = Snooker::Tutorial::TutorialState;

std::vector<TutorialStepData> TutorialData::Steps() {
    using T = TutorialTarget;
    // Texts sit clear of the control each step points at: at home above the selectors
    // (Start and the mode are low), in a game above the table's middle.
    return {
        {.state = State::CheatMode,
         .target = T::CheatChoice,
         .text = "The tutorial plays in cheat mode.",
         .textPosition = {0.0f, 380.0f},
         .nextButton = false},
        // The hole and the arrow go where the text sends the player: Start.
        {.state = State::Home,
         .target = T::StartButton,
         .text = "The tutorial plays in cheat mode: one button puts the aim on the pot. Press Start.",
         .textPosition = {0.0f, 380.0f},
         .nextButton = false},
        {.state = State::Stand,
         .target = T::LieButton,
         .text = "You stand behind the shot. Press Lie to get down on it.",
         .textPosition = {0.0f, 300.0f},
         .nextButton = false},
        {.state = State::Lie,
         .target = T::None,
         .text = "Drag a finger sideways to turn the aim.",
         .textPosition = {0.0f, 300.0f},
         .nextButton = true},
        {.state = State::Ghost,
         .target = T::AssistButton,
         .text = "Press the assist button until the ghost ball shows.",
         .textPosition = {0.0f, 300.0f},
         .nextButton = false},
        {.state = State::GhostWait,
         .target = T::None,
         .text = "The ghost ball shows where the cue ball meets the object ball.",
         .textPosition = {0.0f, 300.0f},
         .nextButton = false},
        // The text names the live read-outs, so the hole is on them, not on their switch.
        {.state = State::Stat,
         .target = T::CurrentAimText,
         .text = "Your aim as it stands: aim angle, pot angle and ball percentage.",
         .textPosition = {0.0f, 300.0f},
         .nextButton = true},
        {.state = State::ActualStat,
         .target = T::RealAimText,
         .text = "Beside each: the value that pots the ball.",
         .textPosition = {0.0f, 300.0f},
         .nextButton = true},
        {.state = State::Cheat,
         .target = T::CheatButton,
         .text = "Press Cheat to put the aim on the pot.",
         .textPosition = {0.0f, 300.0f},
         .nextButton = false},
        {.state = State::Pot,
         .target = T::PlayButton,
         .text = "Press Play to strike.",
         .textPosition = {0.0f, 300.0f},
         .nextButton = false},
        // Under the table's middle: the pop-ups spring up where the other steps' texts sit.
        {.state = State::WaitEnd,
         .target = T::None,
         .text = "Watch the ball roll. Back to the home screen in a moment.",
         .textPosition = {0.0f, -150.0f},
         .nextButton = false},
        {.state = State::End,
         .target = T::None,
         .text = "That is all. Good potting!",
         .textPosition = {0.0f, 0.0f},
         .nextButton = true},
    };
}

namespace {

engine::RectTransform* Rect(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                            Vector2 size) {
    auto* rt = o->GetComponent<engine::RectTransform>();
    if (!rt) rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// An image that only shows: it never catches the pointer itself.
engine::Image* Picture(GameObject* o, const char* sprite, engine::Color color = engine::Color::White()) {
    auto* img = o->AddComponent<engine::Image>();
    img->sprite = engine::Sprite{sprite, {}};
    img->color = color;
    img->raycastTarget = false;
    return img;
}

engine::RectTransform* TargetOf(TutorialTarget target, GameScene& g, FlowScene& f) {
    auto rectOf = [](GameObject* o) { return o ? o->GetComponent<engine::RectTransform>() : nullptr; };
    switch (target) {
    case TutorialTarget::None:
        return nullptr;
    case TutorialTarget::CheatChoice:
        return rectOf(f.mode.choices.size() > 1 ? f.mode.choices[1] : nullptr);
    case TutorialTarget::StartButton:
        return rectOf(&f.startButton->gameObject());
    case TutorialTarget::LieButton:
        return rectOf(&g.hud.lieButton->gameObject());
    case TutorialTarget::AssistButton:
        return rectOf(&g.hud.aimStyleButton->gameObject());
    case TutorialTarget::StatToggle:
        return rectOf(g.hud.statToggle.object);
    case TutorialTarget::CurrentAimText:
        return rectOf(&g.hud.currentAimText->gameObject());
    case TutorialTarget::RealAimText:
        return rectOf(&g.hud.realAimText->gameObject());
    case TutorialTarget::CheatButton:
        return rectOf(&g.hud.cheatButton->gameObject());
    case TutorialTarget::PlayButton:
        return rectOf(&g.hud.playButton->gameObject());
    }
    return nullptr;
}

// The step a control finishes, told to the tutorial after the control's own handlers.
void Finishes(engine::Button* control, Snooker::Tutorial* t, State state) {
    control->onClick.Subscribe([t, state] { t->NextState(static_cast<std::int32_t>(state)); });
}

} // namespace

TutorialScene BuildTutorial(engine::Scene& scene, GameScene& game, FlowScene& flow) {
    assert(flow.tutorial && flow.controller && "BuildTutorial: build the flow first (BuildFlow)");
    assert(!flow.tutorial->activeSelf() && "BuildTutorial: the tutorial object must still be inactive");
    using D = TutorialData;
    TutorialScene t;
    t.object = flow.tutorial;
    // Full screen, and drawn over the HUD and the home screen.
    Rect(t.object, {0.0f, 0.0f}, {1.0f, 1.0f}, {}, {});
    t.object->SetAsLastSibling();

    auto* tut = t.object->AddComponent<Snooker::Tutorial>();
    t.tutorial = tut;
    tut->BallPosition = flow.ballPosition.scroll;
    tut->BallType = flow.ballType.scroll;
    tut->MaxB = flow.maxBalls.scroll;
    tut->Mode = flow.mode.scroll;
    tut->GC = flow.controller;
    tut->PS = flow.settings.settings;
    tut->StatPanelUI = game.hud.statToggle.toggle;

    auto* upright = t.object->AddComponent<engine::UprightLayout>();
    for (const TutorialStepData& step : D::Steps()) {
        TutorialOverlay o;
        o.state = step.state;
        const std::string name = "Step" + std::to_string(static_cast<int>(step.state));
        o.mask = scene.CreateObject(name + "Mask", t.object);
        Rect(o.mask, {0.0f, 0.0f}, {1.0f, 1.0f}, {}, {});
        // The renderer dims the screen around the mask's "hole" child and outlines it.
        Picture(o.mask, "dim", {0.0f, 0.0f, 0.0f, D::kMaskAlpha});
        engine::RectTransform* pivot = TargetOf(step.target, game, flow);
        if (pivot) {
            // The tutorial moves the hole's and the arrow's pivots onto the control's
            // pivot; these pivots make that put the hole round the control with a margin
            // on every side, and the arrow over its middle, pointing at it.
            const Vector2 size = pivot->size(), at = pivot->pivot;
            const Vector2 holeSize = size + Vector2{2.0f * D::kHoleMargin, 2.0f * D::kHoleMargin};
            GameObject* hole = scene.CreateObject("Unmask", o.mask);
            o.hole = Rect(hole, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, holeSize);
            o.hole->pivot = {(at.x * size.x + D::kHoleMargin) / holeSize.x,
                             (at.y * size.y + D::kHoleMargin) / holeSize.y};
            Picture(hole, D::kHoleSprite);
            // At home, around the hole the step takes no press: four clear panels that
            // catch the pointer butt onto its edges and reach past the screen's, so only
            // the control the text names (and the step's own panel, drawn above) answers.
            // Children of the hole, they follow it as it follows its control. In a game
            // they would also catch the drags that turn the aim, so there the player's
            // controls stay live under the dim.
            struct Side {
                const char* name;
                Vector2 anchorMin, anchorMax, pivot, size;
            };
            constexpr float kFar = 6000.0f; // beyond any canvas, upright or sideways
            const Side sides[] = {
                {"BlockLeft", {0.0f, 0.5f}, {0.0f, 0.5f}, {1.0f, 0.5f}, {kFar, 2.0f * kFar}},
                {"BlockRight", {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.5f}, {kFar, 2.0f * kFar}},
                {"BlockAbove", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {0.0f, kFar}},
                {"BlockBelow", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {0.0f, kFar}},
            };
            const bool atHome =
                step.target == TutorialTarget::StartButton || step.target == TutorialTarget::CheatChoice;
            for (const Side& side : atHome ? std::span<const Side>(sides) : std::span<const Side>()) {
                GameObject* b = scene.CreateObject(side.name, hole);
                Rect(b, side.anchorMin, side.anchorMax, {}, side.size)->pivot = side.pivot;
                b->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
            }
            // Above the control, unless it sits in the screen's top quarter: then below.
            const bool below = pivot->canvasRect().center().y > 0.75f * pivot->rootCanvas()->canvasSize().y;
            GameObject* arrow = scene.CreateObject("Arrow", o.mask);
            o.arrow = Rect(arrow, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, D::kArrowSize);
            const float clear = D::kHoleMargin + D::kArrowGap;
            const float px = 0.5f - (0.5f - at.x) * size.x / D::kArrowSize.x;
            o.arrow->pivot = below ? Vector2{px, 1.0f + (at.y * size.y + clear) / D::kArrowSize.y}
                                   : Vector2{px, -((1.0f - at.y) * size.y + clear) / D::kArrowSize.y};
            Picture(arrow, below ? D::kArrowUpSprite : D::kArrowDownSprite);
        }
        o.mask->SetActive(false);

        o.text = MakePanel(scene, t.object, name + "Text");
        engine::RectTransform* textRect =
            Rect(o.text.object, {0.5f, 0.5f}, {0.5f, 0.5f}, step.textPosition, D::kTextSize);
        // Upright, the home screen's lists fill its top: the text goes under the mode.
        if (step.target == TutorialTarget::CheatChoice || step.target == TutorialTarget::StartButton)
            upright->AddShifted(textRect, {0.0f, D::kUprightHomeTextY - step.textPosition.y});
        Picture(o.text.object, D::kPanelSprite);
        // The text wraps inside its box and shrinks when a long step would still spill.
        const float textHeight = step.nextButton ? 130.0f : D::kTextSize.y - 40.0f;
        o.label = scenes::Label(scene, o.text.object,
                                {.name = "Text",
                                 .position = {0.0f, step.nextButton ? 35.0f : 0.0f},
                                 .size = {D::kTextSize.x - 60.0f, textHeight},
                                 .color = engine::Color::Black(), // dark on the light panel
                                 .text = step.text});
        o.label->wrap = true;
        o.label->bestFit = true;
        o.label->minFontSize = 24.0f;
        if (step.nextButton) {
            GameObject* b = scene.CreateObject("Next", o.text.object);
            Rect(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -70.0f}, {220.0f, 70.0f});
            b->AddComponent<engine::Image>()->sprite = engine::Sprite{UiLook::kPrimary, {}};
            const bool last = step.state == State::End;
            scenes::Label(scene, b,
                          {.name = "Label",
                           .size = {220.0f, 70.0f},
                           .fontSize = 32.0f,
                           .text = last ? D::kDoneText : D::kNextText})
                ->color = engine::Color::White();
            o.button = b->AddComponent<engine::Button>();
            if (last)
                o.button->onClick.Subscribe(tut, &Snooker::Tutorial::End);
            else
                Finishes(o.button, tut, step.state);
        }
        o.text.object->SetActive(false);

        tut->Tutorials.push_back({o.mask, o.hole, o.arrow, pivot, step.state, o.text.panel});
        t.overlays.push_back(o);
    }

    Finishes(flow.startButton, tut, State::Home);
    Finishes(game.hud.lieButton, tut, State::Stand);
    Finishes(game.hud.aimStyleButton, tut, State::Ghost);
    Finishes(game.hud.cheatButton, tut, State::Cheat);
    Finishes(game.hud.playButton, tut, State::Pot);
    return t;
}

// ---- The daily reminder ----

void ApplyNotificationData(Snooker::NotificationController& n) {
    using D = NotificationData;
    n.Title = D::kTitle;
    n.Subtitle = D::kSubtitle;
    n.Body = D::kBody;
    n.UserInfo = {{"string", std::string("OK")}, {"number", std::int32_t{3}}, {"bool", true}};
    n.CategoryIdentifier = D::kCategoryIdentifier;
    n.SmallIcon = D::kSmallIcon;
    n.LargeIcon = D::kLargeIcon;
    n.Delay = D::kDelay;
    n.Repeat = D::kRepeat;
}

Snooker::NotificationController* BuildNotification(engine::Scene& scene,
                                                   platform::Notifications& notifications) {
    GameObject* o = scene.CreateObject("NotificationController");
    auto* n = o->AddComponent<Snooker::NotificationController>();
    n->Notifications = &notifications;
    ApplyNotificationData(*n);
    return n;
}

} // namespace scenes
