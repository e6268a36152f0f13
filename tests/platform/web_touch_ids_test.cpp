// The browser's touch identifiers to the game's finger ids: a new finger takes the lowest
// free id, keeps it until it lifts, and a lifted or cancelled finger's id is reused. A
// fault here shows in the game as a finger that jumps, sticks or merges with another.
#include "platform/web_touch_ids.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::PointerFeed;
using platform::TouchIds;

TEST(TouchIds, NewFingersTakeTheLowestFreeIdWhateverTheBrowsersIdentifier) {
    // Browsers number touches as they like: growing, sparse, starting at 0.
    struct Step {
        char what; // 'd' down, 'u' up
        long identifier;
        int expected;
    };
    const std::vector<Step> steps = {
        {'d', 0, 0},    {'d', 731, 1}, {'d', 5, 2}, // three fingers, in the order they touch
        {'u', 731, 1},                              // the middle one lifts ...
        {'d', 9000, 1},                             // ... and the next new finger gets its id
        {'u', 0, 0},    {'d', 12, 0},               // the lowest free id, not the next unused
        {'d', 13, 3},
    };
    TouchIds ids;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const int got = s.what == 'd' ? ids.Acquire(s.identifier) : ids.Release(s.identifier);
        EXPECT_EQ(got, s.expected) << "step " << i << ": " << s.what << " " << s.identifier;
    }
    EXPECT_EQ(ids.active(), 4);
}

TEST(TouchIds, AFingerKeepsItsIdUntilItLifts) {
    TouchIds ids;
    ASSERT_EQ(ids.Acquire(40), 0);
    ASSERT_EQ(ids.Acquire(41), 1);
    for (int move = 0; move < 3; ++move) {
        EXPECT_EQ(ids.Find(41), 1);
        EXPECT_EQ(ids.Find(40), 0);
    }
    // A repeated start for a finger already down (a page that re-reports it) keeps its id
    // and takes no second one.
    EXPECT_EQ(ids.Acquire(41), 1);
    EXPECT_EQ(ids.active(), 2);

    EXPECT_EQ(ids.Release(40), 0);
    EXPECT_EQ(ids.Find(40), -1) << "a lifted finger's moves are dropped";
    EXPECT_EQ(ids.Release(40), -1) << "a second end for the same finger frees nothing";
    EXPECT_EQ(ids.Find(41), 1) << "the other finger is untouched by the first one's end";
}

TEST(TouchIds, UnknownIdentifiersAreNeverMistakenForAFreeSlot) {
    TouchIds ids;
    // A fresh table holds identifier 0 in every slot's memory; only a busy slot may match,
    // else the browser's first touch (identifier 0) would move a finger that is not down.
    EXPECT_EQ(ids.Find(0), -1);
    EXPECT_EQ(ids.Release(0), -1);
    ASSERT_EQ(ids.Acquire(0), 0);
    ASSERT_EQ(ids.Release(0), 0);
    EXPECT_EQ(ids.Find(0), -1) << "a freed slot keeps the old identifier in memory but not busy";
    EXPECT_EQ(ids.Release(77), -1);
    EXPECT_EQ(ids.active(), 0);
}

TEST(TouchIds, TheMouseIsOneMoreContactBesideTheTouches) {
    TouchIds ids;
    ASSERT_EQ(ids.Acquire(0), 0); // the browser's first touch is identifier 0 ...
    EXPECT_EQ(ids.Acquire(TouchIds::kMouse), 1) << "... and the mouse must not share its id";
    EXPECT_EQ(ids.Release(0), 0);
    EXPECT_EQ(ids.Find(TouchIds::kMouse), 1);
}

TEST(TouchIds, WhenEveryIdIsTakenANewFingerIsRefusedUntilOneLifts) {
    TouchIds ids;
    for (int i = 0; i < PointerFeed::kMaxPointers; ++i)
        ASSERT_EQ(ids.Acquire(100 + i), i);
    EXPECT_EQ(ids.Acquire(999), -1);
    EXPECT_EQ(ids.Find(999), -1) << "a refused finger is not half-registered";
    EXPECT_EQ(ids.active(), PointerFeed::kMaxPointers);
    ASSERT_EQ(ids.Release(104), 4);
    EXPECT_EQ(ids.Acquire(999), 4);
}

TEST(TouchIds, ACancelledPageFreesEveryFinger) {
    // touchcancel and a hidden page end every contact: the ids start from 0 again and the
    // old identifiers, should the page still report them, move nothing.
    TouchIds ids;
    ids.Acquire(3);
    ids.Acquire(4);
    ids.Acquire(TouchIds::kMouse);
    ids.ReleaseAll();
    EXPECT_EQ(ids.active(), 0);
    EXPECT_EQ(ids.Find(3), -1);
    EXPECT_EQ(ids.Find(TouchIds::kMouse), -1);
    EXPECT_EQ(ids.Acquire(8), 0);
    EXPECT_EQ(ids.Acquire(3), 1) << "an identifier the browser reuses is a new finger";
}

} // namespace
