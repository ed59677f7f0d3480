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

// A subscription that ends when the handle does: reset() or the handle's destruction removes the
// handler it stands for (the most recent equal subscription, as unsubscribe would). It knows
// whether its event still exists, so an event that went first is never touched.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> eventLife, void* event, HandlerId id, void (*cancel)(void*, const HandlerId&))
        : eventLife_(std::move(eventLife)), event_(event), id_(id), cancel_(cancel) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            eventLife_ = std::move(other.eventLife_);
            event_ = other.event_;
            id_ = other.id_;
            cancel_ = other.cancel_;
            other.cancel_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (cancel_ && !eventLife_.expired()) {
            cancel_(event_, id_);
        }
        cancel_ = nullptr;
        eventLife_.reset();
    }
    // The handler is still subscribed through this handle (and its event exists).
    bool active() const { return cancel_ && !eventLife_.expired(); }

private:
    std::weak_ptr<void> eventLife_;
    void* event_ = nullptr;
    HandlerId id_;
    void (*cancel_)(void*, const HandlerId&) = nullptr;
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

    Event() = default;
    // A copy has the same handlers but a life of its own: handles into the original never
    // reach the copy.
    Event(const Event& other) : handlers_(other.handlers_) {}
    Event& operator=(const Event& other) {
        handlers_ = other.handlers_;
        return *this;
    }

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

    // subscribe() with a handle that unsubscribes when it is reset or destroyed.
    template <class T, class C, class R, class... Params>
    requires std::is_base_of_v<C, T>
    [[nodiscard]] Subscription connect(T* target, R (C::*method)(Params...)) {
        C* self = target;
        subscribe(self, method);
        return handleFor(HandlerId::of(self, method));
    }
    [[nodiscard]] Subscription connect(HandlerId id, Function function) {
        subscribe(id, std::move(function));
        return handleFor(id);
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
    Subscription handleFor(const HandlerId& id) {
        if (!life_) {
            life_ = std::make_shared<char>(0);
        }
        return Subscription(life_, this, id,
                            [](void* event, const HandlerId& handler) { static_cast<Event*>(event)->remove(handler); });
    }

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
    std::shared_ptr<char> life_; // made by the first handle; handles watch it
};

} // namespace engine
