// Browser contact identifiers to small pointer ids; see web_touch_ids.h.
#include "platform/web_touch_ids.h"

namespace platform {

int TouchIds::Find(long identifier) const {
    // The busy flag must be tested too: unused slots hold identifier 0, which is also a valid
    // touch number, and released slots keep their old one.
    for (int id = 0; id < PointerFeed::kMaxPointers; ++id)
        if (m_Busy[id] && m_Identifier[id] == identifier) return id;
    return -1;
}

int TouchIds::Acquire(long identifier) {
    if (const int known = Find(identifier); known >= 0) return known;
    // If touches 7 and 8 hold ids 0 and 1 and 7 lifts, touch 9 gets id 0 while 8 keeps 1.
    for (int id = 0; id < PointerFeed::kMaxPointers; ++id) {
        if (m_Busy[id]) continue;
        m_Busy[id] = true;
        m_Identifier[id] = identifier;
        return id;
    }
    return -1;
}

int TouchIds::Release(long identifier) {
    const int id = Find(identifier);
    if (id >= 0) m_Busy[id] = false;
    return id;
}

void TouchIds::ReleaseAll() {
    for (bool& busy : m_Busy)
        busy = false;
}

int TouchIds::active() const {
    int n = 0;
    for (bool busy : m_Busy)
        n += busy ? 1 : 0;
    return n;
}

} // namespace platform
