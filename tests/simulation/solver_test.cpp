// The collision solver: the three contact resolutions on their worked cases and
// against the invariants of an elastic contact and of the damping law, the order in
// which one step resolves things (pairs, cushions, jaws, one record per ball), the
// two fixed error texts, the guard against a cushion contact without speed across the
// line, and that a step does not allocate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/detmath.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/colliders.h"
#include "simulation/numerical_collider_solver.h"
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
using Veltrane::Snooker::Physic::SnookerPhysicEngine;
using Access = Veltrane::Snooker::Physic::NumericalColliderSolverTestAccess;

constexpr const char* kNotColliding = "NumericalColliderSolver Ball Ball Collision not Colliding ";
constexpr const char* kZeroRelativeVelocity =
    "NumericalColliderSolver Relative Velocity = 0 should never Happen ";

bool SameState(const BallStat& a, const BallStat& b) {
    return a.CollisionWithBall == b.CollisionWithBall && a.Position == b.Position && a.Velocity == b.Velocity;
}

// A solver wired to an engine that holds the parameters; colliders are put straight
// into EnvironmentCollider. No rolling deceleration unless a test sets one, so a
// ball's move is p + v·Δt.
class SolverRig : public ::testing::Test {
protected:
    void SetUp() override {
        const larktest::SolverRig rig = larktest::AddSolverRig(scene);
        engine = rig.engine;
        solver = rig.solver;
        scene.Start();
    }

    Ball* MakeBall(const std::string& name, float radius, Vector2 at, Vector2 velocity) {
        Ball* b = scene.CreateObject(name)->AddComponent<Ball>();
        b->m_Radius = radius;
        b->Ballstat = BallStat{false, at, velocity};
        return b;
    }
    Cushion* AddCushion(Vector2 start, Vector2 end) {
        auto* c = scene.CreateObject("Cushion")->AddComponent<Cushion>();
        c->StartCushion = start;
        c->EndCushion = end;
        engine->EnvironmentCollider.push_back(c);
        return c;
    }
    Jaw* AddJaw(Vector2 centre, float radius) {
        auto* j = scene.CreateObject("Jaw")->AddComponent<Jaw>();
        j->ThisCircleCenter = centre;
        j->ThisRadius = radius;
        engine->EnvironmentCollider.push_back(j);
        return j;
    }
    // The state the step's first phase gives a ball, computed as the step does.
    BallStat Moved(const BallStat& s) const {
        return BallStat::NextFrameBallStat(s, -(s.Velocity.Normalized()), engine->TableDecelaration,
                                           engine->SimulationDeltaTime());
    }
    void Step(const std::vector<Ball*>& balls) { solver->ThisFrameDynamicColliderSnapShot(balls); }

    engine::Scene scene;
    SnookerPhysicEngine* engine = nullptr;
    NumericalColliderSolver* solver = nullptr;
};

// ---- Worked cases --------------------------------------------------------------------

TEST_F(SolverRig, WorkedContactsEndWhereTheRewindPutsThem) {
    // 1e-5: rounding of the rewind. Without a rewind A would stay at (1, 0); rewinding
    // but not moving forward again would leave B at (4.5, 0) and the cushion ball at -9.
    constexpr float kTol = 1e-5f;
    {
        SCOPED_TRACE("head-on, equal balls");
        Ball* a = MakeBall("A", 2, {1, 0}, {100, 0});
        Ball* b = MakeBall("B", 2, {4.5f, 0}, {0, 0});
        Access::BallBall(*solver, a, b);
        EXPECT_NEAR(a->Ballstat.Position.x, 0.5f, kTol);
        EXPECT_NEAR(a->Ballstat.Position.y, 0.0f, kTol);
        EXPECT_NEAR(a->Ballstat.Velocity.Magnitude(), 0.0f, kTol);
        EXPECT_NEAR(b->Ballstat.Position.x, 5.0f, kTol);
        EXPECT_NEAR(b->Ballstat.Velocity.x, 100.0f, kTol);
        EXPECT_NEAR(b->Ballstat.Velocity.y, 0.0f, kTol);
        EXPECT_TRUE(a->Ballstat.CollisionWithBall);
        EXPECT_TRUE(b->Ballstat.CollisionWithBall);
    }
    {
        SCOPED_TRACE("cushion, head-on");
        Ball* c = MakeBall("C", 2, {-9, 0}, {-100, 0});
        c->Ballstat.CollisionWithBall = true; // a cushion contact clears it
        Cushion* cushion = AddCushion({-10, -5}, {-10, 5});
        Access::BallPlane(*solver, c, cushion);
        EXPECT_NEAR(c->Ballstat.Position.x, -7.5f, kTol);
        EXPECT_NEAR(c->Ballstat.Position.y, 0.0f, kTol);
        EXPECT_NEAR(c->Ballstat.Velocity.x, 50.0f, kTol);
        EXPECT_NEAR(c->Ballstat.Velocity.y, 0.0f, kTol);
        EXPECT_FALSE(c->Ballstat.CollisionWithBall);
    }
    {
        SCOPED_TRACE("jaw, head-on");
        Ball* j = MakeBall("J", 2, {2.5f, 0}, {-100, 0});
        j->Ballstat.CollisionWithBall = true;
        Jaw* jaw = AddJaw({0, 0}, 1);
        Access::BallCylinder(*solver, j, jaw);
        // Contact at (3, 0) after 1/200 s back; 50 units/s for 1/200 s forward.
        EXPECT_NEAR(j->Ballstat.Position.x, 3.25f, kTol);
        EXPECT_NEAR(j->Ballstat.Position.y, 0.0f, kTol);
        EXPECT_NEAR(j->Ballstat.Velocity.x, 50.0f, kTol);
        EXPECT_NEAR(j->Ballstat.Velocity.y, 0.0f, kTol);
        EXPECT_FALSE(j->Ballstat.CollisionWithBall);
    }
}

// ---- Ball–ball contacts against the invariants ---------------------------------------

TEST_F(SolverRig, BallContactsExchangeOnlyTheNormalComponentAtFirstTouch) {
    struct Case {
        const char* name;
        Vector2 pA, vA, pB, vB;
        float rA, rB;
    };
    const Case cases[] = {
        {"glancing, B at rest", {0, 0}, {120, 0}, {3.5f, 1.8f}, {0, 0}, 2, 2},
        {"thin, B at rest", {0, 0}, {150, 30}, {4.0f, 3.2f}, {0, 0}, 2.625f, 2.625f},
        {"both moving, crossing", {10, 10}, {80, -60}, {13, 6.5f}, {-40, 20}, 2.625f, 2.625f},
        {"unequal radii", {0, 0}, {0, 90}, {1.2f, 4.4f}, {0, -10}, 1.5f, 3.5f},
        // Already moving apart but still overlapping: rewound along the other root.
        {"overlapping and separating", {0, 0}, {-50, 10}, {3.0f, 1.0f}, {20, 0}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ball* a = MakeBall("A", c.rA, c.pA, c.vA);
        Ball* b = MakeBall("B", c.rB, c.pB, c.vB);
        Access::BallBall(*solver, a, b);
        const BallStat A = a->Ballstat, B = b->Ballstat;
        ASSERT_TRUE(A.CollisionWithBall && B.CollisionWithBall);

        // The moment of first touch on the relative path, solved here in double:
        // |D + V·τ| = R with D = pB − pA, V = vA − vB, the positive root.
        const double Dx = c.pB.x - c.pA.x, Dy = c.pB.y - c.pA.y;
        const double Vx = c.vA.x - c.vB.x, Vy = c.vA.y - c.vB.y;
        const double R = c.rA + c.rB;
        const double qa = Vx * Vx + Vy * Vy, qb = Dx * Vx + Dy * Vy, qc = Dx * Dx + Dy * Dy - R * R;
        const double tau = (-qb + std::sqrt(qb * qb - qa * qc)) / qa;
        const double Nx0 = Dx + Vx * tau, Ny0 = Dy + Vy * tau;
        const double Nx = Nx0 / R, Ny = Ny0 / R;

        // Equal masses: momentum and kinetic energy are kept. 1e-3 on sums of about
        // 100: float rounding; a wrong sign on either update is off by 2·|N·V|.
        EXPECT_NEAR(A.Velocity.x + B.Velocity.x, c.vA.x + c.vB.x, 1e-3);
        EXPECT_NEAR(A.Velocity.y + B.Velocity.y, c.vA.y + c.vB.y, 1e-3);
        const double e0 = c.vA.SqrMagnitude() + c.vB.SqrMagnitude();
        const double e1 = A.Velocity.SqrMagnitude() + B.Velocity.SqrMagnitude();
        EXPECT_NEAR(e1 / e0, 1.0, 1e-5) << "an exchange along the wrong line changes the energy";

        // Each velocity changes only along the line of centres at first touch. 1e-3 of
        // a change of about 100: float rounding; using the line of centres at the
        // overlap instead of at contact is off by several units here.
        const double dAx = A.Velocity.x - c.vA.x, dAy = A.Velocity.y - c.vA.y;
        EXPECT_NEAR(dAx * Ny - dAy * Nx, 0.0, 1e-3);
        const double dBx = B.Velocity.x - c.vB.x, dBy = B.Velocity.y - c.vB.y;
        EXPECT_NEAR(dBx * Ny - dBy * Nx, 0.0, 1e-3);

        // Run back along the new velocities for τ, the balls touch: they met at
        // contact and left from there. 1e-3: float rounding; moving forward from the
        // overlap instead of from the contact misses by the overlap (≥ 0.1 here).
        const double backAx = A.Position.x - A.Velocity.x * tau, backAy = A.Position.y - A.Velocity.y * tau;
        const double backBx = B.Position.x - B.Velocity.x * tau, backBy = B.Position.y - B.Velocity.y * tau;
        EXPECT_NEAR(std::hypot(backBx - backAx, backBy - backAy), R, 1e-3);
        EXPECT_NEAR(backAx, c.pA.x - c.vA.x * tau, 1e-3) << "A's contact position is on its incoming path";
        EXPECT_NEAR(backAy, c.pA.y - c.vA.y * tau, 1e-3);
    }
}

// ---- Cushion damping -----------------------------------------------------------------

TEST_F(SolverRig, CushionDampingRunsFromHeadOnToGrazing) {
    // A ball overlapping the cushion x = −10 by 0.5, arriving at angle α to the line.
    // The turn is 2α, so the kept fraction is DampMin + cos²α · (DampMax − DampMin).
    struct Case {
        float degrees;
        float kept;
    };
    const Case cases[] = {{90, 0.5f}, {60, 0.6f}, {30, 0.8f}, {5, 0.89696f}};
    Cushion* cushion = AddCushion({-10, -500}, {-10, 500});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " degrees");
        const float alpha = c.degrees * engine::det::kPi / 180.0f;
        const Vector2 v{-100.0f * engine::det::Sin(alpha), 100.0f * engine::det::Cos(alpha)};
        Ball* b = MakeBall("B", 2, {-8.5f, 0}, v);
        Access::BallPlane(*solver, b, cushion);
        const Vector2 out = b->Ballstat.Velocity;
        // 1e-4: rounding; k linear in the angle instead of its cosine is off by more
        // than 0.01 at 30° and 60°, and swapped Min and Max by 0.3 head-on.
        EXPECT_NEAR(out.Magnitude() / 100.0f, c.kept, 1e-4f);
        // Across the line reversed, along it kept: both then scaled by the same k.
        EXPECT_GT(out.x, 0.0f);
        EXPECT_NEAR(out.x / -v.x, c.kept, 1e-4f);
        if (c.degrees != 90) {
            EXPECT_NEAR(out.y / v.y, c.kept, 1e-4f);
        }
    }
}

TEST_F(SolverRig, DampOfAnUnturnedVelocityIsDampMax) {
    Vector2 reflected{30, 40};
    Access::Damp(*solver, {3, 4}, reflected);
    // A cosine of exactly 1 gives exactly DampMax (0.9): 27, 36 up to one rounding.
    EXPECT_FLOAT_EQ(reflected.x, 27.0f);
    EXPECT_FLOAT_EQ(reflected.y, 36.0f);
}

// A contact without speed across the line would divide by zero; it is left unresolved.
TEST_F(SolverRig, CushionContactWithoutSpeedAcrossTheLineStaysFinite) {
    engine->TableDecelaration = 12;
    struct Case {
        const char* name;
        Vector2 at, velocity;
    };
    const Case cases[] = {
        {"at rest, overlapping", {-8.5f, 0}, {0, 0}},
        {"at rest, exactly one radius off", {-8, 0}, {0, 0}},
        {"rolling along the line, overlapping", {-8.5f, 0}, {0, 100}},
        {"rolling along the line, exactly one radius off", {-8, 0}, {0, -60}},
    };
    AddCushion({-10, -500}, {-10, 500});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        Ball* b = MakeBall("B", 2, c.at, c.velocity);
        for (int i = 0; i < 200; ++i)
            Step({b});
        ASSERT_EQ(b->SimulationPath.size(), 200u);
        for (const BallStat& s : b->SimulationPath) {
            ASSERT_TRUE(std::isfinite(s.Position.x) && std::isfinite(s.Position.y));
            ASSERT_TRUE(std::isfinite(s.Velocity.x) && std::isfinite(s.Velocity.y));
            ASSERT_EQ(s.Position.x, c.at.x) << "nothing pushes the ball across or off the line";
        }
        // Only the rolling deceleration acts: a reflection in place would also damp
        // the speed to 0.9 of itself on every step along the cushion.
        if (c.velocity.y != 0) {
            EXPECT_NEAR(std::fabs(b->SimulationPath[0].Velocity.y), std::fabs(c.velocity.y) - 0.12f, 1e-4f);
        }
        EXPECT_TRUE(log.Entries().empty()) << "the integration step logs a non-finite state";
    }
}

// ---- The order of one step -----------------------------------------------------------

TEST_F(SolverRig, TwoCushionsInOneStepResolveInListOrder) {
    // A corner: the ball overlaps both cushions after its move.
    const BallStat start{false, {-7.5f, -7.9f}, {-100, -60}};
    for (bool xFirst : {true, false}) {
        SCOPED_TRACE(xFirst ? "x cushion listed first" : "y cushion listed first");
        engine->EnvironmentCollider.clear();
        Cushion* x = nullptr;
        Cushion* y = nullptr;
        if (xFirst) {
            x = AddCushion({-10, -50}, {-10, 50});
            y = AddCushion({-50, -10}, {50, -10});
        } else {
            y = AddCushion({-50, -10}, {50, -10});
            x = AddCushion({-10, -50}, {-10, 50});
        }
        Ball* b = MakeBall("B", 2, start.Position, start.Velocity);
        Step({b});

        // The same contacts one at a time, in both orders.
        auto resolved = [&](Cushion* first, Cushion* second) {
            Ball* probe = MakeBall("Probe", 2, {}, {});
            probe->Ballstat = Moved(start);
            EXPECT_TRUE(first->Collide(*probe));
            Access::BallPlane(*solver, probe, first);
            EXPECT_TRUE(second->Collide(*probe)) << "still on the second cushion after the first";
            Access::BallPlane(*solver, probe, second);
            return probe->Ballstat;
        };
        const BallStat xThenY = resolved(x, y);
        const BallStat yThenX = resolved(y, x);
        ASSERT_FALSE(SameState(xThenY, yThenX))
            << "the order must show in the result for this test to mean anything";
        EXPECT_TRUE(SameState(b->SimulationPath.at(0), xFirst ? xThenY : yThenX));
    }
}

TEST_F(SolverRig, ABallOnACushionIgnoresTheJaws) {
    Cushion* cushion = AddCushion({-10, 0}, {-10, 50});
    // Not where a table puts a jaw, but placed so that it still touches the ball after
    // the cushion contact: resolving it too would show.
    Jaw* jaw = AddJaw({-7, -2}, 1);
    const BallStat start{false, {-7.5f, 1.0f}, {-100, -50}};
    Ball* b = MakeBall("B", 2, start.Position, start.Velocity);
    Step({b});

    Ball* probe = MakeBall("Probe", 2, {}, {});
    probe->Ballstat = Moved(start);
    ASSERT_TRUE(cushion->Collide(*probe) && jaw->Collide(*probe));
    Access::BallPlane(*solver, probe, cushion);
    const BallStat cushionOnly = probe->Ballstat;
    ASSERT_TRUE(jaw->Collide(*probe));
    EXPECT_TRUE(SameState(b->SimulationPath.at(0), cushionOnly));

    // Off the cushion's end the jaw is resolved.
    Ball* c = MakeBall("C", 2, {-8.6f, -2.1f}, {-100, 0});
    Step({c});
    Ball* probe2 = MakeBall("Probe2", 2, {}, {});
    probe2->Ballstat = Moved(BallStat{false, {-8.6f, -2.1f}, {-100, 0}});
    ASSERT_FALSE(cushion->Collide(*probe2));
    ASSERT_TRUE(jaw->Collide(*probe2));
    Access::BallCylinder(*solver, probe2, jaw);
    EXPECT_TRUE(SameState(c->SimulationPath.at(0), probe2->Ballstat));
}

TEST_F(SolverRig, ContactsChainWithinAStepFromTheStateTheLastOneLeft) {
    // A row of three: A runs into B, which touches C. Handling A's pair moves the
    // velocity to B; B's pair with C then passes it on, in the same step.
    Ball* a = MakeBall("A", 2, {0, 0}, {100, 0});
    Ball* b = MakeBall("B", 2, {4.5f, 0}, {0, 0});
    Ball* c = MakeBall("C", 2, {8.5f, 0}, {0, 0});
    engine::LogCapture log;
    Step({a, b, c});
    // 1e-4: rounding. Pairs found on the moved states but resolved from them alone
    // would leave C at rest (and log a zero relative velocity for B and C).
    EXPECT_NEAR(a->SimulationPath.at(0).Velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(b->SimulationPath.at(0).Velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(c->SimulationPath.at(0).Velocity.x, 100.0f, 1e-4f);
    EXPECT_NEAR(b->SimulationPath.at(0).Position.x, 4.5f, 1e-4f);
    EXPECT_NEAR(c->SimulationPath.at(0).Position.x, 9.0f, 1e-4f);
    for (Ball* x : {a, b, c})
        EXPECT_TRUE(x->SimulationPath.at(0).CollisionWithBall) << x->gameObject().name();
    EXPECT_TRUE(log.Entries().empty());

    // The next step is a plain roll: the flags are cleared.
    Step({a, b, c});
    for (Ball* x : {a, b, c})
        EXPECT_FALSE(x->SimulationPath.at(1).CollisionWithBall) << x->gameObject().name();
}

TEST_F(SolverRig, ABallThatMeetsABallAndThenACushionRecordsNoBallContact) {
    AddCushion({7, -20}, {7, 20});
    Ball* a = MakeBall("A", 2, {0, 0}, {100, 0});
    Ball* b = MakeBall("B", 2, {4.5f, 0}, {0, 0});
    Step({a, b});
    EXPECT_TRUE(a->SimulationPath.at(0).CollisionWithBall);
    // B leaves the pair at (5, 0) with (100, 0), edge on the cushion: it bounces back.
    EXPECT_FALSE(b->SimulationPath.at(0).CollisionWithBall);
    EXPECT_LT(b->SimulationPath.at(0).Velocity.x, 0.0f);
}

TEST_F(SolverRig, OnlyTheLaterBallsPocketMarkSkipsAPair) {
    struct Case {
        bool firstPotted, secondPotted, resolved;
    };
    const Case cases[] = {
        {false, false, true}, {true, false, true}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("first ") + (c.firstPotted ? "potted" : "on the table") + ", second " +
                     (c.secondPotted ? "potted" : "on the table"));
        Ball* a = MakeBall("A", 2, {0, 0}, {100, 0});
        Ball* b = MakeBall("B", 2, {4.5f, 0}, {0, 0});
        a->SimulationGoal = c.firstPotted;
        b->SimulationGoal = c.secondPotted;
        Step({a, b});
        EXPECT_EQ(b->SimulationPath.at(0).CollisionWithBall, c.resolved);
        EXPECT_EQ(b->SimulationPath.at(0).Velocity.x > 50.0f, c.resolved);
    }
}

TEST_F(SolverRig, OverlappingBallsAtRestLogOnceAStepAndStayPut) {
    Ball* a = MakeBall("A", 2, {0, 0}, {0, 0});
    Ball* b = MakeBall("B", 2, {3, 0}, {0, 0});
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i)
        Step({a, b});
    EXPECT_EQ(log.Count(kZeroRelativeVelocity), 3);
    EXPECT_EQ(log.Entries().size(), 3u);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
    ASSERT_EQ(a->SimulationPath.size(), 3u);
    ASSERT_EQ(b->SimulationPath.size(), 3u);
    EXPECT_EQ(a->SimulationPath.back().Position, (Vector2{0, 0}));
    EXPECT_EQ(b->SimulationPath.back().Position, (Vector2{3, 0}));
}

TEST_F(SolverRig, AnInactiveBallIsNeitherMovedNorResolvedNorRecorded) {
    Ball* a = MakeBall("A", 2, {0, 0}, {100, 0});
    Ball* hidden = MakeBall("Hidden", 2, {4.5f, 0}, {50, 50});
    hidden->gameObject().SetActive(false);
    Ball* b = MakeBall("B", 2, {40, 0}, {0, 0});
    Step({a, hidden, b});
    EXPECT_EQ(hidden->Ballstat.Position, (Vector2{4.5f, 0}));
    EXPECT_EQ(hidden->Ballstat.Velocity, (Vector2{50, 50}));
    EXPECT_TRUE(hidden->SimulationPath.empty());
    EXPECT_FALSE(a->SimulationPath.at(0).CollisionWithBall) << "A rolls through where the hidden ball stands";
    EXPECT_EQ(solver->NextFrameBallPosition, (std::vector<Ball*>{a, b}));
}

TEST_F(SolverRig, ImpossibleContactsLogTheirFixedTextAndChangeNothing) {
    struct Case {
        const char* name;
        bool jaw;
        BallStat first, second; // second: the other ball (ball cases only)
        const char* text;
    };
    const Case cases[] = {
        {"balls apart", false, {false, {0, 0}, {10, 0}}, {false, {4.01f, 0}, {0, 0}}, kNotColliding},
        {"balls moving alike",
         false,
         {false, {0, 0}, {10, 5}},
         {false, {3, 0}, {10, 5}},
         kZeroRelativeVelocity},
        {"jaw apart", true, {false, {3.01f, 0}, {-10, 0}}, {}, kNotColliding},
        {"ball at rest on a jaw", true, {true, {2.5f, 0}, {0, 0}}, {}, kZeroRelativeVelocity},
    };
    Jaw* jaw = AddJaw({0, 0}, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ball* a = MakeBall("A", 2, {}, {});
        Ball* b = MakeBall("B", 2, {}, {});
        a->Ballstat = c.first;
        b->Ballstat = c.second;
        engine::LogCapture log;
        if (c.jaw)
            Access::BallCylinder(*solver, a, jaw);
        else
            Access::BallBall(*solver, a, b);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0], (engine::LogEntry{engine::LogLevel::Error, c.text}));
        EXPECT_TRUE(SameState(a->Ballstat, c.first));
        EXPECT_TRUE(SameState(b->Ballstat, c.second));
    }
}

// The solver sorts the colliders by kind once; the list may still change between steps.
TEST_F(SolverRig, ChangesToTheColliderListTakeEffectAtTheNextStep) {
    Ball* b = MakeBall("B", 2, {-7.5f, 0}, {-100, 0});
    Step({b});
    EXPECT_LT(b->Ballstat.Velocity.x, 0.0f) << "no collider yet";

    Ball* c = MakeBall("C", 2, {-7.5f, 0}, {-100, 0});
    Cushion* cushion = AddCushion({-10, -5}, {-10, 5});
    Step({c});
    EXPECT_GT(c->Ballstat.Velocity.x, 0.0f) << "the appended cushion";

    // Swapped in place for a jaw: the same list length, another collider.
    Jaw* jaw = scene.CreateObject("Jaw")->AddComponent<Jaw>();
    jaw->ThisCircleCenter = {-10, 20};
    jaw->ThisRadius = 1;
    engine->EnvironmentCollider[0] = jaw;
    Ball* d = MakeBall("D", 2, {-7.5f, 0}, {-100, 0});
    Step({d});
    EXPECT_LT(d->Ballstat.Velocity.x, 0.0f) << "the cushion is gone";
    (void)cushion;
}

TEST_F(SolverRig, AStepDoesNotAllocateOnceThePathsHaveRoom) {
    engine->TableDecelaration = 12;
    AddCushion({-10, -50}, {-10, 50});
    AddJaw({-11.6f, 50}, 1.6f);
    std::vector<Ball*> balls{MakeBall("A", 2, {0, 0}, {-80, 30}), MakeBall("B", 2, {3.9f, 0.5f}, {0, 0}),
                             MakeBall("C", 2, {-20, 20}, {0, 0})};
    for (Ball* x : balls)
        x->ReserveSimulationPath(64);
    solver->NextFrameBallPosition.reserve(balls.size());
    solver->RefreshColliderCache();
    engine::LogCapture log; // a log line would allocate: none is expected
    const long before = larktest::AllocationCount();
    for (int i = 0; i < 64; ++i)
        Step(balls);
    const long after = larktest::AllocationCount();
    EXPECT_EQ(after - before, 0);
    EXPECT_TRUE(log.Entries().empty());
}

} // namespace
