// The graph window: range, points, labels, dashes and tooltip; see window_graph.h.
#include "settings/window_graph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "simulation/snooker_math.h"

namespace Veltrane::Snooker {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Draws valueList as a chart in graphContainer and keeps what is needed to remove or adjust it.
// ShowGraph is the one drawing path: activation and the label, amount and visual setters go
// through it, and it stores its arguments, clears the old drawing, works out the range and places
// points, labels and dashes. UpdateValue moves the existing points when they still match the list
// and otherwise falls back to ShowGraph. RangeFor and HeightOf are shared by both, so a point
// lands at the same height either way. The static tooltip calls reach the graph activated last
// through instance.
Window_Graph* Window_Graph::instance = nullptr;

namespace {

// OnActivate passes this one, so its x labels count from 1 and index 0 reads "1". A ShowGraph call
// without an x label function gets WholeIndex, which counts from 0.
std::string WholeIndexPlusOne(int i) {
    return std::to_string(i + 1);
}
std::string WholeValue(float v) {
    return std::to_string(engine::RoundHalfToEven(v));
}
std::string WholeIndex(int i) {
    return std::to_string(i);
}
std::string OneDecimalValue(float v) {
    return engine::FloatToText(SnookerMath::RoundTo1DP(v));
}

// First index shown when `visible` of `count` values are shown.
int FirstVisible(int count, int visible) {
    // The newest values are at the end of the visible window: with 10 values and 4 visible the
    // result is 6, so indices 6 to 9 are shown. The floor of 0 covers a visible amount larger than
    // the list.
    return std::max(count - visible, 0);
}

} // namespace

// The lists of drawn objects, graphVisual, the tooltip pointers and xSize are left out on purpose:
// with copied lists, Clean on the copy would destroy objects that belong to the original's
// drawing. A new scene field has to be added here by hand, or copies get its default.
Window_Graph::Window_Graph(const Window_Graph& other)
    : engine::Cloneable<Window_Graph>(other), dotSprite(other.dotSprite),
      graphContainer(other.graphContainer), labelTemplateX(other.labelTemplateX),
      labelTemplateY(other.labelTemplateY), dashContainer(other.dashContainer),
      dashTemplateX(other.dashTemplateX), dashTemplateY(other.dashTemplateY), DotColor(other.DotColor),
      LineColor(other.LineColor), Ymin(other.Ymin), Ymax(other.Ymax), Round1DP(other.Round1DP),
      Inverse(other.Inverse), UseInt(other.UseInt), PrefixLabelY(other.PrefixLabelY),
      SuffixLabelY(other.SuffixLabelY), valueList(other.valueList),
      maxVisibleValueAmount(other.maxVisibleValueAmount), getAxisLabelX(other.getAxisLabelX),
      getAxisLabelY(other.getAxisLabelY), startYScaleAtZero(other.startYScaleAtZero) {}

Window_Graph::~Window_Graph() {
    // Another graph may have been activated since, and its registration must survive. Without the
    // reset, the static tooltip calls would use a dead pointer.
    if (instance == this) instance = nullptr;
}

void Window_Graph::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// ---- Lifecycle ---------------------------------------------------------------------------

void Window_Graph::OnActivate() {
    assert(graphContainer && "Window_Graph needs graphContainer: set it to the drawing area's RectTransform");
    instance = this;
    tooltipGameObject = graphContainer->gameObject().Find("tooltip");
    tooltipUIText = nullptr;
    if (tooltipGameObject)
        tooltipUIText = tooltipGameObject->GetComponentInChildren<engine::Text>(true);
    else
        engine::Debug::LogError(
            "graph tooltip missing: give graphContainer a child named 'tooltip' with a Text", *this);
    startYScaleAtZero = true;
    // A drawing made while inactive (ShowGraph from a control) would be lost with the
    // lists below; remove it first.
    Clean();
    gameObjectList.clear();
    yLabelList.clear();
    graphVisualObjectList.clear();
    graphVisual = std::make_shared<LineGraphVisual>(graphContainer, dotSprite, DotColor, LineColor);
    HideTooltip();
    // -1 means every value, so a visible amount chosen earlier does not outlast a reactivation,
    // while valueList does.
    ShowGraph(valueList, graphVisual, -1, WholeIndexPlusOne, WholeValue);
}

void Window_Graph::OnDeactivate() {
    Clean();
}

// Takes the drawing down but keeps valueList, the label functions and the visible amount, so the
// graph can be drawn again. yLabelList holds transforms of labels owned through gameObjectList, so
// the two must be emptied together. With nothing drawn, the loops simply do no work.
void Window_Graph::Clean() {
    for (GameObject* o : gameObjectList)
        if (o) o->scene().Destroy(o);
    gameObjectList.clear();
    yLabelList.clear();
    for (auto& point : graphVisualObjectList)
        point->CleanUp();
    graphVisualObjectList.clear();
    if (graphVisual) graphVisual->CleanUp();
}

// ---- Range -------------------------------------------------------------------------------

void Window_Graph::CalculateYScale(const std::vector<float>& values, int visible, float& yMinimum,
                                   float& yMaximum) const {
    // Seeded by the first visible value: a hidden value must not stretch the range.
    // Values that are not finite (a damaged record) are left out, or one NaN would
    // put every point nowhere.
    bool seeded = false;
    // If no visible value is finite the range stays 0 to 0, which RangeFor later opens to -1 to 1.
    yMinimum = yMaximum = 0.0f;
    const int count = static_cast<int>(values.size());
    for (int i = FirstVisible(count, visible); i < count; ++i) {
        const float v = values[static_cast<size_t>(i)];
        if (!std::isfinite(v)) continue;
        if (!seeded) {
            yMinimum = yMaximum = v;
            seeded = true;
        }
        yMinimum = std::min(yMinimum, v);
        yMaximum = std::max(yMaximum, v);
    }
    // Equal values still get a scale when startYScaleAtZero is off: three values of 5 give 0 to 5
    // instead of 5 to 5.
    if (yMaximum == yMinimum) yMinimum = 0.0f;
    if (startYScaleAtZero) yMinimum = 0.0f;
}

// The order of the steps matters: raw range, then fixed ends or inversion, then rounding outward,
// then the sign test, and last the opening of an empty range. UpdateValue compares two results of
// this method, so it must depend only on the values, the visible amount and the settings.
Window_Graph::YRange Window_Graph::RangeFor(const std::vector<float>& values, int visible,
                                            bool logInverse) const {
    YRange r;
    CalculateYScale(values, visible, r.yMinimum, r.yMaximum);
    // One non-zero end fixes both, so Ymin 0 with Ymax 10 gives 0 to 10. A fixed range takes
    // precedence over Inverse, but the rounding below still applies to it.
    if (Ymin != 0.0f || Ymax != 0.0f) {
        r.yMinimum = Ymin;
        r.yMaximum = Ymax;
    } else if (Inverse) {
        // The old minimum is saved first because the next line overwrites it. A range of 0 to 8
        // becomes -8 to 0, which puts the value 8 at the bottom and 0 at the top.
        const float top = r.yMinimum;
        r.yMinimum = -r.yMaximum;
        r.yMaximum = top;
        if (logInverse) {
            engine::Debug::Log(engine::FloatToText(r.yMinimum));
            engine::Debug::Log(engine::FloatToText(r.yMaximum));
        }
    }
    // Rounding goes outward so that no end moves inside the data: a maximum of 2.34 becomes 2.4.
    // With UseInt set as well, that 2.4 then becomes 3.
    if (Round1DP) {
        r.yMaximum = std::ceil(r.yMaximum * 10.0f) / 10.0f;
        r.yMinimum = std::floor(r.yMinimum * 10.0f) / 10.0f;
    }
    if (UseInt) {
        r.yMaximum = std::ceil(r.yMaximum);
        r.yMinimum = std::floor(r.yMinimum);
    }
    // Decided before an empty range is opened. A range of 0 to 0 becomes -1 to 1 below, and
    // testing afterwards would wrongly flip the values' sign.
    r.negate = r.yMinimum < 0.0f;
    // A range of zero size cannot be divided by: open it one unit either side, which
    // puts the values at mid-height and keeps the labels a readable scale.
    if (r.yMaximum - r.yMinimum == 0.0f) {
        const float centre = r.yMinimum;
        r.yMinimum = centre - 1.0f;
        r.yMaximum = centre + 1.0f;
    }
    return r;
}

// Maps the value linearly, with yMinimum at 0 and yMaximum at h. In an inverted range of -8 to 0
// with h 200, the value 6 is drawn as -6 and lands at (-6 + 8) / 8 * 200 = 50. The division relies
// on RangeFor never returning equal ends for ordinary finite settings.
float Window_Graph::HeightOf(float v, const YRange& r, float h) {
    if (!std::isfinite(v)) return 0.0f;
    const float drawn = r.negate ? -v : v;
    return (drawn - r.yMinimum) / (r.yMaximum - r.yMinimum) * h;
}

// Receives the value with its drawn sign; fabs takes off the minus that an inverted range adds. A
// value that is not finite skips the rounding and is shown as it is. The suffix is added later, by
// ShowTooltip.
std::string Window_Graph::TooltipTextOf(float drawn) const {
    if (!std::isfinite(drawn)) return PrefixLabelY + engine::FloatToText(drawn);
    return PrefixLabelY + engine::FloatToText(SnookerMath::RoundTo2DP(std::fabs(drawn)));
}

std::string Window_Graph::YLabelTextOf(float u) const {
    std::string text = engine::FloatToText(SnookerMath::RoundTo2DP(std::fabs(u))) + SuffixLabelY;
    return u < 0.0f ? PrefixLabelY + text : text;
}

// ---- Drawing -----------------------------------------------------------------------------

GameObject* Window_Graph::PlaceCopy(const RectTransform* original, RectTransform* parent, Vector2 at) {
    assert(original && parent && "Window_Graph needs its label and dash templates and containers: set them");
    GameObject* copy = scene().Instantiate(original->gameObject(), &parent->gameObject());
    copy->GetComponent<RectTransform>()->anchoredPosition = at;
    // The copy is switched on explicitly, so a template can stay inactive in the scene.
    copy->SetActive(true);
    // Clean destroys just what is in this list, so a label or dash made without PlaceCopy would
    // stay on screen.
    gameObjectList.push_back(copy);
    return copy;
}

// The arguments are taken by value because the setters pass this object's own members; with
// references, storing them would move a member into itself. The drawing is always rebuilt from
// nothing.
void Window_Graph::ShowGraph(std::vector<float> values, std::shared_ptr<IGraphVisual> visual, int max,
                             std::function<std::string(int)> labelX,
                             std::function<std::string(float)> labelY) {
    assert(graphContainer && "Window_Graph needs graphContainer: set it to the drawing area's RectTransform");
    assert(visual && "ShowGraph needs a visual: pass graphVisual or a new LineGraphVisual");
    const std::shared_ptr<IGraphVisual> previousVisual = graphVisual;

    // 1-2. Keep the arguments, the visible amount capped by the list, default labels.
    valueList = std::move(values);
    graphVisual = std::move(visual);
    const int count = static_cast<int>(valueList.size());
    // After these two lines max lies in 1..count, or is 0 for an empty list, which returns before
    // anything is divided or placed.
    if (max <= 0) max = count;
    max = std::min(max, count);
    maxVisibleValueAmount = max;
    getAxisLabelX = labelX ? std::move(labelX) : WholeIndex;
    getAxisLabelY = labelY ? std::move(labelY) : OneDecimalValue;

    // 3. Remove the previous drawing, whichever visual made it.
    Clean();
    // Clean only reaches the new visual by now, so one that was replaced has to be cleaned up
    // separately.
    if (previousVisual && previousVisual != graphVisual) previousVisual->CleanUp();

    // An empty list has no range to draw: the graph stays empty.
    if (count == 0) return;

    // 4-9. Size and range.
    const Vector2 size = graphContainer->size();
    const float W = size.x;
    const float H = size.y;
    const YRange r = RangeFor(valueList, max, true);

    // 10-11. One point, x label and vertical dash per visible value.
    xSize = W / static_cast<float>(max + 1);
    int k = 0;
    for (int i = FirstVisible(count, max); i < count; ++i, ++k) {
        const float v = valueList[static_cast<size_t>(i)];
        const float x = xSize + static_cast<float>(k) * xSize;
        const float y = HeightOf(v, r, H);
        graphVisualObjectList.push_back(
            graphVisual->CreateGraphVisualObject({x, y}, xSize, TooltipTextOf(r.negate ? -v : v)));

        GameObject* label = PlaceCopy(labelTemplateX, graphContainer, {x, -kLabelOffset});
        engine::Text* text = label->GetComponentInChildren<engine::Text>(true);
        assert(text && "labelTemplateX needs a Text to show the x value");
        // The label gets the index in the whole list, not the position on screen: with 6 hidden
        // values the first label is made from index 6.
        text->text = getAxisLabelX(i);

        PlaceCopy(dashTemplateX, dashContainer, {x, -kDashXOffset});
    }

    // 12. Eleven y labels and horizontal dashes, bottom to top.
    for (int j = 0; j < kYLabelCount; ++j) {
        // The divisor 10 belongs to kYLabelCount being 11, giving steps from 0 to 1. UpdateValue
        // uses the same fraction, so all three must change together.
        const float fraction = static_cast<float>(j) / 10.0f;
        const float height = H * static_cast<float>(j) / 10.0f;
        GameObject* label = PlaceCopy(labelTemplateY, graphContainer, {-kLabelOffset, height});
        engine::Text* text = label->GetComponentInChildren<engine::Text>(true);
        assert(text && "labelTemplateY needs a Text to show the y value");
        const float u = r.yMinimum + fraction * (r.yMaximum - r.yMinimum);
        text->text = YLabelTextOf(u);
        // Stored bottom to top, since UpdateValue works out each label's value from its place in
        // this list.
        yLabelList.push_back(label->GetComponent<RectTransform>());

        PlaceCopy(dashTemplateY, dashContainer, {-kDashYOffset, height});
    }
}

void Window_Graph::SetGetAxisLabelX(std::function<std::string(int)> labelX) {
    ShowGraph(valueList, graphVisual, maxVisibleValueAmount, std::move(labelX), getAxisLabelY);
}

void Window_Graph::SetGetAxisLabelY(std::function<std::string(float)> labelY) {
    ShowGraph(valueList, graphVisual, maxVisibleValueAmount, getAxisLabelX, std::move(labelY));
}

void Window_Graph::IncreaseVisibleAmount() {
    // ShowGraph caps the amount at the list's length, so going past the end redraws the same
    // values.
    ShowGraph(valueList, graphVisual, maxVisibleValueAmount + 1, getAxisLabelX, getAxisLabelY);
}

void Window_Graph::DecreaseVisibleAmount() {
    ShowGraph(valueList, graphVisual, std::max(maxVisibleValueAmount - 1, 1), getAxisLabelX, getAxisLabelY);
}

void Window_Graph::SetGraphVisual(std::shared_ptr<IGraphVisual> visual) {
    ShowGraph(valueList, std::move(visual), maxVisibleValueAmount, getAxisLabelX, getAxisLabelY);
}

void Window_Graph::UpdateValue(int index, int value) {
    const int count = static_cast<int>(valueList.size());
    if (index < 0 || index >= count) {
        engine::Debug::LogError("UpdateValue: index " + std::to_string(index) +
                                    " out of range (the graph has " + std::to_string(count) + " values)",
                                *this);
        return;
    }
    const int visible = maxVisibleValueAmount;
    // Taken before the new value is stored, so that the two ranges can be compared. Neither call
    // writes the inverted ends to the log.
    const YRange before = RangeFor(valueList, visible);
    valueList[static_cast<size_t>(index)] = static_cast<float>(value);
    const YRange after = RangeFor(valueList, visible);

    // The points on screen must belong to this list; after the list was replaced
    // they do not, and only a full redraw is right.
    const bool drawnMatches = visible > 0 && visible <= count &&
                              graphVisualObjectList.size() == static_cast<size_t>(visible) && graphVisual;
    if (!drawnMatches) {
        // While the graph is inactive the new value is only stored; the next activation draws it.
        if (isActiveAndEnabled() && graphVisual)
            ShowGraph(valueList, graphVisual, visible, getAxisLabelX, getAxisLabelY);
        return;
    }

    const float H = graphContainer->size().y;
    const int first = FirstVisible(count, visible);
    auto move = [&](int i) {
        const float v = valueList[static_cast<size_t>(i)];
        // Converts a list index to a place on screen: with 10 values and 4 visible, index 8 is
        // point 2, at three times xSize. The xSize of the last drawing still holds because the
        // visible amount has not changed.
        const int k = i - first;
        const Vector2 at{xSize + static_cast<float>(k) * xSize, HeightOf(v, after, H)};
        graphVisualObjectList[static_cast<size_t>(k)]->SetGraphVisualObjectInfo(
            at, xSize, PrefixLabelY + getAxisLabelY(v));
    };
    // Exact comparison is enough: both ranges come from the same calculation, so unchanged ends
    // are equal to the bit.
    const bool rangeChanged = before.yMinimum != after.yMinimum || before.yMaximum != after.yMaximum ||
                              before.negate != after.negate;
    // A new range shifts every visible point, not only the changed one, and gives the y labels new
    // numbers. Labels and dashes stay in place, as they mark fixed fractions of the height.
    if (rangeChanged) {
        for (int i = first; i < count; ++i)
            move(i);
        for (size_t j = 0; j < yLabelList.size(); ++j) {
            const float fraction = static_cast<float>(j) / 10.0f;
            const float u = after.yMinimum + fraction * (after.yMaximum - after.yMinimum);
            if (auto* text = yLabelList[j]->gameObject().GetComponentInChildren<engine::Text>(true))
                text->text = getAxisLabelY(u);
        }
    } else if (index >= first) {
        move(index);
    }
}

// ---- Tooltip -----------------------------------------------------------------------------

void Window_Graph::ShowTooltip_Static(const std::string& tooltipText, Vector2 anchoredPosition) {
    // Without a registered graph the call does nothing, so a point may report a hover at any time.
    if (instance) instance->ShowTooltip(tooltipText, anchoredPosition);
}

void Window_Graph::HideTooltip_Static() {
    if (instance) instance->HideTooltip();
}

void Window_Graph::ShowTooltip(const std::string& tooltipText, Vector2 anchoredPosition) {
    if (!tooltipGameObject) return; // logged when activated
    tooltipGameObject->SetActive(true);
    if (auto* rt = tooltipGameObject->GetComponent<RectTransform>()) rt->anchoredPosition = anchoredPosition;
    if (tooltipUIText) {
        // The text must be set before preferredSize is read below, or the background would be
        // sized for the previous text.
        tooltipUIText->text = tooltipText + SuffixLabelY;
        if (GameObject* background = tooltipGameObject->Find("background"))
            if (auto* bg = background->GetComponent<RectTransform>()) {
                const Vector2 text = tooltipUIText->preferredSize();
                // The margin counts on both sides: a text of 40 by 12 gets a background of 48 by
                // 20.
                bg->sizeDelta = {text.x + 2.0f * kTooltipMargin, text.y + 2.0f * kTooltipMargin};
            }
    }
    tooltipGameObject->SetAsLastSibling(); // in front of the points
}

void Window_Graph::HideTooltip() {
    if (tooltipGameObject) tooltipGameObject->SetActive(false);
}

} // namespace Veltrane::Snooker
