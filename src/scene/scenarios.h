// Named shots on the full-size table, shared by the tests, the benchmarks and the
// tools: the table with the simulation engine and its solver on it, the shot
// parameters the game plays with, and a handful of set-ups (which ball where, which
// aim) that are replayed by name.
//
//   engine::Scene scene;
//   scenes::ShotTable t = scenes::BuildShotTable(scene);
//   scene.Start();                                   // the engine gathers the colliders
//   Physic::Ball* ob = scenes::SetUpShot(t, scenes::FindShot("cut into a middle pocket"));
//   t.engine->StartSimulation(scenes::ShotParameters::kStartDelay, ob);
//
// A scenario's aim is either a fixed angle or the game's own potting aim: the
// pot-angle search's direction for the object ball, turned into the ghost-ball aim.
//
// Each named shot has a golden hash of its recorded paths, the same on every build:
//   scenes::PlayedShot p = scenes::PlayNamedShot(scenes::FindShot(name));
//   p.hash == scenes::FindGoldenShot(name).hash
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "scene/table_scene.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/object_lock_mode.h"
#include "simulation/shot_aim_source.h"
#include "simulation/snooker_physic_engine.h"

namespace scenes {

// The shot parameters of the game's table scene.
struct ShotParameters {
    static constexpr float kStepsPerSecond = 100.0f;
    static constexpr float kDeceleration = 12.0f;
    static constexpr float kDampMax = 0.9f;
    static constexpr float kDampMin = 0.7f;
    static constexpr float kSimulatedSeconds = 10.0f;
    static constexpr float kStrikeSpeed = 250.0f;
    static constexpr float kAudioLead = 0.1f;
    static constexpr float kStartDelay = 1.02f; // the player controller's delay
};

// The table with the engine and the solver on its root object (so the engine finds
// every cushion and jaw in its subtree), every ball in BallsOnTable, every pocket in
// Pockets. The aim source and the view-mode holder stand in for the game layer's
// player controller and aim view; they live as long as the ShotTable.
struct ShotTable {
    TableScene table;
    Physic::SnookerPhysicEngine* engine = nullptr;
    Physic::NumericalColliderSolver* solver = nullptr;
    std::unique_ptr<Physic::ShotAimSource> aim;
    std::unique_ptr<Veltrane::Snooker::ObjectLockModeHolder> view;
};

// Builds the table into the scene and wires the simulation with ShotParameters.
ShotTable BuildShotTable(engine::Scene& scene);

// Activates the ball and stands it (rendered and simulated) at `at`, at rest.
void PlaceBall(Physic::Ball* ball, engine::Vector2 at);

// Which ball of the table a scenario uses as its object ball.
enum class ObjectBallChoice { Yellow, Green, Brown, Blue, Pink, Black, Red };
Physic::Ball* ObjectBallOf(const ShotTable& t, ObjectBallChoice choice);

struct ShotScenario {
    const char* name;
    ObjectBallChoice objectBall;
    engine::Vector2 objectAt;
    engine::Vector2 cueAt;
    // Index into the table's pockets: aim to pot the object ball there. -1: aim at
    // aimDegrees instead.
    int potPocket;
    float aimDegrees;
};

// The named shots, in a fixed order.
std::span<const ShotScenario> NamedShots();
// The shot of that name; asserts that it exists.
const ShotScenario& FindShot(std::string_view name);

// Hides every ball but the cue ball and the scenario's object ball, places both and
// sets the aim; returns the object ball, ready for StartSimulation.
Physic::Ball* SetUpShot(ShotTable& t, const ShotScenario& shot);

// The game's potting aim for the cue ball at cueAt: the ghost-ball position one ball
// diameter behind the object ball against `direction` (the object ball's required
// direction of travel), as a world yaw in degrees.
float GhostBallAim(engine::Vector2 cueAt, engine::Vector2 objectAt, float radiusSum,
                   engine::Vector2 direction);

// Object-ball placements for the pot-angle search: one that pots, one that cannot.
struct PotSearchScenario {
    const char* name;
    ObjectBallChoice objectBall;
    engine::Vector2 objectAt;
    int pocket; // index into the table's pockets
};
std::span<const PotSearchScenario> PotSearches();
const PotSearchScenario& FindPotSearch(std::string_view name);

// ---- Golden paths ----------------------------------------------------------------------

// FNV-1a over each ball's record count and records (flag byte, then position and
// velocity as four floats, little-endian), in the given order; balls with an empty
// path are skipped. Any change of one bit in any record changes the hash.
std::uint64_t ShotPathHash(std::span<Physic::Ball* const> balls);

// What a named shot must give on every build: whether the object ball is potted and
// the hash of BallsOnTable's paths. A change to the table or the physics that moves
// a path updates the hashes here, in scenarios.cpp, and nowhere else.
struct GoldenShot {
    const char* shot; // a NamedShots() name
    bool objectBallPotted;
    std::uint64_t hash;
};
// One per named shot, in NamedShots() order.
std::span<const GoldenShot> GoldenShotHashes();
// The golden values of that shot; asserts that they exist.
const GoldenShot& FindGoldenShot(std::string_view name);

// A shot computed on a fresh table: the hash of every ball's path, whether the object
// ball was potted, and every log line written meanwhile (none for a sound shot).
struct PlayedShot {
    std::uint64_t hash = 0;
    bool objectBallPotted = false;
    std::vector<engine::LogEntry> log;
};
// Builds a table, sets up the shot and computes it (StartSimulation with the player
// controller's delay).
PlayedShot PlayNamedShot(const ShotScenario& shot);

} // namespace scenes
