/*
 * Pins down how an event keeps and calls its subscribers: order, duplicates, changes made during a
 * raise, thrown errors, inherited handlers, allocation and copying. Handlers append to a string
 * list or bump a counter, and the tests compare that record with the calls they expect. A
 * subscription is named either by an object and a member function or by an explicit HandlerId that
 * comes with a lambda.
 */
#include "engine/core/Event.h"
#include "tests/allocation_counter/AllocationCounter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The log is borrowed, so listeners sharing one vector record the order of calls across objects.
// The vector must outlive them.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void onValue(int v) { calls->push_back(name + ":" + std::to_string(v)); }
    void other(int v) { calls->push_back(name + "-other:" + std::to_string(v)); }
};

TEST(Event, SubscriptionIdentityIsTargetAndMethod) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    engine::Event<int> e;
    e.subscribe(&a, &Listener::onValue);
    e.subscribe(&b, &Listener::onValue);
    e.subscribe(&a, &Listener::onValue); // twice: called twice
    e.subscribe(&a, &Listener::other);
    e.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1", "a-other:1"}));

    calls.clear();
    // Removing the later of the two equal entries leaves a, b, a-other. Had the first one gone,
    // the order would be b, a, a-other.
    e.unsubscribe(&a, &Listener::onValue); // the most recent equal one goes
    e.unsubscribe(&b, &Listener::other);   // never subscribed: ignored
    e.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2", "a-other:2"}));
}

TEST(Event, RaiseWorksOnTheListAsItWasWhenItBegan) {
    std::vector<std::string> calls;
    engine::Event<> e;
    Listener late{&calls, "late"};
    engine::HandlerId selfId = engine::HandlerId::of(&calls, 1);
    e.subscribe(selfId, [&] {
        calls.push_back("first");
        // The handler removes its own entry and then goes on using its captures, so the callable
        // has to stay alive until it returns.
        e.unsubscribe(selfId);
        e.subscribe(engine::HandlerId::of(&late, 2), [&] { calls.push_back("late"); });
    });
    // Shares its address with selfId, so the number alone tells the two subscriptions apart.
    e.subscribe(engine::HandlerId::of(&calls, 3), [&] { calls.push_back("second"); });
    e.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    e.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

TEST(Event, AHandlerErrorStopsTheRaiseAndReachesTheCaller) {
    std::vector<std::string> calls;
    engine::Event<> e;
    e.subscribe(engine::HandlerId::of(&calls, 1), [&] { throw std::runtime_error("boom"); });
    e.subscribe(engine::HandlerId::of(&calls, 2), [&] { calls.push_back("after"); });
    EXPECT_THROW(e.raise(), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

} // namespace

namespace {

struct Base {
    int calls = 0;
    void handle() { ++calls; }
};
struct Derived : Base {};

TEST(Event, AnInheritedHandlerSubscribesAndUnsubscribesThroughTheDerivedObject) {
    Derived d;
    engine::Event<> e;
    e.subscribe(&d, &Base::handle);
    // The derived and the base pointer must give the same identity, as the removals below swap the
    // spellings and still have to empty the list.
    e.subscribe(static_cast<Base*>(&d), &Base::handle);
    e.raise();
    EXPECT_EQ(d.calls, 2);
    e.unsubscribe(&d, &Derived::handle);
    e.unsubscribe(static_cast<Base*>(&d), &Base::handle);
    EXPECT_TRUE(e.empty());
}

} // namespace

namespace {

TEST(Event, MemberSubscriptionsComeAndGoWithoutAllocatingOnceTheListHasGrown) {
    std::vector<std::string> calls;
    std::vector<Listener> listeners(8, Listener{&calls, "l"});
    engine::Event<int> e;
    for (Listener& l : listeners) { // the list grows to its size once
        e.subscribe(&l, &Listener::onValue);
    }
    for (Listener& l : listeners) {
        e.unsubscribe(&l, &Listener::onValue);
    }
    // Room for the 4 * 8 = 32 entries is taken before the count starts, so growth of the log
    // cannot be mistaken for an allocation by the event.
    calls.reserve(64);
    long before = testing_support::allocationCount();
    for (int round = 0; round < 4; ++round) {
        for (Listener& l : listeners) {
            e.subscribe(&l, &Listener::onValue);
        }
        e.raise(round);
        for (Listener& l : listeners) {
            e.unsubscribe(&l, &Listener::onValue);
        }
    }
    EXPECT_EQ(testing_support::allocationCount() - before, 0);
    EXPECT_EQ(calls.size(), 32u);
}

TEST(Event, ACopiedEventKeepsItsOwnListWhenEitherChanges) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    engine::Event<int> original;
    original.subscribe(&a, &Listener::onValue);
    engine::Event<int> copy = original;
    copy.subscribe(&b, &Listener::onValue);
    original.unsubscribe(&a, &Listener::onValue);
    // The original is empty by now and logs nothing, while the copy still holds the a it was
    // copied with.
    original.raise(1);
    copy.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));
}

} // namespace
