// A rectangular mask: the UI under an object with a RectMask2D (and the object's own
// graphics) is drawn only inside that object's rect, and the pointer only reaches the
// parts that show. A selector's window uses one so that the choices beside it stay
// hidden until they glide in.
//
//   auto* mask = window->AddComponent<engine::RectMask2D>();   // window has a RectTransform
//   engine::Rect clip;
//   if (engine::RectMask2D::ClipRect(*graphicObject, clip)) { draw only inside clip }
//   bool hit = engine::RectMask2D::Shows(*graphicObject, screenPoint);
//
// Masks nest: an object under several is clipped to the intersection of their rects.
// A disabled mask clips nothing. Rects are screen pixels as RectTransform::screenRect
// posedScreenRect gives them (the renderer also applies the transforms' scale, see
// gl_renderer.cpp).
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class RectMask2D : public Cloneable<RectMask2D> {
public:
    // The intersection of the screen rects of every enabled mask on `object` and its
    // parents; false when none applies (nothing is clipped). An empty intersection is
    // a rect of zero size: nothing shows.
    static bool ClipRect(const GameObject& object, Rect& clip);
    // Whether a screen point on `object` would show through its masks, their turns
    // included (ClipRect ignores turns: it is the unturned rects' intersection).
    static bool Shows(const GameObject& object, Vector2 screen);

    // The intersection of two rects; zero-sized (at a's corner) when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b);
};

} // namespace engine
