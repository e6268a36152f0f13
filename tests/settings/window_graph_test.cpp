// The graph window: the y range and its flags, point positions, the connections
// between points, label and tooltip texts, dashes, hover, the bar visual, UpdateValue
// and cleaning on deactivation. A 400 x 200 graph on a canvas whose units are pixels,
// centred on a 1920 x 1080 screen, so its container's corner is at screen (760, 440).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "scene/graph_data.h"
#include "settings/graph_visuals.h"
#include "settings/window_graph.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using Veltrane::Snooker::BarChartVisual;
using Veltrane::Snooker::LineGraphVisual;
using Veltrane::Snooker::Window_Graph;

constexpr float kDt = 0.02f;
constexpr float kW = 400.0f;
constexpr float kH = 200.0f;
const Vector2 kCorner{760.0f, 440.0f}; // the container's bottom-left on screen

struct WindowGraphTest : ::testing::Test {
    engine::Scene scene;
    engine::EventSystem* events = nullptr;
    scenes::GraphParts parts;
    Window_Graph* graph = nullptr;
    int baseContainerChildren = 0;
    int baseDashChildren = 0;
    size_t baseRects = 0;

    void SetUp() override {
        GameObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>(); // 1920 x 1080 on a 1920 x 1080 screen: scale 1
        canvas->AddComponent<RectTransform>();
        events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        scenes::GraphWindowData data;
        data.size = {kW, kH};
        parts = scenes::MakeGraphWindow(scene, canvas, data);
        graph = parts.graph;
        parts.object->SetActive(false); // each test draws by activating
        baseContainerChildren = static_cast<int>(parts.container->gameObject().children().size());
        baseDashChildren = static_cast<int>(parts.dashContainer->gameObject().children().size());
        baseRects = scene.FindAll<RectTransform>(true).size();
        scene.Start();
    }

    // Opens the graph on `values`, as the rating screens do.
    void Show(std::vector<float> values) {
        parts.object->SetActive(false);
        graph->valueList = std::move(values);
        parts.object->SetActive(true);
        scene.Frame(kDt);
    }
    std::vector<GameObject*> Named(const RectTransform* parent, const std::string& name) const {
        std::vector<GameObject*> out;
        for (GameObject* c : parent->gameObject().children())
            if (c->name() == name && c->activeSelf()) out.push_back(c);
        return out;
    }
    static Vector2 At(const GameObject* o) { return o->GetComponent<RectTransform>()->anchoredPosition; }
    static std::string TextOf(const GameObject* o) {
        return o->GetComponentInChildren<engine::Text>(true)->text;
    }
    std::vector<Vector2> Points() const {
        std::vector<Vector2> out;
        for (auto& p : graph->graphVisualObjectList)
            out.push_back(
                std::dynamic_pointer_cast<LineGraphVisual::LineGraphVisualObject>(p)->GetGraphPosition());
        return out;
    }
    std::vector<std::string> YLabels() const {
        std::vector<std::string> out;
        for (RectTransform* l : graph->yLabelList)
            out.push_back(TextOf(&l->gameObject()));
        return out;
    }
    void Hover(Vector2 local) {
        events->PointerMove(0, kCorner + local);
        scene.Frame(kDt);
    }
    int ContainerExtra() const {
        return static_cast<int>(parts.container->gameObject().children().size()) - baseContainerChildren;
    }
    int DashExtra() const {
        return static_cast<int>(parts.dashContainer->gameObject().children().size()) - baseDashChildren;
    }
};

// ---- Layout of known values -----------------------------------------------------------

TEST_F(WindowGraphTest, KnownValuesPlacePointsLabelsAndDashes) {
    Show({2, 4, 8});
    EXPECT_FLOAT_EQ(graph->xSize, 100.0f);
    const std::vector<Vector2> points{{100, 50}, {200, 100}, {300, 200}};
    EXPECT_EQ(Points(), points);
    // The dots in the scene are where the points say, in value order.
    auto dots = Named(parts.container, "dot");
    ASSERT_EQ(dots.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(At(dots[k]), points[k]);

    auto xLabels = Named(parts.container, "labelTemplateX");
    ASSERT_EQ(xLabels.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(TextOf(xLabels[k]), std::to_string(k + 1)); // activation labels from 1
        EXPECT_EQ(At(xLabels[k]), (Vector2{points[k].x, -7.0f}));
    }
    EXPECT_EQ(YLabels(), (std::vector<std::string>{"0", "0.8", "1.6", "2.4", "3.2", "4", "4.8", "5.6", "6.4",
                                                   "7.2", "8"}));
    for (int j = 0; j < 11; ++j)
        EXPECT_EQ(graph->yLabelList[j]->anchoredPosition, (Vector2{-7.0f, 20.0f * j}));

    auto dashX = Named(parts.dashContainer, "dashTemplateX");
    auto dashY = Named(parts.dashContainer, "dashTemplateY");
    ASSERT_EQ(dashX.size(), 3u);
    ASSERT_EQ(dashY.size(), 11u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(At(dashX[k]), (Vector2{points[k].x, -3.0f}));
    for (int j = 0; j < 11; ++j)
        EXPECT_EQ(At(dashY[j]), (Vector2{-4.0f, 20.0f * j}));
    // Copies are shown; the templates stay hidden.
    EXPECT_TRUE(dashX[0]->activeInHierarchy());
    EXPECT_FALSE(parts.labelTemplateX->gameObject().activeSelf());
}

TEST_F(WindowGraphTest, ConnectionsJoinSuccessivePointsBehindTheDots) {
    Show({2, 4, 8, 2});
    const std::vector<Vector2> p = Points();
    ASSERT_EQ(p.size(), 4u);
    auto connections = Named(parts.container, "dotConnection");
    ASSERT_EQ(connections.size(), 3u); // one fewer than the points
    // Each connection must match exactly one successive pair; collect by centre.
    for (size_t k = 1; k < p.size(); ++k) {
        const Vector2 a = p[k - 1], b = p[k];
        const Vector2 centre = a + (b - a) * 0.5f;
        const GameObject* found = nullptr;
        for (const GameObject* c : connections)
            if ((At(c) - centre).Magnitude() < 1e-3f) found = c;
        ASSERT_NE(found, nullptr) << "no connection centred between points " << k - 1 << " and " << k;
        const auto* rt = found->GetComponent<RectTransform>();
        // 1e-3: rejects a length from one axis only or from the wrong pair; float noise is far smaller.
        EXPECT_NEAR(rt->sizeDelta.x, (b - a).Magnitude(), 1e-3f);
        EXPECT_FLOAT_EQ(rt->sizeDelta.y, 3.0f);
        const float expected =
            std::fmod(std::atan2(b.y - a.y, b.x - a.x) * 180.0f / 3.14159265f + 360.0f, 360.0f);
        // 0.01 degrees: rejects radians, a swapped atan2 and an unwrapped negative angle;
        // the Euler round trip through a quaternion costs about 1e-4.
        EXPECT_NEAR(found->transform().localEulerAngles().z, expected, 0.01f) << "pair " << k;
        EXPECT_FALSE(found->GetComponent<engine::Image>()->raycastTarget);
    }
    int lastConnection = -1, firstDot = 1 << 30;
    for (GameObject* c : connections)
        lastConnection = std::max(lastConnection, c->GetSiblingIndex());
    for (GameObject* d : Named(parts.container, "dot"))
        firstDot = std::min(firstDot, d->GetSiblingIndex());
    EXPECT_LT(lastConnection, firstDot);
}

TEST_F(WindowGraphTest, ConnectionAnglesForRisingFallingAndLevelSegments) {
    // Two values on a fixed 0..10 range: the points are 400/3 apart across and, from
    // 0 to 10, the full 200 up. atan2(200, 133.33) is 56.31 degrees; falling wraps to
    // 360 - 56.31 instead of going negative.
    struct Case {
        float a, b;
        float degrees, length;
    } cases[] = {
        {0, 10, 56.309932f, 240.370085f}, {10, 0, 303.690068f, 240.370085f}, {5, 5, 0.0f, 133.333333f}};
    graph->Ymin = 0;
    graph->Ymax = 10;
    for (const Case& c : cases) {
        Show({c.a, c.b});
        auto connections = Named(parts.container, "dotConnection");
        ASSERT_EQ(connections.size(), 1u);
        // Tolerances as in ConnectionsJoinSuccessivePointsBehindTheDots.
        EXPECT_NEAR(connections[0]->transform().localEulerAngles().z, c.degrees, 0.01f) << c.a << "->" << c.b;
        EXPECT_NEAR(connections[0]->GetComponent<RectTransform>()->sizeDelta.x, c.length, 1e-3f);
    }
}

// ---- The y range and its flags -----------------------------------------------------------

struct RangeCase {
    const char* name;
    std::vector<float> values;
    int max = -1;
    float Ymin = 0, Ymax = 0;
    bool inverse = false, round1 = false, useInt = false, fromZero = true;
    float lo, hi;
    bool negate;
    std::string bottom, top; // y label texts with prefix "P" and suffix "S"
};

TEST_F(WindowGraphTest, RangeFlagsTable) {
    const RangeCase cases[] = {
        {"plain", {2, 4, 8}, -1, 0, 0, false, false, false, true, 0, 8, false, "0S", "8S"},
        {"one value", {5}, -1, 0, 0, false, false, false, true, 0, 5, false, "0S", "5S"},
        {"inverse", {0.1f, 0.3f}, -1, 0, 0, true, false, false, true, -0.3f, 0, true, "P0.3S", "0S"},
        {"round 1dp", {1, 7.34f}, -1, 0, 0, false, true, false, true, 0, 7.4f, false, "0S", "7.4S"},
        {"use int", {1, 7.34f}, -1, 0, 0, false, false, true, true, 0, 8, false, "0S", "8S"},
        {"both", {1, 7.34f}, -1, 0, 0, false, true, true, true, 0, 8, false, "0S", "8S"},
        {"round 1dp down",
         {2.35f, 7.34f},
         -1,
         0,
         0,
         false,
         true,
         false,
         false,
         2.3f,
         7.4f,
         false,
         "2.3S",
         "7.4S"},
        {"use int down", {2.35f, 7.34f}, -1, 0, 0, false, false, true, false, 2, 8, false, "2S", "8S"},
        {"fixed ignores inverse", {3, 40}, -1, 0, 10, true, false, false, true, 0, 10, false, "0S", "10S"},
        {"fixed below zero negates", {3}, -1, -10, 0, false, false, false, true, -10, 0, true, "P10S", "0S"},
        {"not from zero", {2, 4, 8}, -1, 0, 0, false, false, false, false, 2, 8, false, "2S", "8S"},
        {"equal values drop to zero", {3, 3}, -1, 0, 0, false, false, false, false, 0, 3, false, "0S", "3S"},
        // A hidden first value must not stretch the visible range.
        {"hidden first value", {100, 2, 4}, 2, 0, 0, false, false, false, true, 0, 4, false, "0S", "4S"},
        // Zero-size ranges open one unit either side.
        {"all zero", {0, 0}, -1, 0, 0, false, false, false, true, -1, 1, false, "P1S", "1S"},
        {"all zero inverted", {0}, -1, 0, 0, true, false, false, true, -1, 1, false, "P1S", "1S"},
        {"fixed empty range", {5, 6}, -1, 5, 5, false, false, false, true, 4, 6, false, "4S", "6S"},
    };
    engine::LogCapture quiet; // the inverted cases log their ends
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        parts.object->SetActive(false);
        graph->Ymin = c.Ymin;
        graph->Ymax = c.Ymax;
        graph->Inverse = c.inverse;
        graph->Round1DP = c.round1;
        graph->UseInt = c.useInt;
        graph->PrefixLabelY = "P";
        graph->SuffixLabelY = "S";
        Show(c.values);
        graph->startYScaleAtZero = c.fromZero; // activation sets it; a redraw honours a change
        graph->ShowGraph(c.values, graph->graphVisual, c.max, {}, {});
        const Window_Graph::YRange r = graph->CurrentRange();
        EXPECT_FLOAT_EQ(r.yMinimum, c.lo);
        EXPECT_FLOAT_EQ(r.yMaximum, c.hi);
        EXPECT_EQ(r.negate, c.negate);
        ASSERT_EQ(graph->yLabelList.size(), 11u);
        EXPECT_EQ(YLabels().front(), c.bottom);
        EXPECT_EQ(YLabels().back(), c.top);
        // Every point sits where its value falls in that range (as drawn: -v when negated).
        const std::vector<Vector2> p = Points();
        const int shown = c.max > 0 ? c.max : static_cast<int>(c.values.size());
        ASSERT_EQ(p.size(), static_cast<size_t>(shown));
        for (int k = 0; k < shown; ++k) {
            const float v = c.values[c.values.size() - shown + k];
            const float d = c.negate ? -v : v;
            // 1e-3 units: rejects a point placed against another range; rounding is ~1e-5.
            EXPECT_NEAR(p[k].y, (d - c.lo) / (c.hi - c.lo) * kH, 1e-3f) << "point " << k;
            EXPECT_FLOAT_EQ(p[k].x, kW / (shown + 1) * (k + 1));
        }
        // Drawing leaves the list alone.
        EXPECT_EQ(graph->valueList, c.values);
    }
}

TEST_F(WindowGraphTest, InverseDrawsLargestLowestAndLogsTheEnds) {
    graph->Inverse = true;
    engine::LogCapture log;
    Show({0.1f, 0.3f});
    const std::vector<Vector2> p = Points();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p[0].y, kH * 2.0f / 3.0f, 1e-3f); // see RangeFlagsTable
    EXPECT_FLOAT_EQ(p[1].y, 0.0f);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"-0.3", "0"}));

    // Showing more (or fewer) values redraws the same list, still upside down.
    graph->DecreaseVisibleAmount();
    EXPECT_EQ(graph->maxVisibleValueAmount, 1);
    EXPECT_TRUE(graph->CurrentRange().negate);
    graph->IncreaseVisibleAmount();
    EXPECT_EQ(Points(), p);
    EXPECT_EQ(graph->valueList, (std::vector<float>{0.1f, 0.3f}));
}

TEST_F(WindowGraphTest, ZeroSizeRangeCentresTheValues) {
    Show({0, 0, 0});
    for (Vector2 p : Points())
        EXPECT_FLOAT_EQ(p.y, kH / 2.0f);
    for (Vector2 p : Points())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(YLabels()[5], "0");
    auto connections = Named(parts.container, "dotConnection");
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_NEAR(connections[0]->transform().localEulerAngles().z, 0.0f, 1e-4f);
}

// ---- Counts: one value, an empty list, visible amounts ---------------------------------------

TEST_F(WindowGraphTest, OneValueHasNoConnection) {
    Show({5});
    EXPECT_EQ(Points(), (std::vector<Vector2>{{kW / 2.0f, kH}}));
    EXPECT_TRUE(Named(parts.container, "dotConnection").empty());
    EXPECT_EQ(TextOf(Named(parts.container, "labelTemplateX").at(0)), "1");
}

TEST_F(WindowGraphTest, EmptyListDrawsNothingAndClearsAnEarlierDrawing) {
    engine::LogCapture log;
    Show({});
    EXPECT_EQ(ContainerExtra(), 0);
    EXPECT_EQ(DashExtra(), 0);
    EXPECT_TRUE(graph->graphVisualObjectList.empty());
    EXPECT_EQ(graph->maxVisibleValueAmount, 0);

    Show({1, 2});
    ASSERT_GT(ContainerExtra(), 0);
    graph->ShowGraph({}, graph->graphVisual, -1, {}, {});
    EXPECT_EQ(ContainerExtra(), 0);
    EXPECT_EQ(DashExtra(), 0);
    EXPECT_TRUE(log.Entries().empty()); // no data yet is a normal state, not a fault
}

TEST_F(WindowGraphTest, VisibleAmountShowsTheLastValuesWithTheirListIndexes) {
    Show({1, 2, 3, 4, 5});
    graph->DecreaseVisibleAmount();
    graph->DecreaseVisibleAmount();
    EXPECT_EQ(graph->maxVisibleValueAmount, 3);
    auto xLabels = Named(parts.container, "labelTemplateX");
    ASSERT_EQ(xLabels.size(), 3u);
    EXPECT_EQ(TextOf(xLabels[0]), "3"); // index 2, labelled from 1
    EXPECT_EQ(TextOf(xLabels[2]), "5");
    EXPECT_FLOAT_EQ(graph->CurrentRange().yMaximum, 5.0f);
    EXPECT_FLOAT_EQ(graph->xSize, kW / 4.0f);

    // Down to one value and no further: 0 would mean "all values".
    for (int i = 0; i < 4; ++i)
        graph->DecreaseVisibleAmount();
    EXPECT_EQ(graph->maxVisibleValueAmount, 1);
    EXPECT_EQ(Points().size(), 1u);
    // Up to the list's length and no further.
    for (int i = 0; i < 8; ++i)
        graph->IncreaseVisibleAmount();
    EXPECT_EQ(graph->maxVisibleValueAmount, 5);
    EXPECT_EQ(Points().size(), 5u);
}

// ---- Texts ----------------------------------------------------------------------------------

TEST_F(WindowGraphTest, LabelFunctionsAndDefaults) {
    Show({2, 4});
    // ShowGraph with empty functions: x is the 0-based index.
    graph->ShowGraph(graph->valueList, graph->graphVisual, -1, {}, {});
    auto xLabels = Named(parts.container, "labelTemplateX");
    ASSERT_EQ(xLabels.size(), 2u);
    EXPECT_EQ(TextOf(xLabels[0]), "0");
    EXPECT_EQ(TextOf(xLabels[1]), "1");
    ASSERT_TRUE(graph->getAxisLabelY);
    // The default y text: one decimal, halves to even, shortest float text.
    EXPECT_EQ(graph->getAxisLabelY(0.25f), "0.2");
    EXPECT_EQ(graph->getAxisLabelY(3.0f), "3");

    graph->SetGetAxisLabelX([](int i) { return "G" + std::to_string(i); });
    xLabels = Named(parts.container, "labelTemplateX");
    ASSERT_EQ(xLabels.size(), 2u);
    EXPECT_EQ(TextOf(xLabels[1]), "G1");
}

TEST_F(WindowGraphTest, TooltipAndYLabelNumberFormats) {
    graph->PrefixLabelY = "~";
    graph->SuffixLabelY = "%";
    // 0.125 is exact: the half goes to even (0.12), not away (0.13). 7 prints as "7",
    // not "7.00". 1/3 keeps two decimals.
    Show({0.125f, 7.0f, 1.0f / 3.0f});
    struct Want {
        int point;
        std::string text;
    } wants[] = {{0, "~0.12%"}, {1, "~7%"}, {2, "~0.33%"}};
    for (const Want& w : wants) {
        Hover(Points()[w.point]);
        ASSERT_TRUE(parts.tooltip->activeSelf());
        EXPECT_EQ(parts.tooltipText->text, w.text);
    }
    // y labels of 0..7: 0.7 steps, two decimals at most, prefix only below zero.
    EXPECT_EQ(YLabels()[1], "0.7%");
    EXPECT_EQ(YLabels()[3], "2.1%");
    EXPECT_EQ(YLabels()[10], "7%");
}

// ---- Hover ----------------------------------------------------------------------------------

TEST_F(WindowGraphTest, EnteringAPointShowsItsTooltipThere) {
    graph->SuffixLabelY = " pts";
    Show({2, 4, 8});
    EXPECT_FALSE(parts.tooltip->activeSelf()); // hidden on activation

    Hover({210, 95}); // inside the second dot's 40 x 40 touch area, off its centre
    ASSERT_TRUE(parts.tooltip->activeSelf());
    EXPECT_EQ(parts.tooltipText->text, "4 pts");
    EXPECT_EQ(parts.tooltip->GetComponent<RectTransform>()->anchoredPosition, (Vector2{200, 100}));
    const Vector2 pref = parts.tooltipText->preferredSize();
    EXPECT_EQ(parts.tooltipBackground->sizeDelta, (Vector2{pref.x + 8.0f, pref.y + 8.0f}));
    // In front of everything in the container.
    EXPECT_EQ(parts.tooltip->GetSiblingIndex(),
              static_cast<int>(parts.container->gameObject().children().size()) - 1);

    Hover({150, 180}); // empty space: the tooltip stays
    EXPECT_TRUE(parts.tooltip->activeSelf());
    EXPECT_EQ(parts.tooltipText->text, "4 pts");

    Hover({300, 199}); // the top point
    EXPECT_EQ(parts.tooltipText->text, "8 pts");
    EXPECT_EQ(parts.tooltip->GetComponent<RectTransform>()->anchoredPosition, (Vector2{300, 200}));

    // Reopening hides it again.
    Show({2, 4, 8});
    EXPECT_FALSE(parts.tooltip->activeSelf());
}

TEST_F(WindowGraphTest, TooltipGoesToTheGraphActivatedLast) {
    Show({2, 4, 8});
    EXPECT_EQ(Window_Graph::instance, graph);
    parts.object->SetActive(false);
    EXPECT_EQ(Window_Graph::instance, graph); // deactivation keeps it
    scene.Destroy(parts.object);
    scene.Frame(kDt);
    EXPECT_EQ(Window_Graph::instance, nullptr);    // never a dangling graph
    Window_Graph::ShowTooltip_Static("x", {0, 0}); // and no crash without one
    Window_Graph::HideTooltip_Static();
}

// ---- Cleaning ---------------------------------------------------------------------------------

TEST_F(WindowGraphTest, HideShowCyclesLeaveNothingBehind) {
    const std::vector<std::vector<float>> lists{{1, 2, 3}, {5}, {4, 3, 2, 1, 0, 9}, {}, {7, 7}};
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (const auto& values : lists) {
            Show(values);
            const int n = static_cast<int>(values.size());
            const int yParts = n > 0 ? 11 : 0;
            // dots, connections, x labels, y labels
            EXPECT_EQ(ContainerExtra(), n + std::max(n - 1, 0) + n + yParts) << "n " << n;
            EXPECT_EQ(DashExtra(), n + yParts);
            parts.object->SetActive(false);
            EXPECT_EQ(ContainerExtra(), 0);
            EXPECT_EQ(DashExtra(), 0);
            EXPECT_TRUE(graph->gameObjectList.empty());
            EXPECT_TRUE(graph->yLabelList.empty());
            EXPECT_TRUE(graph->graphVisualObjectList.empty());
            scene.Frame(kDt);
            EXPECT_EQ(scene.FindAll<RectTransform>(true).size(), baseRects);
        }
    }
    // Redraws while shown replace the drawing instead of adding to it.
    Show({1, 2, 3});
    const int once = ContainerExtra();
    graph->IncreaseVisibleAmount();
    graph->SetGetAxisLabelY(graph->getAxisLabelY);
    graph->ShowGraph(graph->valueList, graph->graphVisual, -1, {}, {});
    EXPECT_EQ(ContainerExtra(), once);
}

// ---- Bar visual -------------------------------------------------------------------------------

TEST_F(WindowGraphTest, BarVisualStandsBarsOnTheBottomAndBackToLines) {
    Show({2, 4, 8});
    auto bars = std::make_shared<BarChartVisual>(parts.container, engine::Color{0, 1, 0, 1}, 0.5f);
    graph->SetGraphVisual(bars);
    EXPECT_TRUE(Named(parts.container, "dot").empty());
    EXPECT_TRUE(Named(parts.container, "dotConnection").empty());
    auto barObjects = Named(parts.container, "bar");
    ASSERT_EQ(barObjects.size(), 3u);
    const float heights[] = {50, 100, 200};
    for (size_t k = 0; k < 3; ++k) {
        const auto* rt = barObjects[k]->GetComponent<RectTransform>();
        EXPECT_EQ(rt->anchoredPosition, (Vector2{100.0f * (k + 1), 0.0f}));
        EXPECT_EQ(rt->sizeDelta, (Vector2{50.0f, heights[k]})); // xSize x multiplier
        EXPECT_EQ(rt->pivot, (Vector2{0.5f, 0.0f}));
    }
    Hover({200, 60}); // inside the middle bar
    EXPECT_EQ(parts.tooltipText->text, "4");
    EXPECT_EQ(parts.tooltip->GetComponent<RectTransform>()->anchoredPosition, (Vector2{200, 100}));

    // Back to a line: a new line starts, with no segment from a point drawn before.
    graph->SetGraphVisual(std::make_shared<LineGraphVisual>(parts.container, engine::Sprite{},
                                                            graph->DotColor, graph->LineColor));
    EXPECT_TRUE(Named(parts.container, "bar").empty());
    EXPECT_EQ(Named(parts.container, "dotConnection").size(), 2u);
}

// ---- UpdateValue ------------------------------------------------------------------------------

TEST_F(WindowGraphTest, UpdateValueMovesPointsAndTheirConnections) {
    Show({2, 4, 8});
    // Within the range: only that point moves, and both segments touching it follow.
    graph->UpdateValue(1, 6);
    std::vector<Vector2> p = Points();
    EXPECT_EQ(p, (std::vector<Vector2>{{100, 50}, {200, 150}, {300, 200}}));
    auto connections = Named(parts.container, "dotConnection");
    ASSERT_EQ(connections.size(), 2u);
    for (size_t k = 1; k < 3; ++k) {
        const Vector2 centre = p[k - 1] + (p[k] - p[k - 1]) * 0.5f;
        int matches = 0;
        for (GameObject* c : connections)
            if ((At(c) - centre).Magnitude() < 1e-3f) ++matches;
        EXPECT_EQ(matches, 1) << "segment " << k << " did not follow the moved point";
    }
    // One tooltip function per dot: the moved point shows its new value.
    auto dots = Named(parts.container, "dot");
    EXPECT_EQ(dots[1]->GetComponent<engine::PointerEvents>()->onPointerEnter.ListenerCount(), 1);
    Hover({200, 150});
    EXPECT_EQ(parts.tooltipText->text, "6");

    // Beyond the range: everything rescales and the y labels are rewritten.
    graph->UpdateValue(0, 10);
    p = Points();
    const std::vector<Vector2> rescaled{{100, 200}, {200, 120}, {300, 160}};
    ASSERT_EQ(p.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        // 1e-3: 6 / 10 * 200 is 120 give or take an ulp; a point left on the old scale is 30 off.
        EXPECT_NEAR(p[k].x, rescaled[k].x, 1e-3f);
        EXPECT_NEAR(p[k].y, rescaled[k].y, 1e-3f);
    }
    EXPECT_EQ(YLabels().back(), "10");
    EXPECT_EQ(YLabels()[5], "5");

    engine::LogCapture log;
    graph->UpdateValue(3, 1);
    graph->UpdateValue(-1, 1);
    // Each refusal names the index, the graph's length and the graph.
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "UpdateValue: index 3 out of range (the graph has 3 values) on 'Graph' (Window_Graph)",
                  "UpdateValue: index -1 out of range (the graph has 3 values) on 'Graph' (Window_Graph)"}));
    EXPECT_EQ(graph->valueList, (std::vector<float>{10, 6, 8}));
}

TEST_F(WindowGraphTest, AMissingTooltipIsNamedWithItsFixAndTheGraphStillDraws) {
    parts.tooltip->SetName("hint"); // the tooltip is found by its name
    engine::LogCapture log;
    Show({1, 2, 3});
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"graph tooltip missing: give graphContainer a child named "
                                        "'tooltip' with a Text on 'Graph' (Window_Graph)"}));
    EXPECT_EQ(Named(parts.container, "dot").size(), 3u);
}

// ---- Damaged values ---------------------------------------------------------------------------

TEST_F(WindowGraphTest, NonFiniteValueIsLeftOutOfTheRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Show({nan, 2, 4});
    EXPECT_FLOAT_EQ(graph->CurrentRange().yMaximum, 4.0f);
    const std::vector<Vector2> p = Points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].y, 0.0f); // on the bottom edge, not nowhere
    EXPECT_FLOAT_EQ(p[2].y, kH);
    Hover(p[0]);
    EXPECT_EQ(parts.tooltipText->text, "NaN");
}

} // namespace
