// Cushion, Jaw and Pocket contact tests at their exact limits, the cushion's
// orientation-free contact, and the lookup of colliders through their interfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene.h"
#include "simulation/ball.h"
#include "simulation/colliders.h"
#include "simulation/pocket.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::Cushion;
using Veltrane::Snooker::Physic::ICylindricalCollider;
using Veltrane::Snooker::Physic::IPlaneCollider;
using Veltrane::Snooker::Physic::IStaticCollider;
using Veltrane::Snooker::Physic::Jaw;
using Veltrane::Snooker::Physic::Pocket;

// Used for trace labels only. std::to_string prints six decimals, so the jaw case one float above
// 5 is labelled 5.000000, just like the touching case before it.
std::string Str(Vector2 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// A table object holding one cushion, one jaw and one pocket, and a ball to test.
class TableFixture : public ::testing::Test {
protected:
    // The colliders are children of the table so that the lookup test can find them from it, and
    // the order they are created in is the order that test expects back. The ball stays outside
    // the table.
    void SetUp() override {
        table = scene.CreateObject("Table");
        cushion = scene.CreateObject("Cushion", table)->AddComponent<Cushion>();
        jaw = scene.CreateObject("Jaw", table)->AddComponent<Jaw>();
        pocket = scene.CreateObject("Pocket", table)->AddComponent<Pocket>();
        ball = scene.CreateObject("Ball")->AddComponent<Ball>();
        scene.Start();
    }
    // The returned reference is to the fixture's single ball, so the next call overwrites the
    // earlier position and radius.
    const Ball& BallAt(Vector2 p, float r) {
        ball->m_Radius = r;
        ball->SetBallStat({false, p, {0, 0}});
        return *ball;
    }

    engine::Scene scene;
    engine::GameObject* table = nullptr;
    Cushion* cushion = nullptr;
    Jaw* jaw = nullptr;
    Pocket* pocket = nullptr;
    Ball* ball = nullptr;
};

TEST_F(TableFixture, CushionContactNeedsTheFootOnTheSegment) {
    // Contact needs two things: a distance to the line of at most one radius, and a foot of the
    // perpendicular within the segment, end points included. The ball at (4.5, 2) is only about
    // 2.06 from the end (4, 0), yet it misses because its foot is at 4.5. A cushion reaching to 5
    // catches it.
    struct Case {
        const char* name;
        Vector2 start, end, ball;
        float radius;
        bool contact;
    };
    // 3-4-5 triangles keep the distances exact in float.
    const Case cases[] = {
        {"one radius off, foot at the end point", {0, 0}, {4, 0}, {4, 3}, 3, true},
        {"one radius off, foot at the start point", {0, 0}, {4, 0}, {0, -3}, 3, true},
        {"mid segment, overlapping", {0, 0}, {4, 0}, {2, 1}, 3, true},
        {"a hair over one radius off", {0, 0}, {4, 0}, {2, 3.01f}, 3, false},
        // Within r of the line, but the foot is beyond the end: the jaw's business.
        {"beyond the end", {0, 0}, {4, 0}, {4.5f, 2}, 3, false},
        {"the same ball on a longer cushion", {0, 0}, {5, 0}, {4.5f, 2}, 3, true},
        {"beyond the start", {0, 0}, {4, 0}, {-0.25f, 1}, 3, false},
        {"vertical cushion, one radius off at the end", {10, -4}, {10, 0}, {7, 0}, 3, true},
        {"diagonal cushion, overlapping", {0, 0}, {30, 40}, {12, 18}, 3, true},
        {"diagonal cushion, clear", {0, 0}, {30, 40}, {20, 10}, 3, false},
    };
    for (const Case& c : cases) {
        // Every case runs with both orders of the ends, since contact must not depend on which one
        // is called the start.
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (swapped ? ", ends swapped" : ""));
            cushion->StartCushion = swapped ? c.end : c.start;
            cushion->EndCushion = swapped ? c.start : c.end;
            EXPECT_EQ(cushion->Collide(BallAt(c.ball, c.radius)), c.contact);
        }
    }
}

TEST_F(TableFixture, SwappingTheEndsFlipsPlaneAndNormalVectors) {
    const Vector2 a{-3, 1}, b{5, 7};
    cushion->StartCushion = a;
    cushion->EndCushion = b;
    // The reference is taken once and read again after the swap, so the vectors must follow the
    // current end points and not values kept from earlier.
    const IPlaneCollider& plane = *cushion;
    EXPECT_EQ(plane.VertexA(), a);
    EXPECT_EQ(plane.VertexB(), b);
    // The plane vector is start minus end: (-3, 1) - (5, 7) = (-8, -6). The normal turns (x, y)
    // into (y, -x), which gives (-6, 8). Neither is normalised.
    EXPECT_EQ(plane.PlaneVector(), (Vector2{-8, -6}));
    EXPECT_EQ(plane.NormalVector(), (Vector2{-6, 8})); // a quarter turn clockwise, same length

    cushion->StartCushion = b;
    cushion->EndCushion = a;
    EXPECT_EQ(plane.PlaneVector(), (Vector2{8, 6}));
    EXPECT_EQ(plane.NormalVector(), (Vector2{6, -8}));
}

TEST_F(TableFixture, JawContactUpToTheSumOfTheRadii) {
    jaw->ThisCircleCenter = {1, 1};
    jaw->ThisRadius = 2;
    const ICylindricalCollider& circle = *jaw;
    EXPECT_EQ(circle.CircleCenter(), (Vector2{1, 1}));
    EXPECT_EQ(circle.Radius(), 2.0f);
    struct Case {
        Vector2 ball;
        float radius;
        bool contact;
    };
    // From (1, 1) to (4, 5) is a 3-4-5 triangle, so the distance equals 2 + 3 and still counts as
    // touching. The next float above 5 already misses. At (-2, 1) the distance is 3, which a ball
    // radius of 0.999 falls just short of.
    const Case cases[] = {
        {{4, 5}, 3, true}, // exactly 2 + 3 apart
        {{4, std::nextafter(5.0f, 6.0f)}, 3, false},
        {{1, 1}, 0.5f, true},
        {{-2, 1}, 1, true}, // exactly 2 + 1
        {{-2, 1}, 0.999f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.ball) + " r " + std::to_string(c.radius));
        EXPECT_EQ(jaw->Collide(BallAt(c.ball, c.radius)), c.contact);
    }
}

TEST_F(TableFixture, PocketCapturesTheCentreUpToItsRadius) {
    pocket->CircleCenter = {178, 89};
    pocket->Radius = 5;
    struct Case {
        Vector2 position;
        bool goal;
    };
    // The limit is inclusive here too: (181, 93) is 3 and 4 away from the centre, exactly 5 in
    // all. One float below 84 is farther out than 5 and misses.
    const Case cases[] = {
        {{181, 93}, true}, // exactly 5 away
        {{178, 89}, true},  {{178, 84}, true}, {{178, std::nextafter(84.0f, 0.0f)}, false},
        {{172, 89}, false}, // a ball of radius 2.6 here overlaps the circle: only the centre counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.position));
        // The check receives a bare position, so no ball radius can enter into it.
        EXPECT_EQ(pocket->CheckBallGoal(c.position), c.goal);
    }
}

TEST_F(TableFixture, CollidersAreFoundThroughTheirInterfacesAndCopied) {
    const auto all = table->GetComponentsInChildren<IStaticCollider>();
    // A fatal assertion, because the lines below index both elements.
    ASSERT_EQ(all.size(), 2u) << "the cushion and the jaw; a pocket is no collider";
    EXPECT_EQ(all[0], static_cast<IStaticCollider*>(cushion));
    EXPECT_EQ(all[1], static_cast<IStaticCollider*>(jaw));
    // Code holding only the general interface can tell planes from cylinders with these casts.
    EXPECT_NE(dynamic_cast<IPlaneCollider*>(all[0]), nullptr);
    EXPECT_NE(dynamic_cast<ICylindricalCollider*>(all[1]), nullptr);

    // A scene template copy keeps the geometry and the pocket's references.
    cushion->StartCushion = {1, 2};
    cushion->EndCushion = {3, 4};
    jaw->ThisCircleCenter = {5, 6};
    jaw->ThisRadius = 1.5f;
    pocket->CircleCenter = {7, 8};
    pocket->Radius = 4.2f;
    pocket->LeftJaw = jaw;
    pocket->RightCushion = cushion;
    // The fields are filled in before the copy is made, so the values found on it can only have
    // come from the original.
    engine::GameObject* copy = scene.Instantiate(*table);
    auto* c2 = copy->GetComponentInChildren<Cushion>();
    auto* j2 = copy->GetComponentInChildren<Jaw>();
    auto* p2 = copy->GetComponentInChildren<Pocket>();
    // Stops here if a component was not copied, before the pointers are dereferenced.
    ASSERT_TRUE(c2 && j2 && p2);
    EXPECT_NE(c2, cushion);
    EXPECT_EQ(c2->EndCushion, (Vector2{3, 4}));
    EXPECT_EQ(j2->ThisRadius, 1.5f);
    EXPECT_EQ(p2->Radius, 4.2f);
    // The copied pocket still points at the original jaw, not at j2: references are carried over
    // as they are and not redirected into the copy. Code that needs the copy's own jaw has to
    // relink it.
    EXPECT_EQ(p2->LeftJaw, jaw);
    // LeftCushion was never assigned, and an empty reference stays null in the copy.
    EXPECT_EQ(p2->LeftCushion, nullptr);
}

} // namespace
