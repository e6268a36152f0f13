// UI geometry: rect layout from anchors, pivot, size and position; the canvas scale
// against its reference resolution; and grid cell placement.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

using engine::Canvas;
using engine::GridLayoutGroup;
using engine::Rect;
using engine::RectTransform;
using engine::Scene;
using engine::Vector2;

namespace {

// Layout is sums and products of small exact floats; 1e-3 units is far below a
// wrong anchor or pivot term (whole units) yet above rounding of the log-blend scale.
constexpr float kTol = 1e-3f;

// The four fields are compared separately, so a failure names the one that is off, and each gets
// the tolerance that exact equality would not allow.
void ExpectRect(const Rect& r, const Rect& want) {
    EXPECT_NEAR(r.x, want.x, kTol);
    EXPECT_NEAR(r.y, want.y, kTol);
    EXPECT_NEAR(r.width, want.width, kTol);
    EXPECT_NEAR(r.height, want.height, kTol);
}

struct RectLayoutFixture : ::testing::Test {
    Scene scene;
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    void SetUp() override {
        auto* obj = scene.CreateObject("Canvas");
        canvas = obj->AddComponent<Canvas>();
        // The root rect sits on the canvas object itself, and the tests hang their rects below it
        // through Add.
        root = obj->AddComponent<RectTransform>();
    }
    RectTransform* Add(const char* name, RectTransform* parent) {
        return scene.CreateObject(name, &parent->gameObject())->AddComponent<RectTransform>();
    }
};

TEST_F(RectLayoutFixture, AnchorsPivotSizeAndPositionPlaceTheRectInItsParent) {
    // A 1000 x 600 panel with its bottom-left corner at (100, 50) of the canvas.
    RectTransform* panel = Add("Panel", root);
    // The panel is kept away from the canvas origin on purpose: a child that forgets its parent's
    // (100, 50) offset then misses by whole units.
    panel->anchorMin = panel->anchorMax = {0, 0};
    panel->pivot = {0, 0};
    panel->anchoredPosition = {100, 50};
    panel->sizeDelta = {1000, 600};
    ExpectRect(panel->canvasRect(), {100, 50, 1000, 600});

    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect want; // in canvas units
    };
    // The rect starts from the anchors inside the panel, then adds the position and takes off the
    // pivot's share of the size. Centred: (600, 350) - (100, 50) = (500, 300). Top-right: (1100,
    // 650) + (-10, -20) - (200, 100) = (890, 530). With spread anchors sizeDelta is added to the
    // anchored span: 1000 - 40 = 960 wide, so x = 600 - 480 = 120.
    const Case cases[] = {
        {"centred, default pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {500, 300, 200, 100}},
        {"top-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {200, 100},
         {890, 530, 200, 100}},
        {"pivot shifts the rect, not the point",
         {0, 0},
         {0, 0},
         {0.25f, 0.5f},
         {40, 60},
         {200, 100},
         {90, 60, 200, 100}},
        {"stretched full width, inset", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 80}, {120, 60, 960, 80}},
        {"stretched both ways",
         {0.1f, 0.2f},
         {0.9f, 0.7f},
         {0.5f, 0.5f},
         {5, -5},
         {0, 0},
         {205, 165, 800, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* r = Add(c.what, panel);
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.pos;
        r->sizeDelta = c.size;
        ExpectRect(r->canvasRect(), c.want);
        // The local rect is the same size with the pivot at the origin.
        const Rect local = r->rect();
        // For the pivot (0.25, 0.5) case this expects x = -200 x 0.25 = -50 and y = -100 x 0.5 =
        // -50.
        EXPECT_NEAR(local.x, -c.want.width * c.pivot.x, kTol);
        EXPECT_NEAR(local.y, -c.want.height * c.pivot.y, kTol);
    }
}

TEST_F(RectLayoutFixture, CanvasScalesWithTheScreenAgainstItsReferenceResolution) {
    struct Case {
        Vector2 screen;
        float match;
        float wantScale;
    };
    // Match 0 follows the width, so 1080 / 1920 = 0.5625, and match 1 follows the height, so 1080
    // / 1080 = 1. In between, the two ratios are blended on a log scale: 0.75 and 1 at 0.5 give
    // 0.866, where a plain average would give 0.875.
    const Case cases[] = {
        {{1920, 1080}, 0.0f, 1.0f}, {{960, 540}, 0.0f, 0.5f},         {{1080, 1080}, 0.0f, 0.5625f},
        {{1080, 1080}, 1.0f, 1.0f}, {{1440, 1080}, 0.5f, 0.8660254f}, // sqrt(0.75 x 1)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        // The canvas keeps its component and settings from case to case, so the scale has to
        // follow the new screen size and match without a frame being run.
        Canvas::SetScreenSize(scene, c.screen);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.wantScale, 1e-5f);
        ExpectRect(root->screenRect(), {0, 0, c.screen.x, c.screen.y}); // the root fills the screen
    }
    // A child's screen rect is its canvas rect times the scale.
    Canvas::SetScreenSize(scene, {960, 540});
    canvas->matchWidthOrHeight = 0.0f;
    RectTransform* r = Add("Button", root);
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = {200, 100};
    r->sizeDelta = {400, 200};
    ExpectRect(r->screenRect(), {100, 50, 200, 100});
    Vector2 local;
    // The point is first scaled to canvas (300, 150), then measured from the pivot at (200, 100),
    // leaving (100, 50).
    ASSERT_TRUE(r->ScreenPointToLocalPoint({150, 75}, local));
    EXPECT_NEAR(local.x, 100.0f, kTol); // 150 px = 300 units, 100 right of the pivot
    EXPECT_NEAR(local.y, 50.0f, kTol);
}

TEST_F(RectLayoutFixture, RectsShareEdgesWithoutBothContainingThem) {
    // The low edges belong to a rect and the high edges do not. The point (100, 10) on the shared
    // edge is therefore in b alone, and a pointer there cannot hit two neighbours at once.
    const Rect a{0, 0, 100, 50}, b{100, 0, 100, 50};
    EXPECT_TRUE(a.Contains({0, 0}));
    EXPECT_FALSE(a.Contains({100, 10}));
    EXPECT_TRUE(b.Contains({100, 10}));
    EXPECT_FALSE(a.Contains({10, 50}));
}

struct GridLayoutFixture : RectLayoutFixture {
    GridLayoutGroup* grid = nullptr;
    // The cells are kept in creation order, which is also the order in which the grid fills them.
    // They all share one name, so the index is what tells them apart.
    std::vector<RectTransform*> cells;
    void MakeGrid(int children) {
        RectTransform* strip = Add("Strip", root);
        // The strip hangs from the top-left corner of the canvas, the corner that CornerOf
        // measures from.
        strip->anchorMin = strip->anchorMax = {0, 1};
        strip->pivot = {0, 1};
        strip->sizeDelta = {700, 800};
        grid = strip->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {200, 100};
        grid->spacing = {20, 10};
        // The first value insets the cells from the left and the third from the top, so cell 0 is
        // expected at (5, 7).
        grid->padding = {5, 0, 7, 0};
        for (int i = 0; i < children; ++i)
            cells.push_back(Add("Cell", strip));
    }
    // A cell's top-left corner relative to the grid's top-left, y downwards.
    Vector2 CornerOf(RectTransform* cell) {
        // Canvas rects have y pointing up from their bottom edge, so the downward distance is the
        // grid's top edge minus the cell's top edge.
        const Rect g = grid->gameObject().GetComponent<RectTransform>()->canvasRect();
        const Rect c = cell->canvasRect();
        return {c.x - g.x, (g.y + g.height) - (c.y + c.height)};
    }
};

TEST_F(GridLayoutFixture, FillsRowsFromTheUpperLeftWithSpacingAndPadding) {
    MakeGrid(5);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    cells[1]->pivot = {0.5f, 0.5f};
    cells[2]->pivot = {1, 0}; // pivots are kept; the rect still lands on its cell
    // The scene has not been started, so the grid has to be laid out by hand before the cells are
    // read.
    grid->Layout();
    // A column step is 200 + 20 = 220 and a row step 100 + 10 = 110. Cell 4 is in column 0 of row
    // 2, at (5, 7 + 220) = (5, 227).
    const Vector2 want[] = {{5, 7}, {225, 7}, {5, 117}, {225, 117}, {5, 227}};
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector2 at = CornerOf(cells[i]);
        EXPECT_NEAR(at.x, want[i].x, kTol);
        EXPECT_NEAR(at.y, want[i].y, kTol);
        EXPECT_EQ(cells[i]->size(), Vector2(200, 100));
    }
    EXPECT_EQ(grid->columns(), 2);
    // Five cells in two columns need a third row, even though it is half empty.
    EXPECT_EQ(grid->rows(), 3);
    // Spacing counts between cells but not after the last one: 2 x 200 + 20 = 420 wide and 3 x 100
    // + 2 x 10 = 320 high, plus the padding.
    EXPECT_EQ(grid->preferredSize(), Vector2(5 + 420, 7 + 320));
}

TEST_F(GridLayoutFixture, ConstraintsAxisAndCornerChooseTheCell) {
    struct Case {
        const char* what;
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Axis axis;
        GridLayoutGroup::Corner corner;
        Vector2 wantLast; // top-left of child 4 of 5
    };
    using C = GridLayoutGroup::Constraint;
    using A = GridLayoutGroup::Axis;
    using K = GridLayoutGroup::Corner;
    // Child 4 is at column 1, row 1 with three per row: (5 + 220, 7 + 110). Filled down first with
    // two rows it is at column 2, row 0: x = 5 + 440 = 445. The other corners mirror the order
    // inside the block of cells, not the block inside the strip. From the upper right, column 0
    // becomes column 1, at x = 225, and from the lower left, row 2 becomes the top row, at y = 7.
    const Case cases[] = {
        // 700 wide: (700 - 5 + 20) / 220 = 3 cells per row.
        {"flexible rows of three", C::Flexible, 0, A::Horizontal, K::UpperLeft, {225, 117}},
        {"one column strip", C::FixedColumnCount, 1, A::Horizontal, K::UpperLeft, {5, 447}},
        {"two rows, filled down first", C::FixedRowCount, 2, A::Vertical, K::UpperLeft, {445, 7}},
        {"from the upper right", C::FixedColumnCount, 2, A::Horizontal, K::UpperRight, {225, 227}},
        {"from the lower left", C::FixedColumnCount, 2, A::Horizontal, K::LowerLeft, {5, 7}},
    };
    MakeGrid(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One grid is reconfigured for all the cases, so each Layout call must place the cells
        // from the current settings and not from where the previous case left them.
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->startAxis = c.axis;
        grid->startCorner = c.corner;
        grid->Layout();
        const Vector2 at = CornerOf(cells[4]);
        EXPECT_NEAR(at.x, c.wantLast.x, kTol);
        EXPECT_NEAR(at.y, c.wantLast.y, kTol);
    }
}

TEST_F(GridLayoutFixture, InactiveChildrenTakeNoCellAndLayoutRunsEachFrame) {
    MakeGrid(3);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    scene.Start(); // activation lays out
    // In a single column cell 2 is in row 2: 7 + 2 x 110 = 227.
    EXPECT_NEAR(CornerOf(cells[2]).y, 227.0f, kTol);
    cells[1]->gameObject().SetActive(false);
    // No explicit Layout call follows the deactivation. The frame alone must close the gap, moving
    // cell 2 up to row 1: 7 + 110 = 117.
    scene.Frame(0.02f);
    EXPECT_NEAR(CornerOf(cells[2]).y, 117.0f, kTol);
}

} // namespace
