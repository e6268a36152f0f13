// The alert's and the leaderboard screen's layout and assembly; see dialog_data.h.
#include "scene/dialog_data.h"
#include "scene/ui_build.h"

#include <string>

namespace scenes {

using engine::GameObject;
using engine::Vector2;

namespace {

// The rect across the parent between two anchor corners, inset by `inset` on each side.
engine::RectTransform* Stretch(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 inset = {}) {
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = {-2.0f * inset.x, -2.0f * inset.y};
    return rt;
}

// A fixed-size rect whose pivot sits at `anchor` of the parent plus `position`.
engine::RectTransform* Place(GameObject* o, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

engine::Text* FullLabel(engine::Scene& scene, GameObject* parent, const std::string& name, float fontSize,
                        engine::Color colour, engine::TextAnchor alignment, const std::string& text = {}) {
    GameObject* o = scene.CreateObject(name, parent);
    Stretch(o, {0.0f, 0.0f}, {1.0f, 1.0f});
    engine::Text* t = AddText(o, {.fontSize = fontSize, .color = colour, .alignment = alignment});
    t->text = text;
    return t;
}

// A root canvas of its own, above the HUD, holding a full-screen dim that blocks the pointer.
struct Layer {
    GameObject* canvasObject;
    engine::Canvas* canvas;
    GameObject* panel;
    engine::Image* dim;
};
Layer MakeLayer(engine::Scene& scene, const std::string& name, int sortingOrder) {
    Layer l;
    l.canvasObject = scene.CreateObject(name + "Canvas");
    l.canvas = l.canvasObject->AddComponent<engine::Canvas>();
    l.canvas->sortingOrder = sortingOrder;
    l.canvas->fitTurnedReference = true; // as the HUD: the same units on a phone held upright
    l.panel = scene.CreateObject(name + "Panel", l.canvasObject);
    Stretch(l.panel, {0.0f, 0.0f}, {1.0f, 1.0f});
    l.dim = l.panel->AddComponent<engine::Image>();
    l.dim->color = DialogData::kDim;
    l.dim->raycastTarget = true; // the point of the dim: the HUD below gets no pointer
    return l;
}

GameObject* MakeBox(engine::Scene& scene, GameObject* parent, const std::string& name, Vector2 size) {
    GameObject* box = scene.CreateObject(name, parent);
    Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
    box->AddComponent<engine::Image>()->color = DialogData::kBoxFill;
    return box;
}

// A button at the bottom of its box, `x` from the centre, with its caption.
engine::Button* MakeButton(engine::Scene& scene, GameObject* box, const std::string& name, float x,
                           engine::Text** caption) {
    engine::Button* button = Button(scene, box,
                                    {.name = name,
                                     .anchor = kBottom,
                                     .position = {x, 50.0f},
                                     .size = DialogData::kButtonSize,
                                     .pivot = {0.5f, 0.0f},
                                     .look = nullptr,
                                     .fill = DialogData::kButtonFill});
    // The caption stretched over the button, so it follows the button's own size.
    *caption = FullLabel(scene, &button->gameObject(), name + "Label", DialogData::kBodyFontSize,
                         engine::Color::Black(), engine::TextAnchor::MiddleCenter);
    return button;
}

// A line of three columns (name half the width, the scores a quarter each) at `row`
// rows below the box's heading.
platform::LeaderboardScreen::Row MakeRow(engine::Scene& scene, GameObject* box, const std::string& name,
                                         int row) {
    platform::LeaderboardScreen::Row r;
    r.object = scene.CreateObject(name, box);
    auto* rt = Stretch(r.object, {0.0f, 1.0f}, {1.0f, 1.0f}, {60.0f, 0.0f});
    rt->pivot = {0.5f, 1.0f};
    rt->sizeDelta.y = DialogData::kRowHeight;
    rt->anchoredPosition = {0.0f, -150.0f - DialogData::kRowHeight * static_cast<float>(row)};
    auto column = [&](const char* suffix, float from, float to, engine::TextAnchor alignment) {
        GameObject* o = scene.CreateObject(name + suffix, r.object);
        Stretch(o, {from, 0.0f}, {to, 1.0f});
        return AddText(o, {.fontSize = DialogData::kBodyFontSize, .alignment = alignment});
    };
    r.name = column("Name", 0.0f, 0.5f, engine::TextAnchor::MiddleLeft);
    r.best = column("Best", 0.5f, 0.75f, engine::TextAnchor::MiddleRight);
    r.latest = column("Latest", 0.75f, 1.0f, engine::TextAnchor::MiddleRight);
    return r;
}

} // namespace

AlertScene BuildAlert(engine::Scene& scene) {
    AlertScene a;
    Layer l = MakeLayer(scene, "Alert", DialogData::kAlertSortingOrder);
    a.canvasObject = l.canvasObject;
    a.canvas = l.canvas;
    a.panel = l.panel;
    a.dim = l.dim;

    GameObject* box = MakeBox(scene, a.panel, "AlertBox", DialogData::kAlertBoxSize);
    a.box = box->GetComponent<engine::Image>();
    GameObject* title = scene.CreateObject("AlertTitle", box);
    Place(title, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {DialogData::kAlertBoxSize.x - 80.0f, 80.0f});
    a.title = AddText(title, {.fontSize = DialogData::kTitleFontSize});
    // Between the title and the buttons.
    GameObject* message = scene.CreateObject("AlertMessage", box);
    Place(message, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 20.0f}, {DialogData::kAlertBoxSize.x - 80.0f, 200.0f});
    a.message = AddText(message, {.fontSize = DialogData::kBodyFontSize});
    // A message longer than a line wraps inside the box, shrinking only if it must.
    a.message->wrap = true;
    a.message->bestFit = true;
    a.message->minFontSize = 28.0f;

    const float half = DialogData::kButtonSize.x * 0.5f + 30.0f;
    a.buttons[0] = MakeButton(scene, box, "AlertFirstButton", -half, &a.labels[0]);
    a.buttons[1] = MakeButton(scene, box, "AlertSecondButton", half, &a.labels[1]);

    a.dialogs = a.canvasObject->AddComponent<platform::ModalDialogs>();
    a.dialogs->Wire({a.panel, a.title, a.message, a.buttons, a.labels});
    return a;
}

LeaderboardScene BuildLeaderboard(engine::Scene& scene, platform::LocalGameServices& services) {
    LeaderboardScene s;
    Layer l = MakeLayer(scene, "Leaderboard", DialogData::kLeaderboardSortingOrder);
    s.canvasObject = l.canvasObject;
    s.canvas = l.canvas;
    s.panel = l.panel;
    s.dim = l.dim;

    // The heading, a header line, one line per board and the Close button.
    const int lines = 1 + static_cast<int>(services.Boards().size());
    // 1040 wide: inside the 1080 units of a phone held upright.
    const Vector2 size{1040.0f, 150.0f + DialogData::kRowHeight * static_cast<float>(lines) + 190.0f};
    GameObject* box = MakeBox(scene, s.panel, "LeaderboardBox", size);
    GameObject* title = scene.CreateObject("LeaderboardTitle", box);
    Place(title, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {size.x - 80.0f, 80.0f});
    s.title = AddText(title, {.fontSize = DialogData::kTitleFontSize});
    s.title->text = DialogData::kLeaderboardTitle;

    platform::LeaderboardScreen::Row header = MakeRow(scene, box, "LeaderboardHeader", 0);
    header.name->text = DialogData::kBoardHeader;
    header.best->text = DialogData::kBestHeader;
    header.latest->text = DialogData::kLatestHeader;
    for (size_t i = 0; i < services.Boards().size(); ++i)
        s.rows.push_back(MakeRow(scene, box, "LeaderboardRow" + std::to_string(i), static_cast<int>(i) + 1));

    engine::Text* caption = nullptr;
    s.close = MakeButton(scene, box, "LeaderboardClose", 0.0f, &caption);
    caption->text = DialogData::kCloseText;

    s.screen = s.canvasObject->AddComponent<platform::LeaderboardScreen>();
    s.screen->Wire({s.panel, s.rows, s.close}, services);
    return s;
}

} // namespace scenes
