// Retry between balls, on the real game's scene: the retried attempt stands exactly
// where the first one stood (cue ball, object ball, pocket, potting aim, bit for bit),
// counts as the game's next ball, and is refused in Rating mode, whose games stay
// comparable. Next after a Retry draws a new attempt again.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene.h"
#include "flow/game_controller.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "platform/os_services.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/rating_data.h"
#include "scene/view_data.h"

namespace {

namespace Snooker = Veltrane::Snooker;
using engine::Vector2;
using Snooker::BallSpawner;
using Snooker::GameMode;

constexpr float kDt = 1.0f / 60.0f;

// Everything that makes an attempt, as the player and the spawner hold it.
struct AttemptSeen {
    Vector2 cue, object, potAngle, objectDirection;
    const void* pocket;
    const void* ball;
    float pottingAim;
};

bool SameBits(const AttemptSeen& a, const AttemptSeen& b) {
    auto bits = [](Vector2 v, Vector2 w) { return std::memcmp(&v, &w, sizeof v) == 0; };
    return bits(a.cue, b.cue) && bits(a.object, b.object) && bits(a.potAngle, b.potAngle) &&
           bits(a.objectDirection, b.objectDirection) && a.pocket == b.pocket && a.ball == b.ball &&
           std::memcmp(&a.pottingAim, &b.pottingAim, sizeof(float)) == 0;
}

// One run of the game in `mode` on `target`, at the table, quit when it goes.
struct Game {
    Game(GameMode mode, BallSpawner::SpawnMode target) {
        store.Save(Snooker::GameController::kTutorialKey, true);
        scene.random().Seed(17u);
        g = scenes::BuildGame(scene);
        f = scenes::BuildFlow(scene, g, {store, services, dialogs, os});
        scene.Start();
        Frames(2);
        f.controller->SetMode(static_cast<std::int32_t>(mode));
        g.spawner->CurrentSpawnMode = target;
        f.startButton->onClick.Invoke();
        Wait(scenes::ViewData::kFlightSeconds + 0.2f);
    }
    ~Game() {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kDt);
    }
    void Wait(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    AttemptSeen Seen() {
        const Snooker::PlayerController& p = *g.player;
        return {g.spawner->WhiteBall()->CircleCenter(),
                p.ObjectBall()->CircleCenter(),
                p.RealAimAngleVector,
                p.ObjectBallDirection,
                g.spawner->TargetPocket,
                p.ObjectBall(),
                p.RealAimAngleWorld};
    }
    // Down, a turn of the aim off the potting aim (the shot moves both balls), strike,
    // and wait for the buttons between balls.
    void Strike() {
        g.hud.lieButton->onClick.Invoke();
        Wait(1.1f);
        g.player->CurrentAimAngleWorld += 3.0f;
        Frames(1);
        g.hud.playButton->onClick.Invoke();
        Wait(2.2f);
    }

    engine::Scene scene;
    platform::MemorySaveStore store;
    platform::LocalGameServices services{store, {scenes::RatingUIData::kLeaderboard}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    scenes::GameScene g;
    scenes::FlowScene f;
};

// Each object-ball choice places differently: a spot ball keeps its spot but draws the
// cue ball and pocket, a colour is drawn too, a red's place is drawn as well.
TEST(Retry, TheRetriedAttemptIsTheFirstBitForBitAndCountsAsABall) {
    for (GameMode mode : {GameMode::Normal, GameMode::Cheat})
        for (BallSpawner::SpawnMode target :
             {BallSpawner::SpawnMode::Black, BallSpawner::SpawnMode::Color, BallSpawner::SpawnMode::Red}) {
            SCOPED_TRACE(std::string(Name(target)) + (mode == GameMode::Cheat ? " cheat" : " normal"));
            Game run(mode, target);
            auto& g = run.g;
            auto Seen = [&] { return run.Seen(); };
            auto Strike = [&] { run.Strike(); };
            auto Frames = [&](int n) { run.Frames(n); };
            const AttemptSeen first = Seen();
            Strike();
            ASSERT_FALSE(SameBits(Seen(), first)) << "the shot moved nothing: no test of the retry";
            ASSERT_TRUE(g.hud.retryButton->gameObject().activeInHierarchy()) << "Retry shows beside Next";
            ASSERT_TRUE(g.hud.nextButton->gameObject().activeInHierarchy());
            g.hud.retryButton->onClick.Invoke();
            Frames(2);
            EXPECT_TRUE(SameBits(Seen(), first)) << "the retried attempt differs from the first";
            EXPECT_FALSE(g.hud.retryButton->gameObject().activeInHierarchy()) << "hidden while aiming";
            EXPECT_TRUE(g.hud.lieButton->gameObject().activeInHierarchy());
            EXPECT_EQ(g.player->BallCount, 1);
            Strike();
            EXPECT_EQ(g.player->BallCount, 2) << "the retried ball counts as a ball";
            // Retry again: still the same; then Next draws anew.
            g.hud.retryButton->onClick.Invoke();
            Frames(2);
            EXPECT_TRUE(SameBits(Seen(), first));
            Strike();
            g.hud.nextButton->onClick.Invoke();
            Frames(2);
            EXPECT_FALSE(SameBits(Seen(), first)) << "Next after a Retry places a new attempt";
            EXPECT_EQ(g.player->BallCount, 3);
        }
}

TEST(Retry, RatingGamesHaveNoRetry) {
    Game run(GameMode::Rating, BallSpawner::SpawnMode::Black);
    auto& g = run.g;
    ASSERT_EQ(run.f.controller->CurrentGameMode, GameMode::Rating);
    run.Strike();
    ASSERT_TRUE(g.hud.nextButton->gameObject().activeInHierarchy());
    EXPECT_FALSE(g.hud.retryButton->gameObject().activeInHierarchy());
    EXPECT_TRUE(g.hud.topViewButton->gameObject().activeInHierarchy()) << "the top view is for every mode";
    const AttemptSeen struck = run.Seen();
    g.player->Retry(); // even called directly: nothing is placed
    run.Frames(2);
    EXPECT_TRUE(SameBits(run.Seen(), struck));
    EXPECT_EQ(g.player->CurrentPlayerState(), Snooker::PlayerState::Played);
}

} // namespace
