// Multicast events: listeners are called in order of subscription.
//
//   engine::Event<int> EventPivotChanged;
//   auto token = EventPivotChanged.Subscribe(this, &Home::OnPivot);  // member handler
//   EventPivotChanged.Invoke(3);
//   EventPivotChanged.Unsubscribe(this, &Home::OnPivot);  // or .Unsubscribe(token)
//
// Invoke calls the listeners subscribed when it starts; a listener that subscribes or
// unsubscribes during the call takes effect from the next Invoke (an unsubscribed
// listener that has not been reached yet is still skipped, so a component that
// unsubscribes in its deactivation is never called afterwards).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy (a component copied from a template) gets its own listener records with
    // the same handlers, so removing one from either copy leaves the other alone.
    Event(const Event& other) : m_NextToken(other.m_NextToken) { CopyFrom(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            Clear();
            m_NextToken = other.m_NextToken;
            CopyFrom(other);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // A plain handler; only its token can remove it.
    EventToken Subscribe(Handler handler) { return Add(std::move(handler), nullptr, {}); }

    // A member handler, removable with the same object and member.
    template <typename T>
    EventToken Subscribe(T* object, void (T::*member)(Args...)) {
        return Add([object, member](Args... args) { (object->*member)(args...); }, object, KeyOf(member));
    }

    void Unsubscribe(EventToken token) {
        for (auto it = m_Listeners.begin(); it != m_Listeners.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                m_Listeners.erase(it);
                return;
            }
        }
    }

    // Removes the most recent subscription of this object and member, if any.
    template <typename T>
    void Unsubscribe(T* object, void (T::*member)(Args...)) {
        auto key = KeyOf(member);
        for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it) {
            if ((*it)->object == object && (*it)->member == key) {
                (*it)->removed = true;
                m_Listeners.erase(std::next(it).base());
                return;
            }
        }
    }

    void Invoke(Args... args) const {
        const size_t n = m_Listeners.size();
        if (n == 0) return;
        if (n <= kInlineSnapshot) {
            // Events fire every tick (the replay's PhysicUpdate); a snapshot on the stack
            // keeps that free of allocations for the usual handful of listeners.
            std::shared_ptr<Listener> snapshot[kInlineSnapshot];
            for (size_t i = 0; i < n; ++i)
                snapshot[i] = m_Listeners[i];
            for (size_t i = 0; i < n; ++i)
                if (!snapshot[i]->removed) snapshot[i]->handler(args...);
            return;
        }
        auto snapshot = m_Listeners;
        for (auto& l : snapshot) {
            if (!l->removed) l->handler(args...);
        }
    }

    bool HasListeners() const { return !m_Listeners.empty(); }
    static constexpr size_t kInlineSnapshot = 8;
    int ListenerCount() const { return static_cast<int>(m_Listeners.size()); }
    void Clear() {
        for (auto& l : m_Listeners)
            l->removed = true;
        m_Listeners.clear();
    }

private:
    // Member-function pointers compare by their bytes, which is exact for one type.
    struct MemberKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MemberKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    template <typename M>
    static MemberKey KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(MemberKey::bytes), "member pointer larger than expected");
        MemberKey key;
        std::memcpy(key.bytes, &member, sizeof(M));
        return key;
    }

    struct Listener {
        EventToken token;
        Handler handler;
        const void* object;
        MemberKey member;
        bool removed = false;
    };

    void CopyFrom(const Event& other) {
        for (auto& l : other.m_Listeners)
            m_Listeners.push_back(
                std::make_shared<Listener>(Listener{l->token, l->handler, l->object, l->member}));
    }

    EventToken Add(Handler handler, const void* object, MemberKey member) {
        EventToken token = ++m_NextToken;
        m_Listeners.push_back(
            std::make_shared<Listener>(Listener{token, std::move(handler), object, member}));
        return token;
    }

    std::vector<std::shared_ptr<Listener>> m_Listeners;
    EventToken m_NextToken = 0;
};

} // namespace engine
