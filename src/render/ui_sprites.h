// The UI's sprites until there is art: each sprite name the renderer knows is a shape
// drawn in the UI shader, optionally with its own colour. Any other name draws the
// image as a plain rect, as before.
//
//   render::UiSprite s = render::ParseUiSprite("panel#1d3b2a");   // rounded, dark green
//   s.shape == render::UiShape::Panel; s.rgb = linear colour of #1d3b2a
//
// Names: "panel" (rounded box with a rim), "circle", "ring" (a rounded outline),
// "arrow_up" / "arrow_down" / "arrow_left" / "arrow_right" (a disc with a chevron),
// "toggle_on" / "toggle_off" (a switch: lit track with the knob right / grey track with
// the knob left), "dim" (the rect minus its child "hole" image: a tutorial's dimmed
// screen), "hole" (the outline drawn round that cut-out). Each may end in "#rrggbb",
// the shape's colour (sRGB hex, converted to linear); a bare "#rrggbb" is a plain rect
// of that colour. The image's own colour multiplies the sprite's.
#pragma once

#include <string>

#include "render/shader_ids.h"

namespace render {

// UiShape (render/shader_ids.h, from shader_ids.list) names the UI shader's modes.

struct UiSprite {
    UiShape shape = UiShape::Rect;
    bool tinted = false;      // carries its own colour
    float rgb[3] = {1, 1, 1}; // linear
    float dirX = 0, dirY = 1; // where an arrow points
};

UiSprite ParseUiSprite(const std::string& name);

} // namespace render
