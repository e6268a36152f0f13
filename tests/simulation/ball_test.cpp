// BallStat's integration step (semi-implicit Euler, no stop at rest, NaN logging) and
// the simulated Ball: path reads past the end, resets from the rendered ball, and the
// hand-over to it.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/physical_ball.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::BallStat;
using Veltrane::Snooker::Physic::PhysicalBall;

// NaN compares unequal to itself, so the NaN tests below compare the logged text made by
// FloatToText instead of the values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- NextFrameBallStat ---------------------------------------------------------------

TEST(BallStatStep, WorkedSteps) {
    // The last two fields are the expected velocity and position after one step of length dt.
    struct Case {
        const char* name;
        BallStat in;
        Vector2 direction;
        float accelaration, dt;
        Vector2 velocity, position;
    };
    const Case cases[] = {
        // The new velocity moves the ball: explicit Euler would reach x = 1.
        {"semi-implicit", {true, {0, 0}, {10, 0}}, {-10, 0}, 5, 0.1f, {9.5f, 0}, {0.95f, 0}},
        // The direction is normalised: unnormalised it would add (0, -3).
        {"unit direction", {false, {1, 1}, {0, 0}}, {0, -3}, 2, 0.5f, {0, -1}, {1, 0.5f}},
        {"at rest stays put", {true, {4, -2}, {0, 0}}, {0, 0}, 100, 0.01f, {0, 0}, {4, -2}},
        {"direction of length 0.00001 is none",
         {false, {0, 0}, {2, 0}},
         {-1e-5f, 0},
         1000,
         0.5f,
         {2, 0},
         {1, 0}},
        // Slower than one step's decrement: the velocity flips instead of stopping.
        {"overshoot through rest",
         {false, {0, 0}, {0.3f, 0}},
         {-0.3f, 0},
         100,
         0.01f,
         {-0.7f, 0},
         {-0.007f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first case the speed becomes 10 - 5 * 0.1 = 9.5, and that new speed gives x = 9.5
        // * 0.1 = 0.95. In the overshoot case the decrement is 100 * 0.01 = 1, so 0.3 becomes -0.7
        // and x becomes -0.007.
        const BallStat out = BallStat::NextFrameBallStat(c.in, c.direction, c.accelaration, c.dt);
        EXPECT_EQ(out.Velocity, c.velocity);
        // 1e-6: the position's rounding; moving by the old velocity is off by 0.05.
        EXPECT_NEAR(out.Position.x, c.position.x, 1e-6f);
        EXPECT_NEAR(out.Position.y, c.position.y, 1e-6f);
        // Two of the cases enter with the flag set, so this shows that a step returns it cleared
        // instead of copying it.
        EXPECT_FALSE(out.CollisionWithBall);
    }
}

// With an acceleration of 100 and a step of 0.01 the speed changes by 1 each time, more than the
// 0.3 it starts with. Going from 0.3 to -0.7 and back to 0.3 is the expected result, since the
// step has no clamp at zero.
TEST(BallStatStep, BelowOneDecrementItOscillatesAboutRest) {
    BallStat s{false, {0, 0}, {0.3f, 0}};
    const Vector2 expected[] = {{-0.7f, 0}, {0.3f, 0}, {-0.7f, 0}, {0.3f, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // The direction is taken from the state before the step, so it points against the current
        // motion and turns round whenever the velocity flips.
        s = BallStat::NextFrameBallStat(s, -s.Velocity, 100, 0.01f);
        EXPECT_EQ(s.Velocity, expected[i]);
    }
}

TEST(BallStatStep, NaNLogsThePreviousValueAndCarriesOn) {
    // The expected lines are in logging order, the old velocity x before the old position x. A NaN
    // acceleration spoils both, giving 1 then 2. In the position-only case the velocity stays at
    // minus infinity, and adding it to plus infinity makes the NaN.
    struct Case {
        const char* name;
        BallStat in;
        Vector2 direction;
        float accelaration;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"velocity and position",
         {false, {2, 0}, {1, 0}},
         {-1, 0},
         kNaN,
         {engine::FloatToText(1), engine::FloatToText(2)}},
        {"position only", {false, {kInf, 0}, {-kInf, 0}}, {1, 0}, 0, {engine::FloatToText(kInf)}},
        {"already NaN", {false, {kNaN, 0}, {1, 0}}, {1, 0}, 0, {engine::FloatToText(kNaN)}},
        {"y only is not logged", {false, {0, kNaN}, {1, kNaN}}, {1, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the lines of earlier cases out of the comparison.
        engine::LogCapture log;
        const BallStat out = BallStat::NextFrameBallStat(c.in, c.direction, c.accelaration, 0.02f);
        EXPECT_EQ(log.Texts(), c.lines);
        for (const auto& e : log.Entries())
            EXPECT_EQ(e.level, engine::LogLevel::Info);
        EXPECT_FALSE(out.CollisionWithBall);
    }

    // One line per step, each holding where that step started.
    engine::LogCapture log;
    // Zero velocity also gives a zero direction, so the velocity stays finite and the NaN in x is
    // the sole thing to log at each step.
    BallStat s{false, {kNaN, 1}, {0, 0}};
    for (int i = 0; i < 3; ++i)
        s = BallStat::NextFrameBallStat(s, -s.Velocity, 100, 0.02f);
    EXPECT_EQ(log.Count(engine::FloatToText(kNaN)), 3);
    // The total matches the count of NaN lines, so no velocity line was logged beside them.
    EXPECT_EQ(log.Entries().size(), 3u);
}

// ---- Ball ------------------------------------------------------------------------------

// A cue ball with its rendered ball on one object, as the scene sets them up.
class BallFixture : public ::testing::Test {
protected:
    // Both components share one object, so moving its transform in a test moves the position that
    // InitialBallStat reads back.
    void SetUp() override {
        object = scene.CreateObject("CueBall");
        physical = object->AddComponent<PhysicalBall>();
        physical->ThisBallGameObject = object;
        ball = object->AddComponent<Ball>();
        ball->m_Radius = 2.625f;
        ball->PhysicalBall = physical;
        scene.Start();
    }

    // The object and its components are made through the scene, and the fixture never deletes the
    // pointers below. GoogleTest builds a new fixture for each test, so no state carries over
    // between them.
    engine::Scene scene;
    engine::GameObject* object = nullptr;
    PhysicalBall* physical = nullptr;
    Ball* ball = nullptr;
};

TEST_F(BallFixture, PropertiesReadTheStateAndRadius) {
    ball->SetBallStat({false, {3, -4}, {1, 1}});
    EXPECT_EQ(ball->CircleCenter(), (Vector2{3, -4}));
    EXPECT_EQ(ball->Radius(), 2.625f);
}

TEST_F(BallFixture, GetBallStatHoldsTheLastRecordPastTheEnd) {
    for (int i = 0; i < 3; ++i) {
        // Each record can be told apart: x is its index, the y velocity is ten times that, and
        // only record 1 has the flag set.
        ball->SetBallStat({i == 1, {static_cast<float>(i), 0}, {0, static_cast<float>(10 * i)}});
        ball->RecordBallStat();
    }
    ball->SetBallStat({false, {99, 99}, {0, 0}}); // the current state is not a record
    struct Case {
        int step;
        float x;
    };
    // With three records, steps 3 and beyond must all give record 2. The largest int is included
    // because a clamp that computed step + 1 would overflow there.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {1000, 2}, {std::numeric_limits<int>::max(), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        EXPECT_EQ(ball->GetBallStat(c.step).Position.x, c.x);
    }
    EXPECT_TRUE(ball->GetBallStat(1).CollisionWithBall);
    EXPECT_EQ(ball->GetBallStat(2).Velocity, (Vector2{0, 20}));
}

TEST_F(BallFixture, RecordBallStatStoresACopy) {
    ball->SetBallStat({false, {1, 2}, {3, 4}});
    ball->RecordBallStat();
    // Changing the live state after recording would show up in record 0 if the path referred to it
    // instead of holding its own values.
    ball->Ballstat.Position = {7, 7};
    ASSERT_EQ(ball->SimulationPath.size(), 1u);
    EXPECT_EQ(ball->GetBallStat(0).Position, (Vector2{1, 2}));
}

TEST_F(BallFixture, GetBallStatAssertsOnAnEmptyPathOrNegativeStep) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out in this build";
#else
    EXPECT_DEATH(ball->GetBallStat(0), "path is empty");
    // One record makes the path non-empty, so the next call can die only from the step check. The
    // death checks run their statement in a child process, which leaves this ball usable.
    ball->RecordBallStat();
    EXPECT_DEATH(ball->GetBallStat(-1), "negative step");
#endif
}

TEST_F(BallFixture, InitialBallStatResetsFromTheRenderedBall) {
    ball->ReserveSimulationPath(500);
    const auto capacity = ball->SimulationPath.capacity();
    // Every value that the reset should clear is first given a non-default one, otherwise the
    // checks below would pass without a reset.
    ball->SetBallStat({true, {1, 2}, {3, 4}});
    ball->RecordBallStat();
    ball->SimulationGoal = true;
    // The drop has to start before the physical move below, and deltaTime has to be set, or no
    // drop time would build up.
    physical->PhysicalBallGoal();
    scene.time().deltaTime = 0.02f;
    physical->SetBallPoistionPhysically({10, 0, 20}); // dropping: sinks and advances the drop
    // Without this guard the final check for a zero drop time could pass on a ball that never
    // began to sink.
    ASSERT_GT(physical->DropTime(), 0.0f);
    object->transform().SetPosition({-30, 0, 40}); // the scene moved it since

    ball->InitialBallStat();
    EXPECT_FALSE(ball->SimulationGoal);
    EXPECT_EQ(ball->Ballstat.Velocity, (Vector2{0, 0}));
    EXPECT_TRUE(ball->Ballstat.CollisionWithBall) << "the contact flag is kept";
    // The table's y is the scene's z, so the transform (-30, 0, 40) reads back as (-30, 40).
    EXPECT_EQ(ball->Ballstat.Position, (Vector2{-30, 40}))
        << "the scene, not the old state, says where it is";
    EXPECT_TRUE(ball->SimulationPath.empty());
    EXPECT_EQ(ball->SimulationPath.capacity(), capacity) << "the reserved room is kept for the next shot";
    EXPECT_FALSE(physical->IsDropping());
    EXPECT_EQ(physical->DropTime(), 0.0f);
}

TEST_F(BallFixture, InitialBallStatKeepsThePositionOfADestroyedRenderedBall) {
    ball->SetBallStat({false, {5, 6}, {1, 0}});
    object->transform().SetPosition({50, 0, 60});
    scene.Destroy(object); // gone at the end of the frame; the ball is reset before that
    ball->InitialBallStat();
    // A result of (50, 60) would mean that the reset had still read the transform of the destroyed
    // object. The velocity is cleared even so.
    EXPECT_EQ(ball->Ballstat.Position, (Vector2{5, 6}));
    EXPECT_EQ(ball->Ballstat.Velocity, (Vector2{0, 0}));
}

TEST_F(BallFixture, OnlySetBallPositionPhysicallyMovesTheRenderedBall) {
    object->transform().SetPosition({1, 0, 1});
    ball->SetBallStat({false, {8, 9}, {0, 0}});
    // SetBallStat changes the simulated state alone, so the simulation can run ahead while the
    // rendered ball stays where it is.
    EXPECT_EQ(object->transform().position(), (Vector3{1, 0, 1}));

    ball->SetBallPositionPhysically({true, {-12.5f, 33}, {2, 3}});
    // The simulated (x, y) lands on the scene's x and z, the reverse of the mapping used by
    // InitialBallStat.
    EXPECT_EQ(object->transform().position(), (Vector3{-12.5f, 0, 33}));
    EXPECT_EQ(ball->Ballstat.Position, (Vector2{-12.5f, 33}));
    EXPECT_EQ(ball->Ballstat.Velocity, (Vector2{2, 3}));
    EXPECT_TRUE(ball->Ballstat.CollisionWithBall);
}

TEST_F(BallFixture, GoalStartsTheRenderedBallsDrop) {
    // Checked first so that the drop seen afterwards must come from Goal.
    EXPECT_FALSE(physical->IsDropping());
    ball->Goal();
    EXPECT_TRUE(physical->IsDropping());
}

} // namespace
