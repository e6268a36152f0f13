// The rating component's scene data and builder; see rating_data.h.
#include "scene/rating_data.h"

#include "scene/ui_build.h"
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
    r.ratingTextButton = Button(scene, home,
                                {.name = "RatingAverage",
                                 .anchor = kTopRight,
                                 .position = {-710.0f, -75.0f},
                                 .size = {200.0f, 90.0f}});
    r.ratingText = Label(scene, &r.ratingTextButton->gameObject(),
                         {.name = "RatingText",
                          .anchor = kCentre,
                          .size = {200.0f, 90.0f},
                          .fontSize = 52.0f,
                          .text = Rating::kNoAverage});
    r.openButton = Button(scene, home,
                          {.name = "OpenRating",
                           .anchor = kTopRight,
                           .position = {-450.0f, -75.0f},
                           .size = {260.0f, 90.0f},
                           .caption = "Rating"});
    r.leaderboardButton = Button(scene, home,
                                 {.name = "Leaderboard",
                                  .anchor = kTopRight,
                                  .position = {-170.0f, -75.0f},
                                  .size = {260.0f, 90.0f},
                                  .caption = "Leaderboard"});
    r.ratingLog = HiddenPanel(scene, home, "RatingLog");
    // Under the row, on a box of its own: it opens over whatever lies there.
    GameObject* logBox = scene.CreateObject("RatingLogBox", r.ratingLog.object);
    PlaceRect(logBox, kTopRight, {-450.0f, -185.0f}, {760.0f, 90.0f});
    auto* logImage = logBox->AddComponent<engine::Image>();
    logImage->sprite = {UiLook::kNotice, {}};
    logImage->raycastTarget = false;
    engine::Text* log = Label(scene, r.ratingLog.object,
                              {.name = "RatingLogText",
                               .anchor = kTopRight,
                               .position = {-450.0f, -185.0f},
                               .size = {720.0f, 80.0f},
                               .fontSize = 34.0f,
                               .text = RatingUIData::kRatingLogText});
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
            return engine::UprightLayout::Placement{
                rt->anchorMin, rt->anchorMax, rt->anchoredPosition, {width, rt->sizeDelta.y}};
        };
        engine::RectTransform* windowRect = s.graph->object->GetComponent<engine::RectTransform>();
        upright->Add(windowRect, narrowed(windowRect, RatingUIData::kUprightGraphWidth));
        upright->Add(s.graph->dashTemplateY,
                     narrowed(s.graph->dashTemplateY, RatingUIData::kUprightGraphWidth +
                                                          Veltrane::Snooker::Window_Graph::kDashYOffset));
    }

    r.noData = HiddenPanel(scene, window, "NoDataText");
    Label(scene, r.noData.object,
          {.name = "NoDataLabel",
           .anchor = kCentre,
           .size = {900.0f, 200.0f},
           .fontSize = 44.0f,
           .text = RatingUIData::kNoDataText});

    r.scrollPanel = HiddenPanel(scene, window, "RatingScrollPanel");
    SelectorData selector = RatingWindowSelector();
    r.selector = MakeSelector(scene, r.scrollPanel.object, selector);
    PlaceSelector(r.selector, kTop, {0.0f, -110.0f});
    r.closeButton = Button(scene, r.scrollPanel.object,
                           {.name = "CloseRating",
                            .anchor = kTopRight,
                            .position = {-200.0f, -110.0f},
                            .size = {220.0f, 100.0f},
                            .caption = "Close"});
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
