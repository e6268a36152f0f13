// Slider value rules and pointer tracking (see slider.h).
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Slider::Set(float v, bool notify) {
    // Only NaN differs from itself.
    if (v != v) {
        Debug::LogWarning("slider value is not a number", *this);
        return;
    }
    // The ends are sorted because the range may run backwards, with m_Min above m_Max.
    const float lo = std::min(m_Min, m_Max), hi = std::max(m_Min, m_Max);
    v = mathf::Clamp(v, lo, hi);
    if (m_WholeNumbers) v = std::nearbyint(v); // halves to even
    const bool changed = v != m_Value;
    m_Value = v;
    // Before the early return, since a new range can move the handle while the value stays: 5 is
    // halfway in 0 to 10 but a quarter of the way in 0 to 20.
    UpdateVisuals();
    if (!changed) return;
    if (notify) onValueChanged.Invoke(m_Value);
}

float Slider::normalizedValue() const {
    if (m_Max == m_Min) return 0.0f;
    // Works for a backwards range too: 7.5 from 10 to 0 is -2.5 / -10 = 0.25.
    return mathf::Clamp01((m_Value - m_Min) / (m_Max - m_Min));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(mathf::LerpUnclamped(m_Min, m_Max, mathf::Clamp01(t)));
}

void Slider::SetMinValue(float v) {
    // Stored first, so Set clamps the current value against the new range.
    m_Min = v;
    Set(m_Value, true);
}

void Slider::SetMaxValue(float v) {
    m_Max = v;
    Set(m_Value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    m_WholeNumbers = whole;
    Set(m_Value, true);
}

void Slider::Track(const PointerEventData& e) {
    if (!IsInteractable()) return;
    const RectTransform* track = trackRect ? trackRect : gameObject().GetComponent<RectTransform>();
    if (!track) return;
    const Rect r = track->posedScreenRect(); // where the player sees it
    const float extent = vertical() ? r.height : r.width;
    if (!(extent > 0.0f)) return;
    // On a 200 pixel track starting at x 100, a pointer at 150 gives 0.25, or 0.75 when reversed.
    float t = vertical() ? (e.position.y - r.y) / extent : (e.position.x - r.x) / extent;
    t = mathf::Clamp01(t);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis = vertical() ? 1 : 0;
    // Writes only the anchor component along the slider's direction; the other one keeps its
    // layout.
    auto set = [axis](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    // A reversed fill grows from the far end: at 0.25 it spans 0.75 to 1.
    if (fillRect) {
        set(fillRect->anchorMin, reversed() ? 1.0f - n : 0.0f);
        set(fillRect->anchorMax, reversed() ? 1.0f : n);
    }
    if (handleRect) {
        set(handleRect->anchorMin, reversed() ? 1.0f - n : n);
        set(handleRect->anchorMax, reversed() ? 1.0f - n : n);
    }
}

} // namespace engine
