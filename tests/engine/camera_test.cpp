// Camera: the field of view in the projection, GL's z flip in the view matrix,
// world-to-screen and back, and the main-camera lookup.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/detmath.h"
#include "engine/log.h"
#include "engine/scene.h"

using engine::Camera;
using engine::Scene;
using engine::Vector2;
using engine::Vector3;

namespace {

// Our trig is within an ulp or two; 1e-4 relative still rejects tan(fov) for
// tan(fov / 2), degrees taken as radians or the aspect applied to the wrong axis.
constexpr float kRel = 1e-4f;
// Half a pixel would already be a visible picking error.
constexpr float kPixelTol = 0.01f;

TEST(CameraProjectionTest, FieldOfViewSetsTheFocalScale) {
    struct Case {
        float fov, aspect, expectY; // expectY = 1 / tan(fov / 2)
    };
    const Case cases[] = {{90.0f, 1.0f, 1.0f},
                          {60.0f, 16.0f / 9.0f, 1.7320508f},
                          {40.0f, 2.0f, 2.7474774f},
                          {15.0f, 1.5f, 7.5957541f}};
    Scene scene;
    auto* cam = scene.CreateObject("Camera")->AddComponent<Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fov);
        cam->fieldOfView = c.fov;
        cam->aspect = c.aspect;
        const engine::Matrix4x4 p = cam->projectionMatrix();
        EXPECT_NEAR(p.m[5], c.expectY, c.expectY * kRel);
        EXPECT_NEAR(p.m[0], c.expectY / c.aspect, c.expectY * kRel);
        EXPECT_EQ(p.m[11], -1.0f); // GL: clip w = -eye z
        // The near and far planes land on clip z = -w and +w.
        const float n = cam->nearClipPlane, f = cam->farClipPlane;
        EXPECT_NEAR((p.m[10] * -n + p.m[14]) / n, -1.0f, 1e-4f);
        EXPECT_NEAR((p.m[10] * -f + p.m[14]) / f, 1.0f, 1e-4f);
    }
}

TEST(CameraProjectionTest, DegenerateSetUpLogsAndGivesIdentity) {
    Scene scene;
    auto* cam = scene.CreateObject("Camera")->AddComponent<Camera>();
    cam->fieldOfView = 0.0f;
    engine::LogCapture log;
    EXPECT_EQ(cam->projectionMatrix().m[0], 1.0f);
    EXPECT_EQ(log.Count("camera projection is degenerate on 'Camera' (Camera)"), 1);
}

struct CameraViewFixture : ::testing::Test {
    Scene scene;
    Camera* cam = nullptr;
    void SetUp() override {
        auto* obj = scene.CreateObject("Camera");
        cam = obj->AddComponent<Camera>();
        cam->SetPixelSize(1280, 720);
        cam->fieldOfView = 40.0f;
        obj->transform().SetPosition({10.0f, 50.0f, -80.0f});
        obj->transform().LookAt(Vector3{0.0f, 0.0f, 0.0f});
    }
};

TEST_F(CameraViewFixture, PointAtTheCentreOfViewMapsToTheScreenCentre) {
    const Vector3 s = cam->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(s.x, 640.0f, kPixelTol);
    EXPECT_NEAR(s.y, 360.0f, kPixelTol);
    EXPECT_NEAR(s.z, Vector3(10.0f, 50.0f, -80.0f).Magnitude(), 1e-3f);
    // GL eye space looks down -z: the point in front has a negative eye z.
    EXPECT_LT(cam->worldToCameraMatrix().MultiplyPoint({0.0f, 0.0f, 0.0f}).z, 0.0f);
}

TEST_F(CameraViewFixture, EdgesOfTheFieldOfViewMapToTheScreenEdges) {
    const engine::Transform& t = cam->transform();
    const float half = 20.0f * engine::mathf::kDeg2Rad;
    const float tanHalf = engine::det::Sin(half) / engine::det::Cos(half);
    // 10 units ahead, tan(fov/2) x 10 up is the top edge; aspect x that to the right
    // is the right edge (scene x is screen right in a left-handed scene).
    const Vector3 ahead = t.position() + t.forward() * 10.0f;
    const Vector3 top = ahead + t.up() * (10.0f * tanHalf);
    const Vector3 right = ahead + t.right() * (10.0f * tanHalf * cam->aspect);
    EXPECT_NEAR(cam->WorldToScreenPoint(top).y, 720.0f, kPixelTol);
    EXPECT_NEAR(cam->WorldToScreenPoint(top).x, 640.0f, kPixelTol);
    EXPECT_NEAR(cam->WorldToScreenPoint(right).x, 1280.0f, kPixelTol);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToScreenPoint(t.position() - t.forward()).z, 0.0f);
}

TEST_F(CameraViewFixture, ScreenPointToRayPassesThroughTheWorldPointShownThere) {
    const Vector3 targets[] = {{3.0f, 0.0f, 4.0f}, {-20.0f, 5.0f, 10.0f}, {0.0f, 30.0f, -40.0f}};
    for (const Vector3& p : targets) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        const engine::Ray ray = cam->ScreenPointToRay({s.x, s.y});
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
        // The point's distance from the ray's line.
        const Vector3 v = p - ray.origin;
        const Vector3 off = v - ray.direction * Vector3::Dot(v, ray.direction);
        EXPECT_LT(off.Magnitude(), 1e-3f);
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR((back - p).Magnitude(), 0.0f, 1e-3f);
    }
}

TEST(CameraMainTest, FirstEnabledCameraOnAnActiveObject) {
    Scene scene;
    auto* hiddenObj = scene.CreateObject("Hidden");
    auto* hidden = hiddenObj->AddComponent<Camera>();
    auto* off = scene.CreateObject("Off")->AddComponent<Camera>();
    auto* view = scene.CreateObject("View")->AddComponent<Camera>();
    hiddenObj->SetActive(false);
    off->SetEnabled(false);
    EXPECT_EQ(Camera::main(scene), view);
    hiddenObj->SetActive(true);
    EXPECT_EQ(Camera::main(scene), hidden);
}

} // namespace
