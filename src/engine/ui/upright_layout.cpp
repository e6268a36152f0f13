// Landscape and upright placements (see upright_layout.h).
#include "engine/ui/upright_layout.h"

#include <cassert>

#include "engine/ui/rect_transform.h"

namespace engine {

UprightLayout::Placement UprightLayout::Of(const RectTransform& rt) {
    return {rt.anchorMin, rt.anchorMax, rt.anchoredPosition, rt.sizeDelta};
}

void UprightLayout::Put(RectTransform& rt, const Placement& p) {
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.anchoredPosition = p.anchoredPosition;
    rt.sizeDelta = p.sizeDelta;
}

void UprightLayout::Add(RectTransform* rt, const Placement& portrait) {
    assert(rt && "UprightLayout::Add: pass the object's RectTransform (add one first)");
    // The current placement is read as the landscape one, so this must run before Put below
    // overwrites it.
    m_Entries.push_back({rt, Of(*rt), portrait, false});
    // An entry added while upright moves at once instead of waiting for the next Apply.
    if (m_Portrait) {
        Put(*rt, portrait);
        m_Entries.back().placedPortrait = true;
    }
}

void UprightLayout::AddShifted(RectTransform* rt, Vector2 shift) {
    assert(rt && "UprightLayout::AddShifted: pass the object's RectTransform (add one first)");
    // Works on a copy, leaving rt untouched for Add to record as landscape: at (10, 50), a shift
    // of (0, 200) gives (10, 250) upright.
    Placement p = Of(*rt);
    p.anchoredPosition = p.anchoredPosition + shift;
    Add(rt, p);
}

void UprightLayout::Apply() {
    const auto* self = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = self ? self->rootCanvas() : gameObject().GetComponentInParent<Canvas>(true);
    // A null canvas yields false, hence landscape.
    m_Portrait = canvas && canvas->portrait();
    for (Entry& e : m_Entries) {
        if (e.placedPortrait == m_Portrait) continue;
        // Writes the stored values, so changes made to the transform since Add are lost at a
        // switch.
        Put(*e.rt, m_Portrait ? e.portrait : e.landscape);
        e.placedPortrait = m_Portrait;
    }
}

} // namespace engine
