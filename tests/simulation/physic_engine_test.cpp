// The simulation engine on the full-size table: what a strike computes (the step
// count of the float clock, one record per active ball per step, the pocket mark, the
// view mode set after the computation, no allocation per step), the fixed-tick replay
// (nothing before a shot, the start delay, the interpolation between records, the
// cue ball's click window, the drop into a pocket on every tick, the 10 s stop, the
// reset), the colliders gathered on every activation, and the golden hash of the
// named shots' recorded paths.
//
// Frames are driven with a fixed 0.02 s delta, one fixed tick per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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
#include "simulation/object_lock_mode.h"
#include "simulation/physical_ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_physic_engine.h"
#include "support/allocation_counter.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::ObjectLockMode;
using Veltrane::Snooker::ObjectLockModeHolder;
using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::BallStat;
using Veltrane::Snooker::Physic::ICylindricalCollider;
using Veltrane::Snooker::Physic::IStaticCollider;
using Veltrane::Snooker::Physic::Pocket;

constexpr float kInf = std::numeric_limits<float>::infinity();

Vector2 Rendered(const Ball* b) {
    return b->PhysicalBall->GetVector2Position();
}

bool InAnyPocket(const std::vector<Pocket*>& pockets, Vector2 at) {
    for (const Pocket* p : pockets)
        if (p->CheckBallGoal(at)) return true;
    return false;
}

// Counts fixed ticks.
class TickProbe : public engine::Component {
public:
    void OnFixedTick() override { ++ticks; }
    int ticks = 0;
};

// A round collider far off the table that notes the view mode whenever the solver
// asks it about a ball, that is during every step of a computation.
class ModeProbe : public ICylindricalCollider {
public:
    explicit ModeProbe(const ObjectLockModeHolder& view) : m_View(view) {}
    Vector2 CircleCenter() const override { return {1000, 1000}; }
    float Radius() const override { return 1; }
    bool Collide(const Ball&) const override {
        ++calls;
        if (m_View.m_CurrentObjectLockMode == ObjectLockMode::Static) ++callsWhileStatic;
        return false;
    }
    mutable int calls = 0;
    mutable int callsWhileStatic = 0;

private:
    const ObjectLockModeHolder& m_View;
};

class PhysicEngineTable : public ::testing::Test {
protected:
    void SetUp() override {
        t = scenes::BuildShotTable(scene);
        probe = scene.CreateObject("TickProbe")->AddComponent<TickProbe>();
        scene.time().fixedDeltaTime = 0.02f;
        scene.Start();
    }
    Ball* SetUp(const char* shot) { return scenes::SetUpShot(t, scenes::FindShot(shot)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(0.02f);
    }
    Ball* White() const { return t.table.whiteBall; }
    static int Clicks(const Ball* b) { return b->PhysicalBall->As->playCount(); }

    engine::Scene scene;
    scenes::ShotTable t;
    TickProbe* probe = nullptr;
};

// ---- The computation -----------------------------------------------------------------

TEST_F(PhysicEngineTable, EveryActiveBallRecordsOneStatePerStepOfTheFloatClock) {
    struct Case {
        float stepsPerSecond, seconds;
        std::size_t steps;
    };
    // The float step length added up from 0: 0.01f a hundred times falls just short
    // of 1, so one more step is taken than steps × seconds suggests.
    const Case cases[] = {{10, 1, 10}, {60, 1, 61}, {100, 1, 101}, {100, 10, 1000}, {120, 10, 1201}};
    Ball* blue = SetUp("straight pot of the blue into a corner");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stepsPerSecond) + " steps/s for " + std::to_string(c.seconds) + " s");
        t.engine->SimulationStepPerSeconds = c.stepsPerSecond;
        t.engine->MaximumSimluationTime = c.seconds;
        EXPECT_EQ(t.engine->SimulationStepCount(), static_cast<int>(c.steps));
        t.engine->StartSimulation(1.02f, blue);
        for (Ball* b : t.table.BallsOnTable()) {
            const bool active = b == White() || b == blue;
            EXPECT_EQ(b->SimulationPath.size(), active ? c.steps : 0u) << b->gameObject().name();
        }
        // Reserved once at the right size (the cases grow): a path that had grown by
        // itself would have more room than records.
        EXPECT_EQ(White()->SimulationPath.capacity(), c.steps);
        EXPECT_GE(t.engine->SimulationTimer, c.seconds);
    }
}

TEST_F(PhysicEngineTable, AStrikeResetsEveryBallShootsTheCueBallAndThenFreezesTheAim) {
    Ball* blue = SetUp("straight pot of the blue into a corner");
    // Leftovers of an earlier shot, on an active and on a hidden ball.
    Ball* hidden = t.table.colourBalls[5];
    hidden->SimulationPath.assign(3, BallStat{});
    hidden->SimulationGoal = true;
    blue->SimulationGoal = true;
    blue->Ballstat.Velocity = {5, 5};
    auto modeProbe = std::make_unique<ModeProbe>(*t.view);
    t.engine->EnvironmentCollider.push_back(modeProbe.get());

    const Vector2 cueAt = Rendered(White());
    t.engine->StartSimulation(1.02f, blue);

    EXPECT_TRUE(hidden->SimulationPath.empty());
    EXPECT_FALSE(hidden->SimulationGoal);
    EXPECT_EQ(blue->SimulationPath.at(0).Position,
              scenes::FindShot("straight pot of the blue into a corner").objectAt)
        << "the object ball starts at rest where its rendered ball stands";

    // The first record is one roll from the strike state: along (sin θ, cos θ).
    const float theta = (t.aim->CurrentAimAngleWorld * engine::det::kPi) / 180.0f;
    const Vector2 v0 = Vector2{engine::det::Sin(theta), engine::det::Cos(theta)}.Normalized() * 250.0f;
    const BallStat expected =
        BallStat::NextFrameBallStat(BallStat{false, cueAt, v0}, -(v0.Normalized()), 12, 0.01f);
    EXPECT_EQ(White()->SimulationPath.at(0).Position, expected.Position);
    EXPECT_EQ(White()->SimulationPath.at(0).Velocity, expected.Velocity);

    // The view mode changes only once every step has been computed.
    EXPECT_EQ(modeProbe->calls, 2 * 1000) << "asked about both balls in every step";
    EXPECT_EQ(modeProbe->callsWhileStatic, 0);
    EXPECT_EQ(t.view->m_CurrentObjectLockMode, ObjectLockMode::Static);

    EXPECT_EQ(t.engine->ObjectBall, blue);
    EXPECT_EQ(t.engine->RealWorldTimer, 0.0f);
    EXPECT_EQ(t.engine->DelayTimer, -1.02f);
    EXPECT_EQ(t.engine->PhysicUpdate.ListenerCount(), 1);
    // A second strike replaces the replay rather than adding one.
    t.engine->StartSimulation(1.02f, blue);
    EXPECT_EQ(t.engine->PhysicUpdate.ListenerCount(), 1);

    t.engine->EnvironmentCollider.pop_back();
}

TEST_F(PhysicEngineTable, ThePocketMarkStaysOnceARecordOfTheObjectBallReachesAPocket) {
    Ball* blue = SetUp("straight pot of the blue into a corner");
    t.engine->StartSimulation(1.02f, blue);
    EXPECT_TRUE(blue->SimulationGoal);
    bool reached = false;
    for (const BallStat& s : blue->SimulationPath)
        reached = reached || InAnyPocket(t.engine->Pockets, s.Position);
    EXPECT_TRUE(reached);
    EXPECT_FALSE(InAnyPocket(t.engine->Pockets, blue->SimulationPath.back().Position))
        << "the path runs on past the pocket; the mark is not taken back";

    // The same shot aimed a few degrees off misses.
    t.aim->CurrentAimAngleWorld += 3.0f;
    t.engine->StartSimulation(1.02f, blue);
    EXPECT_FALSE(blue->SimulationGoal);
}

TEST_F(PhysicEngineTable, AStrikeAllocatesNoMoreForALongShotThanForAShortOne) {
    Ball* blue = SetUp("cut into a middle pocket");
    t.engine->StartSimulation(1.02f, blue); // room for the longest shot below
    auto allocationsOfAShot = [&](float seconds) {
        t.engine->MaximumSimluationTime = seconds;
        const long before = larktest::AllocationCount();
        t.engine->StartSimulation(1.02f, blue);
        return larktest::AllocationCount() - before;
    };
    const long shortShot = allocationsOfAShot(1);
    const long longShot = allocationsOfAShot(10);
    EXPECT_EQ(longShot, shortShot) << "900 more steps must not allocate";
    EXPECT_LE(longShot, 4) << "the replay's subscription, nothing per ball or step";
}

// ---- The replay ----------------------------------------------------------------------

TEST_F(PhysicEngineTable, NothingIsReplayedBeforeTheFirstShot) {
    SetUp("straight pot of the blue into a corner");
    const Vector2 cueAt = Rendered(White());
    Frames(100);
    EXPECT_EQ(probe->ticks, 100);
    EXPECT_EQ(t.engine->RealWorldTimer, kInf);
    EXPECT_FALSE(t.engine->PhysicUpdate.HasListeners());
    EXPECT_EQ(Rendered(White()), cueAt);
}

TEST_F(PhysicEngineTable, TheReplayStartsAfterTheDelayWithTheFirstRecord) {
    Ball* blue = SetUp("straight pot of the blue into a corner");
    const Vector2 cueAt = Rendered(White());
    t.engine->StartSimulation(1.02f, blue);
    // −1.02 plus 0.02 fifty-one times is still just below 0 in floats: the replay
    // starts on the 53rd tick, the first that begins with the delay over.
    for (int tick = 1; tick <= 52; ++tick) {
        Frames(1);
        ASSERT_EQ(Rendered(White()), cueAt) << "tick " << tick;
    }
    Frames(1);
    ASSERT_EQ(probe->ticks, 53);
    EXPECT_EQ(Rendered(White()), White()->SimulationPath[0].Position) << "record 0, not the strike position";
    EXPECT_EQ(Rendered(blue), blue->SimulationPath[0].Position);
    // Then one tick of 0.02 s is two steps of 0.01 s.
    Frames(1);
    EXPECT_EQ(Rendered(White()), White()->SimulationPath[2].Position);
}

TEST_F(PhysicEngineTable, BetweenTicksABallIsShownBetweenItsRecords) {
    Ball* red = SetUp("long pot of the red into a bottom corner");
    t.engine->SimulationStepPerSeconds = 50;
    t.engine->StartSimulation(0, red);
    Frames(2);
    // Clock 0.25 s at 50 steps/s is step 12.5; the cue ball is on its way to the red.
    t.engine->RealWorldTimer = 0.25f;
    Frames(1);
    const Vector2 a = White()->SimulationPath[12].Position, c = White()->SimulationPath[13].Position;
    ASSERT_GT((c - a).Magnitude(), 1.0f) << "the ball must move between the records for this to show";
    // 1e-4: the interpolation's rounding; record 12 or 13 shown instead is off by
    // half a step (over 0.5 here).
    EXPECT_NEAR(Rendered(White()).x, (a.x + c.x) * 0.5f, 1e-4f);
    EXPECT_NEAR(Rendered(White()).y, (a.y + c.y) * 0.5f, 1e-4f);
    EXPECT_EQ(Rendered(red), red->SimulationPath[12].Position) << "the red has not been reached yet";
}

TEST_F(PhysicEngineTable, TheTickAtAQuarterSecondClicksForRecordSeventeenOnly) {
    Ball* blue = SetUp("straight pot of the blue into a corner");
    t.engine->SimulationStepPerSeconds = 50;
    t.engine->StartSimulation(0, blue);
    Frames(2);
    struct Case {
        const char* name;
        bool cueBall;
        int flagged;
        int clicks;
    };
    // Lead 0.1 s and tick 0.02 s at 50 steps/s from clock 0.25: f0 = 17, g0 = 18.
    const Case cases[] = {
        {"record 16", true, 16, 0},
        {"record 17", true, 17, 1},
        {"record 18", true, 18, 0},
        {"the object ball's record 17", false, 17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Ball* b : {White(), blue})
            for (BallStat& s : b->SimulationPath)
                s.CollisionWithBall = false;
        (c.cueBall ? White() : blue)->SimulationPath[c.flagged].CollisionWithBall = true;
        const int whiteBefore = Clicks(White()), blueBefore = Clicks(blue);
        t.engine->RealWorldTimer = 0.25f;
        Frames(1);
        EXPECT_EQ(Clicks(White()) - whiteBefore, c.clicks);
        EXPECT_EQ(Clicks(blue), blueBefore) << "only the cue ball clicks";
    }
}

TEST_F(PhysicEngineTable, EachFlaggedCueBallRecordClicksOnceTheLeadAheadOfThePicture) {
    Ball* blue = SetUp("straight pot of the blue into a corner");
    t.engine->StartSimulation(0, blue);
    std::vector<float> clicks; // the replay clock of the tick of each click
    struct Case {
        int flagged;
        int clicks;
    };
    // 100 steps/s, lead 0.1 s: records before 10 lie inside the lead and sound on the
    // replay's first tick (a short shot's contact is not lost).
    const Case cases[] = {{5, 1}, {9, 1}, {10, 1}, {22, 1}, {500, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.flagged));
        for (BallStat& s : White()->SimulationPath)
            s.CollisionWithBall = false;
        White()->SimulationPath[c.flagged].CollisionWithBall = true;
        clicks.clear();
        t.engine->RealWorldTimer = 0;
        t.engine->DelayTimer = 0.01f;
        for (int frame = 0; frame < 505; ++frame) { // the clock passes 10 s
            const int before = Clicks(White());
            Frames(1);
            // The tick advanced the clock by its length after replaying.
            for (int n = before; n < Clicks(White()); ++n)
                clicks.push_back(t.engine->RealWorldTimer - 0.02f);
        }
        ASSERT_EQ(clicks.size(), static_cast<std::size_t>(c.clicks));
        // On the tick that shows the picture the lead (0.1 s) short of the record, to
        // within that tick (0.02 s; where a window edge falls depends on the float
        // clock). 1e-3: the clock's float sum; a click a tick early or late, or without
        // the lead, falls outside.
        if (c.clicks == 1) {
            const float due = std::max(0.0f, static_cast<float>(c.flagged) / 100.0f - 0.1f);
            EXPECT_GE(clicks[0], due - 0.02f - 1e-3f);
            EXPECT_LE(clicks[0], due + 1e-3f);
        }
    }
}

TEST_F(PhysicEngineTable, ABallWhoseRecordLiesInAPocketDropsOnEveryTick) {
    Ball* blue = SetUp("straight pot of the blue into a corner");
    t.engine->StartSimulation(0, blue);
    Frames(2);
    int k = 0;
    while (!InAnyPocket(t.engine->Pockets, blue->SimulationPath[k].Position))
        ++k;
    ASSERT_GT(k, 2);

    // Halfway from record k − 1 to record k: the shown position may already lie in
    // the pocket, but only record k − 1 decides, and it is still on the table.
    t.engine->RealWorldTimer = (static_cast<float>(k) - 0.5f) / 100.0f;
    Frames(1);
    EXPECT_FALSE(blue->PhysicalBall->IsDropping()) << "record k − 1 is still on the table";
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        blue->PhysicalBall->ResetPhysicalBall();
        t.engine->RealWorldTimer = (static_cast<float>(k) + 0.5f) / 100.0f;
        Frames(1);
        EXPECT_TRUE(blue->PhysicalBall->IsDropping()) << "the pocket is told again on this tick";
    }
    EXPECT_FALSE(White()->PhysicalBall->IsDropping());
}

TEST_F(PhysicEngineTable, TheReplayStopsMovingBallsOnceItsClockPassesTenSeconds) {
    Ball* blue = SetUp("cut into a middle pocket");
    t.engine->MaximumSimluationTime = 12; // the paths run on beyond the replay's end
    t.engine->StartSimulation(0, blue);
    Frames(2);
    const Vector2 marker{50, 50};
    struct Case {
        float clock;
        bool moves;
    };
    const Case cases[] = {{9.99f, true}, {10.0f, false}, {11.0f, false}, {kInf, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("clock " + std::to_string(c.clock));
        White()->PhysicalBall->SetBallPoistionPhysically({marker.x, 0, marker.y});
        t.engine->RealWorldTimer = c.clock;
        Frames(1);
        EXPECT_EQ(Rendered(White()) != marker, c.moves);
    }
}

TEST_F(PhysicEngineTable, ResettingTheBallsStopsTheReplay) {
    Ball* blue = SetUp("straight pot of the blue into a corner");
    t.engine->StartSimulation(0, blue);
    Frames(20);
    const Vector2 shown = Rendered(White());
    t.engine->InitialBallsStat();
    EXPECT_FALSE(t.engine->PhysicUpdate.HasListeners());
    EXPECT_TRUE(White()->SimulationPath.empty());
    EXPECT_EQ(White()->Ballstat.Position, shown) << "the ball stands where the replay left it";
    Frames(20);
    EXPECT_EQ(Rendered(White()), shown);
}

// ---- Colliders -----------------------------------------------------------------------

TEST_F(PhysicEngineTable, EveryActivationAppendsTheActiveCollidersOfTheSubtree) {
    std::vector<IStaticCollider*> once;
    for (auto* c : t.table.cushions)
        once.push_back(c);
    for (auto* j : t.table.jaws)
        once.push_back(j);
    ASSERT_EQ(t.engine->EnvironmentCollider, once) << "cushions, then jaws: the order of the table's objects";

    Ball* blue = SetUp("straight pot of the blue into a corner");
    t.engine->StartSimulation(1.02f, blue);
    // A collider switched off does not come back with the next activation.
    t.table.cushions[0]->gameObject().SetActive(false);
    t.table.table->SetActive(false);
    t.table.table->SetActive(true);
    EXPECT_EQ(t.engine->RealWorldTimer, kInf) << "an activation forgets the replay clock";

    std::vector<IStaticCollider*> twice = once;
    twice.insert(twice.end(), once.begin() + 1, once.end());
    EXPECT_EQ(t.engine->EnvironmentCollider, twice);
    // A collider outside the engine's subtree is never gathered.
    scene.CreateObject("StrayCushion")->AddComponent<Veltrane::Snooker::Physic::Cushion>();
    t.table.table->SetActive(false);
    t.table.table->SetActive(true);
    EXPECT_EQ(t.engine->EnvironmentCollider.size(), twice.size() + once.size() - 1);
}

// ---- Golden paths --------------------------------------------------------------------

// The hashes live with the scenarios (scenes::GoldenShotHashes), so larkspire-hashes
// checks the very same values on other compilers.
TEST(PhysicEngineGolden, NamedShotsRecordTheSamePathsOnEveryBuild) {
    ASSERT_EQ(scenes::GoldenShotHashes().size(), scenes::NamedShots().size())
        << "a new named shot needs its hash in scene/scenarios.cpp";
    for (const scenes::GoldenShot& g : scenes::GoldenShotHashes()) {
        SCOPED_TRACE(g.shot);
        const scenes::PlayedShot p = scenes::PlayNamedShot(scenes::FindShot(g.shot));
        EXPECT_EQ(p.objectBallPotted, g.objectBallPotted);
        EXPECT_TRUE(p.log.empty()) << "no impossible contact and no NaN on the way";
        EXPECT_EQ(p.hash, g.hash) << "got 0x" << std::hex << p.hash;
    }
}

// The hash covers every field of every record, and the record count: a path that
// differs in one bit of one float, in the contact flag, or by a dropped last record
// hashes differently. Rejects a hash that skips a field or stops early.
TEST(PhysicEngineGolden, PathHashSeesEveryFieldOfEveryRecord) {
    engine::Scene scene;
    scenes::ShotTable t = scenes::BuildShotTable(scene);
    scene.Start();
    Ball* objectBall = scenes::SetUpShot(t, scenes::FindShot("cut into a middle pocket"));
    t.engine->StartSimulation(scenes::ShotParameters::kStartDelay, objectBall);
    std::vector<Ball*>& balls = t.engine->BallsOnTable;
    const std::uint64_t base = scenes::ShotPathHash(balls);
    ASSERT_FALSE(objectBall->SimulationPath.empty());

    auto flipLowBit = [](float& f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        bits ^= 1u;
        std::memcpy(&f, &bits, sizeof bits);
    };
    BallStat& last = objectBall->SimulationPath.back();
    for (float* field : {&last.Position.x, &last.Position.y, &last.Velocity.x, &last.Velocity.y}) {
        const float kept = *field;
        flipLowBit(*field);
        EXPECT_NE(scenes::ShotPathHash(balls), base);
        *field = kept;
    }
    last.CollisionWithBall = !last.CollisionWithBall;
    EXPECT_NE(scenes::ShotPathHash(balls), base);
    last.CollisionWithBall = !last.CollisionWithBall;
    ASSERT_EQ(scenes::ShotPathHash(balls), base) << "the fields were put back";

    objectBall->SimulationPath.pop_back();
    EXPECT_NE(scenes::ShotPathHash(balls), base);
}

} // namespace
