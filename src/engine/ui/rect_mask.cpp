// Rectangular masks up the hierarchy (see rect_mask.h).
#include "engine/ui/rect_mask.h"

#include <algorithm>

namespace engine {

Rect RectMask2D::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0.0f, 0.0f};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectMask2D::ClipRect(const GameObject& object, Rect& clip) {
    bool any = false;
    for (const GameObject* o = &object; o; o = o->parent()) {
        const auto* mask = o->GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        const auto* rt = o->GetComponent<RectTransform>();
        if (!rt) continue; // a mask without a rect has nothing to clip to
        const Rect r = rt->posedScreenRect();
        clip = any ? Intersect(clip, r) : r;
        any = true;
    }
    return any;
}

bool RectMask2D::Shows(const GameObject& object, Vector2 screen) {
    // Each mask on its own, as drawn: a turned window clips along its turned edges.
    for (const GameObject* o = &object; o; o = o->parent()) {
        const auto* mask = o->GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        const auto* rt = o->GetComponent<RectTransform>();
        if (rt && !rt->PosedContains(screen)) return false;
    }
    return true;
}

} // namespace engine
