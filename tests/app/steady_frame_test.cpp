// Steady play allocates nothing per frame: on a phone a frame that allocates now and
// then stutters when the allocator takes its slow path. The whole game runs headless
// as the window builds it; the test binary counts every operator new.
#include <gtest/gtest.h>

#include "app/game_session.h"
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

} // namespace
