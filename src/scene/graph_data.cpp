// The graph windows' scene data and builder; see graph_data.h.
#include "scene/graph_data.h"
#include "scene/ui_build.h"

#include <cassert>

namespace scenes {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

RectTransform* AddRect(GameObject* o, Vector2 size, Vector2 anchor, Vector2 pivot) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    return rt;
}

RectTransform* AddFill(GameObject* o) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->sizeDelta = {};
    return rt;
}

// Templates are placed with their anchor at the container's bottom-left corner, where
// the graph's coordinates start; they stay inactive, their copies are activated.
RectTransform* MakeTemplate(engine::Scene& scene, GameObject* parent, const char* name, Vector2 size,
                            Vector2 pivot) {
    GameObject* o = scene.CreateObject(name, parent);
    o->SetActive(false);
    return AddRect(o, size, {0.0f, 0.0f}, pivot);
}

RectTransform* MakeDashTemplate(engine::Scene& scene, GameObject* parent, const char* name, Vector2 size,
                                Vector2 pivot, const GraphWindowData& data) {
    RectTransform* rt = MakeTemplate(scene, parent, name, size, pivot);
    auto* image = rt->gameObject().AddComponent<engine::Image>();
    image->color = data.dashColor;
    image->raycastTarget = false;
    return rt;
}

} // namespace

GraphWindowData RatingGraph() {
    GraphWindowData d;
    d.name = "RatingGraph";
    d.Ymin = 0.0f;
    d.Ymax = 10.0f;
    return d;
}

GraphWindowData GoodPercentageGraph() {
    GraphWindowData d;
    d.name = "GoodPercentageGraph";
    d.Ymin = 0.0f;
    d.Ymax = 100.0f;
    d.SuffixLabelY = "%";
    return d;
}

GraphWindowData BallPercentageGraph() {
    GraphWindowData d;
    d.name = "BallPercentageGraph";
    d.Inverse = true;
    d.Round1DP = true;
    d.SuffixLabelY = "%";
    return d;
}

GraphWindowData AimAngleGraph() {
    GraphWindowData d;
    d.name = "AimAngleGraph";
    d.Inverse = true;
    d.Round1DP = true;
    d.SuffixLabelY = "\xC2\xB0"; // degree sign
    return d;
}

GraphParts MakeGraphWindow(engine::Scene& scene, GameObject* parent, const GraphWindowData& data) {
    assert(data.size.x > 0.0f && data.size.y > 0.0f && "a graph window needs a positive size: set data.size");
    GraphParts parts;
    parts.object = scene.CreateObject(data.name, parent);
    parts.object->SetActive(false); // activated once complete, below
    AddRect(parts.object, data.size, {0.5f, 0.5f}, {0.5f, 0.5f});

    // The dash layer comes first among the window's children, so the grid is drawn
    // behind everything in the container.
    GameObject* dashes = scene.CreateObject("DashContainer", parts.object);
    parts.dashContainer = AddFill(dashes);
    GameObject* container = scene.CreateObject("GraphContainer", parts.object);
    parts.container = AddFill(container);

    // A vertical dash starts just below the x axis and reaches the top; a horizontal
    // one starts just left of the y axis and reaches the right edge.
    const float W = data.size.x;
    const float H = data.size.y;
    using Graph = Veltrane::Snooker::Window_Graph;
    parts.dashTemplateX = MakeDashTemplate(
        scene, dashes, "dashTemplateX", {kGraphDashThickness, H + Graph::kDashXOffset}, {0.5f, 0.0f}, data);
    parts.dashTemplateY = MakeDashTemplate(
        scene, dashes, "dashTemplateY", {W + Graph::kDashYOffset, kGraphDashThickness}, {0.0f, 0.5f}, data);

    // x labels hang below their point's column; y labels end just left of the axis.
    parts.labelTemplateX = MakeTemplate(scene, container, "labelTemplateX", kGraphLabelXSize, {0.5f, 1.0f});
    AddText(&parts.labelTemplateX->gameObject(), {.fontSize = data.labelFontSize,
                                                  .color = data.labelColor,
                                                  .alignment = engine::TextAnchor::UpperCenter});
    parts.labelTemplateY = MakeTemplate(scene, container, "labelTemplateY", kGraphLabelYSize, {1.0f, 0.5f});
    AddText(&parts.labelTemplateY->gameObject(), {.fontSize = data.labelFontSize,
                                                  .color = data.labelColor,
                                                  .alignment = engine::TextAnchor::MiddleRight});

    // The tooltip is a point-sized anchor at the entered point; its box and text stand
    // above it. Neither takes the pointer, so it never hides a neighbouring point.
    parts.tooltip = scene.CreateObject("tooltip", container);
    parts.tooltip->SetActive(false);
    AddRect(parts.tooltip, {}, {0.0f, 0.0f}, {0.5f, 0.0f});
    GameObject* background = scene.CreateObject("background", parts.tooltip);
    parts.tooltipBackground = AddRect(background, {}, {0.5f, 0.5f}, {0.5f, 0.0f});
    parts.tooltipBackground->anchoredPosition = {0.0f, kGraphTooltipLift};
    auto* bgImage = background->AddComponent<engine::Image>();
    bgImage->color = data.tooltipBackground;
    bgImage->raycastTarget = false;
    GameObject* textObject = scene.CreateObject("text", parts.tooltip);
    auto* textRect = AddRect(textObject, {300.0f, 60.0f}, {0.5f, 0.5f}, {0.5f, 0.0f});
    textRect->anchoredPosition = {0.0f, kGraphTooltipLift + Graph::kTooltipMargin};
    parts.tooltipText = textObject->AddComponent<engine::Text>();
    parts.tooltipText->fontSize = data.tooltipFontSize;
    parts.tooltipText->color = data.tooltipTextColor;
    parts.tooltipText->alignment = engine::TextAnchor::LowerCenter;
    parts.tooltipText->raycastTarget = false;

    auto* g = parts.object->AddComponent<Graph>();
    g->dotSprite = data.dotSprite;
    g->graphContainer = parts.container;
    g->labelTemplateX = parts.labelTemplateX;
    g->labelTemplateY = parts.labelTemplateY;
    g->dashContainer = parts.dashContainer;
    g->dashTemplateX = parts.dashTemplateX;
    g->dashTemplateY = parts.dashTemplateY;
    g->DotColor = data.dotColor;
    g->LineColor = data.lineColor;
    g->Ymin = data.Ymin;
    g->Ymax = data.Ymax;
    g->Round1DP = data.Round1DP;
    g->Inverse = data.Inverse;
    g->UseInt = data.UseInt;
    g->PrefixLabelY = data.PrefixLabelY;
    g->SuffixLabelY = data.SuffixLabelY;
    parts.graph = g;

    parts.object->SetActive(true);
    return parts;
}

} // namespace scenes
