// Scene data of the graph windows: the sizes, colours and text styles of the points,
// connections, labels, dashes and tooltip, the four rating graphs' settings, and a
// builder that puts a complete Window_Graph into a scene for the game and for tests.
//
//   auto rating = scenes::MakeGraphWindow(scene, panel, scenes::RatingGraph());
//   rating.graph->valueList = {6.5f, 7.25f};
//   panel->SetActive(true);   // the graph draws itself when activated
//
// The window is data.size large and centred in its parent; its drawing area and dash
// layer fill it, so the axis labels hang outside it by about a label's size: leave
// that much margin around it.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "settings/window_graph.h"

namespace scenes {

struct GraphWindowData {
    std::string name = "Graph";
    engine::Vector2 size{900.0f, 480.0f}; // the drawing area, UI units
    engine::Sprite dotSprite{"graph_dot", {20.0f, 20.0f}};
    engine::Color dotColor{0.98f, 0.80f, 0.20f, 1.0f};
    engine::Color lineColor{1.0f, 1.0f, 1.0f, 0.6f};
    engine::Color dashColor{1.0f, 1.0f, 1.0f, 0.15f}; // grid lines stay faint behind the data
    engine::Color labelColor{1.0f, 1.0f, 1.0f, 0.85f};
    engine::Color tooltipBackground{0.08f, 0.10f, 0.12f, 0.9f};
    engine::Color tooltipTextColor = engine::Color::White();
    float labelFontSize = 22.0f;
    float tooltipFontSize = 26.0f;
    float Ymin = 0.0f; // both 0: the range follows the values
    float Ymax = 0.0f;
    bool Round1DP = false;
    bool Inverse = false;
    bool UseInt = false;
    std::string PrefixLabelY;
    std::string SuffixLabelY;
};

// The rating screen's four graphs. Ratings and the Good share have fixed scales, so
// games compare at a glance; the two errors are drawn upside down (smaller is better,
// so better games stand higher) on a range rounded out to one decimal.
GraphWindowData RatingGraph();         // 0..10
GraphWindowData GoodPercentageGraph(); // 0..100 %
GraphWindowData BallPercentageGraph(); // inverted, one decimal, %
GraphWindowData AimAngleGraph();       // inverted, one decimal, degrees

// Template geometry, UI units.
inline constexpr engine::Vector2 kGraphLabelXSize{80.0f, 28.0f};
inline constexpr engine::Vector2 kGraphLabelYSize{120.0f, 28.0f};
inline constexpr float kGraphDashThickness = 2.0f;
// The tooltip box stands this far above the point's centre, clear of the dot.
inline constexpr float kGraphTooltipLift = 14.0f;

struct GraphParts {
    engine::GameObject* object = nullptr; // carries the Window_Graph
    Veltrane::Snooker::Window_Graph* graph = nullptr;
    engine::RectTransform* container = nullptr;     // "GraphContainer": points, labels, tooltip
    engine::RectTransform* dashContainer = nullptr; // "DashContainer": behind the container
    engine::RectTransform* labelTemplateX = nullptr;
    engine::RectTransform* labelTemplateY = nullptr;
    engine::RectTransform* dashTemplateX = nullptr;
    engine::RectTransform* dashTemplateY = nullptr;
    engine::GameObject* tooltip = nullptr; // inactive until a point is entered
    engine::Text* tooltipText = nullptr;
    engine::RectTransform* tooltipBackground = nullptr;
};
// The window with its dash layer, drawing area, templates (inactive) and tooltip, and
// the Window_Graph wired to them. Built inactive and activated last, so in a started
// scene the graph activates once, complete.
GraphParts MakeGraphWindow(engine::Scene& scene, engine::GameObject* parent, const GraphWindowData& data);

} // namespace scenes
