// The daily challenge's attempts; see daily_data.h.
#include "scene/daily_data.h"

#include "engine/scene.h"
#include "engine/text.h"
#include "scene/scenarios.h"
#include "scene/spawner_data.h"
#include "simulation/ball.h"
#include "simulation/pocket.h"
#include "training/daily.h"

namespace scenes {

// Plays no shots: it builds a private scene with a table and spawner, starts it, and records what
// each SpawnBall call leaves behind. The scene is local, so names and positions are copied into
// plain values before it goes away.
std::vector<DailyAttempt> DailyAttempts(std::int32_t days) {
    using Veltrane::Snooker::BallSpawner;
    engine::Scene scene;
    ShotTable t = BuildShotTable(scene);
    auto* spawner = scene.CreateObject("Spawner")->AddComponent<BallSpawner>();
    ConfigureSpawner(*spawner, t.table);
    spawner->Engine = t.engine;
    scene.Start();
    spawner->CurrentSpawnMode = DailyData::kTarget;
    spawner->CurrentSpawnConditionState = DailyData::kCondition;
    // Seeded after Start and right before the loop, so random numbers drawn during setup cannot
    // shift the attempts.
    scene.random().Seed(Veltrane::Snooker::Training::DailySeed(days));
    std::vector<DailyAttempt> out;
    for (int i = 0; i < Veltrane::Snooker::Training::kDailyAttempts; ++i) {
        Veltrane::Snooker::Physic::Ball* object = nullptr;
        engine::Vector2 pot{}, objectDirection{};
        // The generator is not reseeded between calls, so attempt 3 depends on the draws of 0 to
        // 2; skipping or reordering calls changes the later ones.
        spawner->SpawnBall(object, pot, objectDirection);
        t.table.whiteBall->gameObject().SetActive(true);
        DailyAttempt a;
        a.index = i;
        // With no object ball the name stays empty and objectAt below is zero.
        a.objectBall = object ? object->gameObject().name() : std::string();
        a.pocket = spawner->TargetPocket ? spawner->TargetPocket->gameObject().name() : std::string();
        a.cueAt = t.table.whiteBall->CircleCenter();
        a.objectAt = object ? object->CircleCenter() : engine::Vector2{};
        a.potDirection = pot;
        out.push_back(a);
    }
    return out;
}

std::string DailyAttemptLine(const DailyAttempt& a) {
    auto f = [](float v) { return engine::FloatToText(v); };
    // An empty name leaves two spaces in a row, so splitting on runs of spaces would shift the
    // later fields.
    return std::to_string(a.index) + " " + a.objectBall + " " + a.pocket + " cue " + f(a.cueAt.x) + " " +
           f(a.cueAt.y) + " object " + f(a.objectAt.x) + " " + f(a.objectAt.y) + " pot " +
           f(a.potDirection.x) + " " + f(a.potDirection.y);
}

} // namespace scenes
