// A slider: a value in [minValue, maxValue] set by code or by dragging across it.
//
//   auto* fov = obj->AddComponent<engine::Slider>();         // 0..1 by default
//   fov->onValueChanged.Subscribe(view, &View::OnFov);       // void OnFov(float)
//   fov->SetValue(0.5f);                  // raises onValueChanged(0.5)
//   fov->SetValue(0.5f);                  // same value: raises nothing
//   fov->SetValueWithoutNotify(0.2f);     // restoring saved state: raises nothing
//
// onValueChanged is raised only when the stored value really changes, after clamping
// to the range (and rounding for wholeNumbers), whoever sets it. A pointer press and
// drag set the value from the pointer's position across trackRect (the slider's own
// rect when unset), along `direction`, while the slider is interactable.
// fillRect and handleRect, when set, get their anchors moved to show the value.
#pragma once

#include "engine/event.h"
#include "engine/ui/button.h"

namespace engine {

class RectTransform;

class Slider : public Cloneable<Slider, Selectable>, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    RectTransform* trackRect = nullptr;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    Event<float> onValueChanged;

    float value() const { return m_Value; }
    // Clamps (and rounds) then raises onValueChanged if the value changed. NaN logs
    // "slider value is not a number" (naming the slider's object) and is ignored.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // (value - min) / (max - min), 0 for an empty range.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    float minValue() const { return m_Min; }
    float maxValue() const { return m_Max; }
    bool wholeNumbers() const { return m_WholeNumbers; }
    // Changing the range or the rounding re-clamps the value, raising the event if it moves.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);

    void OnBeginDrag(PointerEventData& e) override { Track(e); }
    void OnDrag(PointerEventData& e) override { Track(e); }
    void OnEndDrag(PointerEventData&) override {}
    bool usesDragThreshold() const override { return false; }

protected:
    void Pressed(PointerEventData& e) override { Track(e); }

private:
    void Set(float v, bool notify);
    // The value from the pointer's position, when interactable.
    void Track(const PointerEventData& e);
    void UpdateVisuals();
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    bool vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }

    float m_Min = 0.0f;
    float m_Max = 1.0f;
    float m_Value = 0.0f;
    bool m_WholeNumbers = false;
};

} // namespace engine
