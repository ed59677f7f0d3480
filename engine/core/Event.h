#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// Who a handler is: the object it belongs to and the method it runs. Two handlers built
// separately for the same object and method are equal, which is how callers unsubscribe.
struct HandlerId {
    const void* target = nullptr;
    std::type_index methodType = typeid(void);
    std::array<std::byte, 2 * sizeof(void*)> method{};

    bool operator==(const HandlerId& other) const = default;

    template <class M> static HandlerId of(const void* target, M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "method pointer too large");
        HandlerId id;
        id.target = target;
        id.methodType = typeid(M);
        std::memcpy(id.method.data(), &method, sizeof(M));
        return id;
    }
};

// A multicast event. Handlers run in subscription order; subscribing the same handler twice
// runs it twice; unsubscribing removes the most recent equal subscription and ignores an
// unknown one. A raise always works on the list as it was when the raise began: a change made
// while a raise holds the list goes to a copy. An error thrown by a handler stops the raise and
// reaches the caller of raise().
//
// Subscribing a member handler allocates nothing beyond the list's own growth, so effects that
// come and go every few frames (and subscribe to a setting as they do) stay cheap.
template <class... Args> class Event {
public:
    using Function = std::function<void(Args...)>;

    // obj->method(args...) for a member function taking the payload. The method may belong to a
    // base class of the target (a component subscribing its inherited handler); the identity is
    // taken on the class that declares the method, so subscribe and unsubscribe always agree.
    template <class T, class C, class R, class... Params>
    requires std::is_base_of_v<C, T>
    void subscribe(T* target, R (C::*method)(Params...)) {
        C* self = target;
        add(Entry{HandlerId::of(self, method), &callMember<C, R (C::*)(Params...)>, nullptr});
    }
    template <class T, class C, class R, class... Params>
    requires std::is_base_of_v<C, T>
    void unsubscribe(T* target, R (C::*method)(Params...)) {
        C* self = target;
        remove(HandlerId::of(self, method));
    }

    // A free function is its own identity.
    void subscribe(void (*function)(Args...)) {
        add(Entry{HandlerId::of(nullptr, function), nullptr, function});
    }
    void unsubscribe(void (*function)(Args...)) { remove(HandlerId::of(nullptr, function)); }

    // Any callable under an identity chosen by the caller (for lambdas that capture).
    void subscribe(HandlerId id, Function function) { add(Entry{id, nullptr, std::move(function)}); }
    void unsubscribe(const HandlerId& id) { remove(id); }

    void raise(Args... args) const {
        if (!handlers_ || handlers_->empty()) {
            return;
        }
        // Holding the list makes every change during the raise work on a copy.
        std::shared_ptr<const List> snapshot = handlers_;
        for (const Entry& entry : *snapshot) {
            entry.call(args...);
        }
    }

    void clear() { handlers_.reset(); }
    std::size_t size() const { return handlers_ ? handlers_->size() : 0; }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        HandlerId id;
        void (*invoke)(const Entry&, Args...); // member handlers, rebuilt from the identity
        Function function;                     // any other callable

        void call(Args... args) const {
            if (invoke) {
                invoke(*this, args...);
            } else {
                function(args...);
            }
        }
    };
    using List = std::vector<Entry>;

    template <class C, class M> static void callMember(const Entry& entry, Args... args) {
        M method;
        std::memcpy(&method, entry.id.method.data(), sizeof(M));
        C* self = static_cast<C*>(const_cast<void*>(entry.id.target));
        (self->*method)(args...);
    }

    // The list to change: this one, unless a raise in progress (or a copy of this event) shares it.
    List& writable() {
        if (!handlers_) {
            handlers_ = std::make_shared<List>();
        } else if (handlers_.use_count() > 1) {
            handlers_ = std::make_shared<List>(*handlers_);
        }
        return *handlers_;
    }

    void add(Entry entry) { writable().push_back(std::move(entry)); }

    void remove(const HandlerId& id) {
        if (!handlers_) {
            return;
        }
        for (std::size_t i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i].id == id) {
                List& list = writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> handlers_;
};

} // namespace engine
