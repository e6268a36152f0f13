// Table geometry data; see table_layout.h. The pocket shapes are worked out here from
// the template's figures in table_layout.h.
#include "scene/table_layout.h"

#include <cmath>

#include "engine/detmath.h"

namespace scenes {

using engine::Vector2;
using L = TableLayout;

namespace {
constexpr float kSqrt2 = 1.41421356f;
constexpr float kDegToRad = 3.14159265f / 180.0f;

float Tan(float degrees) {
    const float a = degrees * kDegToRad;
    return engine::det::Sin(a) / engine::det::Cos(a);
}

// The mouth across the knuckles: the fall plus what the facings close in over the shelf.
float Mouth(float jawAngleDeg, float shelf) {
    return L::kFallWidth + 2.0f * shelf * Tan(jawAngleDeg);
}
} // namespace

float TableLayout::CornerMouth() {
    return Mouth(kCornerJawAngleDeg, kCornerShelf);
}

float TableLayout::MiddleMouth() {
    return Mouth(kMiddleJawAngleDeg, 0.0f);
}

// The two knuckles of a corner sit one on each rail, tangent to it at its end, cut from
// the corner: their centres are √2 (cut + r) apart, so the gap between them is the
// mouth when cut = mouth / √2 + r (√2 − 1).
float TableLayout::CornerCut() {
    return CornerMouth() / kSqrt2 + kJawRadius * (kSqrt2 - 1.0f);
}

// The middle knuckles stand at ±(half-opening), one radius off the rail: the gap between
// them is 2 (half-opening − r).
float TableLayout::MiddleHalfOpening() {
    return MiddleMouth() * 0.5f + kJawRadius;
}

std::array<L::Segment, 6> TableLayout::Cushions() {
    const float X = kHalfLength, Y = kHalfWidth, c = CornerCut(), m = MiddleHalfOpening();
    return {{
        {"TopLeftCushion", {-X + c, Y}, {-m, Y}, {0, 1}},
        {"TopRightCushion", {m, Y}, {X - c, Y}, {0, 1}},
        {"RightCushion", {X, Y - c}, {X, -Y + c}, {1, 0}},
        {"BottomRightCushion", {X - c, -Y}, {m, -Y}, {0, -1}},
        {"BottomLeftCushion", {-m, -Y}, {-X + c, -Y}, {0, -1}},
        {"LeftCushion", {-X, -Y + c}, {-X, Y - c}, {-1, 0}},
    }};
}

float TableLayout::CaptureBehindFall() {
    const float reach = kFallWidth * 0.5f - kBallRadius;
    return std::sqrt(kCaptureRadius * kCaptureRadius - reach * reach);
}

std::array<L::PocketPlacement, 6> TableLayout::Pockets() {
    const float X = kHalfLength, Y = kHalfWidth, R = kCaptureRadius, h = CaptureBehindFall();
    // Corner: the knuckle centres are (X − cut, Y + r) and (X + r, Y − cut); their
    // midpoint lies (cut − r) / 2 inside the corner on each axis. The fall line is the
    // shelf further in along the diagonal, and the circle's centre h beyond it.
    const float behind = (kCornerShelf + h) / kSqrt2;
    const float inside = (CornerCut() - kJawRadius) * 0.5f;
    const float cx = X - inside + behind, cy = Y - inside + behind;
    // Middle: the fall line lies inside the cushion line, the centre h beyond it.
    const float my = Y - kMiddleFallInsideCushion + h;
    // The cushions go round the table one after the other; a pocket's left side is the
    // cushion that arrives at it, its right side the one that leaves it, so every
    // mouth is named the same way round.
    return {{
        {"TopLeftPocket", {-cx, cy}, R, 5, 0, false, true},
        {"TopMiddlePocket", {0, my}, R, 0, 1, false, true},
        {"TopRightPocket", {cx, cy}, R, 1, 2, false, true},
        {"BottomRightPocket", {cx, -cy}, R, 2, 3, false, true},
        {"BottomMiddlePocket", {0, -my}, R, 3, 4, false, true},
        {"BottomLeftPocket", {-cx, -cy}, R, 4, 5, false, true},
    }};
}

std::array<L::Spot, 6> TableLayout::ColourSpots() {
    return {{
        {"Yellow", {kBaulkLineX, -kDRadius}},
        {"Green", {kBaulkLineX, kDRadius}},
        {"Brown", {kBaulkLineX, 0}},
        {"Blue", {0, 0}},
        {"Pink", {kHalfLength / 2.0f, 0}},
        {"Black", {kHalfLength - 32.4f, 0}},
    }};
}

Vector2 TableLayout::JawCentre(const Segment& cushion, bool atStart) {
    const Vector2 end = atStart ? cushion.start : cushion.end;
    return end + cushion.outward * kJawRadius;
}

} // namespace scenes
