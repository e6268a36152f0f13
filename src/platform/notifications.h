// Local notifications: the player's data-privacy consent, initialisation and scheduling
// of a notification after a delay, optionally repeating.
//
//   platform::HeadlessNotifications n;
//   n.GrantDataPrivacyConsent();
//   n.Initialize();
//   platform::NotificationContent c;
//   c.title = "Time to practise";
//   c.AddUserInfo("number", std::int32_t{3});
//   n.Schedule(std::chrono::seconds{0}, c, platform::NotificationRepeat::EveryMinute);
//   n.AdvanceTime(std::chrono::minutes{2});    // three deliveries: at 0, 60 and 120 s
//
// A notification is delivered only while consent is granted: consent is read at each
// delivery, so revoking it silences notifications already scheduled (they are withheld,
// not queued for later). Scheduling needs Initialize() first and is refused, with a logged
// line, before it. Main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

enum class NotificationRepeat : std::int32_t { None, EveryMinute, EveryHour, EveryDay, EveryWeek };

// The repetition's period; zero for None.
std::chrono::seconds RepeatPeriod(NotificationRepeat repeat);

using NotificationValue = std::variant<std::string, std::int32_t, bool>;

struct NotificationContent {
    std::string title;
    std::string subtitle;
    std::string body;
    // Keys are unique, kept in the order they were first added.
    std::vector<std::pair<std::string, NotificationValue>> userInfo;
    std::string categoryIdentifier;
    std::string smallIcon; // icon resources of the application package
    std::string largeIcon;

    // Adds a key, or replaces the value of a key already there (keeping its place).
    void AddUserInfo(std::string key, NotificationValue value);
    bool operator==(const NotificationContent&) const = default;
};

class Notifications {
public:
    virtual ~Notifications() = default;

    virtual void GrantDataPrivacyConsent() = 0;
    virtual void RevokeDataPrivacyConsent() = 0;
    virtual bool HasConsent() const = 0;

    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // First delivery `delay` from now, then every period of `repeat`. Returns the
    // notification's id (from 1), or 0 when refused (not initialised, negative delay).
    virtual int Schedule(std::chrono::seconds delay, const NotificationContent& content,
                         NotificationRepeat repeat) = 0;

    static constexpr const char* kNotInitialised = "notifications: not initialised, schedule refused";
    static constexpr const char* kNegativeDelay = "notifications: negative delay, schedule refused";
};

// The test backend: a clock of its own, everything scheduled and delivered recorded.
class HeadlessNotifications final : public Notifications {
public:
    struct Scheduled {
        int id;
        std::chrono::seconds scheduledAt; // on this backend's clock
        std::chrono::seconds delay;
        NotificationContent content;
        NotificationRepeat repeat;
    };
    struct Delivery {
        int id;
        std::chrono::seconds at;
        bool shown; // false: withheld for want of consent
        bool operator==(const Delivery&) const = default;
    };

    void GrantDataPrivacyConsent() override { m_Consent = true; }
    void RevokeDataPrivacyConsent() override { m_Consent = false; }
    bool HasConsent() const override { return m_Consent; }

    void Initialize() override { m_Initialized = true; }
    bool IsInitialized() const override { return m_Initialized; }

    int Schedule(std::chrono::seconds delay, const NotificationContent& content,
                 NotificationRepeat repeat) override;

    // Moves the clock on and handles every delivery now due (a zero step handles those due
    // at this moment), in time order, a tie in scheduling order.
    void AdvanceTime(std::chrono::seconds step);

    std::chrono::seconds Now() const { return m_Now; }
    const std::vector<Scheduled>& ScheduledNotifications() const { return m_Scheduled; }
    // Every due delivery, shown or withheld.
    const std::vector<Delivery>& Deliveries() const { return m_Deliveries; }
    int ShownCount() const;

private:
    struct Pending {
        int id;
        std::chrono::seconds due;
        std::chrono::seconds period; // zero: once
    };

    bool m_Consent = false;
    bool m_Initialized = false;
    std::chrono::seconds m_Now{0};
    int m_NextId = 1;
    std::vector<Scheduled> m_Scheduled;
    std::vector<Pending> m_Pending;
    std::vector<Delivery> m_Deliveries;
};

// The real-time clock of a backend that shows notifications: turns a frame's real
// seconds into the whole-second steps of the schedule it keeps (a HeadlessNotifications,
// which holds the consent rule), carrying the fraction over, and hands each delivery that
// came due and was shown to show(content), once.
//
//   m_Clock.Update(m_Book, frameSeconds, [&](const NotificationContent& c) { Notify(c); });
class NotificationClock {
public:
    template <class Show>
    void Update(HeadlessNotifications& book, float seconds, Show&& show) {
        if (!(seconds > 0.0f)) return;
        m_Pending += seconds;
        const auto whole = static_cast<long long>(m_Pending);
        if (whole <= 0) return;
        m_Pending -= static_cast<double>(whole);
        book.AdvanceTime(std::chrono::seconds{whole});
        const auto& deliveries = book.Deliveries();
        for (; m_Seen < deliveries.size(); ++m_Seen) {
            const auto& d = deliveries[m_Seen];
            if (!d.shown) continue; // withheld: no consent
            for (const auto& s : book.ScheduledNotifications())
                if (s.id == d.id) show(s.content);
        }
    }

private:
    double m_Pending = 0.0; // real time not yet handed to the whole-second clock
    std::size_t m_Seen = 0; // deliveries already handled
};

} // namespace platform
