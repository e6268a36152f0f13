// The home view on narrow screens: the table's whole width stays in view at home on a
// phone held upright, the view at 16:9 is left to the aim view and the flights, and a
// game's views are never touched. Catches a vertical field of view kept at any aspect
// (upright shows the table's middle only), one widened in a game, or one left wide
// after the phone turns back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/scene.h"
#include "scene/hud_data.h"
#include "scene/table_layout.h"
#include "scene/view_data.h"
#include "widgets/home_view_fit.h"

namespace {

using Veltrane::Snooker::HomeViewFit;
using Veltrane::Snooker::ObjectLockMode;

// The horizontal half-angle's tangent a vertical field of view gives at an aspect.
float AcrossTan(float verticalDegrees, float aspect) {
    return std::tan(verticalDegrees * 0.5f * 3.14159265f / 180.0f) * aspect;
}

TEST(HomeViewFit, NarrowScreensKeepTheReferenceWidthWideOnesKeepTheirView) {
    constexpr float kRef = 16.0f / 9.0f;
    struct Case {
        const char* name;
        float aspect;
        bool widened;
    };
    const Case cases[] = {{"16:9", kRef, false},
                          {"21:9", 21.0f / 9.0f, false},
                          {"4:3", 4.0f / 3.0f, true},
                          {"9:16", 9.0f / 16.0f, true},
                          {"390x844", 390.0f / 844.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float v = HomeViewFit::FittedFieldOfView(40.0f, kRef, c.aspect);
        if (!c.widened) {
            EXPECT_EQ(v, 40.0f);
            continue;
        }
        EXPECT_GT(v, 40.0f);
        EXPECT_LT(v, 180.0f);
        // As wide across as 40 degrees at 16:9, to float rounding of tan and atan.
        EXPECT_NEAR(AcrossTan(v, c.aspect), AcrossTan(40.0f, kRef), 1e-4f);
    }
}

// The real home view: upright, the four corners of the bed are on the screen at home;
// in a game the aim view's field of view stands; turned back to 16:9 it is 40 again.
TEST(HomeViewFit, TheWholeBedShowsAtHomeUpright) {
    engine::Scene scene;
    scenes::GameScene g = scenes::BuildGame(scene);
    scene.Start();
    engine::Camera* cam = g.view.viewCamera;
    auto cornersOnScreen = [&] {
        using L = scenes::TableLayout;
        for (float x : {-L::kHalfLength, L::kHalfLength})
            for (float y : {-L::kHalfWidth, L::kHalfWidth}) {
                const engine::Vector3 p = cam->WorldToScreenPoint({x, 0.0f, y});
                if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > float(cam->pixelWidth) ||
                    p.y > float(cam->pixelHeight))
                    return false;
            }
        return true;
    };
    cam->SetPixelSize(1280, 720);
    scene.Frame(1.0f / 60.0f);
    ASSERT_TRUE(cornersOnScreen())
        << "the home pose must show the bed at 16:9 for the probe to mean anything";
    cam->SetPixelSize(720, 1280);
    scene.Frame(1.0f / 60.0f);
    EXPECT_TRUE(cornersOnScreen()) << "upright, the home view crops the bed";
    g.view.aimView->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
    cam->fieldOfView = 33.0f; // as the aim view sets it
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(cam->fieldOfView, 33.0f) << "a game's view is the aim view's";
    g.view.aimView->m_CurrentObjectLockMode = ObjectLockMode::Null;
    scene.Frame(1.0f / 60.0f);
    cam->SetPixelSize(1280, 720);
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(cam->fieldOfView, scenes::ViewData::kHomeFieldOfView) << "turned back, still widened";
}

} // namespace
