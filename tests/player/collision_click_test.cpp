// The cue ball's click on the table the game builds: every ball contact the replay
// shows has exactly one click, whatever the frame rate, also when the contact comes in
// the first tenth of a second of a short shot (inside the click's lead). A replay that
// starts each tick's window afresh from the float clock skips or repeats a record on
// some ticks, and one that starts at the lead never clicks for the earliest contacts:
// both leave short shots silent between the strike and the pocket.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/scene.h"
#include "scene/scenarios.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/physical_ball.h"
#include "simulation/snooker_physic_engine.h"

namespace {

using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::BallStat;

class CollisionClick : public ::testing::Test {
protected:
    void SetUp() override {
        t = scenes::BuildShotTable(scene);
        scene.time().fixedDeltaTime = 0.02f;
        scene.Start();
    }
    Ball* White() const { return t.table.whiteBall; }
    int Clicks() const { return White()->PhysicalBall->As->playCount(); }
    // Flagged cue-ball records the replay reaches (the path's last record is held, not passed).
    int Flagged() const {
        int n = 0;
        const auto& path = White()->SimulationPath;
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            n += path[i].CollisionWithBall ? 1 : 0;
        return n;
    }
    // Runs the whole replay (the game's 1.02 s delay, then past its 10 s) at `frame` seconds a frame.
    void Replay(float frame) {
        for (float clock = 0.0f; clock < 11.5f; clock += frame)
            scene.Frame(frame);
    }

    engine::Scene scene;
    scenes::ShotTable t;
};

// Frame lengths: one tick a frame, a 60 Hz display (zero, one or two ticks a frame), a
// slow frame of three ticks and more.
constexpr float kFrames[] = {0.02f, 1.0f / 60.0f, 1.0f / 144.0f, 0.07f};

TEST_F(CollisionClick, EveryRecordedContactClicksOnceAtAnyFrameRate) {
    for (float frame : kFrames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Ball* blue = scenes::SetUpShot(t, scenes::FindShot("straight pot of the blue into a corner"));
        t.engine->StartSimulation(1.02f, blue);
        // Every third record flagged: a window that skips or repeats a record on any
        // tick of the replay shows as a count off by one or more.
        auto& path = White()->SimulationPath;
        ASSERT_GT(path.size(), 60u);
        for (std::size_t i = 0; i < path.size(); ++i)
            path[i].CollisionWithBall = i % 3 == 0 && i + 1 < path.size();
        const int before = Clicks();
        Replay(frame);
        EXPECT_EQ(Clicks() - before, Flagged());
    }
}

// Short shots as a player meets them: the cue ball a hand's width to a cue's length from
// the blue, aimed at it with a little cut. Each contact the solver records clicks once.
TEST_F(CollisionClick, ShortShotsClickForEachContactTheySimulate) {
    std::uint32_t seed = 12345u;
    auto next = [&seed](float lo, float hi) { // a small LCG: the cases stay the same on every build
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    int shots = 0, early = 0;
    for (int n = 0; n < 40; ++n) {
        const engine::Vector2 object{next(-60.0f, 60.0f), next(-30.0f, 30.0f)};
        const float away = next(8.0f, 45.0f), bearing = next(0.0f, 6.2831853f);
        const engine::Vector2 cue{object.x + away * std::sin(bearing), object.y + away * std::cos(bearing)};
        const engine::Vector2 d = object - cue;
        const float aim = std::atan2(d.x, d.y) * 57.29578f + next(-4.0f, 4.0f);
        const scenes::ShotScenario shot{"short", scenes::ObjectBallChoice::Blue, object, cue, -1, aim};
        Ball* blue = scenes::SetUpShot(t, shot);
        t.engine->StartSimulation(1.02f, blue);
        const int flagged = Flagged();
        if (flagged == 0) continue; // a miss: nothing to hear
        ++shots;
        const auto& path = White()->SimulationPath;
        for (std::size_t i = 0; i < 10 && i < path.size(); ++i)
            early += path[i].CollisionWithBall ? 1 : 0;
        const int before = Clicks();
        Replay(1.0f / 60.0f);
        EXPECT_EQ(Clicks() - before, flagged) << "shot " << n << ": cue " << cue.x << "," << cue.y;
    }
    EXPECT_GE(shots, 30) << "the set must be short shots that hit";
    EXPECT_GE(early, 3) << "the set must hold contacts inside the click's lead";
}

} // namespace
