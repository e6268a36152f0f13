// The line and bar visuals of the graph window; see graph_visuals.h.
#include "settings/graph_visuals.h"

#include <cassert>
#include <utility>

#include "engine/detmath.h"
#include "engine/scene.h"
#include "settings/window_graph.h"

namespace Veltrane::Snooker {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

// Builds the points of a graph as scene objects, either dots joined by lines or upright bars, and
// lets them be moved afterwards. Both CreateGraphVisualObject methods make the objects, wrap them
// in a shared visual object and place them through SetGraphVisualObjectInfo, the same call that
// moves them later. Line points form a chain: each one after the first holds its predecessor and
// listens to its change event, so moving a point redraws the connections on both sides. After
// CleanUp the object pointers are null and further updates do nothing.
RectTransform* AddBottomLeftRect(GameObject* o, Vector2 size) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
    rt->sizeDelta = size;
    return rt;
}

// Lays a connection from a to b: as long as the gap, centred on it, turned along it.
void PlaceConnection(GameObject* connection, Vector2 a, Vector2 b) {
    auto* rt = connection->GetComponent<RectTransform>();
    const Vector2 d = b - a;
    rt->sizeDelta = {d.Magnitude(), LineGraphVisual::kConnectionThickness};
    // The midpoint is the right place only for a centred pivot, so a connection must not get a
    // bottom pivot as the bars do.
    rt->anchoredPosition = a + d * 0.5f;
    // From (0, 0) to (30, 40) the length is 50, the centre (15, 20) and the angle about 53.1
    // degrees; going down to (30, -40) gives -53.1, wrapped to 306.9.
    const float degrees = engine::mathf::Repeat360(engine::det::Atan2(d.y, d.x) * engine::mathf::kRad2Deg);
    connection->transform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

// The pointer-enter function of a dot or bar: show this text at this point. The old
// function is removed first, so a moved point never shows a stale value.
engine::EventToken SetEnterTooltip(GameObject* o, engine::EventToken old, std::string text, Vector2 at) {
    auto* events = o->GetComponent<engine::PointerEvents>();
    // Token 0 stands for no subscription yet, so the caller must start from 0 and store the token
    // returned here for the next call.
    if (old != 0) events->onPointerEnter.Unsubscribe(old);
    // The function owns copies of the text and the point, so it does not depend on the caller's
    // string.
    return events->onPointerEnter.Subscribe(
        [text = std::move(text), at] { Window_Graph::ShowTooltip_Static(text, at); });
}

} // namespace

// ---- Line visual -------------------------------------------------------------------------

LineGraphVisual::LineGraphVisual(RectTransform* graphContainer_, engine::Sprite dotSprite_,
                                 engine::Color dotColor_, engine::Color dotConnectionColor_)
    : graphContainer(graphContainer_), dotSprite(std::move(dotSprite_)), dotColor(dotColor_),
      dotConnectionColor(dotConnectionColor_) {
    assert(graphContainer &&
           "LineGraphVisual needs the graph's container: pass Window_Graph::graphContainer");
}

// Call order is point order: each new point is joined to the one created just before it.
std::shared_ptr<IGraphVisualObject> LineGraphVisual::CreateGraphVisualObject(Vector2 graphPosition,
                                                                             float graphPositionWidth,
                                                                             const std::string& tooltipText) {
    engine::Scene& scene = graphContainer->scene();
    GameObject* container = &graphContainer->gameObject();

    // The dot is a clear 40 x 40 touch area around the visible 20 x 20 dot, so a
    // finger finds it without covering it.
    GameObject* dot = scene.CreateObject("dot", container);
    AddBottomLeftRect(dot, {kDotTouchSize, kDotTouchSize});
    auto* area = dot->AddComponent<engine::Image>();
    area->sprite = dotSprite;
    area->color = engine::Color::Clear();
    dot->AddComponent<engine::PointerEvents>();
    GameObject* dotImageObject = scene.CreateObject("dotImage", dot);
    dotImageObject->AddComponent<RectTransform>()->sizeDelta = {kDotSize, kDotSize};
    auto* dotImage = dotImageObject->AddComponent<engine::Image>();
    dotImage->sprite = dotSprite;
    dotImage->color = dotColor;
    dotImage->raycastTarget = false; // the touch area takes the pointer

    GameObject* connection = nullptr;
    // The first point has no predecessor and gets no connection, so a fresh visual draws n - 1
    // lines for n points.
    if (lastLineGraphVisualObject) {
        connection = scene.CreateObject("dotConnection", container);
        AddBottomLeftRect(connection, {0.0f, kConnectionThickness});
        auto* line = connection->AddComponent<engine::Image>();
        line->color = dotConnectionColor;
        line->raycastTarget = false;
        // The new position is passed in directly because the dot has not been placed yet.
        PlaceConnection(connection, lastLineGraphVisualObject->GetGraphPosition(), graphPosition);
        connection->SetAsFirstSibling(); // behind the points
    }

    auto object = std::make_shared<LineGraphVisualObject>(dot, connection, lastLineGraphVisualObject);
    object->SetGraphVisualObjectInfo(graphPosition, graphPositionWidth, tooltipText);
    // Shared ownership keeps this point alive as the next one's predecessor even if the caller
    // lets go of it.
    lastLineGraphVisualObject = object;
    return object;
}

LineGraphVisual::LineGraphVisualObject::LineGraphVisualObject(
    GameObject* dotGameObject, GameObject* dotConnectionGameObject,
    std::shared_ptr<LineGraphVisualObject> lastVisualObject)
    : m_DotGameObject(dotGameObject), m_DotConnectionGameObject(dotConnectionGameObject),
      m_LastVisualObject(std::move(lastVisualObject)) {
    assert(m_DotGameObject && "a line point needs its dot object");
    // The subscription holds a bare this, so it must be removed before this object dies. The
    // shared pointer keeps the predecessor, and with it the event, alive until then.
    if (m_LastVisualObject)
        m_LastToken = m_LastVisualObject->OnChangedGraphVisualObjectInfo.Subscribe(
            this, &LineGraphVisualObject::OnLastChanged);
}

// Removes only the subscription; the scene objects stay until CleanUp destroys them.
LineGraphVisual::LineGraphVisualObject::~LineGraphVisualObject() {
    Unlink();
}

// Unsubscribes before the reset, since letting go of the predecessor may destroy it together with
// its event. A second call, as when the destructor follows CleanUp, finds no predecessor and does
// nothing.
void LineGraphVisual::LineGraphVisualObject::Unlink() {
    if (m_LastVisualObject) m_LastVisualObject->OnChangedGraphVisualObjectInfo.Unsubscribe(m_LastToken);
    m_LastVisualObject.reset();
    m_LastToken = 0;
}

void LineGraphVisual::LineGraphVisualObject::SetGraphVisualObjectInfo(Vector2 graphPosition,
                                                                      float graphPositionWidth,
                                                                      const std::string& tooltipText) {
    (void)graphPositionWidth;     // a dot's size does not follow the step
    if (!m_DotGameObject) return; // cleaned up
    // The dot moves first, because both this point's connection and the listeners read the
    // position back from it.
    m_DotGameObject->GetComponent<RectTransform>()->anchoredPosition = graphPosition;
    OnLastChanged();
    m_EnterToken = SetEnterTooltip(m_DotGameObject, m_EnterToken, tooltipText, graphPosition);
    // The next point redraws its connection to this one. Its handler raises no event of its own,
    // so the update stops there.
    OnChangedGraphVisualObjectInfo.Invoke();
}

void LineGraphVisual::LineGraphVisualObject::OnLastChanged() {
    if (m_DotConnectionGameObject && m_LastVisualObject && m_DotGameObject)
        PlaceConnection(m_DotConnectionGameObject, m_LastVisualObject->GetGraphPosition(),
                        GetGraphPosition());
}

void LineGraphVisual::LineGraphVisualObject::CleanUp() {
    Unlink();
    if (m_DotGameObject) m_DotGameObject->scene().Destroy(m_DotGameObject);
    if (m_DotConnectionGameObject) m_DotConnectionGameObject->scene().Destroy(m_DotConnectionGameObject);
    m_DotGameObject = nullptr;
    m_DotConnectionGameObject = nullptr;
    // Drops the next point's handler, so this point can no longer trigger a redraw.
    OnChangedGraphVisualObjectInfo.Clear();
}

// The dot's rect is the only store of the position; after CleanUp the result is a zero vector.
Vector2 LineGraphVisual::LineGraphVisualObject::GetGraphPosition() const {
    if (!m_DotGameObject) return {};
    return m_DotGameObject->GetComponent<RectTransform>()->anchoredPosition;
}

// ---- Bar visual --------------------------------------------------------------------------

BarChartVisual::BarChartVisual(RectTransform* graphContainer_, engine::Color barColor_,
                               float barWidthMultiplier_)
    : graphContainer(graphContainer_), barColor(barColor_), barWidthMultiplier(barWidthMultiplier_) {
    assert(graphContainer && "BarChartVisual needs the graph's container: pass Window_Graph::graphContainer");
}

// Bars keep no link to each other, so they can be created, moved and removed in any order.
std::shared_ptr<IGraphVisualObject> BarChartVisual::CreateGraphVisualObject(Vector2 graphPosition,
                                                                            float graphPositionWidth,
                                                                            const std::string& tooltipText) {
    GameObject* bar = graphContainer->scene().CreateObject("bar", &graphContainer->gameObject());
    // The empty size is a placeholder until SetGraphVisualObjectInfo sets the real one below.
    auto* rt = AddBottomLeftRect(bar, {});
    rt->pivot = {0.5f, 0.0f}; // stands on its bottom centre
    bar->AddComponent<engine::Image>()->color = barColor;
    bar->AddComponent<engine::PointerEvents>();
    auto object = std::make_shared<BarChartVisualObject>(bar, barWidthMultiplier);
    object->SetGraphVisualObjectInfo(graphPosition, graphPositionWidth, tooltipText);
    return object;
}

BarChartVisual::BarChartVisualObject::BarChartVisualObject(GameObject* barGameObject,
                                                           float barWidthMultiplier_)
    : barWidthMultiplier(barWidthMultiplier_), m_BarGameObject(barGameObject) {
    assert(m_BarGameObject && "a bar needs its object");
}

BarChartVisual::BarChartVisualObject::~BarChartVisualObject() = default;

void BarChartVisual::BarChartVisualObject::SetGraphVisualObjectInfo(Vector2 graphPosition,
                                                                    float graphPositionWidth,
                                                                    const std::string& tooltipText) {
    if (!m_BarGameObject) return; // cleaned up
    auto* rt = m_BarGameObject->GetComponent<RectTransform>();
    rt->anchoredPosition = {graphPosition.x, 0.0f};
    // With a step of 50, a multiplier of 0.8 and the point (100, 60), the bar is 40 wide, spans x
    // from 80 to 120 and rises from 0 to 60.
    rt->sizeDelta = {graphPositionWidth * barWidthMultiplier, graphPosition.y};
    // The tooltip takes the full point, so it appears at the bar's top although the rect itself
    // sits at height 0.
    m_EnterToken = SetEnterTooltip(m_BarGameObject, m_EnterToken, tooltipText, graphPosition);
}

// Clearing the pointer makes a second call harmless and turns later updates into no-ops.
void BarChartVisual::BarChartVisualObject::CleanUp() {
    if (m_BarGameObject) m_BarGameObject->scene().Destroy(m_BarGameObject);
    m_BarGameObject = nullptr;
}

} // namespace Veltrane::Snooker
