// UI rectangles: each UI object's RectTransform places it in its parent's rectangle,
// and a root Canvas maps the whole tree onto the screen.
//
//   GameObject* ui = scene.CreateObject("Canvas");
//   ui->AddComponent<engine::Canvas>();           // 1920 x 1080 reference, match width
//   ui->AddComponent<engine::RectTransform>();
//   auto* panel = scene.CreateObject("Panel", ui)->AddComponent<engine::RectTransform>();
//   panel->anchorMin = {0, 0}; panel->anchorMax = {1, 0};  // stretched along the bottom
//   panel->sizeDelta = {0, 200}; panel->pivot = {0.5f, 0};
//   engine::Rect px = panel->screenRect();        // where it is on screen, in pixels
//
// Units. Sizes and positions are canvas units: a root canvas is screen / scaleFactor
// units large, and scaleFactor follows the screen size against the reference
// resolution (ScaleWithScreenSize) or is fixed (ConstantPixelSize). Rects have their
// origin at the bottom-left corner with y up, like screen points (camera.h).
//
// Layout rule, per axis: the anchors pick a box in the parent's rect (anchorMin and
// anchorMax as fractions of it); the size is that box's size + sizeDelta; the pivot
// (a fraction of the own rect) sits at the box's point lerp(anchorMin, anchorMax, pivot)
// + anchoredPosition. Layout ignores the transforms' rotation and scale.
//
// Turns. An object's transform rotation turns it and its subtree about its pivot on
// screen (a z angle of 90 turns +x onto +y: counter-clockwise). Drawing, masks and
// pointer hits all honour it: ScreenTurn maps the unturned posed rect to where it is
// drawn, and PosedContains asks whether a screen point lies on the turned rect. The
// transforms' scale stays the renderer's alone (a pop-up springing open is hit at
// its laid-out size).
//
// Animated offsets. An Animator on the object or a parent whose pose has "offsetX" or
// "offsetY" (canvas units) moves the object's drawn rect by their sum: a drawer slides,
// a pop-up rises. Layout ignores them (children stay where their parents laid them);
// posedScreenRect applies them, and drawing, masks and pointer hits all use it, so
// a drawer slid out of its window is neither seen nor touched.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Canvas;

inline constexpr const char* kPoseOffsetX = "offsetX";
inline constexpr const char* kPoseOffsetY = "offsetY";

struct Rect {
    float x = 0.0f; // left
    float y = 0.0f; // bottom
    float width = 0.0f;
    float height = 0.0f;

    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Left and bottom edges inside, right and top edges outside, so two rects that
    // share an edge never both contain a point on it.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// A 2D affine map of screen pixels: p' = (a·x + c·y + tx, b·x + d·y + ty).
struct ScreenAffine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `inner`: (*this)(inner(p)).
    constexpr ScreenAffine After(const ScreenAffine& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // The inverse map; the identity when this one is singular (a rect squashed flat).
    ScreenAffine Inverse() const;
    // No turn or shear: an axis-aligned rect stays one.
    constexpr bool axisAligned() const { return b == 0.0f && c == 0.0f; }
    constexpr bool identity() const {
        return axisAligned() && a == 1.0f && d == 1.0f && tx == 0.0f && ty == 0.0f;
    }
    // The map that turns about `pivot` by the rotation's effect on the screen plane.
    static ScreenAffine TurnAbout(Vector2 pivot, Quaternion rotation);
};

class RectTransform : public Cloneable<RectTransform> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

    // Own rect relative to the pivot (the pivot is (0, 0)), canvas units.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // The rect in the root canvas's units, origin at the canvas's bottom-left corner.
    Rect canvasRect() const;
    // One level of canvasRect: this rect laid out by its anchors, size and pivot in the
    // parent's canvas rect. A walk from the root down carries the parent's rect with it
    // instead of asking canvasRect (a walk up) per object.
    Rect LaidOutIn(const Rect& parent) const;
    // The rect on screen, in pixels, as laid out.
    Rect screenRect() const;
    // screenRect moved by the animated offsets above it (see the file comment).
    Rect posedScreenRect() const;
    // The animated offsets' sum over this object and its parents, in pixels.
    Vector2 posedOffset() const;
    // The pivot's position in canvas units (canvasRect's frame).
    Vector2 pivotPosition() const;

    // The turns of this object and its parents composed, innermost first: maps a point
    // of posedScreenRect's frame to where it shows on screen. The identity (the common
    // case) when nothing above is turned.
    ScreenAffine ScreenTurn() const;
    // Whether the screen point lies on this rect as drawn, turns included.
    bool PosedContains(Vector2 screen) const;

    // The screen point as canvas units relative to this rect's pivot; false when the
    // object is under no canvas.
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;

    // The root canvas above (or on) this object, active or not; null when none.
    Canvas* rootCanvas() const;
    // The root canvas's scale factor, 1 without a canvas.
    float canvasScale() const;

private:
    // The parent's rect in canvas units: the parent's RectTransform, the full root
    // canvas when this object carries or sits directly under one, else empty.
    Rect ParentCanvasRect() const;
};

class Canvas : public Cloneable<Canvas> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920.0f, 1080.0f};
    // 0 scales with the width, 1 with the height, between: a geometric blend.
    float matchWidthOrHeight = 0.0f;
    // Instead of the match: the reference turns with the screen (1080 x 1920 on a
    // screen taller than wide) and the scale fits it inside the screen, so a phone
    // held upright draws text as large as one held sideways, and the whole reference
    // layout shows either way (UprightLayout gives the upright placements).
    bool fitTurnedReference = false;
    float constantScaleFactor = 1.0f; // for ConstantPixelSize
    // The screen in pixels. The platform sets it on the root canvases (SetScreenSize).
    Vector2 screenSize{1920.0f, 1080.0f};
    // Draw and hit order between root canvases: higher is in front.
    int sortingOrder = 0;

    // Canvas units to pixels. A nested canvas uses its root's.
    float scaleFactor() const;
    // The root canvas's size in canvas units.
    Vector2 canvasSize() const;
    // No canvas above it.
    bool isRootCanvas() const;
    const Canvas* rootCanvas() const;

    // Taller than wide.
    bool portrait() const;

    // Sets screenSize on every canvas of the scene, active or not, then lets every
    // UprightLayout take the placements for the new shape.
    static void SetScreenSize(const Scene& scene, Vector2 pixels);
};

} // namespace engine
