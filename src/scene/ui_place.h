// Placing a UI object in its parent, shared by the scene builders.
//
//   scenes::PlaceRect(button, {1, 0}, {-120, 80}, {200, 72}); // bottom-right corner
#pragma once

#include "engine/object.h"
#include "engine/ui/rect_transform.h"

namespace scenes {

// Anchors both corners at `anchor` (fractions of the parent), puts the pivot at
// `position` from it and sizes the rect; adds the rect transform when missing.
inline engine::RectTransform* PlaceRect(engine::GameObject* o, engine::Vector2 anchor,
                                        engine::Vector2 position, engine::Vector2 size) {
    auto* rt = o->GetComponent<engine::RectTransform>();
    if (!rt) rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

} // namespace scenes
