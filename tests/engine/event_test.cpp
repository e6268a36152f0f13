// Multicast events: order, removal by member or token, changes during a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event.h"

namespace {

// Drives engine::Event through subscribing, invoking and removing, with callbacks that append to a
// log or bump a counter so that call order and call count can be compared. Listener writes through
// a borrowed log pointer, so the log must outlive it. Later tests change the listeners from inside
// a call and through a copy.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
    void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
};

TEST(EventTest, CallsInOrderAndRemovesByMemberOrToken) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    engine::Event<int> e;
    EXPECT_FALSE(e.HasListeners());
    e.Subscribe(&a, &Listener::OnValue);
    e.Subscribe(&b, &Listener::OnValue);
    e.Subscribe(&a, &Listener::Other);
    auto token = e.Subscribe([&](int v) { log.push_back("fn" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "aother1", "fn1"}));

    log.clear();
    e.Unsubscribe(&a, &Listener::OnValue); // only that member of that object
    e.Unsubscribe(token);
    e.Unsubscribe(&b, &Listener::Other); // never subscribed: nothing happens
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b2", "aother2"}));
    EXPECT_EQ(e.ListenerCount(), 2);
    e.Clear();
    EXPECT_FALSE(e.HasListeners());
}

TEST(EventTest, ChangesDuringInvokeTakeEffectSafely) {
    std::vector<std::string> log;
    engine::Event<> e;
    // Declared ahead of the first lambda, which captures it by reference and reads it only during
    // Invoke, after the second Subscribe has filled it in.
    engine::EventToken second = 0;
    e.Subscribe([&] {
        log.push_back("first");
        e.Unsubscribe(second);                        // not reached yet: skipped now
        e.Subscribe([&] { log.push_back("added"); }); // joins from the next call
    });
    second = e.Subscribe([&] { log.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    // The first listener subscribes another "added" here too, which would run only in a third
    // call, so the log holds one.
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

} // namespace

namespace {
TEST(EventTest, ACopyHasItsOwnListeners) {
    int calls = 0;
    engine::Event<> original;
    auto token = original.Subscribe([&] { ++calls; });
    engine::Event<> copy = original;
    // The original's token also works on the copy. Shared listeners would leave calls at 0, and an
    // ignored token would make it 2.
    copy.Unsubscribe(token);
    original.Invoke();
    copy.Invoke();
    EXPECT_EQ(calls, 1) << "removing from the copy must not silence the original";
}
} // namespace
