// Our shot against Box2D 2.4 as a peer, in the same run: the same table (converted to
// metres), the same two balls, the same step length and step count. Box2D gets what
// makes it comparable and no more: fixed rotation, no continuous collision, no
// gravity, restitution with no threshold, and the rolling deceleration applied to
// each ball's velocity before every step the way our integrator does.
//
//   larkspire_bench --benchmark_filter=Shot
//
// ns_per_ball_step is the time of one shot divided by steps × moving balls;
// ratio_to_ours on the peer is its time per shot over ours from the run before it.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "scene/scenarios.h"
#include "scene/table_layout.h"

namespace {

namespace Physic = Veltrane::Snooker::Physic;
using scenes::ShotParameters;
using scenes::TableLayout;

constexpr float kMetresPerUnit = 0.01f; // table units are centimetres
constexpr const char* kShot = "straight pot of the blue into a corner";
double g_OursSecondsPerShot = 0.0;

int StepCount() {
    // As the engine counts: additions of the step length until the simulated time.
    int n = 0;
    for (float t = 0.0f; t < ShotParameters::kSimulatedSeconds; t += 1.0f / ShotParameters::kStepsPerSecond)
        ++n;
    return n;
}

void BM_Shot_Ours(benchmark::State& state) {
    engine::Scene scene;
    scenes::ShotTable t = scenes::BuildShotTable(scene);
    scene.Start();
    const auto& shot = scenes::FindShot(kShot);
    Physic::Ball* ob = scenes::SetUpShot(t, shot);
    double seconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        t.engine->StartSimulation(ShotParameters::kStartDelay, ob);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(ob->SimulationPath.data());
    }
    g_OursSecondsPerShot = seconds / static_cast<double>(state.iterations());
    state.counters["ns_per_ball_step"] =
        g_OursSecondsPerShot * 1e9 / (static_cast<double>(StepCount()) * 2.0);
}

// The peer world for one shot.
struct PeerTable {
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> balls;

    explicit PeerTable(const scenes::ShotScenario& shot, float aimDegrees) {
        world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
        world->SetContinuousPhysics(false);
        // The damping factors bracket the cushion's speed loss; Box2D has one
        // restitution per contact, so the cushions get their mean.
        const float cushionRestitution = 0.5f * (ShotParameters::kDampMax + ShotParameters::kDampMin);

        b2BodyDef tableDef;
        b2Body* table = world->CreateBody(&tableDef);
        for (const auto& c : TableLayout::Cushions()) {
            b2EdgeShape edge;
            edge.SetTwoSided(b2Vec2(c.start.x * kMetresPerUnit, c.start.y * kMetresPerUnit),
                             b2Vec2(c.end.x * kMetresPerUnit, c.end.y * kMetresPerUnit));
            b2FixtureDef f;
            f.shape = &edge;
            f.restitution = cushionRestitution;
            f.restitutionThreshold = 0.0f;
            f.friction = 0.0f;
            table->CreateFixture(&f);
            for (bool atStart : {true, false}) {
                b2CircleShape jaw;
                const engine::Vector2 at = TableLayout::JawCentre(c, atStart);
                jaw.m_p.Set(at.x * kMetresPerUnit, at.y * kMetresPerUnit);
                jaw.m_radius = TableLayout::kJawRadius * kMetresPerUnit;
                b2FixtureDef jf;
                jf.shape = &jaw;
                jf.restitution = cushionRestitution;
                jf.restitutionThreshold = 0.0f;
                jf.friction = 0.0f;
                table->CreateFixture(&jf);
            }
        }
        const float speed = ShotParameters::kStrikeSpeed * kMetresPerUnit;
        const float a = aimDegrees * 3.1415927f / 180.0f;
        AddBall(shot.cueAt, b2Vec2(std::sin(a) * speed, std::cos(a) * speed));
        AddBall(shot.objectAt, b2Vec2(0.0f, 0.0f));
    }

    void AddBall(engine::Vector2 at, b2Vec2 velocity) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(at.x * kMetresPerUnit, at.y * kMetresPerUnit);
        def.fixedRotation = true;
        def.bullet = false;
        def.linearVelocity = velocity;
        b2Body* body = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = TableLayout::kBallRadius * kMetresPerUnit;
        b2FixtureDef f;
        f.shape = &circle;
        f.density = 1.0f;
        f.restitution = 1.0f; // equal balls, elastic
        f.restitutionThreshold = 0.0f;
        f.friction = 0.0f;
        body->CreateFixture(&f);
        balls.push_back(body);
    }

    void Run(int steps, float dt) {
        const float decel = ShotParameters::kDeceleration * kMetresPerUnit;
        for (int i = 0; i < steps; ++i) {
            for (b2Body* b : balls) {
                b2Vec2 v = b->GetLinearVelocity();
                const float speed = v.Length();
                if (speed > 1e-7f) b->SetLinearVelocity(v - (decel * dt / speed) * v);
            }
            world->Step(dt, 8, 3);
        }
    }
};

void BM_Shot_Box2D(benchmark::State& state) {
    // The aim our engine would strike with, from our own set-up of the scenario.
    engine::Scene scene;
    scenes::ShotTable t = scenes::BuildShotTable(scene);
    scene.Start();
    const auto& shot = scenes::FindShot(kShot);
    scenes::SetUpShot(t, shot);
    const float aim = t.aim->CurrentAimAngleWorld;
    const int steps = StepCount();
    const float dt = 1.0f / ShotParameters::kStepsPerSecond;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming(); // building the world is not the shot
        PeerTable peer(shot, aim);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        peer.Run(steps, dt);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(peer.balls[1]->GetPosition());
    }
    const double perShot = seconds / static_cast<double>(state.iterations());
    state.counters["ns_per_ball_step"] = perShot * 1e9 / (static_cast<double>(steps) * 2.0);
    if (g_OursSecondsPerShot > 0.0) state.counters["ratio_to_ours"] = perShot / g_OursSecondsPerShot;
}

// Ours first: the peer's ratio reads its figure.
BENCHMARK(BM_Shot_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shot_Box2D)->Unit(benchmark::kMicrosecond);

} // namespace
