// PhysicalBall: following the replay, the 0.1 s drop along DropCurve, hiding a sinking
// ball that leaves the table area, and the position read-back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/curve.h"
#include "engine/scene.h"
#include "simulation/physical_ball.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Veltrane::Snooker::Physic::PhysicalBall;

std::string Str(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class PhysicalBallFixture : public ::testing::Test {
protected:
    void SetUp() override {
        object = scene.CreateObject("RedBall");
        physical = object->AddComponent<PhysicalBall>();
        physical->ThisBallGameObject = object;
        // Sinks 4 units over the 0.1 s drop; a straight line makes each depth easy
        // to tell apart from its neighbours.
        physical->DropCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 0.1f, 4.0f);
        scene.Start();
        scene.time().deltaTime = 0.02f; // the fixed tick, as during the replay
    }
    Vector3 Position() const { return object->transform().position(); }

    engine::Scene scene;
    engine::GameObject* object = nullptr;
    PhysicalBall* physical = nullptr;
};

TEST_F(PhysicalBallFixture, FollowsAnywhereUntilPotted) {
    for (Vector3 p : {Vector3{10, 0, -20}, Vector3{250, 3, 0}, Vector3{0, 0, -150}}) {
        SCOPED_TRACE(Str(p));
        physical->SetBallPoistionPhysically(p);
        EXPECT_EQ(Position(), p);
        EXPECT_TRUE(object->activeSelf()) << "only a sinking ball is hidden off the table";
    }
    EXPECT_EQ(physical->DropTime(), 0.0f);
}

TEST_F(PhysicalBallFixture, DropSinksWhileFollowingThenStaysWhenTheTimeReaches01) {
    physical->PhysicalBallGoal();
    ASSERT_TRUE(physical->IsDropping());
    // Five 0.02 ticks add up to 0.099999994 in float, still below 0.1: six ticks sink.
    float before = 0.0f;
    for (int tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        const Vector3 path{100.0f + tick, 0.0f, -50.0f + 2 * tick};
        physical->SetBallPoistionPhysically(path);
        // The depth is read at the drop time before this tick's advance.
        EXPECT_EQ(Position(), (Vector3{path.x, -physical->DropCurve.Evaluate(before), path.z}));
        EXPECT_EQ(physical->DropTime(), before + 0.02f);
        before = physical->DropTime();
    }
    const Vector3 sunk = Position();
    EXPECT_LT(sunk.y, -3.0f);
    for (int tick = 6; tick < 10; ++tick)
        physical->SetBallPoistionPhysically({120, 0, 0});
    EXPECT_EQ(Position(), sunk) << "a sunk ball stays where the drop left it";
    EXPECT_EQ(physical->DropTime(), before);
    EXPECT_TRUE(object->activeSelf()) << "it sank inside the table area";
}

TEST_F(PhysicalBallFixture, DropAdvancesByTheCurrentFrameDelta) {
    struct Case {
        float delta;
        int sinkingCalls;
    };
    // 1/32 is exact: 3/32 < 0.1 ≤ 4/32. Two 0.05f make exactly 0.1f, which is not
    // below 0.1.
    const Case cases[] = {{0.02f, 6}, {0.03125f, 4}, {0.05f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("delta " + std::to_string(c.delta));
        physical->ResetPhysicalBall();
        physical->PhysicalBallGoal();
        scene.time().deltaTime = c.delta;
        int sinking = 0;
        for (int call = 0; call < 10; ++call) {
            const float before = physical->DropTime();
            physical->SetBallPoistionPhysically({0, 0, 0});
            if (physical->DropTime() != before) ++sinking;
        }
        EXPECT_EQ(sinking, c.sinkingCalls);
    }
}

TEST_F(PhysicalBallFixture, ASinkingBallThatLeavesTheTableAreaIsHidden) {
    struct Case {
        Vector3 position;
        bool hidden;
    };
    // The limits are compared in double, so the float 180.8f (180.80000305) is already
    // beyond 180.8 and 91.9f beyond 91.9; just inside them the ball stays.
    const Case cases[] = {
        {{181, 0, 0}, true},
        {{-181, 0, 0}, true},
        {{0, 0, 92}, true},
        {{0, 0, -92}, true},
        {{180.8f, 0, 0}, true},
        {{0, 0, -91.9f}, true},
        {{180.79999f, 0, 91.89999f}, false},
        {{-180.79999f, 0, -91.89999f}, false},
        {{0, -1000, 0}, false}, // height plays no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.position));
        object->SetActive(true);
        physical->ResetPhysicalBall();
        physical->PhysicalBallGoal();
        physical->SetBallPoistionPhysically(c.position);
        EXPECT_EQ(!object->activeSelf(), c.hidden);
    }
}

TEST_F(PhysicalBallFixture, ResetEndsTheDrop) {
    physical->PhysicalBallGoal();
    for (int i = 0; i < 8; ++i)
        physical->SetBallPoistionPhysically({1, 0, 1});
    physical->ResetPhysicalBall();
    EXPECT_FALSE(physical->IsDropping());
    EXPECT_EQ(physical->DropTime(), 0.0f);
    physical->SetBallPoistionPhysically({7, 0, 8});
    EXPECT_EQ(Position(), (Vector3{7, 0, 8}));
}

TEST(PhysicalBallCheckPosition, EdgesAreInside) {
    struct Case {
        Vector3 position;
        bool inside;
    };
    const float x = 180.8f, z = 91.9f;
    const Case cases[] = {
        {{x, 0, z}, true},
        {{-x, 0, -z}, true},
        {{x, 500, -z}, true}, // height plays no part
        {{0, 0, 0}, true},
        {{std::nextafter(x, 200.0f), 0, 0}, false},
        {{-std::nextafter(x, 200.0f), 0, 0}, false},
        {{0, 0, std::nextafter(z, 100.0f)}, false},
        {{0, 0, -std::nextafter(z, 100.0f)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.position));
        EXPECT_EQ(PhysicalBall::CheckPosition(c.position), c.inside);
    }
}

TEST_F(PhysicalBallFixture, GetVector2PositionIsTheTablePointOfTheScenePosition) {
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{-170.25f, 2.625f, 81.5f}, Vector3{12.5f, -3, -0.125f}}) {
        SCOPED_TRACE(Str(p));
        physical->SetBallPoistionPhysically(p);
        EXPECT_EQ(physical->GetVector2Position(), (Vector2{p.x, p.z}));
    }
}

} // namespace
