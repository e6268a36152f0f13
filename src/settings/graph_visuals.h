// The drawings a Window_Graph puts into its container: a line visual (a dot per value
// joined by straight segments) and a bar visual (a bar per value), behind one
// interface so that the graph can swap them.
//
//   auto line = std::make_shared<LineGraphVisual>(container, dotSprite, dotColor, lineColor);
//   auto point = line->CreateGraphVisualObject({100, 50}, 100, "4");  // a dot
//   point->SetGraphVisualObjectInfo({100, 80}, 100, "5");             // moves it
//   point->CleanUp();                                                 // destroys it
//
// Positions are the container's local UI units from its bottom-left corner. Hovering a
// dot or bar shows its tooltip text through Window_Graph::ShowTooltip_Static.
#pragma once

#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace Veltrane::Snooker {

// One drawn point or bar.
class IGraphVisualObject {
public:
    virtual ~IGraphVisualObject() = default;
    virtual void SetGraphVisualObjectInfo(engine::Vector2 graphPosition, float graphPositionWidth,
                                          const std::string& tooltipText) = 0;
    // Destroys what it drew.
    virtual void CleanUp() = 0;
};

class IGraphVisual {
public:
    virtual ~IGraphVisual() = default;
    virtual std::shared_ptr<IGraphVisualObject> CreateGraphVisualObject(engine::Vector2 graphPosition,
                                                                        float graphPositionWidth,
                                                                        const std::string& tooltipText) = 0;
    virtual void CleanUp() = 0;
};

// Points joined in the order they are created.
class LineGraphVisual : public IGraphVisual {
public:
    class LineGraphVisualObject : public IGraphVisualObject {
    public:
        // Raised after the position or the tooltip changed, so the next point can
        // redraw its connection to this one.
        engine::Event<> OnChangedGraphVisualObjectInfo;

        // connection is null for the first point; so is last.
        LineGraphVisualObject(engine::GameObject* dotGameObject, engine::GameObject* dotConnectionGameObject,
                              std::shared_ptr<LineGraphVisualObject> lastVisualObject);
        ~LineGraphVisualObject() override;
        LineGraphVisualObject(const LineGraphVisualObject&) = delete;
        LineGraphVisualObject& operator=(const LineGraphVisualObject&) = delete;

        void SetGraphVisualObjectInfo(engine::Vector2 graphPosition, float graphPositionWidth,
                                      const std::string& tooltipText) override;
        void CleanUp() override;
        engine::Vector2 GetGraphPosition() const;

        engine::GameObject* dotGameObject() const { return m_DotGameObject; }
        engine::GameObject* dotConnectionGameObject() const { return m_DotConnectionGameObject; }

    private:
        void OnLastChanged();
        void Unlink();

        engine::GameObject* m_DotGameObject;
        engine::GameObject* m_DotConnectionGameObject;
        std::shared_ptr<LineGraphVisualObject> m_LastVisualObject;
        engine::EventToken m_LastToken = 0;
        engine::EventToken m_EnterToken = 0;
    };

    LineGraphVisual(engine::RectTransform* graphContainer, engine::Sprite dotSprite, engine::Color dotColor,
                    engine::Color dotConnectionColor);

    std::shared_ptr<IGraphVisualObject> CreateGraphVisualObject(engine::Vector2 graphPosition,
                                                                float graphPositionWidth,
                                                                const std::string& tooltipText) override;
    // Forgets the previous point, so the next one starts a new line.
    void CleanUp() override { lastLineGraphVisualObject.reset(); }

    engine::RectTransform* graphContainer;
    engine::Sprite dotSprite;
    std::shared_ptr<LineGraphVisualObject> lastLineGraphVisualObject;
    engine::Color dotColor;
    engine::Color dotConnectionColor;

    // Touch area of a dot and the visible dot inside it, UI units.
    static constexpr float kDotTouchSize = 40.0f;
    static constexpr float kDotSize = 20.0f;
    static constexpr float kConnectionThickness = 3.0f;
};

// One bar per value, standing on the container's bottom edge.
class BarChartVisual : public IGraphVisual {
public:
    class BarChartVisualObject : public IGraphVisualObject {
    public:
        BarChartVisualObject(engine::GameObject* barGameObject, float barWidthMultiplier);
        ~BarChartVisualObject() override;
        BarChartVisualObject(const BarChartVisualObject&) = delete;
        BarChartVisualObject& operator=(const BarChartVisualObject&) = delete;

        void SetGraphVisualObjectInfo(engine::Vector2 graphPosition, float graphPositionWidth,
                                      const std::string& tooltipText) override;
        void CleanUp() override;

        engine::GameObject* barGameObject() const { return m_BarGameObject; }
        float barWidthMultiplier;

    private:
        engine::GameObject* m_BarGameObject;
        engine::EventToken m_EnterToken = 0;
    };

    BarChartVisual(engine::RectTransform* graphContainer, engine::Color barColor, float barWidthMultiplier);

    std::shared_ptr<IGraphVisualObject> CreateGraphVisualObject(engine::Vector2 graphPosition,
                                                                float graphPositionWidth,
                                                                const std::string& tooltipText) override;
    // Bars are independent: nothing to forget.
    void CleanUp() override {}

    engine::RectTransform* graphContainer;
    engine::Color barColor;
    float barWidthMultiplier;
};

} // namespace Veltrane::Snooker
