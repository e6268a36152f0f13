// The rating component's scene data and builder; see rating_data.h.
#include "scene/rating_data.h"

#include "scene/ui_place.h"

#include <string>
#include <utility>

#include "engine/ui/rect_transform.h"
#include "engine/ui/upright_layout.h"
#include "settings/window_graph.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;
using Veltrane::Snooker::Rating;

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopRight{1.0f, 1.0f};
constexpr Vector2 kTop{0.5f, 1.0f};

engine::Text* MakeText(engine::Scene& scene, GameObject* parent, const std::string& name, Vector2 anchor,
                       Vector2 position, Vector2 size, float fontSize, const std::string& text) {
    GameObject* o = scene.CreateObject(name, parent);
    PlaceRect(o, anchor, position, size);
    auto* label = o->AddComponent<engine::Text>();
    label->raycastTarget = false; // the button under it takes the touch
    label->fontSize = fontSize;
    label->color = engine::Color::White();
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->text = text;
    return label;
}

engine::Button* MakeButton(engine::Scene& scene, GameObject* parent, const std::string& name,
                           const std::string& caption, Vector2 anchor, Vector2 position,
                           Vector2 size = {300.0f, 110.0f}) {
    GameObject* o = scene.CreateObject(name, parent);
    PlaceRect(o, anchor, position, size);
    o->AddComponent<engine::Image>()->sprite = {UiLook::kSecondary, {}};
    auto* button = o->AddComponent<engine::Button>();
    if (!caption.empty()) MakeText(scene, o, name + "Label", kCentre, {}, size, 36.0f, caption);
    return button;
}

// A panel that starts hidden: the rating window and its notices appear only on request.
PanelParts HiddenPanel(engine::Scene& scene, GameObject* parent, const std::string& name) {
    PanelParts p = MakePanel(scene, parent, name);
    p.object->SetActive(false);
    return p;
}

} // namespace

RatingScene BuildRating(engine::Scene& scene, GameObject* canvas, platform::SaveStore& store,
                        platform::GameServices& services, std::function<Veltrane::Snooker::GameMode()> mode,
                        GameObject* homeParent) {
    RatingScene r;
    GameObject* home = homeParent ? homeParent : canvas;

    // Home screen: the average (a tap explains a dash), the window and the leaderboard.
    // Along the top right, in one row: the average, the window, the leaderboard.
    r.ratingTextButton =
        MakeButton(scene, home, "RatingAverage", {}, kTopRight, {-710.0f, -75.0f}, {200.0f, 90.0f});
    r.ratingText = MakeText(scene, &r.ratingTextButton->gameObject(), "RatingText", kCentre, {},
                            {200.0f, 90.0f}, 52.0f, Rating::kNoAverage);
    r.openButton =
        MakeButton(scene, home, "OpenRating", "Rating", kTopRight, {-450.0f, -75.0f}, {260.0f, 90.0f});
    r.leaderboardButton =
        MakeButton(scene, home, "Leaderboard", "Leaderboard", kTopRight, {-170.0f, -75.0f}, {260.0f, 90.0f});
    r.ratingLog = HiddenPanel(scene, home, "RatingLog");
    // Under the row, on a box of its own: it opens over whatever lies there.
    GameObject* logBox = scene.CreateObject("RatingLogBox", r.ratingLog.object);
    PlaceRect(logBox, kTopRight, {-450.0f, -185.0f}, {760.0f, 90.0f});
    auto* logImage = logBox->AddComponent<engine::Image>();
    logImage->sprite = {UiLook::kNotice, {}};
    logImage->raycastTarget = false;
    engine::Text* log = MakeText(scene, r.ratingLog.object, "RatingLogText", kTopRight, {-450.0f, -185.0f},
                                 {720.0f, 80.0f}, 34.0f, RatingUIData::kRatingLogText);
    log->wrap = true;
    log->bestFit = true;

    // The window, back to front: the two background layers, the graphs, the no-data
    // panel over them (it opens on top of the graph last shown), the selector.
    GameObject* window = scene.CreateObject("RatingWindow", canvas);
    auto* windowRect = PlaceRect(window, {0.0f, 0.0f}, {}, {});
    windowRect->anchorMax = {1.0f, 1.0f};
    r.background = HiddenPanel(scene, window, "RatingBackground");
    r.background.object->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.6f};
    r.bg = HiddenPanel(scene, window, "RatingBG");
    r.bg.object->AddComponent<engine::Image>()->sprite = {UiLook::kWindow, {}};

    struct GraphSlot {
        const char* panel;
        GraphWindowData data;
        PanelParts* parts;
        GraphParts* graph;
    };
    GraphSlot slots[] = {
        {"RatingGraphUI", RatingGraph(), &r.ratingPanel, &r.ratingGraph},
        {"GoodPercentageGraphUI", GoodPercentageGraph(), &r.goodPercentagePanel, &r.goodPercentageGraph},
        {"BallPercentagegraphUI", BallPercentageGraph(), &r.ballPercentagePanel, &r.ballPercentageGraph},
        {"AimAngleGraphUI", AimAngleGraph(), &r.aimAnglePanel, &r.aimAngleGraph},
    };
    for (GraphSlot& s : slots) {
        *s.parts = HiddenPanel(scene, window, s.panel);
        s.data.size = RatingUIData::kGraphSize;
        *s.graph = MakeGraphWindow(scene, s.parts->object, s.data);
        // Upright the canvas is 1080 units wide: the window narrows (the graph places its
        // points from the window's width each time it is shown) and so do its row dashes.
        auto* upright = s.graph->object->AddComponent<engine::UprightLayout>();
        auto narrowed = [](engine::RectTransform* rt, float width) {
            return engine::UprightLayout::Placement{rt->anchorMin, rt->anchorMax, rt->anchoredPosition,
                                                    {width, rt->sizeDelta.y}};
        };
        engine::RectTransform* windowRect = s.graph->object->GetComponent<engine::RectTransform>();
        upright->Add(windowRect, narrowed(windowRect, RatingUIData::kUprightGraphWidth));
        upright->Add(s.graph->dashTemplateY,
                     narrowed(s.graph->dashTemplateY,
                              RatingUIData::kUprightGraphWidth + Veltrane::Snooker::Window_Graph::kDashYOffset));
    }

    r.noData = HiddenPanel(scene, window, "NoDataText");
    MakeText(scene, r.noData.object, "NoDataLabel", kCentre, {}, {900.0f, 200.0f}, 44.0f,
             RatingUIData::kNoDataText);

    r.scrollPanel = HiddenPanel(scene, window, "RatingScrollPanel");
    SelectorData selector = RatingWindowSelector();
    r.selector = MakeSelector(scene, r.scrollPanel.object, selector);
    PlaceSelector(r.selector, kTop, {0.0f, -110.0f});
    r.closeButton = MakeButton(scene, r.scrollPanel.object, "CloseRating", "Close", kTopRight,
                               {-200.0f, -110.0f}, {220.0f, 100.0f});
    // Upright the canvas is 1080 units wide and the selector's arrow reaches the corner:
    // Close goes under it.
    r.scrollPanel.object->AddComponent<engine::UprightLayout>()->AddShifted(
        r.closeButton->gameObject().GetComponent<engine::RectTransform>(), {60.0f, -140.0f});

    // The component, wired while inactive and activated complete.
    r.object = scene.CreateObject("Rating");
    r.object->SetActive(false);
    Rating* rating = r.rating = r.object->AddComponent<Rating>();
    rating->RatingGraph = r.ratingGraph.graph;
    rating->GoodPercentageGraph = r.goodPercentageGraph.graph;
    rating->BallPercentageGraph = r.ballPercentageGraph.graph;
    rating->AimAngleGraph = r.aimAngleGraph.graph;
    rating->BackgroundUI = r.background.panel;
    rating->BGUI = r.bg.panel;
    rating->ScrollUI = r.scrollPanel.panel;
    rating->RatingGraphUI = r.ratingPanel.panel;
    rating->GoodPercentageGraphUI = r.goodPercentagePanel.panel;
    rating->BallPercentagegraphUI = r.ballPercentagePanel.panel;
    rating->AimAngleGraphUI = r.aimAnglePanel.panel;
    rating->RatingLogUI = r.ratingLog.panel;
    rating->RatingScroll = r.selector.scroll;
    rating->RatingText = r.ratingText;
    rating->MaxNumber = RatingUIData::kMaxNumber;
    rating->NoDataText = r.noData.panel;
    rating->GC = std::move(mode);
    rating->Graphs = {r.ratingPanel.panel, r.goodPercentagePanel.panel, r.ballPercentagePanel.panel,
                      r.aimAnglePanel.panel};
    rating->Store = &store;
    rating->Services = &services;

    r.openButton->onClick.Subscribe(rating, &Rating::OpenRatingUI);
    r.closeButton->onClick.Subscribe(rating, &Rating::CloseUI);
    r.leaderboardButton->onClick.Subscribe(rating, &Rating::ShowLeaderBoard);
    r.ratingTextButton->onClick.Subscribe(rating, &Rating::RatingNotification);
    r.object->SetActive(true);
    return r;
}

} // namespace scenes
