// Local notifications (see notifications.h).
#include "platform/notifications.h"

#include <algorithm>
#include <cassert>

#include "engine/log.h"

namespace platform {

// Keeps a schedule on a clock that moves only when told to. Schedule files each accepted request
// twice, as a lasting record and as a pending entry, and AdvanceTime turns pending entries that
// fall due into deliveries. Even a zero delay waits for the next AdvanceTime call. RepeatPeriod
// decides whether an entry stays pending after its delivery: a period of zero removes it.
std::chrono::seconds RepeatPeriod(NotificationRepeat repeat) {
    using namespace std::chrono;
    switch (repeat) {
    case NotificationRepeat::None:
        return seconds{0};
    case NotificationRepeat::EveryMinute:
        return minutes{1};
    case NotificationRepeat::EveryHour:
        return hours{1};
    case NotificationRepeat::EveryDay:
        return hours{24};
    case NotificationRepeat::EveryWeek:
        return hours{24 * 7};
    }
    // Reached only by a value outside the enumerators, which then acts as a one-off.
    return seconds{0};
}

void NotificationContent::AddUserInfo(std::string key, NotificationValue value) {
    for (auto& [k, v] : userInfo) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    userInfo.emplace_back(std::move(key), std::move(value));
}

int HeadlessNotifications::Schedule(std::chrono::seconds delay, const NotificationContent& content,
                                    NotificationRepeat repeat) {
    if (!m_Initialized) {
        engine::Debug::LogWarning(kNotInitialised);
        return 0;
    }
    if (delay.count() < 0) {
        engine::Debug::LogWarning(kNegativeDelay);
        return 0;
    }
    // Taken after both refusals, so a refused request uses up no id.
    const int id = m_NextId++;
    m_Scheduled.push_back({id, m_Now, delay, content, repeat});
    m_Pending.push_back({id, m_Now + delay, RepeatPeriod(repeat)});
    return id;
}

void HeadlessNotifications::AdvanceTime(std::chrono::seconds step) {
    assert(step.count() >= 0 && "the notification clock only moves forward: pass a step of 0 or more");
    m_Now += step;
    // Each pass handles one delivery and searches again, because a repeat may fall due once more
    // within the same step. With A every minute from 60 and B once at 90, a step from 0 to 120
    // delivers A, B, A.
    for (;;) {
        // The earliest due; a tie goes to the one scheduled first (the lower id).
        auto next = m_Pending.end();
        for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
            if (it->due <= m_Now && (next == m_Pending.end() || it->due < next->due ||
                                     (it->due == next->due && it->id < next->id)))
                next = it;
        if (next == m_Pending.end()) return;
        // Recorded before the entry is moved on or erased, and stamped with its due time rather
        // than the clock's new time.
        m_Deliveries.push_back({next->id, next->due, m_Consent});
        if (next->period.count() > 0)
            next->due += next->period;
        else
            m_Pending.erase(next);
    }
}

int HeadlessNotifications::ShownCount() const {
    return static_cast<int>(
        std::count_if(m_Deliveries.begin(), m_Deliveries.end(), [](const Delivery& d) { return d.shown; }));
}

} // namespace platform
