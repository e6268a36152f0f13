// Small, stable pointer ids for a browser's contacts. The page reports each touch by an
// identifier of its own (any number, often growing with every touch); the engine wants
// the finger index: 0 for the first finger down, 1 for a second one, and an id freed
// when its finger lifts goes to the next new finger.
//
//   platform::TouchIds ids;
//   int id = ids.Acquire(touch.identifier);   // on touchstart: -1 when all are busy
//   int id = ids.Find(touch.identifier);      // on touchmove: -1 for a touch never seen
//   int id = ids.Release(touch.identifier);   // on touchend / touchcancel
//
// The mouse takes part as one more contact (kMouse), so a touch screen and a mouse on
// one machine never share an id.
#pragma once

#include "platform/pointer_feed.h"

namespace platform {

class TouchIds {
public:
    static constexpr long kMouse = -1; // the mouse's identifier; browsers number touches from 0

    // The lowest free id for a new contact; its id again when it is already down (a
    // repeated start); -1 when every id is taken.
    int Acquire(long identifier);
    int Find(long identifier) const;
    // Frees the contact's id and returns it; -1 when it was not down.
    int Release(long identifier);
    void ReleaseAll();
    int active() const;

private:
    bool m_Busy[PointerFeed::kMaxPointers] = {};
    long m_Identifier[PointerFeed::kMaxPointers] = {};
};

} // namespace platform
