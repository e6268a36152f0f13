// Window_Graph: draws a list of numbers as a chart inside a rectangular container
// (one point per value from left to right, joined by segments) with value labels and
// grid dashes on both axes, and a tooltip showing a point's value on hover.
//
//   graph->valueList = {7.5f, 8.1f, 6.9f};   // the rating screens do this ...
//   panel->SetActive(true);                  // ... and activation draws the list
//   panel->SetActive(false);                 // removes everything drawn
//
// The scene fills the fields from dotSprite to SuffixLabelY (scenes::MakeGraphWindow
// builds a complete window); graphContainer needs a child "tooltip" holding a Text and
// a child "background". Everything is placed in the container's local UI units from
// its bottom-left corner.
//
// The y range: the visible values' minimum and maximum, from 0 when
// startYScaleAtZero; a fixed Ymin..Ymax when either is not 0; turned upside down by
// Inverse (drawn as -v inside [-max, 0]); widened outward to one decimal (Round1DP)
// or to whole numbers (UseInt). A range of zero size (all values 0, or Ymin == Ymax)
// is opened to one unit either side of its value, so the points sit at mid-height and
// the labels still read as a scale. Values that are not finite are left out of the
// range and drawn on the bottom edge.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "settings/graph_visuals.h"

namespace Veltrane::Snooker {

class Window_Graph : public engine::Cloneable<Window_Graph> {
public:
    // The graph activated last; the static tooltip operations act on it.
    static Window_Graph* instance;

    engine::Sprite dotSprite;
    engine::RectTransform* graphContainer = nullptr; // required
    engine::RectTransform* labelTemplateX = nullptr; // required; carries a Text
    engine::RectTransform* labelTemplateY = nullptr; // required; carries a Text
    engine::RectTransform* dashContainer = nullptr;  // required; same rect as graphContainer
    engine::RectTransform* dashTemplateX = nullptr;  // required
    engine::RectTransform* dashTemplateY = nullptr;  // required
    std::vector<engine::GameObject*> gameObjectList; // every label and dash drawn
    std::vector<std::shared_ptr<IGraphVisualObject>> graphVisualObjectList; // points, in value order
    engine::GameObject* tooltipGameObject = nullptr;
    engine::Text* tooltipUIText = nullptr;
    std::vector<engine::RectTransform*> yLabelList;
    engine::Color DotColor = engine::Color::White();
    engine::Color LineColor = engine::Color::White();
    float Ymin = 0.0f; // 0 = not fixed
    float Ymax = 0.0f; // 0 = not fixed
    bool Round1DP = false;
    bool Inverse = false;
    bool UseInt = false;
    std::string PrefixLabelY; // before tooltip values and before negative y labels
    std::string SuffixLabelY; // after tooltip values and y labels
    std::vector<float> valueList;
    std::shared_ptr<IGraphVisual> graphVisual;
    int maxVisibleValueAmount = -1;
    std::function<std::string(int)> getAxisLabelX;
    std::function<std::string(float)> getAxisLabelY; // UpdateValue's labels only
    float xSize = 0.0f;
    bool startYScaleAtZero = true;

    Window_Graph() = default;
    // A copy (Instantiate) keeps the scene data and starts with nothing drawn; copy a
    // graph that is not drawn, or its drawing is copied as plain objects.
    Window_Graph(const Window_Graph& other);
    Window_Graph& operator=(const Window_Graph&) = delete;
    ~Window_Graph() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    // Redraws everything. max <= 0 shows every value; empty label functions take the
    // defaults (x: the 0-based index; y: the value to one decimal).
    void ShowGraph(std::vector<float> values, std::shared_ptr<IGraphVisual> visual, int max,
                   std::function<std::string(int)> labelX, std::function<std::string(float)> labelY);
    void SetGetAxisLabelX(std::function<std::string(int)> labelX);
    void SetGetAxisLabelY(std::function<std::string(float)> labelY);
    void IncreaseVisibleAmount();
    // Stops at one value: reaching 0 would mean "all values" to ShowGraph.
    void DecreaseVisibleAmount();
    void SetGraphVisual(std::shared_ptr<IGraphVisual> visual);
    // Replaces one value and moves the points (all of them and the y labels when the
    // range changed). A bad index changes nothing and logs it with the graph's length.
    void UpdateValue(int index, int value);

    static void ShowTooltip_Static(const std::string& tooltipText, engine::Vector2 anchoredPosition);
    static void HideTooltip_Static();
    void ShowTooltip(const std::string& tooltipText, engine::Vector2 anchoredPosition);
    void HideTooltip();

    // The range the drawing uses, after every flag (what the y labels read). For
    // tests and tools: the values are drawn as -v when negate is set.
    struct YRange {
        float yMinimum = 0.0f;
        float yMaximum = 0.0f;
        bool negate = false; // the range lies below 0: values are drawn as -v
    };
    YRange CurrentRange() const { return RangeFor(valueList, maxVisibleValueAmount); }

    // Tooltip margin on each side of the text, UI units.
    static constexpr float kTooltipMargin = 4.0f;
    // Label and dash offsets from the axes, UI units.
    static constexpr float kLabelOffset = 7.0f;
    static constexpr float kDashXOffset = 3.0f;
    static constexpr float kDashYOffset = 4.0f;
    static constexpr int kYLabelCount = 11; // 0 %, 10 % ... 100 % of the height

private:
    // The visible values' minimum and maximum (finite ones), 0 at the bottom when
    // startYScaleAtZero.
    void CalculateYScale(const std::vector<float>& values, int visible, float& yMinimum,
                         float& yMaximum) const;
    // logInverse: write the inverted ends to the debug log, as a drawing does.
    YRange RangeFor(const std::vector<float>& values, int visible, bool logInverse = false) const;
    // Height of value v (as stored) in a container of height h.
    static float HeightOf(float v, const YRange& r, float h);
    std::string TooltipTextOf(float drawn) const;
    std::string YLabelTextOf(float u) const;
    engine::GameObject* PlaceCopy(const engine::RectTransform* original, engine::RectTransform* parent,
                                  engine::Vector2 at);
    void Clean();

    bool m_Drawn = false;
};

} // namespace Veltrane::Snooker
