// A grid that places its children's rect transforms in cells.
//
//   auto* grid = strip->AddComponent<engine::GridLayoutGroup>();
//   grid->cellSize = {300, 120};
//   grid->spacing = {0, 20};
//   grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
//   grid->constraintCount = 1;   // one column: a vertical strip
//   grid->Layout();              // also done on activation and late in every frame
//
// Children that are active themselves and carry a RectTransform take cells in
// sibling order, filling lines along startAxis from startCorner. Each child gets
// anchors at the grid's top-left corner, sizeDelta = cellSize and the
// anchoredPosition that puts its rect on its cell; its pivot is kept. The cells
// start at the padding's corner: there is no centring of a block smaller than the grid.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class RectTransform;

class GridLayoutGroup : public Cloneable<GridLayoutGroup> {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    struct Padding {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    };

    Padding padding;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    // Flexible fits as many cells per line as the grid's own rect holds (at least one).
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Layout();
    // Columns and rows the current children occupy.
    int columns() const;
    int rows() const;
    // The size that holds every occupied cell plus the padding.
    Vector2 preferredSize() const;

    void OnActivate() override { Layout(); }
    void OnLateFrame() override { Layout(); }

private:
    std::vector<RectTransform*> Cells() const;
    // Cells per line along startAxis.
    int PerLine(int count) const;
    void Shape(int count, int& cols, int& rows) const;
};

} // namespace engine
