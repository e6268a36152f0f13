// Grid cell placement (rules in layout.h).
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

// Gathered afresh on each call, so the size queries follow the hierarchy without a Layout() first.
// Only the child's own active flag counts, not that of the grid's parents.
std::vector<RectTransform*> GridLayoutGroup::Cells() const {
    std::vector<RectTransform*> out;
    for (GameObject* child : gameObject().children())
        if (child->activeSelf())
            if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

int GridLayoutGroup::PerLine(int count) const {
    const bool horizontal = startAxis == Axis::Horizontal;
    const int fixed = std::max(1, constraintCount);
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
    switch (constraint) {
    case Constraint::FixedColumnCount:
        // The result runs along startAxis, so with a vertical axis a fixed column count sets the
        // number of lines instead: 7 cells in 3 columns put 3 in each column.
        return horizontal ? fixed : std::max(1, ceilDiv(count, fixed));
    case Constraint::FixedRowCount:
        return horizontal ? std::max(1, ceilDiv(count, fixed)) : fixed;
    case Constraint::Flexible:
        break;
    }
    const auto* rt = gameObject().GetComponent<RectTransform>();
    const Vector2 size = rt ? rt->size() : Vector2{};
    // Cells that fit: n cells need n * cell + (n - 1) * spacing; a small slack so an
    // exact fit is not lost to rounding.
    const float room =
        horizontal ? size.x - padding.left - padding.right : size.y - padding.top - padding.bottom;
    const float step = horizontal ? cellSize.x + spacing.x : cellSize.y + spacing.y;
    const float gap = horizontal ? spacing.x : spacing.y;
    // Spacing may cancel the cell size, and there is then no step to divide by: all cells share
    // one line. The negated test also catches NaN.
    if (!(step > 0.0f)) return std::max(1, count);
    // Adding one gap to the room pairs each cell with a gap: room 320, cells of 100 and spacing 10
    // give 330 / 110 = 3.
    return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / step)));
}

void GridLayoutGroup::Shape(int count, int& cols, int& rws) const {
    if (count <= 0) {
        cols = rws = 0;
        return;
    }
    // Capped so that only occupied cells count: 3 cells where 5 would fit make 3 columns, not 5.
    // PerLine is at least 1, which keeps the division below valid.
    const int perLine = std::min(PerLine(count), count);
    const int lines = (count + perLine - 1) / perLine;
    if (startAxis == Axis::Horizontal) {
        cols = perLine;
        rws = lines;
    } else {
        cols = lines;
        rws = perLine;
    }
}

int GridLayoutGroup::columns() const {
    int c, r;
    Shape(static_cast<int>(Cells().size()), c, r);
    return c;
}

int GridLayoutGroup::rows() const {
    int c, r;
    Shape(static_cast<int>(Cells().size()), c, r);
    return r;
}

Vector2 GridLayoutGroup::preferredSize() const {
    int c, r;
    Shape(static_cast<int>(Cells().size()), c, r);
    const float w = c > 0 ? c * cellSize.x + (c - 1) * spacing.x : 0.0f;
    const float h = r > 0 ? r * cellSize.y + (r - 1) * spacing.y : 0.0f;
    return {padding.left + w + padding.right, padding.top + h + padding.bottom};
}

void GridLayoutGroup::Layout() {
    const std::vector<RectTransform*> cells = Cells();
    const int count = static_cast<int>(cells.size());
    int cols, rws;
    Shape(count, cols, rws);
    if (count == 0) return;
    const int perLine = startAxis == Axis::Horizontal ? cols : rws;
    const bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        int cx = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int cy = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // Mirrors within the occupied columns, not the grid's rect: of 3 columns, 0 becomes 2,
        // still measured from the left padding.
        if (flipX) cx = cols - 1 - cx;
        if (flipY) cy = rws - 1 - cy;
        // The cell's top-left corner, from the grid's top-left corner (y grows down).
        const float left = padding.left + cx * (cellSize.x + spacing.x);
        const float top = padding.top + cy * (cellSize.y + spacing.y);
        RectTransform* rt = cells[i];
        rt->anchorMin = {0.0f, 1.0f};
        rt->anchorMax = {0.0f, 1.0f};
        rt->sizeDelta = cellSize;
        // The position is that of the pivot, with y negated because it grows upwards here. Left
        // 110, top 0, a 100 x 100 cell and a centred pivot give (160, -50).
        rt->anchoredPosition = {left + cellSize.x * rt->pivot.x, -top - cellSize.y * (1.0f - rt->pivot.y)};
    }
}

} // namespace engine
