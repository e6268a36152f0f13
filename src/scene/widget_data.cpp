// The widgets' scene data and builders; see widget_data.h.
#include "scene/widget_data.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "engine/curve.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "flow/selector_choices.h"
#include "scene/ui_place.h"

namespace scenes {

using engine::AnimationCurve;
using engine::AnimatorLayer;
using engine::AnimatorState;
using engine::GameObject;
using engine::Keyframe;
using engine::RectTransform;
using engine::Vector2;
using Veltrane::Snooker::SlidingDirection;

namespace {

AnimatorState State(const char* name, float length,
                    std::vector<std::pair<const char*, AnimationCurve>> tracks) {
    AnimatorState s{name, length};
    for (auto& [property, curve] : tracks)
        s.tracks.push_back({property, std::move(curve)});
    return s;
}

// Keeps a new object inactive while it is built, so that in a started scene its
// components (an animator reading its layers, a selector finding its choices) are
// activated once, complete.
class Hold {
public:
    explicit Hold(GameObject* o) : m_Object(o) { o->SetActive(false); }
    ~Hold() { m_Object->SetActive(true); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    GameObject* m_Object;
};

RectTransform* AddRect(GameObject* o, Vector2 size, Vector2 anchor = {0.5f, 0.5f},
                       Vector2 pivot = {0.5f, 0.5f}) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    return rt;
}

// A popup colour state: the shared motion plus three constant tint tracks.
AnimatorState PopState(const char* name, engine::Color tint) {
    const float fadeFrom = kPopupSeconds - 0.4f;
    return State(
        name, kPopupSeconds,
        {{kPropScale,
          AnimationCurve({{0.0f, 0.6f, 0.0f, 0.0f}, {0.12f, 1.15f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}})},
         {kPropOffsetY, AnimationCurve::Linear(0.0f, 0.0f, kPopupSeconds, 40.0f)},
         {kPropAlpha, AnimationCurve::Linear(fadeFrom, 1.0f, kPopupSeconds, 0.0f)},
         {"tintR", AnimationCurve::Constant(tint.r)},
         {"tintG", AnimationCurve::Constant(tint.g)},
         {"tintB", AnimationCurve::Constant(tint.b)}});
}

} // namespace

// ---- Animator states ------------------------------------------------------------------

AnimatorLayer PanelLayer() {
    return AnimatorLayer{
        "Base",
        {State("Shown", 0.0f,
               {{kPropScale, AnimationCurve::Constant(1.0f)}, {kPropAlpha, AnimationCurve::Constant(1.0f)}}),
         State("Open", kPanelOpenSeconds,
               {{kPropScale, AnimationCurve::EaseInOut(0.0f, 0.9f, kPanelOpenSeconds, 1.0f)},
                {kPropAlpha, AnimationCurve::Linear(0.0f, 0.0f, kPanelOpenSeconds, 1.0f)}}),
         State("Close", kPanelCloseSeconds,
               {{kPropScale, AnimationCurve::EaseInOut(0.0f, 1.0f, kPanelCloseSeconds, 0.9f)},
                {kPropAlpha, AnimationCurve::Linear(0.0f, 1.0f, kPanelCloseSeconds, 0.0f)}})},
        "Shown"};
}

AnimatorLayer ToggleLayer(float travel, bool open) {
    return AnimatorLayer{
        "Base",
        {State("Opened", 0.0f, {{kPropOffsetY, AnimationCurve::Constant(0.0f)}}),
         State("Closed", 0.0f, {{kPropOffsetY, AnimationCurve::Constant(-travel)}}),
         State("Open", kToggleSeconds,
               {{kPropOffsetY, AnimationCurve::EaseInOut(0.0f, -travel, kToggleSeconds, 0.0f)}}),
         State("Close", kToggleSeconds,
               {{kPropOffsetY, AnimationCurve::EaseInOut(0.0f, 0.0f, kToggleSeconds, -travel)}})},
        open ? "Opened" : "Closed"};
}

AnimatorLayer PopupLayer() {
    // Idle hides the badge: during its delay a pop-up shows nothing rather than a
    // black value on the dark table before its colour comes.
    AnimatorState idle{"Idle", 0.0f};
    idle.tracks.push_back({kPropAlpha, AnimationCurve::Constant(0.0f)});
    return AnimatorLayer{"Base",
                         {idle, PopState("UIPopGreen", {0.30f, 0.85f, 0.35f, 1.0f}),
                          PopState("UIPopYellow", {0.98f, 0.80f, 0.20f, 1.0f}),
                          PopState("UIPopRed", {1.0f, 0.45f, 0.42f, 1.0f})},
                         "Idle"};
}

// ---- Selectors ------------------------------------------------------------------------

// Vertical lists read best with a slightly slower glide than the short horizontal
// ones; the rating screen's is slower still, as each step redraws a graph.
namespace {

// A selector's labels from its choice table, in index order.
template <typename Table>
std::vector<std::string> LabelsOf(const Table& choices) {
    std::vector<std::string> labels;
    for (const auto& c : choices)
        labels.emplace_back(c.label);
    return labels;
}

} // namespace

SelectorData BallPositionSelector() {
    return {.name = "BallPosition",
            .direction = SlidingDirection::Updown,
            .cellSize = {360.0f, 110.0f},
            .spacing = 20.0f,
            .normalizeBaseUnit = 0.1f,
            .labels = LabelsOf(Veltrane::Snooker::kBallPositionChoices)};
}

SelectorData BallTypeSelector() {
    return {.name = "BallType",
            .direction = SlidingDirection::Updown,
            .cellSize = {360.0f, 110.0f},
            .spacing = 20.0f,
            .normalizeBaseUnit = 0.1f,
            .labels = LabelsOf(Veltrane::Snooker::kBallTypeChoices)};
}

SelectorData MaxBallSelector() {
    return {.name = "MaxB",
            .direction = SlidingDirection::LeftRight,
            .cellSize = {220.0f, 110.0f},
            .spacing = 30.0f,
            .normalizeBaseUnit = 0.08f,
            .labels = LabelsOf(Veltrane::Snooker::kLengthChoices)};
}

SelectorData ModeSelector() {
    return {.name = "Mode",
            .direction = SlidingDirection::LeftRight,
            .cellSize = {300.0f, 110.0f},
            .spacing = 30.0f,
            .normalizeBaseUnit = 0.08f,
            .labels = LabelsOf(Veltrane::Snooker::kModeChoices)};
}

SelectorData RatingWindowSelector() {
    return {.name = "RatingScroll",
            .direction = SlidingDirection::LeftRight,
            .cellSize = {420.0f, 100.0f},
            .spacing = 40.0f,
            .normalizeBaseUnit = 0.12f,
            .labels = {"Rating", "Good shots", "Ball %", "Aim angle"}};
}

SelectorParts MakeSelector(engine::Scene& scene, GameObject* parent, const SelectorData& data) {
    assert(!data.labels.empty() && "a selector needs at least one label: each label is a choice");
    const bool vertical = data.direction == SlidingDirection::Updown;
    const int n = static_cast<int>(data.labels.size());
    const Vector2 cell = data.cellSize;
    SelectorParts parts;

    parts.window = scene.CreateObject(data.name, parent);
    Hold hold(parts.window);
    AddRect(parts.window, cell);
    // Only the choice in the window shows (and takes the finger); the rest of the
    // strip waits outside it.
    parts.window->AddComponent<engine::RectMask2D>();

    // The strip hangs from the window's top (or left) edge by that same edge, and each
    // choice's pivot is its own top (left) edge: choice k's Pivot is -k steps (k
    // steps), so Pivot + strip position = 0 puts choice k exactly in the window.
    const Vector2 edge = vertical ? Vector2{0.5f, 1.0f} : Vector2{0.0f, 0.5f};
    const float length = n * (vertical ? cell.y : cell.x) + (n - 1) * data.spacing;
    parts.strip = scene.CreateObject("Strip", parts.window);
    AddRect(parts.strip, vertical ? Vector2{cell.x, length} : Vector2{length, cell.y}, edge, edge);

    parts.grid = parts.strip->AddComponent<engine::GridLayoutGroup>();
    parts.grid->cellSize = cell;
    parts.grid->spacing = vertical ? Vector2{0.0f, data.spacing} : Vector2{data.spacing, 0.0f};
    parts.grid->constraint = vertical ? engine::GridLayoutGroup::Constraint::FixedColumnCount
                                      : engine::GridLayoutGroup::Constraint::FixedRowCount;
    parts.grid->constraintCount = 1;

    for (const std::string& label : data.labels) {
        GameObject* choice = scene.CreateObject(label, parts.strip);
        AddRect(choice, cell, {0.0f, 1.0f}, vertical ? Vector2{0.5f, 1.0f} : Vector2{0.0f, 0.5f});
        choice->AddComponent<engine::Image>()->sprite = {UiLook::kChoice, {}}; // what the finger lands on
        choice->AddComponent<Veltrane::Snooker::ScrollPivot>();
        GameObject* labelObject = scene.CreateObject("Label", choice);
        auto* lr = AddRect(labelObject, cell);
        lr->anchorMin = {0.0f, 0.0f};
        lr->anchorMax = {1.0f, 1.0f};
        lr->sizeDelta = {};
        auto* text = labelObject->AddComponent<engine::Text>();
        text->text = label;
        text->fontSize = 44.0f;
        text->color = engine::Color::White();
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->bestFit = true; // "Medium angle" in a short cell
        text->minFontSize = 28.0f;
        text->raycastTarget = false;
        parts.choices.push_back(choice);
    }
    parts.grid->Layout();

    // The strip drags itself; the hold notifications sit on the same object so the
    // press lasts until the finger lifts (see scroll_rect.h).
    parts.drag = parts.strip->AddComponent<engine::ScrollRect>();
    parts.drag->content = parts.strip->GetComponent<RectTransform>();
    parts.drag->horizontal = !vertical;
    parts.drag->vertical = vertical;
    parts.hold = parts.strip->AddComponent<engine::PointerEvents>();

    parts.scroll = parts.strip->AddComponent<Veltrane::Snooker::ScrollUI>();
    parts.scroll->GridLayoutGroup = parts.grid;
    parts.scroll->CurrentSlidingDirection = data.direction;
    parts.scroll->NormalizeBaseUnit = data.normalizeBaseUnit;
    parts.hold->onPointerDown.Subscribe(parts.scroll, &Veltrane::Snooker::ScrollUI::OnPointerDown);
    parts.hold->onPointerUp.Subscribe(parts.scroll, &Veltrane::Snooker::ScrollUI::OnPointerUp);

    // Arrows beside the window: "up" towards index 0, "down" towards the last.
    const Vector2 arrowSize{90.0f, 90.0f};
    auto arrow = [&](const char* name, float sign) {
        GameObject* o = scene.CreateObject(std::string(data.name) + name, parent);
        auto* rt = AddRect(o, arrowSize);
        const float gap = 10.0f;
        rt->anchoredPosition = vertical ? Vector2{0.0f, sign * (cell.y + arrowSize.y) * 0.5f + sign * gap}
                                        : Vector2{-sign * ((cell.x + arrowSize.x) * 0.5f + gap), 0.0f};
        // Up is towards index 0: above a vertical window, left of a horizontal one.
        const char* direction =
            vertical ? (sign > 0 ? "arrow_up" : "arrow_down") : (sign > 0 ? "arrow_left" : "arrow_right");
        o->AddComponent<engine::Image>()->sprite = {std::string(direction) + UiLook::kArrowColour, {}};
        return o->AddComponent<engine::Button>();
    };
    parts.up = arrow("Up", 1.0f);
    parts.down = arrow("Down", -1.0f);
    parts.up->onClick.Subscribe(parts.scroll, &Veltrane::Snooker::ScrollUI::SetUpPivotNumber);
    parts.down->onClick.Subscribe(parts.scroll, &Veltrane::Snooker::ScrollUI::SetDownPivotNumber);
    parts.scroll->Upbutton = &parts.up->gameObject();
    parts.scroll->DownButton = &parts.down->gameObject();
    return parts;
}

void PlaceSelector(SelectorParts& s, Vector2 anchor, Vector2 position) {
    auto* window = s.window->GetComponent<RectTransform>();
    for (engine::Button* arrow : {s.up, s.down}) {
        if (!arrow) continue;
        auto* rt = arrow->gameObject().GetComponent<RectTransform>();
        const Vector2 offset = rt->anchoredPosition - window->anchoredPosition;
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = position + offset;
    }
    window->anchorMin = window->anchorMax = anchor;
    window->anchoredPosition = position;
}

// ---- Panels, toggles, switches, icons, pop-ups ------------------------------------

PanelParts MakePanel(engine::Scene& scene, GameObject* parent, const std::string& name) {
    PanelParts parts;
    parts.object = scene.CreateObject(name, parent);
    Hold hold(parts.object);
    auto* rt = AddRect(parts.object, {}, {0.0f, 0.0f});
    rt->anchorMax = {1.0f, 1.0f};
    parts.animator = parts.object->AddComponent<engine::Animator>();
    parts.animator->layers.push_back(PanelLayer());
    parts.group = parts.object->AddComponent<engine::CanvasGroup>();
    parts.panel = parts.object->AddComponent<Veltrane::Snooker::UIDisableAnimation>();
    parts.panel->Animator = parts.animator;
    parts.panel->CG = parts.group;
    parts.panel->DisableTime = kPanelCloseSeconds;
    return parts;
}

ToggleParts MakeToggle(engine::Scene& scene, GameObject* parent, const std::string& name,
                       engine::Sprite opened, engine::Sprite closed, bool open, float travel) {
    ToggleParts parts;
    if (travel != 0.0f) {
        // The drawer first, so that the toggle draws over it while the content slides.
        parts.drawer = scene.CreateObject(name + "Drawer", parent);
        Hold holdDrawer(parts.drawer);
        AddRect(parts.drawer, {400.0f, std::abs(travel)});
        parts.drawer->AddComponent<engine::RectMask2D>();
        parts.content = scene.CreateObject(name + "Content", parts.drawer);
        auto* rt = AddRect(parts.content, {}, {0.0f, 0.0f});
        rt->anchorMax = {1.0f, 1.0f};
        parts.animator = parts.content->AddComponent<engine::Animator>();
        parts.animator->layers.push_back(ToggleLayer(travel, open));
    }
    parts.object = scene.CreateObject(name, parent);
    Hold hold(parts.object);
    AddRect(parts.object, {120.0f, 120.0f});
    parts.image = parts.object->AddComponent<engine::Image>();
    parts.image->sprite = open ? opened : closed;
    parts.toggle = parts.object->AddComponent<Veltrane::Snooker::UIOpenClose>();
    parts.toggle->m_Animator = parts.animator;
    parts.toggle->Image = parts.image;
    parts.toggle->OpenedSprite = std::move(opened);
    parts.toggle->ClosedSprite = std::move(closed);
    parts.toggle->Open = open;
    parts.button = parts.object->AddComponent<engine::Button>();
    parts.button->onClick.Subscribe(parts.toggle, &Veltrane::Snooker::UIOpenClose::SpawnState);
    return parts;
}

SwitchParts MakeSwitch(engine::Scene& scene, GameObject* parent, const std::string& name) {
    SwitchParts parts;
    parts.object = scene.CreateObject(name, parent);
    Hold hold(parts.object);
    AddRect(parts.object, {400.0f, 110.0f});
    parts.first = scene.CreateObject(name + "0", parts.object);
    AddRect(parts.first, {400.0f, 110.0f});
    parts.second = scene.CreateObject(name + "1", parts.object);
    AddRect(parts.second, {400.0f, 110.0f});
    parts.second->SetActive(false);
    parts.uiSwitch = parts.object->AddComponent<Veltrane::Snooker::UIGameObjectSwitch>();
    parts.uiSwitch->UIGo1 = parts.first;
    parts.uiSwitch->UIGo2 = parts.second;
    return parts;
}

SliderIconParts MakeSliderIcon(engine::Scene& scene, GameObject* parent, const std::string& name,
                               engine::Sprite on, engine::Sprite off) {
    SliderIconParts parts;
    GameObject* track = scene.CreateObject(name, parent);
    Hold hold(track);
    AddRect(track, {400.0f, 60.0f});
    track->AddComponent<engine::Image>()->sprite = {UiLook::kSecondary, {}};
    parts.slider = track->AddComponent<engine::Slider>();
    parts.icon = scene.CreateObject(name + "Icon", track);
    AddRect(parts.icon, {60.0f, 60.0f}, {1.0f, 0.5f});
    parts.image = parts.icon->AddComponent<engine::Image>();
    parts.image->raycastTarget = false;
    parts.image->sprite = off;
    parts.swapper = parts.icon->AddComponent<Veltrane::Snooker::SpriteSwapper>();
    parts.swapper->enabledSprite = std::move(on);
    parts.swapper->disabledSprite = std::move(off);
    auto* swapper = parts.swapper;
    parts.slider->onValueChanged.Subscribe([swapper](float) { swapper->SwapSprite(); });
    return parts;
}

PopupParts MakePopup(engine::Scene& scene, GameObject* parent, const std::string& name, float delay) {
    PopupParts parts;
    parts.object = scene.CreateObject(name, parent);
    parts.object->SetActive(false); // shown at a strike; built whole before any activation
    AddRect(parts.object, {260.0f, 80.0f});
    parts.animator = parts.object->AddComponent<engine::Animator>();
    parts.animator->layers.push_back(PopupLayer());
    // A badge in the grade's colour (the animation tints it) with the value in near
    // black on it: read on its own plate, the value stands out on the cloth, the cushions
    // and the balls alike, whichever grade it shows.
    auto* badge = parts.object->AddComponent<engine::Image>();
    badge->sprite = {"panel#ffffff", {}};
    badge->raycastTarget = false;
    GameObject* value = scene.CreateObject(name + "Value", parts.object);
    // Fills the badge, however the HUD sizes it.
    AddRect(value, {}, {0.0f, 0.0f})->anchorMax = {1.0f, 1.0f};
    parts.text = value->AddComponent<engine::Text>();
    parts.text->fontSize = 50.0f;
    parts.text->bestFit = true; // a longer value ("window 0.17°") shrinks to its badge
    parts.text->minFontSize = 30.0f;
    parts.text->color = kPopupTextColour;
    parts.text->alignment = engine::TextAnchor::MiddleCenter;
    parts.text->raycastTarget = false;
    parts.popup = parts.object->AddComponent<Veltrane::Snooker::ImagePopupUI>();
    parts.popup->m_Animator = parts.animator;
    parts.popup->ValueText = parts.text;
    parts.popup->Delay = delay;
    return parts;
}

} // namespace scenes
