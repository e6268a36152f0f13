// The object-ball spawner on the full-size table: the acceptance rules of a spawn
// condition and which condition is selected, the choice of the object ball per mode,
// the pocket loop's order and exact draw counting (checked by replaying the draws on a
// generator of the same seed), the placement's geometry and that it pots, the reset
// of the balls, determinism per seed, the never-hang fallbacks, and the table's data.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/detmath.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "scene/spawner_data.h"
#include "scene/table_layout.h"
#include "scene/table_scene.h"
#include "setup/ball_spawner.h"
#include "simulation/ball.h"
#include "simulation/colliders.h"
#include "simulation/physical_ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "simulation/snooker_physic_engine.h"

namespace {

using engine::Vector2;
using Veltrane::Snooker::BallSpawner;
using Veltrane::Snooker::BallSpawnerTestAccess;
using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::Cushion;
using Veltrane::Snooker::Physic::Jaw;
using Veltrane::Snooker::Physic::Pocket;
using Veltrane::Snooker::Physic::SnookerMath;
using Mode = BallSpawner::SpawnMode;
using Cond = BallSpawner::SpawnConditionEnum;
using Info = BallSpawner::OBSpawnInfo;

// The search's "not pottable" test, as the spawner writes it.
constexpr float kNoDirection = 9.9999994e-11f;
constexpr int kDraws = BallSpawner::kDrawsPerPocket;

std::string Str(Vector2 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// The spawner's draws, replayed in the same order on a generator of the same seed.
struct Draws {
    explicit Draws(std::uint32_t seed) : rng(seed) {}
    int Pocket(int n) { return rng.Range(0, n); }
    Vector2 Cue() {
        const float x = rng.Range(-170.4f, 170.4f);
        const float y = rng.Range(-81.5f, 81.5f);
        return {x, y};
    }
    Vector2 Red() {
        const float x = rng.Range(0.0f, 150.0f);
        const float y = rng.Range(-60.0f, 60.0f);
        return {x, y};
    }
    engine::Random rng;
};

// The cut between the cue ball's way to the contact position and the object ball's
// direction, in degrees.
float CutAngle(Vector2 cue, Vector2 contact, Vector2 direction) {
    return (engine::det::Acos(Vector2::Dot((contact - cue).Normalized(), direction.Normalized())) * 180.0f) /
           SnookerMath::Pi;
}

struct Placement {
    Ball* objectBall = nullptr;
    Vector2 potAngle{};
    Vector2 objectBallDirection{};
    Vector2 cue{};
    Pocket* pocket = nullptr;
};

// The table with the engine and its solver (the game's shot parameters), and a
// spawner configured with the table's data.
struct Rig {
    Rig() : t(scenes::BuildShotTable(scene)) {
        spawner = scene.CreateObject("Spawner")->AddComponent<BallSpawner>();
        scenes::ConfigureSpawner(*spawner, t.table);
        spawner->Engine = t.engine;
        scene.Start();
    }
    Placement Spawn(std::uint32_t seed, Mode mode, Cond condition) {
        scene.random().Seed(seed);
        return SpawnNext(mode, condition);
    }
    // Without reseeding: the generator goes on from the previous attempt.
    Placement SpawnNext(Mode mode, Cond condition) {
        spawner->CurrentSpawnMode = mode;
        spawner->CurrentSpawnConditionState = condition;
        Placement p;
        spawner->SpawnBall(p.objectBall, p.potAngle, p.objectBallDirection);
        p.cue = t.table.whiteBall->CircleCenter();
        p.pocket = spawner->TargetPocket;
        return p;
    }
    // The info each mode 0..5 and Red names.
    Info& InfoOf(Mode mode) {
        switch (mode) {
        case Mode::Black:
            return spawner->BlackSpot;
        case Mode::Pink:
            return spawner->PinkSpot;
        case Mode::Blue:
            return spawner->BlueSpot;
        case Mode::Brown:
            return spawner->BrownSpot;
        case Mode::Green:
            return spawner->GreenSpot;
        case Mode::Yellow:
            return spawner->YellowSpot;
        default:
            return spawner->RandomRed;
        }
    }
    std::vector<Info*> AllInfos() {
        return {&spawner->BlackSpot, &spawner->PinkSpot,   &spawner->BlueSpot, &spawner->BrownSpot,
                &spawner->GreenSpot, &spawner->YellowSpot, &spawner->RandomRed};
    }
    Vector2 Search(Pocket* pocket, Ball* ball, Vector2 at) {
        scenes::PlaceBall(ball, at);
        return t.engine->SearchObjectBallPotAngle(pocket, ball);
    }
    // A pocket far beyond the top rail, (0, 1000), with both jaws there: every trial of
    // the search runs straight at it. A wall along y = 70 from x = wallFromX on (its
    // left cushion) blocks the way from every ball whose line to it crosses the wall,
    // within a few steps, so a search that fails stays cheap. It stands outside the
    // table, so the engine never sees its colliders.
    Pocket* AddWalledPocket(float wallFromX) {
        engine::GameObject* root = scene.CreateObject("WalledPocket");
        const Vector2 far{0.0f, 1000.0f};
        auto makeJaw = [&] {
            auto* jaw = scene.CreateObject("Jaw", root)->AddComponent<Jaw>();
            jaw->ThisCircleCenter = far;
            jaw->ThisRadius = 0.0f;
            return jaw;
        };
        auto* wall = scene.CreateObject("Wall", root)->AddComponent<Cushion>();
        wall->StartCushion = {wallFromX, 70.0f};
        wall->EndCushion = {1000.0f, 70.0f};
        auto* pocket = root->AddComponent<Pocket>();
        pocket->CircleCenter = far;
        pocket->Radius = 20.0f;
        pocket->LeftJaw = makeJaw();
        pocket->RightJaw = makeJaw();
        pocket->LeftCushion = wall;
        return pocket;
    }

    engine::LogCapture log; // keeps "fml" and "NotPotable" off the test output
    engine::Scene scene;
    scenes::ShotTable t;
    BallSpawner* spawner = nullptr;
};

constexpr float kR = 2.0f * scenes::TableLayout::kBallRadius; // object + cue radius

class BallSpawnerPlacement : public ::testing::Test {
protected:
    // Whatever the mode and condition: only the object ball's spot object is shown, the
    // object ball and the cue ball stand still where the placement says, the cue ball
    // reaches the contact position along PotAngle, and the cut and the distance meet
    // the condition.
    void ExpectSoundPlacement(const Placement& p, const Info& info) {
        ASSERT_EQ(p.objectBall, info.Ball);
        for (Info* other : rig.AllInfos())
            EXPECT_EQ(other->BallGO->activeSelf(), other == &info) << other->BallGO->name();
        EXPECT_EQ(p.objectBall->CircleCenter(), info.Position);
        EXPECT_EQ(p.objectBall->PhysicalBall->GetVector2Position(), info.Position);
        EXPECT_EQ(p.objectBall->Ballstat.Velocity, Vector2{});
        Ball* white = rig.t.table.whiteBall;
        EXPECT_EQ(white->PhysicalBall->GetVector2Position(), p.cue);
        EXPECT_EQ(white->Ballstat.Velocity, Vector2{});
        EXPECT_FALSE(white->Ballstat.CollisionWithBall);

        bool listed = false;
        for (Pocket* q : info.TargetPockets)
            listed = listed || q == p.pocket;
        EXPECT_TRUE(listed) << "TargetPocket is not one of the ball's target pockets";

        // 1e-6: the rounding of a normalised vector; a raw (unnormalised) direction is
        // off by orders of magnitude.
        EXPECT_NEAR(p.objectBallDirection.Magnitude(), 1.0f, 1e-6f);
        const Vector2 contact = info.Position - p.objectBallDirection * kR;
        // Bit for bit: the aim is the normalised way from the cue ball to the contact
        // position (a contact on the far side of the object ball, or the way reversed,
        // differs completely).
        EXPECT_EQ(p.potAngle, (contact - p.cue).Normalized()) << Str(p.potAngle);
        const float cut = CutAngle(p.cue, contact, p.objectBallDirection);
        const float distance = SnookerMath::RelativeDistance(p.cue, contact);
        EXPECT_TRUE(BallSpawnerTestAccess::SatisfySpawnCondition(*rig.spawner, cut, distance, kR))
            << "cut " << cut << " distance " << distance;
    }

    Rig rig;
};

// ---- The condition --------------------------------------------------------------------

TEST(BallSpawnerCondition, AcceptsExactlyInsideBothRangesAndNotCloserThanTheRadius) {
    BallSpawner spawner;
    spawner.Default = {{0.0f, 100.0f}, {10.0f, 30.0f}};
    struct Case {
        const char* name;
        float angle, distance, radius;
        bool accepted;
    };
    const Case cases[] = {
        {"inside both", 25, 50, 5, true},
        {"angle above", 35, 50, 5, false},
        {"angle below", 5, 50, 5, false},
        // Inside (0, 100) but closer than one sum of radii: the balls would overlap.
        {"distance below the radius", 25, 4, 5, false},
        {"distance equal to the radius", 25, 5, 5, true},
        {"least angle included", 10, 50, 5, true},
        {"greatest angle included", 30, 50, 5, true},
        {"greatest distance included", 25, 100, 5, true},
        {"distance above", 25, 100.00001f, 5, false},
        // The arc cosine of a dot product just above 1 is NaN: never accepted.
        {"NaN angle", std::numeric_limits<float>::quiet_NaN(), 50, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BallSpawnerTestAccess::SatisfySpawnCondition(spawner, c.angle, c.distance, c.radius),
                  c.accepted);
    }
    // A least distance above the radius is a limit of its own.
    spawner.Default = {{20.0f, 100.0f}, {10.0f, 30.0f}};
    EXPECT_FALSE(BallSpawnerTestAccess::SatisfySpawnCondition(spawner, 25, 10, 5));
}

TEST(BallSpawnerCondition, TheStateSelectsItsFieldAndAnythingElseSelectsDefault) {
    BallSpawner spawner;
    // Distinct ranges, so each field can be told from the others by its least distance.
    spawner.Default = {{1, 2}, {0, 1}};
    spawner.straightBall = {{3, 4}, {0, 1}};
    spawner.MediumAngle = {{5, 6}, {0, 1}};
    spawner.WideAngle = {{7, 8}, {0, 1}};
    spawner.ShortRange = {{9, 10}, {0, 1}};
    spawner.LongRange = {{11, 12}, {0, 1}};
    const struct {
        int state;
        float leastDistance;
    } cases[] = {{0, 1}, {1, 3}, {2, 5}, {3, 7}, {4, 9}, {5, 11}, {6, 1}, {100, 1}, {-1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        spawner.CurrentSpawnConditionState = static_cast<Cond>(c.state);
        EXPECT_EQ(spawner.CurrentSpawnCondition().SpawnDistance.x, c.leastDistance);
        // The acceptance uses the selected condition, not Default.
        EXPECT_TRUE(BallSpawnerTestAccess::SatisfySpawnCondition(spawner, 0.5f, c.leastDistance, 0.5f));
    }
}

TEST(BallSpawnerNames, ValuesAndNamesAreThoseOfTheStoredKeys) {
    static_assert(sizeof(Mode) == 4 && sizeof(Cond) == 4, "the enumerations are stored as 32-bit values");
    const char* modes[] = {"Black", "Pink", "Blue", "Brown", "Green", "Yellow", "Color", "Red"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Veltrane::Snooker::Name(static_cast<Mode>(i)), modes[i]);
    const char* conditions[] = {"Default",   "StraightBall", "MediumAngle",
                                "WideAngle", "ShortRange",   "LongRange"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Veltrane::Snooker::Name(static_cast<Cond>(i)), conditions[i]);
}

// ---- The object ball ------------------------------------------------------------------

TEST_F(BallSpawnerPlacement, EachModeUsesItsBallOnItsSpot) {
    const Mode modes[] = {Mode::Black, Mode::Pink,   Mode::Blue, Mode::Brown,
                          Mode::Green, Mode::Yellow, Mode::Red};
    for (Mode mode : modes) {
        for (Cond condition : {Cond::Default, Cond::StraightBall, Cond::WideAngle, Cond::LongRange}) {
            for (std::uint32_t seed : {1u, 2u}) {
                SCOPED_TRACE(std::string(Veltrane::Snooker::Name(mode)) + " " +
                             std::string(Veltrane::Snooker::Name(condition)) + " seed " +
                             std::to_string(seed));
                const Placement p = rig.Spawn(seed, mode, condition);
                ExpectSoundPlacement(p, rig.InfoOf(mode));
            }
        }
    }
}

TEST_F(BallSpawnerPlacement, ColorDrawsOneOfTheSixSpotsEvenly) {
    // The integer drawn first picks the spot: 0 black, 1 pink, 2 blue, 3 brown,
    // 4 green, 5 yellow.
    const Mode byDraw[] = {Mode::Black, Mode::Pink, Mode::Blue, Mode::Brown, Mode::Green, Mode::Yellow};
    int seen[6] = {};
    for (std::uint32_t seed = 1; seed <= 36; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Draws d(seed);
        const int r = d.Pocket(6);
        ++seen[r];
        const Placement p = rig.Spawn(seed, Mode::Color, Cond::Default);
        ExpectSoundPlacement(p, rig.InfoOf(byDraw[r]));
    }
    for (int r = 0; r < 6; ++r)
        EXPECT_GT(seen[r], 0) << "spot " << r << " never drawn";
}

TEST_F(BallSpawnerPlacement, RedStandsInItsAreaAtTheDrawnPosition) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Draws d(seed);
        const Vector2 drawn = d.Red(); // x first, then y
        const Placement p = rig.Spawn(seed, Mode::Red, Cond::Default);
        const Vector2 at = rig.spawner->RandomRed.Position;
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x, 150.0f);
        EXPECT_GE(at.y, -60.0f);
        EXPECT_LE(at.y, 60.0f);
        // With all six pockets some pocket is always pottable: no second draw.
        EXPECT_EQ(at, drawn);
        EXPECT_EQ(p.objectBall, rig.t.table.redBall);
        EXPECT_EQ(p.objectBall->CircleCenter(), at);
    }
}

TEST_F(BallSpawnerPlacement, AModeOutsideTheEnumerationOnlyResetsAndHides) {
    for (int value : {8, 100, -1}) {
        SCOPED_TRACE("mode " + std::to_string(value));
        rig.Spawn(3, Mode::Blue, Cond::Default); // something shown first
        rig.scene.random().Seed(5);
        const std::uint64_t before = rig.scene.random().State();
        rig.spawner->CurrentSpawnMode = static_cast<Mode>(value);
        Ball* objectBall = rig.t.table.whiteBall;
        Vector2 potAngle{7, 7}, direction{9, 9};
        rig.spawner->SpawnBall(objectBall, potAngle, direction);
        EXPECT_EQ(objectBall, rig.t.table.whiteBall);
        EXPECT_EQ(potAngle, (Vector2{7, 7}));
        EXPECT_EQ(direction, (Vector2{9, 9}));
        for (Info* info : rig.AllInfos())
            EXPECT_FALSE(info->BallGO->activeSelf()) << info->BallGO->name();
        EXPECT_EQ(rig.scene.random().State(), before) << "nothing is drawn";
    }
}

TEST_F(BallSpawnerPlacement, EveryBallIsResetAndARunningReplayStops) {
    Placement p = rig.Spawn(11, Mode::Pink, Cond::StraightBall);
    rig.t.aim->CurrentAimAngleWorld = SnookerMath::AngleVectorToFloat(p.potAngle);
    rig.t.engine->StartSimulation(scenes::ShotParameters::kStartDelay, p.objectBall);
    for (int i = 0; i < 250 && !p.objectBall->PhysicalBall->IsDropping(); ++i)
        rig.scene.Frame(0.02f);
    ASSERT_TRUE(p.objectBall->PhysicalBall->IsDropping()) << "precondition: the replay pots the pink";
    ASSERT_TRUE(rig.t.engine->PhysicUpdate.HasListeners());

    const Placement next = rig.Spawn(12, Mode::Pink, Cond::Default);
    EXPECT_FALSE(rig.t.engine->PhysicUpdate.HasListeners());
    for (Ball* b : rig.t.table.BallsOnTable()) {
        EXPECT_TRUE(b->SimulationPath.empty());
        EXPECT_FALSE(b->SimulationGoal);
        EXPECT_FALSE(b->PhysicalBall->IsDropping());
    }
    ExpectSoundPlacement(next, rig.spawner->PinkSpot);
}

// ---- The pocket loop and its draws ----------------------------------------------------

TEST_F(BallSpawnerPlacement, TheFirstPocketIsTheOneAfterTheDrawnIndexAndItsFirstFittingDrawIsTaken) {
    Info& blue = rig.spawner->BlueSpot;
    const int n = static_cast<int>(blue.TargetPockets.size());
    ASSERT_EQ(n, 6);
    rig.spawner->CurrentSpawnConditionState = Cond::MediumAngle;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Draws d(seed);
        const int k = d.Pocket(n);
        Pocket* first = blue.TargetPockets[static_cast<std::size_t>((k + 1) % n)];
        const Vector2 dir = rig.Search(first, blue.Ball, blue.Position);
        const Vector2 contact = blue.Position - dir * kR;
        int taken = 0;
        Vector2 cue{};
        for (int i = 1; i < kDraws && taken == 0; ++i) {
            cue = d.Cue();
            if (BallSpawnerTestAccess::SatisfySpawnCondition(*rig.spawner, CutAngle(cue, contact, dir),
                                                             SnookerMath::RelativeDistance(cue, contact), kR))
                taken = i;
        }
        ASSERT_GT(taken, 0) << "precondition: the first pocket accepts one of its draws";

        const Placement p = rig.Spawn(seed, Mode::Blue, Cond::MediumAngle);
        EXPECT_EQ(p.pocket, first);
        EXPECT_EQ(p.objectBallDirection, dir);
        EXPECT_EQ(p.cue, cue) << "draw " << taken;
        // No draw after the accepted one.
        EXPECT_EQ(rig.scene.random().State(), d.rng.State());
    }
}

TEST_F(BallSpawnerPlacement, WithOneTargetPocketThatPocketIsAlwaysUsed) {
    Pocket* only = rig.t.table.pockets[4];
    rig.spawner->BlueSpot.TargetPockets = {only};
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Placement p = rig.Spawn(seed, Mode::Blue, Cond::ShortRange);
        EXPECT_EQ(p.pocket, only);
        ExpectSoundPlacement(p, rig.spawner->BlueSpot);
    }
}

// A condition nothing meets: every pottable pocket is abandoned after its draws, and
// once as many pockets are abandoned as there are targets, the last draw is used.
TEST_F(BallSpawnerPlacement, AnUnsatisfiableConditionUsesTheLastOfItsDrawsPerTargetPocket) {
    rig.spawner->Default = {{1000.0f, 2000.0f}, {0.0f, 180.0f}};
    struct Case {
        const char* name;
        Mode mode;
        std::vector<int> pockets; // empty: the table's data
    };
    const Case cases[] = {{"black, two pockets", Mode::Black, {}},
                          {"blue, six pockets", Mode::Blue, {}},
                          {"blue, one pocket", Mode::Blue, {1}}};
    for (const Case& c : cases) {
        Info& info = rig.InfoOf(c.mode);
        if (!c.pockets.empty()) {
            info.TargetPockets.clear();
            for (int i : c.pockets)
                info.TargetPockets.push_back(rig.t.table.pockets[static_cast<std::size_t>(i)]);
        }
        const int n = static_cast<int>(info.TargetPockets.size());
        for (std::uint32_t seed : {4u, 9u}) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            Draws d(seed);
            const int k = d.Pocket(n);
            Vector2 last{};
            for (int i = 0; i < kDraws * n; ++i)
                last = d.Cue();

            rig.log.Clear();
            const Placement p = rig.Spawn(seed, c.mode, Cond::Default);
            EXPECT_EQ(rig.log.Count("fml"), 1);
            EXPECT_EQ(rig.scene.random().State(), d.rng.State())
                << "draws other than " << kDraws << " per pocket";
            // n visits from k + 1 on end at k itself.
            EXPECT_EQ(p.pocket, info.TargetPockets[static_cast<std::size_t>(k)]);
            EXPECT_EQ(p.cue, last);
            const Vector2 contact = info.Position - p.objectBallDirection * kR;
            EXPECT_EQ(p.potAngle, (contact - last).Normalized());
            EXPECT_EQ(p.objectBall->CircleCenter(), info.Position);
        }
    }
}

// The last draw of a pocket is the one that abandons it. It still gets its test when
// other pockets remain, but not when it is the last abandonment: then "fml" is logged
// and it is used whether it fits or not. A condition made to fit that draw alone shows
// both.
TEST_F(BallSpawnerPlacement, TheDrawThatAbandonsAPocketIsTestedUnlessItIsTheLastOne) {
    struct Case {
        const char* name;
        std::vector<int> pockets;
        int fml;
    };
    const Case cases[] = {{"two pockets: tested and taken", {2, 3}, 0},
                          {"one pocket: fml all the same", {2}, 1}};
    Info& black = rig.spawner->BlackSpot;
    const std::uint32_t seed = 17;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        black.TargetPockets.clear();
        for (int i : c.pockets)
            black.TargetPockets.push_back(rig.t.table.pockets[static_cast<std::size_t>(i)]);
        const int n = static_cast<int>(black.TargetPockets.size());
        Draws d(seed);
        const int k = d.Pocket(n);
        Pocket* first = black.TargetPockets[static_cast<std::size_t>((k + 1) % n)];
        const Vector2 dir = rig.Search(first, black.Ball, black.Position);
        const Vector2 contact = black.Position - dir * kR;
        std::vector<Vector2> draws;
        for (int i = 0; i < kDraws; ++i)
            draws.push_back(d.Cue());
        const float angle = CutAngle(draws.back(), contact, dir);
        const float distance = SnookerMath::RelativeDistance(draws.back(), contact);
        ASSERT_GE(distance, kR) << "precondition: the last draw keeps clear of the object ball";
        // A window of a thousandth around the last draw's values: the other 500 draws
        // of this seed all lie outside it (checked below).
        rig.spawner->Default = {{distance - 1e-3f, distance + 1e-3f}, {angle - 1e-3f, angle + 1e-3f}};
        rig.spawner->CurrentSpawnConditionState = Cond::Default;
        for (int i = 0; i + 1 < kDraws; ++i)
            ASSERT_FALSE(BallSpawnerTestAccess::SatisfySpawnCondition(
                *rig.spawner, CutAngle(draws[i], contact, dir),
                SnookerMath::RelativeDistance(draws[i], contact), kR))
                << "precondition: draw " << i + 1 << " fits too";

        rig.log.Clear();
        const Placement p = rig.Spawn(seed, Mode::Black, Cond::Default);
        EXPECT_EQ(p.pocket, first);
        EXPECT_EQ(p.cue, draws.back());
        EXPECT_EQ(rig.scene.random().State(), d.rng.State()) << "the loop went on after the fitting draw";
        EXPECT_EQ(rig.log.Count("fml"), c.fml);
    }
}

// A pocket without a direction is passed over without a draw and without counting, so
// the pottable ones are tried again until as many abandonments as target pockets.
TEST_F(BallSpawnerPlacement, AnUnpottablePocketIsPassedOverWithoutDrawsOrCounting) {
    Pocket* walled = rig.AddWalledPocket(-1000.0f);
    Info& black = rig.spawner->BlackSpot;
    black.TargetPockets = {rig.t.table.pockets[2], walled, rig.t.table.pockets[3]};
    rig.spawner->Default = {{1000.0f, 2000.0f}, {0.0f, 180.0f}};
    bool startSeen[3] = {};
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Draws d(seed);
        const int k = d.Pocket(3);
        if (startSeen[k]) continue;
        startSeen[k] = true;
        SCOPED_TRACE("drawn index " + std::to_string(k));
        int at = k, pottableVisits = 0, walledVisits = 0;
        while (pottableVisits < 3) {
            at = (at + 1) % 3;
            (at == 1 ? walledVisits : pottableVisits) += 1;
        }
        for (int i = 0; i < kDraws * 3; ++i)
            d.Cue();

        rig.log.Clear();
        const Placement p = rig.Spawn(seed, Mode::Black, Cond::Default);
        EXPECT_EQ(rig.log.Count("NotPotable"), walledVisits);
        EXPECT_EQ(rig.log.Count("fml"), 1);
        EXPECT_EQ(rig.log.Count("NoPotablePocket"), 0);
        EXPECT_EQ(rig.scene.random().State(), d.rng.State());
        EXPECT_EQ(p.pocket, black.TargetPockets[static_cast<std::size_t>(at)]);
        EXPECT_NEAR(p.objectBallDirection.Magnitude(), 1.0f, 1e-6f); // a real pocket's direction
    }
    EXPECT_TRUE(startSeen[0] && startSeen[1] && startSeen[2]) << "not every drawn index was covered";
}

// ---- The placement pots ---------------------------------------------------------------

TEST_F(BallSpawnerPlacement, StrikingAlongPotAngleSendsTheObjectBallIntoTheTargetPocket) {
    int shots = 0, potted = 0;
    for (int mode = 0; mode <= 7; ++mode) {
        for (int condition = 0; condition <= 5; ++condition) {
            for (std::uint32_t seed : {21u, 22u}) {
                const Placement p = rig.Spawn(seed, static_cast<Mode>(mode), static_cast<Cond>(condition));
                rig.t.aim->CurrentAimAngleWorld = SnookerMath::AngleVectorToFloat(p.potAngle);
                rig.t.engine->StartSimulation(scenes::ShotParameters::kStartDelay, p.objectBall);
                bool inTarget = false;
                for (const auto& s : p.objectBall->SimulationPath)
                    inTarget = inTarget || p.pocket->CheckBallGoal(s.Position);
                ++shots;
                potted += inTarget ? 1 : 0;
            }
        }
    }
    // 95 %: a rare thin cut whose cue ball follows on and kisses the object ball off
    // its line may miss. A contact point on the wrong side of the object ball, a
    // reversed aim or an object direction to another pocket pot next to none.
    EXPECT_GE(potted * 100, shots * 95) << potted << " of " << shots;
}

// ---- Determinism ----------------------------------------------------------------------

TEST(BallSpawnerDeterminism, TheSameSeedGivesTheSamePlacementsBitForBit) {
    Rig a, b, c;
    a.scene.random().Seed(77);
    b.scene.random().Seed(77);
    c.scene.random().Seed(78);
    int differ = 0, count = 0;
    for (int mode = 0; mode <= 7; ++mode) {
        for (int condition = 0; condition <= 5; ++condition) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " condition " + std::to_string(condition));
            const Placement pa = a.SpawnNext(static_cast<Mode>(mode), static_cast<Cond>(condition));
            const Placement pb = b.SpawnNext(static_cast<Mode>(mode), static_cast<Cond>(condition));
            const Placement pc = c.SpawnNext(static_cast<Mode>(mode), static_cast<Cond>(condition));
            EXPECT_EQ(pa.objectBall->gameObject().name(), pb.objectBall->gameObject().name());
            EXPECT_EQ(pa.objectBall->CircleCenter(), pb.objectBall->CircleCenter());
            EXPECT_EQ(pa.cue, pb.cue);
            EXPECT_EQ(pa.potAngle, pb.potAngle);
            EXPECT_EQ(pa.objectBallDirection, pb.objectBallDirection);
            EXPECT_EQ(pa.pocket->gameObject().name(), pb.pocket->gameObject().name());
            ++count;
            differ += pa.cue == pc.cue ? 0 : 1;
        }
    }
    EXPECT_EQ(a.scene.random().State(), b.scene.random().State());
    // Another seed moves the cue ball (a spawner that ignores the scene's generator
    // would not).
    EXPECT_EQ(differ, count);
}

// ---- Never hanging --------------------------------------------------------------------

TEST_F(BallSpawnerPlacement, ARedWhereNoTargetPocketIsPottableIsDrawnAgain) {
    Pocket* halfWalled = rig.AddWalledPocket(75.0f);
    Info& red = rig.spawner->RandomRed;
    red.TargetPockets = {halfWalled};
    // A seed whose first red cannot be potted, and the position the spawner must end up
    // with: the first of its draws that can.
    std::uint32_t seed = 0;
    int unpottable = 0;
    Vector2 expected{}, expectedDirection{};
    for (std::uint32_t s = 1; s <= 50 && seed == 0; ++s) {
        Draws d(s);
        for (int i = 0; i < BallSpawner::kRedPositionDraws; ++i) {
            const Vector2 at = d.Red();
            d.Pocket(1); // the pocket loop's index, drawn before its search
            const Vector2 dir = rig.Search(halfWalled, red.Ball, at);
            if (Vector2::Dot(dir, dir) >= kNoDirection) {
                if (i > 0) {
                    seed = s;
                    unpottable = i;
                    expected = at;
                    expectedDirection = dir;
                }
                break;
            }
        }
    }
    ASSERT_NE(seed, 0u) << "precondition: some seed starts with an unpottable red";

    rig.log.Clear();
    const Placement p = rig.Spawn(seed, Mode::Red, Cond::Default);
    EXPECT_EQ(red.Position, expected);
    EXPECT_EQ(p.objectBallDirection, expectedDirection);
    EXPECT_EQ(rig.log.Count("NotPotable"), unpottable);
    EXPECT_EQ(rig.log.Count("NoPotablePocket"), 0);
    ExpectSoundPlacement(p, red);
}

TEST_F(BallSpawnerPlacement, ARedThatCanNeverBePottedIsPlacedOnTheLineToThePocket) {
    Pocket* walled = rig.AddWalledPocket(-1000.0f);
    Info& red = rig.spawner->RandomRed;
    red.TargetPockets = {walled};
    Draws d(31);
    Vector2 last{};
    for (int i = 0; i < BallSpawner::kRedPositionDraws; ++i) {
        last = d.Red();
        d.Pocket(1);
    }
    d.Pocket(1); // the fallback's own pocket loop

    rig.log.Clear();
    const Placement p = rig.Spawn(31, Mode::Red, Cond::Default);
    EXPECT_EQ(rig.log.Count("NotPotable"), BallSpawner::kRedPositionDraws);
    EXPECT_EQ(rig.log.Count("NoPotablePocket"), 1);
    EXPECT_EQ(red.Position, last) << "the red keeps its last drawn position";
    EXPECT_EQ(p.pocket, walled);
    EXPECT_EQ(p.objectBallDirection, (walled->CircleCenter - last).Normalized());
    ExpectSoundPlacement(p, red);
    // Only the two red draws per try and one pocket index before the cue-ball draws:
    // the cue ball stands at one of the draws that follow.
    bool found = false;
    for (int i = 0; i < kDraws && !found; ++i)
        found = d.Cue() == p.cue;
    EXPECT_TRUE(found);
    EXPECT_EQ(rig.scene.random().State(), d.rng.State());
}

TEST_F(BallSpawnerPlacement, ASpotBallWithoutAPottablePocketIsPlacedOnTheLineAtOnce) {
    Pocket* walled = rig.AddWalledPocket(-1000.0f);
    Info& black = rig.spawner->BlackSpot;
    black.TargetPockets = {walled, walled};
    rig.log.Clear();
    const Placement p = rig.Spawn(8, Mode::Black, Cond::WideAngle);
    // One full round of the two pockets proves that none is pottable; no more
    // searches, and the ball stays on its spot.
    EXPECT_EQ(rig.log.Count("NotPotable"), 2);
    EXPECT_EQ(rig.log.Count("NoPotablePocket"), 1);
    EXPECT_EQ(rig.log.Count("fml"), 0);
    EXPECT_EQ(p.objectBallDirection, (walled->CircleCenter - black.Position).Normalized());
    ExpectSoundPlacement(p, black);
}

// ---- The table's data -----------------------------------------------------------------

class BallSpawnerData : public BallSpawnerPlacement {};

TEST_F(BallSpawnerData, UsesTheGamesShotParameters) {
    const auto* e = rig.t.engine;
    EXPECT_EQ(e->SimulationStepPerSeconds, 100.0f);
    EXPECT_EQ(e->TableDecelaration, 12.0f);
    EXPECT_EQ(e->BallCushionDampMax, 0.9f);
    EXPECT_EQ(e->BallCushionDampMin, 0.7f);
    EXPECT_EQ(e->MaximumSimluationTime, 10.0f);
    EXPECT_EQ(e->InitialWhiteBallSpeed, 250.0f);
    EXPECT_EQ(e->AudioPrePlayTime, 0.1f);
    EXPECT_EQ(e->Pockets, rig.t.table.pockets);
    EXPECT_EQ(e->BallsOnTable, rig.t.table.BallsOnTable());
}

TEST_F(BallSpawnerData, EachColourStandsOnItsSpotWithPottablePockets) {
    const auto spots = scenes::TableLayout::ColourSpots();
    // TableScene's colour order: yellow, green, brown, blue, pink, black.
    const struct {
        Mode mode;
        int colour;
    } cases[] = {{Mode::Yellow, 0}, {Mode::Green, 1}, {Mode::Brown, 2},
                 {Mode::Blue, 3},   {Mode::Pink, 4},  {Mode::Black, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(spots[static_cast<std::size_t>(c.colour)].colour);
        Info& info = rig.InfoOf(c.mode);
        Ball* ball = rig.t.table.colourBalls[static_cast<std::size_t>(c.colour)];
        EXPECT_EQ(info.Ball, ball);
        EXPECT_EQ(info.BallGO, &ball->gameObject());
        EXPECT_EQ(info.Position, spots[static_cast<std::size_t>(c.colour)].position);
        ASSERT_FALSE(info.TargetPockets.empty());
        for (std::size_t i = 0; i < info.TargetPockets.size(); ++i) {
            Pocket* p = info.TargetPockets[i];
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_NE(info.TargetPockets[j], p) << "listed twice";
            const Vector2 dir = rig.Search(p, ball, info.Position);
            EXPECT_GE(Vector2::Dot(dir, dir), kNoDirection) << p->gameObject().name() << " cannot be potted";
        }
    }
    Info& red = rig.spawner->RandomRed;
    EXPECT_EQ(red.Ball, rig.t.table.redBall);
    EXPECT_EQ(red.BallGO, &rig.t.table.redBall->gameObject());
    EXPECT_EQ(red.TargetPockets, rig.t.table.pockets) << "a red anywhere may go into any pocket";
}

TEST_F(BallSpawnerData, TheConditionsKeepTheirNamesPromises) {
    const BallSpawner& s = *rig.spawner;
    const BallSpawner::SpawnCondition all[] = {s.Default,   s.straightBall, s.MediumAngle,
                                               s.WideAngle, s.ShortRange,   s.LongRange};
    for (const auto& c : all) {
        EXPECT_LE(c.SpawnDistance.x, c.SpawnDistance.y);
        EXPECT_LE(c.SpawnDegreeAngle.x, c.SpawnDegreeAngle.y);
        EXPECT_GE(c.SpawnDegreeAngle.x, 0.0f);
        EXPECT_LT(c.SpawnDegreeAngle.y, 90.0f) << "a cut of 90° or more cannot be made";
        EXPECT_GT(c.SpawnDistance.y, kR) << "nothing closer than the sum of radii is accepted";
    }
    EXPECT_EQ(s.straightBall.SpawnDegreeAngle.x, 0.0f);
    EXPECT_LE(s.straightBall.SpawnDegreeAngle.y, 5.0f);
    EXPECT_LE(s.straightBall.SpawnDegreeAngle.y, s.MediumAngle.SpawnDegreeAngle.x);
    EXPECT_LE(s.MediumAngle.SpawnDegreeAngle.y, s.WideAngle.SpawnDegreeAngle.x);
    EXPECT_LT(s.ShortRange.SpawnDistance.y, s.LongRange.SpawnDistance.x);
    EXPECT_LE(s.ShortRange.SpawnDistance.y, s.Default.SpawnDistance.y);
    EXPECT_GE(s.LongRange.SpawnDistance.x, 100.0f) << "long means most of a table's width or more";
    EXPECT_EQ(s.Default.SpawnDegreeAngle.x, 0.0f) << "the default mix includes straight pots";
}

TEST_F(BallSpawnerData, EveryModeAndConditionFindsAFittingCueBall) {
    for (int mode = 0; mode <= 7; ++mode) {
        for (int condition = 0; condition <= 5; ++condition) {
            for (std::uint32_t seed : {1u, 2u, 3u}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " condition " + std::to_string(condition) +
                             " seed " + std::to_string(seed));
                rig.log.Clear();
                const Placement p = rig.Spawn(seed, static_cast<Mode>(mode), static_cast<Cond>(condition));
                EXPECT_EQ(rig.log.Count("fml"), 0);
                EXPECT_EQ(rig.log.Count("NoPotablePocket"), 0);
                const Info* info = nullptr;
                for (Info* i : rig.AllInfos())
                    if (i->Ball == p.objectBall) info = i;
                ASSERT_NE(info, nullptr);
                ExpectSoundPlacement(p, *info);
            }
        }
    }
}

} // namespace
