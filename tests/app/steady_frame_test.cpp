// Steady play allocates nothing per frame: on a phone a frame that allocates now and
// then stutters when the allocator takes its slow path. The whole game runs headless
// as the window builds it; the test binary counts every operator new.
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "player/player_controller.h"
#include "scene/hud_data.h"
#include "support/allocation_counter.h"
#include "support/headless_session.h"

namespace {

TEST(SteadyFrame, AimingAndDraggingAllocateNothing) {
    larktest::HeadlessSession game({.seed = 3u});
    app::GameSession& session = game.session;
    session.FlyToAim();
    constexpr float kDt = 1.0f / 60.0f;
    // Warm-up: buffers reach the sizes steady play needs, a drag included.
    auto drag = [&](int frames) {
        session.pointers().Down(0, {500, 200});
        for (int i = 0; i < frames; ++i) {
            session.pointers().Move(0, {500.0f + 3.0f * static_cast<float>(i), 200});
            session.Frame(kDt);
        }
        session.pointers().Up(0, {500.0f + 3.0f * static_cast<float>(frames), 200});
        session.Frame(kDt);
    };
    for (int i = 0; i < 60; ++i)
        session.Frame(kDt);
    drag(30);
    for (int i = 0; i < 30; ++i)
        session.Frame(kDt);

    long before = larktest::AllocationCount();
    for (int i = 0; i < 120; ++i)
        session.Frame(kDt);
    EXPECT_EQ(larktest::AllocationCount() - before, 0) << "allocations in 120 frames of aiming";

    before = larktest::AllocationCount();
    drag(60);
    EXPECT_EQ(larktest::AllocationCount() - before, 0) << "allocations in a 60-frame drag";
    session.Quit();
}

// A replay's frames allocate nothing either: the struck balls roll, the replay's views
// and labels come and go (each SetActive refreshes a subtree's components, from lists
// kept between calls). One attempt first, so that every buffer has grown.
TEST(SteadyFrame, ReplayFramesAllocateNothing) {
    larktest::HeadlessSession game({.seed = 3u});
    app::GameSession& session = game.session;
    session.FlyToAim();
    scenes::GameScene& g = session.game().game;
    g.player->MaximumBallCount = 1000000; // never the last ball
    constexpr float kDt = 1.0f / 60.0f;
    auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt)
            session.Frame(kDt);
    };
    // Down on the shot, the strike, and the replay's first two seconds: its allocations.
    auto replay = [&]() {
        if (g.hud.nextButton->gameObject().activeInHierarchy()) g.hud.nextButton->onClick.Invoke();
        run(0.1f);
        g.hud.lieButton->onClick.Invoke();
        run(1.1f);
        g.hud.playButton->onClick.Invoke();
        run(Veltrane::Snooker::PlayerController::kReplayDelay); // the balls start to roll
        const long before = larktest::AllocationCount();
        for (int i = 0; i < 120; ++i)
            session.Frame(kDt);
        const long made = larktest::AllocationCount() - before;
        run(0.2f);
        // Next shows only once a struck shot has run: the frames counted were a replay's.
        EXPECT_TRUE(g.hud.nextButton->gameObject().activeInHierarchy()) << "no shot was played";
        return made;
    };
    replay();
    EXPECT_EQ(replay(), 0) << "allocations in 120 frames of a replay";
    EXPECT_EQ(replay(), 0) << "allocations in 120 frames of the next replay";
    session.Quit();
}

} // namespace
