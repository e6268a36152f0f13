// Named shots and pot-angle searches on the full-size table; see scenarios.h.
#include "scene/scenarios.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string_view>

#include "simulation/snooker_math.h"

namespace scenes {

using engine::Vector2;
using Veltrane::Snooker::ObjectLockMode;
using Veltrane::Snooker::ObjectLockModeHolder;

namespace {

// Pockets in the order TableLayout lists them.
constexpr int kTopMiddle = 1;
constexpr int kTopRight = 2;
constexpr int kBottomLeft = 5;

// A corner pot dead straight: the cue ball 60 cm behind the blue on the line from
// the top-right pocket's centre through the blue spot.
constexpr Vector2 kBlueSpot{0.0f, 0.0f};
constexpr Vector2 kStraightCue{-53.70f, -26.77f};

const std::array<ShotScenario, 4> kShots{{
    {"straight pot of the blue into a corner", ObjectBallChoice::Blue, kBlueSpot, kStraightCue, kTopRight,
     0.0f},
    {"cut into a middle pocket", ObjectBallChoice::Pink, {30.0f, 70.0f}, {80.0f, 20.0f}, kTopMiddle, 0.0f},
    // Round the table: top, right, bottom, top and left rails; the yellow stays on its
    // spot, out of the cue ball's way.
    {"cue ball off five cushions",
     ObjectBallChoice::Yellow,
     {-104.75f, -29.2f},
     {-120.0f, -50.0f},
     -1,
     50.0f},
    {"long pot of the red into a bottom corner",
     ObjectBallChoice::Red,
     {-120.0f, -50.0f},
     {100.0f, 30.0f},
     kBottomLeft,
     0.0f},
}};

const std::array<PotSearchScenario, 2> kPotSearches{{
    {"blue into a corner", ObjectBallChoice::Blue, kBlueSpot, kTopRight},
    // Close to the top rail, far from the middle pocket: every way into that mouth
    // runs along the cushion leading to it (or bounces off a jaw back onto the bed).
    {"along the rail into the middle pocket", ObjectBallChoice::Green, {150.0f, 80.0f}, kTopMiddle},
}};

// Recomputed with tools/hashes (larkspire-hashes) after a change that is meant to move
// the paths; scripts/check-determinism.sh compares them across compilers.
const std::array<GoldenShot, 4> kGoldenShots{{
    {"straight pot of the blue into a corner", true, 0x1fef6d07afc3e38cull},
    {"cut into a middle pocket", true, 0xe4914d473497e6d9ull},
    {"cue ball off five cushions", false, 0xd79511837d99ace4ull},
    {"long pot of the red into a bottom corner", true, 0xb878e2fda2c7742bull},
}};
static_assert(kGoldenShots.size() == kShots.size(), "a new named shot needs its golden hash in kGoldenShots");

} // namespace

ShotTable BuildShotTable(engine::Scene& scene) {
    ShotTable t;
    t.table = BuildTable(scene);
    t.aim = std::make_unique<Physic::ShotAimSource>();
    t.view = std::make_unique<ObjectLockModeHolder>();
    t.aim->WhiteBall = t.table.whiteBall;

    // On the table's root, so the engine's subtree holds every cushion and jaw.
    t.solver = t.table.table->AddComponent<Physic::NumericalColliderSolver>();
    Physic::SnookerPhysicEngine* e = t.table.table->AddComponent<Physic::SnookerPhysicEngine>();
    t.engine = e;
    t.solver->SnookerEngine = e;
    e->Solver = t.solver;
    e->PlayerController = t.aim.get();
    e->ObjectPositionController = t.view.get();
    e->SimulationStepPerSeconds = ShotParameters::kStepsPerSecond;
    e->TableDecelaration = ShotParameters::kDeceleration;
    e->BallCushionDampMax = ShotParameters::kDampMax;
    e->BallCushionDampMin = ShotParameters::kDampMin;
    e->MaximumSimluationTime = ShotParameters::kSimulatedSeconds;
    e->InitialWhiteBallSpeed = ShotParameters::kStrikeSpeed;
    e->AudioPrePlayTime = ShotParameters::kAudioLead;
    e->Pockets = t.table.pockets;
    e->BallsOnTable = t.table.BallsOnTable();
    return t;
}

void PlaceBall(Physic::Ball* ball, Vector2 at) {
    ball->gameObject().SetActive(true);
    ball->PhysicalBall->ResetPhysicalBall();
    ball->SetBallPositionPhysically(Physic::BallStat{false, at, {0.0f, 0.0f}});
}

Physic::Ball* ObjectBallOf(const ShotTable& t, ObjectBallChoice choice) {
    if (choice == ObjectBallChoice::Red) return t.table.redBall;
    return t.table.colourBalls[static_cast<std::size_t>(choice)];
}

std::span<const ShotScenario> NamedShots() {
    return kShots;
}

const ShotScenario& FindShot(std::string_view name) {
    for (const ShotScenario& s : kShots)
        if (name == s.name) return s;
    assert(false && "FindShot: no shot of that name; see NamedShots() in scene/scenarios.cpp");
    return kShots.front();
}

std::span<const PotSearchScenario> PotSearches() {
    return kPotSearches;
}

const PotSearchScenario& FindPotSearch(std::string_view name) {
    for (const PotSearchScenario& s : kPotSearches)
        if (name == s.name) return s;
    assert(false && "FindPotSearch: no search of that name; see PotSearches() in scene/scenarios.cpp");
    return kPotSearches.front();
}

float GhostBallAim(Vector2 cueAt, Vector2 objectAt, float radiusSum, Vector2 direction) {
    const Vector2 ghost = objectAt - direction * radiusSum;
    return Physic::SnookerMath::AngleVectorToFloat((ghost - cueAt).Normalized());
}

Physic::Ball* SetUpShot(ShotTable& t, const ShotScenario& shot) {
    Physic::Ball* objectBall = ObjectBallOf(t, shot.objectBall);
    for (Physic::Ball* b : t.table.BallsOnTable())
        if (b != t.table.whiteBall && b != objectBall) b->gameObject().SetActive(false);
    PlaceBall(t.table.whiteBall, shot.cueAt);
    PlaceBall(objectBall, shot.objectAt);

    float aim = shot.aimDegrees;
    if (shot.potPocket >= 0) {
        Physic::Pocket* pocket = t.table.pockets[static_cast<std::size_t>(shot.potPocket)];
        const Vector2 direction = t.engine->SearchObjectBallPotAngle(pocket, objectBall);
        aim = GhostBallAim(shot.cueAt, shot.objectAt, t.table.whiteBall->Radius() + objectBall->Radius(),
                           direction);
    }
    t.aim->WhiteBall = t.table.whiteBall;
    t.aim->CurrentAimAngleWorld = aim;
    t.view->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
    return objectBall;
}

std::uint64_t ShotPathHash(std::span<Physic::Ball* const> balls) {
    std::uint64_t h = 14695981039346656037ull;
    auto byte = [&h](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    // Byte by byte, low first: the same hash on a big-endian host.
    auto word = [&byte](std::uint32_t w) {
        for (int i = 0; i < 4; ++i)
            byte(static_cast<std::uint8_t>(w >> (8 * i)));
    };
    auto real = [&word](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        word(bits);
    };
    for (const Physic::Ball* b : balls) {
        if (b->SimulationPath.empty()) continue;
        word(static_cast<std::uint32_t>(b->SimulationPath.size()));
        for (const Physic::BallStat& s : b->SimulationPath) {
            byte(s.CollisionWithBall ? 1 : 0);
            real(s.Position.x);
            real(s.Position.y);
            real(s.Velocity.x);
            real(s.Velocity.y);
        }
    }
    return h;
}

std::span<const GoldenShot> GoldenShotHashes() {
    return kGoldenShots;
}

const GoldenShot& FindGoldenShot(std::string_view name) {
    for (const GoldenShot& g : kGoldenShots)
        if (name == g.shot) return g;
    assert(false &&
           "FindGoldenShot: no golden hash for that shot; add it to kGoldenShots in scene/scenarios.cpp");
    return kGoldenShots.front();
}

PlayedShot PlayNamedShot(const ShotScenario& shot) {
    engine::Scene scene;
    ShotTable t = BuildShotTable(scene);
    scene.Start();
    engine::LogCapture log;
    Physic::Ball* objectBall = SetUpShot(t, shot);
    t.engine->StartSimulation(ShotParameters::kStartDelay, objectBall);
    PlayedShot played;
    played.hash = ShotPathHash(t.engine->BallsOnTable);
    played.objectBallPotted = objectBall->SimulationGoal;
    played.log = log.Entries();
    return played;
}

} // namespace scenes
