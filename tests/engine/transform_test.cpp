// Left-handed, y-up transforms: yaw conventions, Euler order, look-at, parenting.
#include <gtest/gtest.h>

#include "engine/scene.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Rotations go through our trig and a quaternion, so a few float ulps of an angle in
// degrees; 1e-3 still rejects a wrong axis, sign or order by whole degrees.
constexpr float kAngleTol = 1e-3f;
constexpr float kPosTol = 1e-4f;

void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(TransformTest, YawTurnsForwardFromPlusZTowardsPlusX) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0}, kPosTol);
    ExpectNear(Quaternion::Euler(0, 0, 0) * Vector3::Forward(), {0, 0, 1}, kPosTol);
    // Pitch 90 turns forward down (left-handed, x to the right).
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0}, kPosTol);
}

TEST(TransformTest, EulerAppliesZThenXThenY) {
    const Vector3 e{30, 40, 50};
    const Vector3 v{0.3f, -0.2f, 0.9f};
    const Vector3 stepwise =
        Quaternion::Euler(0, e.y, 0) * (Quaternion::Euler(e.x, 0, 0) * (Quaternion::Euler(0, 0, e.z) * v));
    ExpectNear(Quaternion::Euler(e) * v, stepwise, kPosTol);
}

TEST(TransformTest, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},     // negative yaw reported in [0, 360)
        {{-90 + 1, 0, 0}, {271, 0, 0}}, // pitch up, away from the pole
        {{10, 370, -20}, {10, 10, 340}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vector3 got = Quaternion::Euler(c.in).EulerAngles();
        ExpectNear(got, c.out, kAngleTol);
        EXPECT_GE(got.y, 0.0f);
        EXPECT_LT(got.y, 360.0f);
    }
}

TEST(TransformTest, LookAtGivesTheYawOfTheDirection) {
    engine::Scene scene;
    auto* aimer = scene.CreateObject("Aimer");
    aimer->transform().SetPosition({10, 0, 5});
    struct Case {
        Vector3 target;
        float yaw;
    };
    const Case cases[] = {
        {{10, 0, 50}, 0}, {{60, 0, 5}, 90}, {{10, 0, -40}, 180}, {{-30, 0, 5}, 270}, {{20, 0, 15}, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        aimer->transform().LookAt(c.target);
        const float yaw = aimer->transform().eulerAngles().y;
        // 0 and 360 are the same heading; the report is always below 360.
        EXPECT_NEAR(yaw, c.yaw, kAngleTol);
        ExpectNear(aimer->transform().up(), {0, 1, 0}, kPosTol);
    }
    // Looking at its own position keeps the rotation.
    aimer->transform().LookAt({60, 0, 5});
    aimer->transform().LookAt({10, 0, 5});
    EXPECT_NEAR(aimer->transform().eulerAngles().y, 90, kAngleTol);
}

TEST(TransformTest, ChildrenFollowTheirParent) {
    engine::Scene scene;
    auto* parent = scene.CreateObject("Parent");
    auto* child = scene.CreateObject("Child", parent);
    parent->transform().SetPosition({1, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    child->transform().SetLocalPosition({0, 0, 2});
    ExpectNear(child->transform().position(), {3, 0, 0}, kPosTol);
    child->transform().SetPosition({1, 5, -4});
    ExpectNear(child->transform().localPosition(), {4, 5, 0}, kPosTol);
    ExpectNear(child->transform().localToWorldMatrix().MultiplyPoint({0, 0, 0}), {1, 5, -4}, kPosTol);

    // Reparenting keeps the world pose when asked.
    child->SetParent(nullptr, true);
    ExpectNear(child->transform().position(), {1, 5, -4}, kPosTol);
    EXPECT_NEAR(child->transform().eulerAngles().y, 90, kAngleTol);
    EXPECT_EQ(scene.Find("Child"), child);
    EXPECT_EQ(scene.Find("Parent/Child"), nullptr);
}

} // namespace
