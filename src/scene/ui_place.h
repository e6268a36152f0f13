// Placing a UI object in its parent, and the controls' look, shared by the scene
// builders.
//
//   scenes::PlaceRect(button, {1, 0}, {-120, 80}, {200, 72}); // bottom-right corner
//   image->sprite = {scenes::UiLook::kPrimary, {}};             // the one control to find
//
// The looks are sprite names the renderer draws as shapes with their colour (a shape
// name, then "#rrggbb"; see render/ui_sprites.h); they are strings, so the scene needs
// nothing from the renderer. Captions on every panel are white.
#pragma once

#include "engine/object.h"
#include "engine/ui/rect_transform.h"

namespace scenes {

struct UiLook {
    static constexpr const char* kPrimary = "panel#2f8a4c";   // Start, Lie, Play, Next
    static constexpr const char* kSecondary = "panel#2c3a44"; // everything else one presses
    static constexpr const char* kQuit = "panel#8a2e2e";
    static constexpr const char* kCheatOn = "panel#c98a16"; // cheat in use: hard to miss
    static constexpr const char* kCheatOff = "panel#2c3a44";
    static constexpr const char* kChoice = "panel#1b2830"; // a selector's choice
    static constexpr const char* kArrowColour = "#3b8a5c"; // appended to an arrow_* name
    static constexpr const char* kToggleOn = "toggle_on#3aa860";
    static constexpr const char* kToggleOff = "toggle_off";
    static constexpr const char* kIconButton = "circle#2c3a44";
    static constexpr const char* kMarker = "ring#e8b430";  // the lock marker
    static constexpr const char* kNotice = "panel#101a20"; // behind a notice's text
    static constexpr const char* kWindow = "panel#0e161c"; // the rating window
};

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
