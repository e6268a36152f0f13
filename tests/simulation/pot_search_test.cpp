// The pot-angle search: the order of its trials (coarse scan, then the two
// bisections), what counts as potting (the pocket's own jaws and cushions only, the
// time limit), its results on small hand-made mouths and on the full-size table, the
// restored ball, the single "NotPotable" line, and that trials do not allocate.
//
// Trials are watched through a left jaw that records every state it is asked about:
// the search asks it once per trial step, so the first step of each trial (the only
// one at the trial speed less one step's deceleration) gives the trial's direction,
// and from it the mouth parameter u that was tried.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/detmath.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/colliders.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/physical_ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "simulation/snooker_physic_engine.h"
#include "support/allocation_counter.h"
#include "support/solver_rig.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::BallStat;
using Veltrane::Snooker::Physic::Cushion;
using Veltrane::Snooker::Physic::Jaw;
using Veltrane::Snooker::Physic::NumericalColliderSolver;
using Veltrane::Snooker::Physic::PhysicalBall;
using Veltrane::Snooker::Physic::Pocket;
using Veltrane::Snooker::Physic::SnookerMath;
using Veltrane::Snooker::Physic::SnookerPhysicEngine;
using Access = Veltrane::Snooker::Physic::NumericalColliderSolverTestAccess;

constexpr float kRadius = 2.625f;

// A jaw that remembers every ball state it was tested against, and whether it touched.
class RecordingJaw : public Jaw {
public:
    struct Call {
        BallStat state;
        bool touching;
    };
    bool Collide(const Ball& ball) const override {
        const bool touching = Jaw::Collide(ball);
        calls.push_back({ball.Ballstat, touching});
        return touching;
    }
    mutable std::vector<Call> calls;
};

// The coarse scan's parameters in order: midpoints of n equal parts of [−1, 2].
std::vector<float> CoarseScan() {
    std::vector<float> u;
    for (int n = 1; n <= 512; n *= 2) {
        const float c = 3.0f / static_cast<float>(n);
        for (int i = 0; i < n; ++i)
            u.push_back((c * 0.5f - 1.0f) + c * static_cast<float>(i));
    }
    return u;
}

// One pocket with hand-placed jaws (and cushions when asked), the object ball at P0,
// and the game's shot parameters.
class PotSearchMouth : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's shot parameters.
        const larktest::SolverRig rig = larktest::AddSolverRig(
            scene, {.tableDeceleration = 12, .cushionDampMax = 0.9f, .cushionDampMin = 0.7f});
        engine = rig.engine;
        solver = rig.solver;

        pocket = scene.CreateObject("Pocket")->AddComponent<Pocket>();
        leftJaw = scene.CreateObject("LeftJaw")->AddComponent<RecordingJaw>();
        rightJaw = scene.CreateObject("RightJaw")->AddComponent<RecordingJaw>();
        pocket->LeftJaw = leftJaw;
        pocket->RightJaw = rightJaw;

        engine::GameObject* obj = scene.CreateObject("ObjectBall");
        auto* rendered = obj->AddComponent<PhysicalBall>();
        rendered->ThisBallGameObject = obj;
        ball = obj->AddComponent<Ball>();
        ball->m_Radius = kRadius;
        ball->PhysicalBall = rendered;
        scene.Start();
    }

    void Mouth(Vector2 left, Vector2 right, float jawRadius, Vector2 centre, float radius) {
        leftJaw->ThisCircleCenter = left;
        leftJaw->ThisRadius = jawRadius;
        rightJaw->ThisCircleCenter = right;
        rightJaw->ThisRadius = jawRadius;
        pocket->CircleCenter = centre;
        pocket->Radius = radius;
    }
    // The rendered ball is where the search starts from.
    void PlaceBall(Vector2 at) { ball->SetBallPositionPhysically(BallStat{false, at, {0, 0}}); }

    // The mouth parameter of every trial, from the first step the left jaw saw.
    std::vector<float> TriedParameters(Vector2 P0) const {
        const Vector2 L = leftJaw->ThisCircleCenter;
        const Vector2 M = rightJaw->ThisCircleCenter - L;
        const float firstSpeed = engine->InitialWhiteBallSpeed - engine->TableDecelaration * 0.01f;
        std::vector<float> u;
        for (const RecordingJaw::Call& c : leftJaw->calls) {
            // Later steps are slower by at least one step's 0.12.
            if (std::fabs(c.state.Velocity.Magnitude() - firstSpeed) > 0.01f) continue;
            const Vector2 d = c.state.Velocity.Normalized();
            // P0 + s·d = L + u·M, solved with cross products, in double.
            const double ax = P0.x - L.x, ay = P0.y - L.y;
            u.push_back(static_cast<float>((ax * d.y - ay * d.x) / (double(M.x) * d.y - double(M.y) * d.x)));
        }
        return u;
    }
    // Whether a trial along `direction` pots, run the way the search runs one.
    bool Pots(Vector2 P0, Vector2 direction) {
        ball->Ballstat = BallStat{false, P0, direction * engine->InitialWhiteBallSpeed};
        return Access::TestPathInpocket(*solver, ball, pocket);
    }

    engine::Scene scene;
    SnookerPhysicEngine* engine = nullptr;
    NumericalColliderSolver* solver = nullptr;
    Pocket* pocket = nullptr;
    RecordingJaw* leftJaw = nullptr;
    RecordingJaw* rightJaw = nullptr;
    Ball* ball = nullptr;
};

// 1e-4 on a mouth parameter: the direction's rounding over 50 units of travel; the
// neighbouring scan samples are at least 3/512 ≈ 0.006 apart.
constexpr float kUTol = 1e-4f;

TEST_F(PotSearchMouth, StraightInFrontOfAWideMouthPotsAtTheFirstTrial) {
    Mouth({-10, 50}, {10, 50}, 1.6f, {0, 56}, 6);
    const Vector2 P0{0, 0};
    PlaceBall(P0);
    const Vector2 d = solver->SearchObjectBallPotAngle(pocket, ball);

    const std::vector<float> u = TriedParameters(P0);
    ASSERT_EQ(u.size(), 21u) << "one scan trial and two bisections of ten";
    EXPECT_NEAR(u[0], 0.5f, kUTol);
    // The bisections start halfway to the untried neighbours 0.5 ∓ 3.
    EXPECT_NEAR(u[1], -1.0f, kUTol);
    EXPECT_NEAR(u[11], 2.0f, kUTol);
    // A symmetric window: the result is the mouth's middle. 1e-3: the two edges are
    // found to 3/1024 each; a one-sided result would lean by a jaw's width (≥ 0.1).
    EXPECT_NEAR(d.x, 0.0f, 1e-3f);
    EXPECT_NEAR(d.y, 1.0f, 1e-6f);
    EXPECT_NEAR(d.Magnitude(), 1.0f, 1e-6f);
}

TEST_F(PotSearchMouth, CoarseLevelsComeFirstAndTheBisectionsMoveTheRightEnd) {
    // Wide jaws and a small capture circle behind the point u = 0.875 of the mouth,
    // so the first sample that pots is the third of level n = 4.
    Mouth({-20, 50}, {20, 50}, 1.6f, {18, 60}, 1.5f);
    const Vector2 P0{0, 0};
    PlaceBall(P0);
    const Vector2 d = solver->SearchObjectBallPotAngle(pocket, ball);

    const std::vector<float> u = TriedParameters(P0);
    ASSERT_EQ(u.size(), 26u) << "six scan trials, then 10 + 10";
    const float scan[] = {0.5f, -0.25f, 1.25f, -0.625f, 0.125f, 0.875f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(u[i], scan[i], kUTol) << "trial " << i;
    // Left edge between hit 0.875 and miss 0.125: 0.5 misses, so it becomes the miss
    // and the next try is 0.6875 (a swapped update would try 0.3125).
    EXPECT_NEAR(u[6], 0.5f, kUTol);
    EXPECT_NEAR(u[7], 0.6875f, kUTol);
    // Right edge between hit 0.875 and miss 1.625: 1.25 misses, then 1.0625.
    EXPECT_NEAR(u[16], 1.25f, kUTol);
    EXPECT_NEAR(u[17], 1.0625f, kUTol);

    EXPECT_TRUE(Pots(P0, d)) << "the middle of the window pots";
}

TEST_F(PotSearchMouth, NothingPotsAfterTheWholeScanAndTheLogSaysSoOnce) {
    // Far too slow: the ball stops some 16 units out, short of a mouth 50 away.
    Mouth({-10, 50}, {10, 50}, 1.6f, {0, 56}, 6);
    engine->InitialWhiteBallSpeed = 20;
    const Vector2 P0{0, 0};
    PlaceBall(P0);
    engine::LogCapture log;
    const Vector2 d = solver->SearchObjectBallPotAngle(pocket, ball);

    EXPECT_EQ(d, (Vector2{0, 0}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Count("NotPotable"), 1);

    // Every sample of every level, in order, each run to the time limit: 1000 steps
    // of 0.01 s reach 10 s.
    const std::vector<float> expected = CoarseScan();
    const std::vector<float> u = TriedParameters(P0);
    ASSERT_EQ(u.size(), 1023u);
    for (std::size_t i = 0; i < u.size(); ++i)
        ASSERT_NEAR(u[i], expected[i], kUTol) << "trial " << i;
    EXPECT_EQ(leftJaw->calls.size(), 1023u * 1000u);

    // The ball is left where the last trial ended; its next reset puts it back.
    ball->InitialBallStat();
    EXPECT_EQ(ball->Ballstat.Position, P0);
}

TEST_F(PotSearchMouth, OnlyTheReachableSideOfTheMouthIsReturned) {
    // The pocket's left cushion ends at (0, 40) on the way in: every path that crosses
    // that line left of x = 0 touches it and is rejected, the mouth's middle included.
    Mouth({-10, 50}, {10, 50}, 1.6f, {0, 56}, 6);
    auto* cushion = scene.CreateObject("LeftCushion")->AddComponent<Cushion>();
    cushion->StartCushion = {-30, 40};
    cushion->EndCushion = {0, 40};
    pocket->LeftCushion = cushion;
    const Vector2 P0{0, 0};
    PlaceBall(P0);
    const Vector2 d = solver->SearchObjectBallPotAngle(pocket, ball);

    ASSERT_NE(d, (Vector2{0, 0}));
    EXPECT_FALSE(Pots(P0, {0, 1})) << "the middle of the mouth runs along the cushion's end";
    EXPECT_TRUE(Pots(P0, d));
    // Right of the middle by more than the bisection's resolution.
    EXPECT_GT(d.x, 0.01f);
}

TEST_F(PotSearchMouth, ATrialStopsAtACushionOrAtTheTimeLimit) {
    Mouth({-10, 50}, {10, 50}, 1.6f, {0, 56}, 6);
    auto* cushion = scene.CreateObject("RightCushion")->AddComponent<Cushion>();
    cushion->StartCushion = {20, -100};
    cushion->EndCushion = {20, 100};
    pocket->RightCushion = cushion;
    const Vector2 P0{0, 0};
    struct Case {
        const char* name;
        Vector2 direction;
        bool pots;
        std::size_t steps; // steps the left jaw saw
    };
    const Case cases[] = {
        // Reaches the circle (y ≥ 50) on step 21.
        {"straight in", {0, 1}, true, 21},
        // Edge on x = 17.375 on step 7.
        {"into the right cushion", {1, 0}, false, 6},
        {"away from everything", {-0.6f, -0.8f}, false, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        leftJaw->calls.clear();
        EXPECT_EQ(Pots(P0, c.direction), c.pots);
        EXPECT_EQ(leftJaw->calls.size(), c.steps);
    }
}

// ---- On the full-size table ----------------------------------------------------------

class PotSearchTable : public ::testing::Test {
protected:
    void SetUp() override {
        t = scenes::BuildShotTable(scene);
        scene.Start();
    }
    engine::Scene scene;
    scenes::ShotTable t;
};

TEST_F(PotSearchTable, PotSearchFindsTheBlueIntoACornerAndPutsTheBallBack) {
    const scenes::PotSearchScenario& s = scenes::FindPotSearch("blue into a corner");
    Ball* b = scenes::ObjectBallOf(t, s.objectBall);
    scenes::PlaceBall(b, s.objectAt);
    b->Ballstat.CollisionWithBall = true;
    Pocket* p = t.table.pockets[s.pocket];
    const Vector2 d = t.engine->SearchObjectBallPotAngle(p, b);

    // Roughly at the pocket: within 2° of its centre's direction. The jaws are 6.2 cm
    // apart at 200 cm, so a direction through the mouth is within 1°.
    const Vector2 toPocket = (p->CircleCenter - s.objectAt).Normalized();
    EXPECT_GT(Vector2::Dot(d, toPocket), engine::det::Cos(2.0f * engine::det::kPi / 180.0f));
    EXPECT_NEAR(d.Magnitude(), 1.0f, 1e-6f);

    // Back at rest where it stood, no contact flag, nothing recorded.
    EXPECT_EQ(b->Ballstat.Position, s.objectAt);
    EXPECT_EQ(b->Ballstat.Velocity, (Vector2{0, 0}));
    EXPECT_FALSE(b->Ballstat.CollisionWithBall);
    EXPECT_TRUE(b->SimulationPath.empty());
    EXPECT_EQ(t.solver->SearchAngleBall, b);

    // The engine's search is the solver's.
    EXPECT_EQ(t.solver->SearchObjectBallPotAngle(p, b), d);
}

TEST_F(PotSearchTable, WithoutItsCushionsAPocketTakesBallsTheJawsTurnIn) {
    // Along the top rail towards the top-right corner, with that pocket's cushions
    // taken away: the direction found runs straight past the capture circle, so only a
    // jaw (the one thing left in a trial that turns a ball) can have put it in.
    Pocket* p = t.table.pockets[2];
    p->LeftCushion = nullptr;
    p->RightCushion = nullptr;
    Ball* b = t.table.colourBalls[1];
    const Vector2 P0{100, 85};
    scenes::PlaceBall(b, P0);
    const Vector2 d = t.engine->SearchObjectBallPotAngle(p, b);
    ASSERT_NE(d, (Vector2{0, 0}));
    EXPECT_GT(SnookerMath::MinimumDistancePointLine(P0, d, p->CircleCenter), p->Radius);
    b->Ballstat = BallStat{false, P0, d * t.engine->InitialWhiteBallSpeed};
    EXPECT_TRUE(Access::TestPathInpocket(*t.solver, b, p));
}

TEST_F(PotSearchTable, PotSearchAlongTheRailFindsNothing) {
    const scenes::PotSearchScenario& s = scenes::FindPotSearch("along the rail into the middle pocket");
    Ball* b = scenes::ObjectBallOf(t, s.objectBall);
    scenes::PlaceBall(b, s.objectAt);
    engine::LogCapture log;
    EXPECT_EQ(t.engine->SearchObjectBallPotAngle(t.table.pockets[s.pocket], b), (Vector2{0, 0}));
    EXPECT_EQ(log.Count("NotPotable"), 1);
}

TEST_F(PotSearchTable, PotSearchTrialsAndASuccessfulSearchDoNotAllocate) {
    const scenes::PotSearchScenario& s = scenes::FindPotSearch("blue into a corner");
    Ball* b = scenes::ObjectBallOf(t, s.objectBall);
    scenes::PlaceBall(b, s.objectAt);
    Pocket* p = t.table.pockets[s.pocket];
    const Vector2 d = t.engine->SearchObjectBallPotAngle(p, b);

    long before = larktest::AllocationCount();
    const Vector2 again = t.engine->SearchObjectBallPotAngle(p, b);
    EXPECT_EQ(larktest::AllocationCount() - before, 0) << "a search that pots";
    EXPECT_EQ(again, d) << "the same search twice gives the same bits";

    b->Ballstat = BallStat{false, s.objectAt, Vector2{-1, 0.2f}.Normalized() * 250.0f}; // misses: runs 10 s
    before = larktest::AllocationCount();
    EXPECT_FALSE(Access::TestPathInpocket(*t.solver, b, p));
    EXPECT_EQ(larktest::AllocationCount() - before, 0) << "a trial run to the time limit";
}

TEST(PotSearchParts, ShootAngleAndTheBoundaryUpdates) {
    // Towards the point u along the mouth, normalised.
    EXPECT_EQ(Access::ShootAngle({0, 0}, {-3, 4}, {3, 4}, 0.5f), (Vector2{0, 1}));
    const Vector2 d = Access::ShootAngle({1, 1}, {1, 5}, {5, 5}, 0.75f);
    EXPECT_FLOAT_EQ(d.x, 0.6f);
    EXPECT_FLOAT_EQ(d.y, 0.8f);

    struct Case {
        bool right, potted;
        float min, max;
    };
    // LeftBoundary: the hit is Max; RightBoundary: the hit is Min.
    const Case cases[] = {{false, true, 0, 7}, {false, false, 7, 1}, {true, true, 7, 1}, {true, false, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.right ? "right" : "left") + (c.potted ? ", potted" : ", missed"));
        float min = 0, max = 1;
        if (c.right)
            Access::RightBoundary(c.potted, 7, min, max);
        else
            Access::LeftBoundary(c.potted, 7, min, max);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

} // namespace
