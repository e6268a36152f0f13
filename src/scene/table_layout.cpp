// Table geometry data; see table_layout.h.
#include "scene/table_layout.h"

namespace scenes {

using engine::Vector2;
using L = TableLayout;

std::array<L::Segment, 6> TableLayout::Cushions() {
    constexpr float X = kHalfLength, Y = kHalfWidth, c = kCornerCut, m = kMiddleHalfOpening;
    return {{
        {"TopLeftCushion", {-X + c, Y}, {-m, Y}, {0, 1}},
        {"TopRightCushion", {m, Y}, {X - c, Y}, {0, 1}},
        {"RightCushion", {X, Y - c}, {X, -Y + c}, {1, 0}},
        {"BottomRightCushion", {X - c, -Y}, {m, -Y}, {0, -1}},
        {"BottomLeftCushion", {-m, -Y}, {-X + c, -Y}, {0, -1}},
        {"LeftCushion", {-X, -Y + c}, {-X, Y - c}, {-1, 0}},
    }};
}

std::array<L::PocketSpec, 6> TableLayout::Pockets() {
    constexpr float X = kHalfLength, Y = kHalfWidth;
    constexpr float cx = X + kCornerPocketInset, cy = Y + kCornerPocketInset;
    // The cushions go round the table one after the other; a pocket's left side is the
    // cushion that arrives at it, its right side the one that leaves it, so every
    // mouth is named the same way round.
    return {{
        {"TopLeftPocket", {-cx, cy}, kCornerPocketRadius, 5, 0, false, true},
        {"TopMiddlePocket", {0, Y + kMiddlePocketDepth}, kMiddlePocketRadius, 0, 1, false, true},
        {"TopRightPocket", {cx, cy}, kCornerPocketRadius, 1, 2, false, true},
        {"BottomRightPocket", {cx, -cy}, kCornerPocketRadius, 2, 3, false, true},
        {"BottomMiddlePocket", {0, -Y - kMiddlePocketDepth}, kMiddlePocketRadius, 3, 4, false, true},
        {"BottomLeftPocket", {-cx, -cy}, kCornerPocketRadius, 4, 5, false, true},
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
