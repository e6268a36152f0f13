// The pocket shapes the table is built with, measured on the scene's own colliders:
// the gap between each mouth's two knuckles, where the fall line and the capture circle
// sit, for every corner and middle pocket, against the template's figures in
// scene/table_layout.h.
//
//   build/tests/larkspire_tests --gtest_filter='PocketShape*'
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene.h"
#include "scene/table_layout.h"
#include "scene/table_scene.h"
#include "simulation/colliders.h"
#include "simulation/pocket.h"

namespace {

using engine::Vector2;
using scenes::TableLayout;

// Float rounding of the layout's few operations is below 1e-4 cm. Every slip this test
// is after is far larger: a cut without the knuckle term moves a corner gap by
// 2r(√2 − 1) ≈ 1.3 cm, a capture circle with its front on the fall line moves by
// R − CaptureBehindFall() ≈ 0.45 cm, a middle opening taken as the gap by 2r = 3.2 cm.
constexpr float kTol = 1e-4f;

float Gap(const Veltrane::Snooker::Physic::Pocket& p) {
    const Vector2 d = p.LeftJaw->CircleCenter() - p.RightJaw->CircleCenter();
    return d.Magnitude() - p.LeftJaw->Radius() - p.RightJaw->Radius();
}

struct Built {
    engine::Scene scene;
    scenes::TableScene t;
    Built() { t = scenes::BuildTable(scene); }
};

TEST(PocketShape, MouthsAreTheFallPlusTheClosingOfTheFacings) {
    Built b;
    const float fall = TableLayout::kFallWidth;
    EXPECT_NEAR(fall, 9.2075f, kTol); // 3⅝ in
    // A corner narrows towards its fall; a middle pocket runs straight in.
    EXPECT_GT(TableLayout::CornerMouth(), fall + 0.1f);
    EXPECT_NEAR(TableLayout::MiddleMouth(), fall, kTol);
    for (std::size_t i = 0; i < b.t.pockets.size(); ++i) {
        SCOPED_TRACE(i);
        const bool middle = i == 1 || i == 4; // TableLayout::Pockets' order
        EXPECT_NEAR(Gap(*b.t.pockets[i]), middle ? TableLayout::MiddleMouth() : TableLayout::CornerMouth(),
                    10 * kTol);
    }
}

// The capture circle passes through the two points where a ball's centre crosses the
// fall line a ball's radius in from either end, and lies behind that line.
TEST(PocketShape, CaptureCirclesSpanTheFallBetweenTheFacings) {
    Built b;
    const float R = TableLayout::kCaptureRadius;
    const float reach = TableLayout::kFallWidth * 0.5f - TableLayout::kBallRadius;
    const float X = TableLayout::kHalfLength, Y = TableLayout::kHalfWidth;
    for (std::size_t i = 0; i < b.t.pockets.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& p = *b.t.pockets[i];
        EXPECT_NEAR(p.Radius, R, kTol);
        // The pocket's axis points off the bed; the fall line crosses it at F.
        const Vector2 a = (i == 1 || i == 4) ? Vector2{0.0f, p.CircleCenter.y > 0 ? 1.0f : -1.0f}
                                             : Vector2{p.CircleCenter.x > 0 ? 1.0f : -1.0f,
                                                       p.CircleCenter.y > 0 ? 1.0f : -1.0f} *
                                                   (1.0f / std::sqrt(2.0f));
        const Vector2 F = p.CircleCenter - a * TableLayout::CaptureBehindFall();
        const Vector2 across{-a.y, a.x};
        for (float side : {-1.0f, 1.0f})
            EXPECT_NEAR((F + across * (side * reach) - p.CircleCenter).Magnitude(), R, 10 * kTol);
        if (i == 1 || i == 4) {
            // The middle fall lies inside the cushion line, as the template has it.
            EXPECT_NEAR(std::fabs(F.y), Y - TableLayout::kMiddleFallInsideCushion, 10 * kTol);
        } else {
            // The corner fall lies the shelf behind the midpoint of the knuckle centres.
            const Vector2 mid = (p.LeftJaw->CircleCenter() + p.RightJaw->CircleCenter()) * 0.5f;
            EXPECT_NEAR(Vector2::Dot(F - mid, a), TableLayout::kCornerShelf, 10 * kTol);
            EXPECT_NEAR(std::fabs(Vector2::Dot(F - mid, across)), 0.0f, 10 * kTol);
            EXPECT_LT(std::fabs(mid.x), X);
        }
    }
}

} // namespace
