// The solver's culling (NumericalColliderSolver::m_Culling) against its plain path,
// bit for bit, over many seeded cases on the full-size table and on tables whose
// geometry is jittered: whole shots through the engine, free steps of several moving
// balls, single pot trials from every kind of start, and whole pot-angle searches for
// every pocket. Each case runs once plain and once culled from the same state; the
// recorded paths, flags, end states, directions and log lines must be identical.
//
//   build/tests/larkspire_tests --gtest_filter='Culling*'
//
// A cull that skipped a test which would have hit, or stopped a trial that could still
// pot, shows up here as a differing record; the cases lean on the places where that
// can happen: balls on and just off the cushion lines, around the jaws, in the mouths,
// slow balls wandering at rest, and trials that graze a jaw.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "scene/table_layout.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/colliders.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/pocket.h"
#include "simulation/snooker_physic_engine.h"
#include "support/rng.h"

namespace {

using engine::Vector2;
using scenes::TableLayout;
using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::BallPath;
using Veltrane::Snooker::Physic::BallStat;
using Veltrane::Snooker::Physic::Cushion;
using Veltrane::Snooker::Physic::Jaw;
using Veltrane::Snooker::Physic::LargestSquareWithRootAtMost;
using Veltrane::Snooker::Physic::Pocket;
using Access = Veltrane::Snooker::Physic::NumericalColliderSolverTestAccess;

using larktest::Rng;

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(Vector2 a, Vector2 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}
// Field by field: the padding after the flag is not part of the state.
bool SameBits(const BallStat& a, const BallStat& b) {
    return a.CollisionWithBall == b.CollisionWithBall && SameBits(a.Position, b.Position) &&
           SameBits(a.Velocity, b.Velocity);
}
bool SamePath(const BallPath& a, const BallPath& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameBits(a[i], b[i])) return false;
    return true;
}

// The full-size table with the game's parameters, started.
struct Table {
    engine::Scene scene;
    scenes::ShotTable t;
    Table() {
        t = scenes::BuildShotTable(scene);
        scene.Start();
    }
    std::vector<Ball*> Balls() const { return t.table.BallsOnTable(); }
};

// Moves every cushion end and jaw by up to `by`, and changes the jaw, pocket and ball
// sizes: the culls must hold for any table data, not only for the tuned one.
// Moves every collider by up to `by` and resizes jaws, pockets and balls; pockets can
// also be moved by up to pocketShift, out into the open bed away from every collider.
void Jitter(Table& table, Rng& rng, float by, float pocketShift = 0.0f) {
    for (Cushion* c : table.t.table.cushions) {
        c->StartCushion = c->StartCushion + Vector2{rng.Range(-by, by), rng.Range(-by, by)};
        c->EndCushion = c->EndCushion + Vector2{rng.Range(-by, by), rng.Range(-by, by)};
    }
    for (Jaw* j : table.t.table.jaws) {
        j->ThisCircleCenter = j->ThisCircleCenter + Vector2{rng.Range(-by, by), rng.Range(-by, by)};
        j->ThisRadius = rng.Range(0.3f, 3.0f);
    }
    for (Pocket* p : table.t.table.pockets) {
        p->Radius = rng.Range(2.0f, 7.0f);
        p->CircleCenter = p->CircleCenter +
                          Vector2{rng.Range(-pocketShift, pocketShift), rng.Range(-pocketShift, pocketShift)};
    }
    const float r = rng.Range(1.5f, 4.0f);
    for (Ball* b : table.Balls())
        b->m_Radius = r;
}

// A position that leans on the hard places: anywhere on and around the bed, on or
// next to a cushion line, around a jaw, in a mouth.
Vector2 HardPosition(const Table& table, Rng& rng) {
    const float r = TableLayout::kBallRadius;
    switch (rng.Int(4)) {
    case 0:
        return {rng.Range(-TableLayout::kHalfLength - 8, TableLayout::kHalfLength + 8),
                rng.Range(-TableLayout::kHalfWidth - 8, TableLayout::kHalfWidth + 8)};
    case 1: {
        const Cushion* c = table.t.table.cushions[static_cast<std::size_t>(rng.Int(6))];
        const Vector2 along = c->StartCushion + (c->EndCushion - c->StartCushion) * rng.Range(-0.05f, 1.05f);
        const Vector2 n =
            Vector2{c->EndCushion.y - c->StartCushion.y, c->StartCushion.x - c->EndCushion.x}.Normalized();
        return along + n * rng.Range(-r - 1.5f, r + 1.5f);
    }
    case 2: {
        const Jaw* j = table.t.table.jaws[static_cast<std::size_t>(rng.Int(12))];
        return j->ThisCircleCenter + Vector2{rng.Range(-6, 6), rng.Range(-6, 6)};
    }
    default: {
        const Pocket* p = table.t.table.pockets[static_cast<std::size_t>(rng.Int(6))];
        return p->CircleCenter + Vector2{rng.Range(-10, 10), rng.Range(-10, 10)};
    }
    }
}

// A speed from rest through a few decrements to well above the strike.
float HardSpeed(Rng& rng) {
    switch (rng.Int(4)) {
    case 0:
        return rng.Range(0.0f, 0.3f); // wandering about rest from the first step
    case 1:
        return rng.Range(0.0f, 20.0f);
    default:
        return rng.Range(0.0f, 400.0f);
    }
}

Vector2 RandomDirection(Rng& rng) {
    Vector2 d;
    do
        d = {rng.Range(-1, 1), rng.Range(-1, 1)};
    while (d.Magnitude() < 0.1f);
    return d.Normalized();
}

// ---- The exact square-root shortcut -------------------------------------------------

TEST(CullingSquareBound, AgreesWithTheRootTestAroundEveryRadiusUsed) {
    // A bound off by one float (R·R rounded, say) would flip the test for the sums
    // next to it; those are the ones tried here, plus zero, tiny and huge radii.
    const float radii[] = {0.0f, 1e-30f, 1.6f, 2.625f, 4.2f, 5.25f, 4.225f, 7.0f, 123.456f, 3e18f, 1e30f};
    for (float R : radii) {
        const float bound = LargestSquareWithRootAtMost(R);
        float s = R * R;
        for (int i = 0; i < 64; ++i)
            s = std::nextafter(s, 0.0f);
        for (int i = 0; i < 128 && s < 3e38f;
             ++i, s = std::nextafter(s, std::numeric_limits<float>::infinity()))
            ASSERT_EQ(std::sqrt(s) <= R, s <= bound) << "R = " << R << ", s = " << s;
    }
    EXPECT_FALSE(0.0f <= LargestSquareWithRootAtMost(-1.0f));
    EXPECT_FALSE(0.0f <= LargestSquareWithRootAtMost(std::nanf("")));
}

// ---- The grid's cell boxes --------------------------------------------------------------

// The shot loop takes a point inside a cell's box as lying in that cell without asking
// CellIndex. Each column's and row's first float must be exactly where CellIndex starts
// answering it, and the float before it still in the one before; the ends are the
// grid's own. A box one float too wide would put a point next to a collider's cell in a
// clear one.
TEST(CullingGrid, EachCellBoxStartsExactlyWhereCellIndexStartsTheCell) {
    Rng rng(5);
    for (int variant = 0; variant < 6; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        Table table;
        if (variant > 0) Jitter(table, rng, 1.5f * static_cast<float>(variant));
        auto& t = table.t;
        t.solver->BeginShot(table.Balls());
        const auto& s = *t.solver;
        const int nx = Access::Columns(s), ny = Access::Rows(s);
        ASSERT_GT(nx, 3);
        ASSERT_GT(ny, 3);
        const float below = -std::numeric_limits<float>::infinity();
        const float x0 = Access::ColumnStart(s, 0), x1 = Access::ColumnStart(s, nx);
        const float y0 = Access::RowStart(s, 0), y1 = Access::RowStart(s, ny);
        const float yMid = Access::RowStart(s, ny / 2), xMid = Access::ColumnStart(s, nx / 2);
        EXPECT_LT(Access::CellIndex(s, std::nextafter(x0, below), yMid), 0);
        EXPECT_LT(Access::CellIndex(s, x1, yMid), 0);
        EXPECT_LT(Access::CellIndex(s, xMid, std::nextafter(y0, below)), 0);
        EXPECT_LT(Access::CellIndex(s, xMid, y1), 0);
        // Spare columns past the grid's end hold nothing: they start and end at the end.
        int reached = 0;
        for (int i = 0; i < nx; ++i) {
            const float start = Access::ColumnStart(s, i), next = Access::ColumnStart(s, i + 1);
            ASSERT_LE(start, next) << "column " << i;
            if (start == x1) continue;
            ++reached;
            ASSERT_EQ(Access::CellIndex(s, start, yMid) % nx, i) << "column " << i;
            ASSERT_EQ(Access::CellIndex(s, std::nextafter(next, below), yMid) % nx, i) << "column " << i;
        }
        EXPECT_GE(reached, nx - 3);
        reached = 0;
        for (int j = 0; j < ny; ++j) {
            const float start = Access::RowStart(s, j), next = Access::RowStart(s, j + 1);
            ASSERT_LE(start, next) << "row " << j;
            if (start == y1) continue;
            ++reached;
            ASSERT_EQ(Access::CellIndex(s, xMid, start) / nx, j) << "row " << j;
            ASSERT_EQ(Access::CellIndex(s, xMid, std::nextafter(next, below)) / nx, j) << "row " << j;
        }
        EXPECT_GE(reached, ny - 3);
    }
}

// ---- Whole shots ----------------------------------------------------------------------

// A shot struck through the engine: random cue and object balls (one to maxObjectBalls),
// aim and strike speed (with extremes, when asked, from the non-finite to the barely
// moving); plain, then culled; every active ball's path, the pocket mark and the log
// must match.
// With portable set, the reference is the culled run on this build's own lanes and the
// second run uses the portable ones (what the browser and ARM builds run).
void CompareShots(Table& table, Rng& rng, int shots, const char* what, int maxObjectBalls = 7,
                  bool extremeSpeeds = false, bool portable = false) {
    auto& t = table.t;
    const std::vector<Ball*> balls = table.Balls();
    std::vector<BallPath> plain(balls.size());
    std::vector<BallStat> plainEnd(balls.size());
    std::vector<bool> plainGoal(balls.size());
    for (int shot = 0; shot < shots; ++shot) {
        SCOPED_TRACE(std::string(what) + ", shot " + std::to_string(shot));
        const int objectBalls = 1 + rng.Int(maxObjectBalls);
        for (std::size_t i = 1; i < balls.size(); ++i)
            balls[i]->gameObject().SetActive(false);
        scenes::PlaceBall(balls[0], HardPosition(table, rng));
        for (int k = 0; k < objectBalls; ++k)
            scenes::PlaceBall(balls[1 + static_cast<std::size_t>(rng.Int(7))], HardPosition(table, rng));
        Ball* objectBall = nullptr;
        for (std::size_t i = 1; i < balls.size() && !objectBall; ++i)
            if (balls[i]->gameObject().activeInHierarchy()) objectBall = balls[i];
        t.aim->CurrentAimAngleWorld = rng.Range(-180.0f, 360.0f);
        t.engine->InitialWhiteBallSpeed = HardSpeed(rng);
        if (extremeSpeeds && rng.Int(8) == 0) {
            const float extremes[] = {std::numeric_limits<float>::infinity(),
                                      std::nanf(""),
                                      1e30f,
                                      1e-6f,
                                      2e-5f,
                                      0.06f,
                                      0.12f,
                                      5000.0f};
            t.engine->InitialWhiteBallSpeed = extremes[rng.Int(8)];
        }

        engine::LogCapture plainLog;
        t.solver->m_Culling = portable;
        Access::UsePortableLanes(*t.solver, false);
        t.engine->StartSimulation(0.0f, objectBall);
        for (std::size_t i = 0; i < balls.size(); ++i) {
            plain[i] = balls[i]->SimulationPath;
            plainEnd[i] = balls[i]->Ballstat;
            plainGoal[i] = balls[i]->SimulationGoal;
        }
        const float plainTimer = t.engine->SimulationTimer;
        const std::vector<std::string> plainTexts = plainLog.Texts();
        plainLog.Clear();

        t.solver->m_Culling = true;
        Access::UsePortableLanes(*t.solver, portable);
        t.engine->StartSimulation(0.0f, objectBall);
        Access::UsePortableLanes(*t.solver, false);
        ASSERT_EQ(plainLog.Texts(), plainTexts);
        // The whole-shot loop keeps the states aside and writes them back at the end.
        ASSERT_TRUE(SameBits(t.engine->SimulationTimer, plainTimer));
        for (std::size_t i = 0; i < balls.size(); ++i) {
            ASSERT_TRUE(SamePath(balls[i]->SimulationPath, plain[i])) << "ball " << i;
            ASSERT_TRUE(SameBits(balls[i]->Ballstat, plainEnd[i])) << "ball " << i;
            ASSERT_EQ(balls[i]->SimulationGoal, plainGoal[i]) << "ball " << i;
        }
    }
    t.engine->InitialWhiteBallSpeed = scenes::ShotParameters::kStrikeSpeed;
}

TEST(CullingShots, RandomShotsOnTheTableRecordThePlainPaths) {
    Table table;
    Rng rng(1);
    CompareShots(table, rng, 1500, "table");
}

// The game's own case, a cue ball and one object ball, runs a loop of its own that
// works several steps ahead (see ShotLoopTwo): many more of those.
TEST(CullingShots, TwoBallShotsRecordThePlainPaths) {
    Rng rng(4);
    for (int variant = 0; variant < 3; ++variant) {
        Table table;
        if (variant > 0) Jitter(table, rng, 3.0f * static_cast<float>(variant), variant == 2 ? 60.0f : 0.0f);
        CompareShots(table, rng, 600, ("two balls, table " + std::to_string(variant)).c_str(), 1, true);
    }
}

TEST(CullingShots, TwoBallShotsOnThePortableLanesRecordTheSamePaths) {
    Rng rng(6);
    for (int variant = 0; variant < 2; ++variant) {
        Table table;
        if (variant > 0) Jitter(table, rng, 3.0f, 60.0f);
        CompareShots(table, rng, 500, ("portable lanes, table " + std::to_string(variant)).c_str(), 1, true,
                     true);
    }
}

TEST(CullingShots, RandomShotsOnJitteredTablesRecordThePlainPaths) {
    Rng rng(2);
    for (int variant = 0; variant < 10; ++variant) {
        Table table;
        Jitter(table, rng, variant < 5 ? 1.0f : 6.0f);
        CompareShots(table, rng, 60, ("jittered table " + std::to_string(variant)).c_str());
    }
}

// ---- Free steps ---------------------------------------------------------------------

// Every ball given its own random state (overlapping, resting, fast, potted or not)
// and stepped 300 times through the public step, plain and culled.
TEST(CullingSteps, SeveralMovingBallsStepLikeThePlainStep) {
    Rng rng(3);
    for (int variant = 0; variant < 4; ++variant) {
        Table table;
        if (variant > 0) Jitter(table, rng, 2.0f * static_cast<float>(variant));
        auto& t = table.t;
        const std::vector<Ball*> balls = table.Balls();
        for (Ball* b : balls)
            b->ReserveSimulationPath(300);
        std::vector<BallStat> start(balls.size());
        std::vector<bool> goal(balls.size());
        std::vector<BallPath> plain(balls.size());
        for (int c = 0; c < 250; ++c) {
            SCOPED_TRACE("variant " + std::to_string(variant) + ", case " + std::to_string(c));
            for (std::size_t i = 0; i < balls.size(); ++i) {
                balls[i]->gameObject().SetActive(rng.Int(3) != 0);
                start[i] = BallStat{rng.Int(2) == 0, HardPosition(table, rng),
                                    RandomDirection(rng) * HardSpeed(rng)};
                goal[i] = rng.Int(5) == 0;
            }
            auto run = [&](bool culling) {
                t.solver->m_Culling = culling;
                for (std::size_t i = 0; i < balls.size(); ++i) {
                    balls[i]->Ballstat = start[i];
                    balls[i]->SimulationGoal = goal[i];
                    balls[i]->SimulationPath.clear();
                }
                for (int s = 0; s < 300; ++s)
                    t.solver->ThisFrameDynamicColliderSnapShot(balls);
            };
            engine::LogCapture log;
            run(false);
            for (std::size_t i = 0; i < balls.size(); ++i)
                plain[i] = balls[i]->SimulationPath;
            const std::vector<std::string> plainTexts = log.Texts();
            log.Clear();
            run(true);
            ASSERT_EQ(log.Texts(), plainTexts);
            for (std::size_t i = 0; i < balls.size(); ++i)
                ASSERT_TRUE(SamePath(balls[i]->SimulationPath, plain[i])) << "ball " << i;
        }
    }
}

// ---- Pot trials and searches ----------------------------------------------------------

// One trial per case for a random pocket: from a hard position, aimed at a random point
// of the mouth region (or anywhere), at a hard speed. The answer and the end state the
// trial leaves must match.
void CompareTrials(Table& table, Rng& rng, int trials) {
    auto& t = table.t;
    Ball* ball = t.table.colourBalls[3];
    scenes::PlaceBall(ball, {0, 0});
    int potted = 0;
    for (int c = 0; c < trials; ++c) {
        SCOPED_TRACE("trial " + std::to_string(c));
        Pocket* p = t.table.pockets[static_cast<std::size_t>(rng.Int(6))];
        const Vector2 from =
            rng.Int(3) == 0 ? HardPosition(table, rng) : Vector2{rng.Range(-170, 170), rng.Range(-80, 80)};
        // Half the trials head for the pocket itself at the strike speed, so that many pot
        // and many graze a jaw on the way; the rest scan the mouth's whole width.
        const bool forThePocket = rng.Int(2) == 0;
        const Vector2 mouth =
            forThePocket
                ? p->CircleCenter + Vector2{rng.Range(-2, 2), rng.Range(-2, 2)}
                : p->LeftJaw->ThisCircleCenter +
                      (p->RightJaw->ThisCircleCenter - p->LeftJaw->ThisCircleCenter) * rng.Range(-1.5f, 2.5f);
        const Vector2 direction = rng.Int(6) == 0 ? RandomDirection(rng) : (mouth - from).Normalized();
        const float speed = forThePocket ? scenes::ShotParameters::kStrikeSpeed : HardSpeed(rng);
        const BallStat start{false, from, direction * speed};

        engine::LogCapture log;
        ball->Ballstat = start;
        const bool plain = Access::TestPathInpocketPlain(*t.solver, ball, p);
        const BallStat plainEnd = ball->Ballstat;
        const std::vector<std::string> plainTexts = log.Texts();
        log.Clear();
        ball->Ballstat = start;
        ASSERT_EQ(Access::TestPathInpocket(*t.solver, ball, p), plain);
        ASSERT_TRUE(SameBits(ball->Ballstat, plainEnd));
        ASSERT_EQ(log.Texts(), plainTexts);
        potted += plain ? 1 : 0;
    }
    // Both answers must be well represented, or the comparison proves little.
    EXPECT_GT(potted, trials / 20);
    EXPECT_LT(potted, trials - trials / 20);
}

TEST(CullingTrials, RandomTrialsIntoEveryPocketAnswerAndEndLikeThePlainTrial) {
    Table table;
    Rng rng(4);
    CompareTrials(table, rng, 20000);
}

TEST(CullingTrials, RandomTrialsOnJitteredTablesAnswerLikeThePlainTrial) {
    Rng rng(5);
    for (int variant = 0; variant < 6; ++variant) {
        Table table;
        Jitter(table, rng, 3.0f);
        CompareTrials(table, rng, 2000);
    }
}

// Whole searches, for every pocket, from random object-ball positions at the game's and
// at random trial speeds: the direction, the log and the state the ball is left in.
void CompareSearches(Table& table, Rng& rng, int perPocket) {
    auto& t = table.t;
    Ball* ball = t.table.colourBalls[5];
    int found = 0, total = 0;
    for (std::size_t pocket = 0; pocket < t.table.pockets.size(); ++pocket) {
        Pocket* p = t.table.pockets[pocket];
        for (int c = 0; c < perPocket; ++c) {
            SCOPED_TRACE("pocket " + std::to_string(pocket) + ", search " + std::to_string(c));
            const Vector2 at = rng.Int(4) == 0 ? HardPosition(table, rng)
                                               : Vector2{rng.Range(-172, 172), rng.Range(-84, 84)};
            scenes::PlaceBall(ball, at);
            t.engine->InitialWhiteBallSpeed =
                rng.Int(3) == 0 ? HardSpeed(rng) : scenes::ShotParameters::kStrikeSpeed;

            engine::LogCapture log;
            t.solver->m_Culling = false;
            const Vector2 plain = t.engine->SearchObjectBallPotAngle(p, ball);
            const BallStat plainEnd = ball->Ballstat;
            const std::vector<std::string> plainTexts = log.Texts();
            log.Clear();
            t.solver->m_Culling = true;
            const Vector2 culled = t.engine->SearchObjectBallPotAngle(p, ball);
            ASSERT_TRUE(SameBits(culled, plain))
                << "(" << culled.x << ", " << culled.y << ") against (" << plain.x << ", " << plain.y << ")";
            ASSERT_TRUE(SameBits(ball->Ballstat, plainEnd));
            ASSERT_EQ(log.Texts(), plainTexts);
            found += plain.x != 0.0f || plain.y != 0.0f ? 1 : 0;
            ++total;
        }
    }
    t.engine->InitialWhiteBallSpeed = scenes::ShotParameters::kStrikeSpeed;
    EXPECT_GT(found, total / 10);
    EXPECT_LT(found, total - total / 10);
}

TEST(CullingSearches, RandomSearchesForEveryPocketFindThePlainDirection) {
    Table table;
    Rng rng(6);
    CompareSearches(table, rng, 250);
}

TEST(CullingSearches, RandomSearchesOnJitteredTablesFindThePlainDirection) {
    Rng rng(7);
    for (int variant = 0; variant < 3; ++variant) {
        Table table;
        Jitter(table, rng, 3.0f);
        CompareSearches(table, rng, 25);
    }
}

} // namespace

namespace {

using Veltrane::Snooker::Physic::CullGrid;
using Veltrane::Snooker::Physic::ICylindricalCollider;
using Veltrane::Snooker::Physic::IPlaneCollider;

// The grid alone, on the table and on jittered ones: every cushion and jaw that reports
// a ball touching has its bit in the ball's cell, every pocket circle that holds a
// centre has its bit, and no point of a clear box has any. A grid that under-reported
// would let the step skip a real contact.
TEST(CullingGrid, ReportsEveryContactAndClearBoxesHoldNone) {
    Rng rng(11);
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        Table table;
        if (variant > 0) Jitter(table, rng, 1.0f * static_cast<float>(variant));
        const auto& ts = table.t.table;
        const std::vector<const IPlaneCollider*> planes(ts.cushions.begin(), ts.cushions.end());
        const std::vector<const ICylindricalCollider*> jaws(ts.jaws.begin(), ts.jaws.end());
        const std::vector<Ball*> balls = table.Balls();
        CullGrid grid;
        ASSERT_TRUE(grid.Prepare(balls, planes, jaws, ts.pockets));
        ASSERT_TRUE(grid.pocketsValid());
        Ball* ball = balls.front();
        int contacts = 0, clearPoints = 0;
        for (int i = 0; i < 20000; ++i) {
            // Mostly near a collider, where a wrong bit matters; some anywhere.
            Vector2 at;
            const int pick = rng.Int(3);
            if (pick == 0) {
                const Cushion* c =
                    ts.cushions[static_cast<std::size_t>(rng.Int(static_cast<int>(ts.cushions.size())))];
                at = c->StartCushion + (c->EndCushion - c->StartCushion) * rng.Range(-0.1f, 1.1f) +
                     Vector2{rng.Range(-6.0f, 6.0f), rng.Range(-6.0f, 6.0f)};
            } else if (pick == 1) {
                const Jaw* j = ts.jaws[static_cast<std::size_t>(rng.Int(static_cast<int>(ts.jaws.size())))];
                at = j->ThisCircleCenter + Vector2{rng.Range(-6.0f, 6.0f), rng.Range(-6.0f, 6.0f)};
            } else {
                at = Vector2{rng.Range(-200.0f, 200.0f), rng.Range(-120.0f, 120.0f)};
            }
            ball->Ballstat = BallStat{false, at, Vector2{1.0f, 0.0f}};
            const int cell = grid.CellIndex(at.x, at.y);
            const std::uint64_t mask = grid.ColliderMask(cell, at.x, at.y);
            for (std::size_t k = 0; k < planes.size(); ++k)
                if (planes[k]->Collide(*ball)) {
                    ++contacts;
                    ASSERT_TRUE(mask >> k & 1u) << "cushion " << k << " at " << at.x << ", " << at.y;
                }
            for (std::size_t k = 0; k < jaws.size(); ++k)
                if (jaws[k]->Collide(*ball)) {
                    ++contacts;
                    ASSERT_TRUE(mask >> (32 + k) & 1u) << "jaw " << k << " at " << at.x << ", " << at.y;
                }
            const std::uint32_t pockets = grid.PocketMask(cell, at.x, at.y);
            for (std::size_t k = 0; k < ts.pockets.size(); ++k)
                if (ts.pockets[k]->CheckBallGoal(at))
                    ASSERT_TRUE(pockets >> k & 1u) << "pocket " << k << " at " << at.x << ", " << at.y;
            for (bool withPockets : {false, true}) {
                float x0, y0, x1, y1;
                if (!grid.ClearBox(at.x, at.y, withPockets, x0, y0, x1, y1)) continue;
                ASSERT_TRUE(at.x >= x0 && at.x < x1 && at.y >= y0 && at.y < y1);
                ASSERT_EQ(mask, 0u);
                // Its corners and a random point in it are as clear.
                for (const Vector2 p :
                     {Vector2{x0, y0}, Vector2{std::nextafter(x1, x0), std::nextafter(y1, y0)},
                      Vector2{rng.Range(x0, x1), rng.Range(y0, y1)}}) {
                    if (!(p.x < x1 && p.y < y1)) continue;
                    const int c = grid.CellIndex(p.x, p.y);
                    ++clearPoints;
                    ASSERT_EQ(grid.ColliderMask(c, p.x, p.y), 0u) << p.x << ", " << p.y;
                    if (withPockets) ASSERT_EQ(grid.PocketMask(c, p.x, p.y), 0u) << p.x << ", " << p.y;
                }
            }
        }
        // The cases reach both sides of the question.
        EXPECT_GT(contacts, 1000);
        EXPECT_GT(clearPoints, 1000);
    }
}

} // namespace
