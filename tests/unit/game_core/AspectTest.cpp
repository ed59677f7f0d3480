/*
 * Checks the observable values that hold game state: an assignment is clamped where the type has
 * bounds, stored, and then announced to the subscribers in order with the old and the new value.
 * Most tests attach a recorder or a few lambdas, assign, and compare what was stored with what was
 * announced. Construction, default changes, copying and reading from JSON are the exceptions, as
 * they neither clamp nor notify. Each test makes its own aspects, so the tests share no state.
 */
#include "Scripts/Aspects/Aspect.h"
#include "Scripts/Aspects/FloatAspect.h"
#include "Scripts/Aspects/IntAspect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Aspects::Aspect;
using Aspects::FloatAspect;
using Aspects::IntAspect;
using Json = engine::Json;

// Keeps the aspect's address beside both values, so a test can tell which aspect made the call.
// Subscriptions hold on to the recorder's address, so it has to stay in place while the aspect can
// still notify.
template <class T> struct Recorder {
    std::vector<std::tuple<const Aspect<T>*, T, T>> calls;
    void record(Aspect<T>& aspect, T oldValue, T newValue) {
        calls.emplace_back(&aspect, oldValue, newValue);
    }
    // Has the same signature as record but is a different method, which lets a test try to
    // unsubscribe a pair that was never subscribed. A call would show up as an entry with a null
    // aspect.
    void other(Aspect<T>&, T, T) { calls.emplace_back(nullptr, T{}, T{}); }
};

// The values in assigned are set in turn, while stored and lastOld describe the last one. The list
// must not be empty, since the test reads its last element.
struct ClampCase {
    int defaultValue, minValue, maxValue;
    std::vector<int> assigned;
    int stored;
    int lastOld; // old value seen by the last notification
};

TEST(IntAspect, ClampsEveryAssignmentAndAlwaysNotifies) {
    // In the case with 10 and then 20 assigned, the first call reports 5 to 10 and the second 10
    // to 20, so the last old value is 10 and not the default 5.
    const ClampCase cases[] = {
        {100, 0, INT_MAX, {-5}, 0, 100},    // below the minimum
        {100, 0, INT_MAX, {100}, 100, 100}, // same value again still notifies
        {0, 0, INT_MAX, {-1}, 0, 0},        // clamped back to the current value
        {5, 10, 20, {5}, 10, 5},            // the default is not clamped, the first assignment is
        {5, 10, 20, {25}, 20, 5},           // above the maximum
        {5, 10, 20, {10, 20}, 20, 10},      // both bounds are inclusive
        {0, 10, 3, {-100}, 3, 0},           // min > max: always the maximum
        {0, 10, 3, {7}, 3, 0},              // ... also between them
        {0, 10, 3, {1000}, 3, 0},           // ... and above both
        {0, INT_MIN, -1, {INT_MAX}, -1, 0}, // signed comparison
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "default " << c.defaultValue << " [" << c.minValue << ", "
                                        << c.maxValue << "] last assigned " << c.assigned.back());
        IntAspect aspect(c.defaultValue, c.minValue, c.maxValue);
        // Construction leaves the default as given, even outside the bounds: 5 stays 5 with a
        // range of 10 to 20.
        EXPECT_EQ(aspect.value(), c.defaultValue);
        Recorder<int> recorder;
        aspect.onChange.subscribe(&recorder, &Recorder<int>::record);
        for (int value : c.assigned) {
            aspect.setValue(value);
        }
        EXPECT_EQ(aspect.value(), c.stored);
        // There is one notification for each assignment, whether or not the value changed. The
        // check stops the test on a mismatch because back() on an empty list is undefined.
        ASSERT_EQ(recorder.calls.size(), c.assigned.size());
        EXPECT_EQ(std::get<0>(recorder.calls.back()), &aspect);
        EXPECT_EQ(std::get<1>(recorder.calls.back()), c.lastOld);
        EXPECT_EQ(std::get<2>(recorder.calls.back()), c.stored);
    }
}

// Counts grow by adding rewards; a sum past the int's range stops at its end instead of wrapping
// to a negative number that the clamp would then turn into the minimum.
TEST(IntAspect, AddingSaturatesAtTheEndsOfTheRangeThenClamps) {
    struct Case {
        int start, minValue, maxValue, amount, stored;
    };
    // Saturation comes first and the clamp second. INT_MAX - 3 plus 10 does not fit and stops at
    // INT_MAX, while 100 plus INT_MAX stops there too and is then cut to the maximum of 150.
    const Case cases[] = {
        {5, 0, INT_MAX, 7, 12},
        {INT_MAX, 0, INT_MAX, 1, INT_MAX},
        {INT_MAX, 0, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX - 3, 0, INT_MAX, 10, INT_MAX},
        {1, 0, INT_MAX, -5, 0},                 // taken below the minimum: clamped
        {INT_MIN, INT_MIN, 0, -1, INT_MIN},     // saturates downwards too
        {100, 0, 150, INT_MAX, 150},            // then clamped to the aspect's own maximum
        {-5, 0, INT_MAX, INT_MAX, INT_MAX - 5}, // a value restored below the bounds adds as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.amount);
        // The unclamped constructor is what allows a start of -5 below a minimum of 0.
        IntAspect aspect(c.start, c.minValue, c.maxValue);
        Recorder<int> recorder;
        aspect.onChange.subscribe(&recorder, &Recorder<int>::record);
        aspect.add(c.amount);
        EXPECT_EQ(aspect.value(), c.stored);
        // add() notifies exactly once, also when the value ends where it began, as with INT_MAX
        // plus 1.
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(std::get<2>(recorder.calls[0]), c.stored);
    }
    EXPECT_EQ(Aspects::saturatingAdd(INT_MIN, INT_MIN), INT_MIN);
    // Opposite ends of the range add up without overflow, so the exact sum of -1 must come out.
    EXPECT_EQ(Aspects::saturatingAdd(INT_MAX, INT_MIN), -1);
}

TEST(FloatAspect, ClampsAndStoresNaNUnchanged) {
    FloatAspect aspect(0.5f, 0.f, 1.f);
    aspect.setValue(-0.25f);
    EXPECT_EQ(aspect.value(), 0.f);
    aspect.setValue(3.f);
    EXPECT_EQ(aspect.value(), 1.f);
    aspect.setValue(0.75f);
    EXPECT_EQ(aspect.value(), 0.75f);
    // NaN compares false with both bounds, so neither of them replaces it. The check uses isnan
    // because NaN is not equal to itself.
    aspect.setValue(NAN);
    EXPECT_TRUE(std::isnan(aspect.value()));
}

TEST(Aspect, SubscribersSeeTheStoredValueAndRunInOrder) {
    IntAspect aspect(1, 0, 10);
    std::vector<std::string> calls;
    // A lambda cannot be compared, so its identity is given by hand as an address and a number.
    // The second subscriber shares the address and needs a different number to be told apart.
    aspect.onChange.subscribe(engine::HandlerId::of(&calls, 1), [&](Aspect<int>& a, int oldV, int newV) {
        calls.push_back("first " + std::to_string(oldV) + "->" + std::to_string(newV) + " reads " +
                        std::to_string(a.value()));
    });
    aspect.onChange.subscribe(engine::HandlerId::of(&calls, 2),
                              [&](Aspect<int>&, int, int) { calls.push_back("second"); });
    aspect.setValue(42);
    // The value is stored before anyone is called: 42 is clamped to 10, and a subscriber that
    // reads the aspect sees the same 10 it was passed.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1->10 reads 10", "second"}));
}

TEST(Aspect, SubscriptionIdentityIsTargetAndMethod) {
    Aspect<bool> aspect(false);
    Recorder<bool> a, b;
    aspect.onChange.subscribe(&a, &Recorder<bool>::record);
    aspect.onChange.subscribe(&a, &Recorder<bool>::record);
    aspect.onChange.subscribe(&b, &Recorder<bool>::record);
    aspect.setValue(true);
    // Subscribing the same pair twice makes two subscriptions, so a single change calls it twice.
    EXPECT_EQ(a.calls.size(), 2u);
    EXPECT_EQ(b.calls.size(), 1u);

    aspect.onChange.unsubscribe(&a, &Recorder<bool>::record); // one of the two goes
    aspect.onChange.unsubscribe(&b, &Recorder<bool>::other);  // never subscribed: harmless
    Recorder<bool> stranger;
    // The method matches a live subscription but the target does not, so nothing is removed.
    aspect.onChange.unsubscribe(&stranger, &Recorder<bool>::record);
    aspect.setValue(false);
    // One of the two subscriptions is left, so the count goes from 2 to 3, and the recorder b goes
    // from 1 to 2.
    EXPECT_EQ(a.calls.size(), 3u);
    EXPECT_EQ(b.calls.size(), 2u);
}

TEST(Aspect, DetachedAndDefaultWritesNotifyNobody) {
    IntAspect aspect(5, 0, 9);
    Recorder<int> recorder;
    aspect.onChange.subscribe(&recorder, &Recorder<int>::record);

    // Only the default changes; the current value stays 5 until something assigns it.
    aspect.setDefaultValue(7);
    EXPECT_EQ(aspect.value(), 5);
    EXPECT_EQ(aspect.defaultValue(), 7);
    EXPECT_TRUE(recorder.calls.empty());

    // Drops the followers but not the bounds, so the next write stores its clamped value in
    // silence.
    aspect.detachOnChangeEvents();
    aspect.setValue(50);
    EXPECT_EQ(aspect.value(), 9); // still clamped
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(Aspect, ChangesDuringANotificationApplyFromTheNextOne) {
    Aspect<int> aspect(0);
    std::vector<std::string> calls;
    const engine::HandlerId self = engine::HandlerId::of(&calls, 1);
    aspect.onChange.subscribe(self, [&](Aspect<int>&, int, int) {
        calls.push_back("self");
        // The handler removes itself and adds another while it is being called, so the
        // notification has to work on the subscribers as they were when it began.
        aspect.onChange.unsubscribe(self);
        aspect.onChange.subscribe(engine::HandlerId::of(&calls, 3),
                                  [&](Aspect<int>&, int, int) { calls.push_back("late"); });
    });
    aspect.onChange.subscribe(engine::HandlerId::of(&calls, 2),
                              [&](Aspect<int>&, int, int) { calls.push_back("other"); });
    aspect.setValue(1);
    // The removal does not make the running notification skip its neighbour, and the newcomer is
    // not called yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "other"}));
    calls.clear();
    aspect.setValue(2);
    // The new subscriber joined at the end, so it runs after the one that was already there.
    EXPECT_EQ(calls, (std::vector<std::string>{"other", "late"}));
}

TEST(Aspect, AFailingSubscriberStopsTheNotificationAfterTheValueIsStored) {
    Aspect<std::string> aspect("a");
    bool laterCalled = false;
    aspect.onChange.subscribe(engine::HandlerId::of(&aspect, 1),
                              [](Aspect<std::string>&, std::string, std::string) {
                                  throw std::runtime_error("subscriber failed");
                              });
    aspect.onChange.subscribe(engine::HandlerId::of(&aspect, 2),
                              [&](Aspect<std::string>&, std::string, std::string) { laterCalled = true; });
    // The exception reaches whoever called setValue. It does not mean the assignment failed: the
    // new value is in place, and the later subscribers have not heard of it.
    EXPECT_THROW(aspect.setValue("b"), std::runtime_error);
    EXPECT_EQ(aspect.value(), "b");
    EXPECT_FALSE(laterCalled);
}

TEST(Aspect, ACopyIsANewObservableAndAssignmentKeepsTheTargetsSubscribers) {
    IntAspect original(3, 0, 10);
    Recorder<int> recorder;
    original.onChange.subscribe(&recorder, &Recorder<int>::record);

    // Copies value, default and bounds but no subscribers, so changes to the copy stay unknown to
    // the original's recorder.
    IntAspect copy = original;
    copy.setValue(4);
    EXPECT_TRUE(recorder.calls.empty());

    original = IntAspect(8, 0, 5); // values and bounds come over, the follower stays
    // 8 lies above the new maximum of 5 and is kept, as assigning a whole aspect does not clamp.
    EXPECT_EQ(original.value(), 8);
    EXPECT_EQ(original.maxValue, 5);
    original.setValue(9);
    // The single call comes from setValue(9), clamped to 5; the assignment of the aspect itself
    // was silent.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(std::get<2>(recorder.calls[0]), 5);
}

// The output is compared as text, so the order and spelling of the members are part of the format.
// Bounds are written only for the numeric aspects that have them, and whole floats keep their
// decimal, as in 0.0.
TEST(AspectJson, MembersInOrder) {
    IntAspect eggs(100, 0, INT_MAX);
    eggs.setValue(97);
    EXPECT_EQ(Json(eggs).dump(), R"({"m_value":97,"m_defaultValue":100,"minValue":0,"maxValue":2147483647})");
    EXPECT_EQ(Json(Aspect<bool>(false)).dump(), R"({"m_value":false,"m_defaultValue":false})");
    EXPECT_EQ(Json(Aspect<std::string>("")).dump(), R"({"m_value":"","m_defaultValue":""})");
    EXPECT_EQ(Json(FloatAspect(0.5f, 0.f, 2.f)).dump(),
              R"({"m_value":0.5,"m_defaultValue":0.5,"minValue":0.0,"maxValue":2.0})");
}

TEST(AspectJson, RestoringWritesTheStoredMembersWithoutClampingOrNotice) {
    IntAspect aspect(0, 0, INT_MAX);
    Recorder<int> recorder;
    aspect.onChange.subscribe(&recorder, &Recorder<int>::record);
    Json::parse(R"({"m_value":7,"m_defaultValue":1,"minValue":0,"maxValue":5})").get_to(aspect);
    EXPECT_EQ(aspect.value(), 7);
    EXPECT_EQ(aspect.defaultValue(), 1);
    EXPECT_EQ(aspect.maxValue, 5);
    EXPECT_TRUE(recorder.calls.empty());
    // Assigning the very number that was restored now brings the bound into play: 7 becomes 5.
    aspect.setValue(7);
    EXPECT_EQ(aspect.value(), 5);
}

TEST(AspectJson, MissingMembersKeepTheirValuesWrongTypesFail) {
    IntAspect aspect(3, 1, 9);
    // A partial object changes only what it names, so older or shorter data leaves the default and
    // the bounds as constructed.
    Json::parse(R"({"m_value":4})").get_to(aspect);
    EXPECT_EQ(aspect.value(), 4);
    EXPECT_EQ(aspect.defaultValue(), 3);
    EXPECT_EQ(aspect.minValue, 1);
    EXPECT_EQ(aspect.maxValue, 9);

    EXPECT_THROW(Json::parse(R"({"m_value":"four"})").get_to(aspect), engine::JsonError);
    // A bare number is refused as well; the aspect has to be an object with members.
    EXPECT_THROW(Json::parse("4").get_to(aspect), engine::JsonError);
    Aspect<bool> flag(false);
    // A number is not converted to a flag, so 1 is an error and not true.
    EXPECT_THROW(Json::parse(R"({"m_value":1})").get_to(flag), engine::JsonError);
}

} // namespace
