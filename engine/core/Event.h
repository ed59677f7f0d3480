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
// unknown one. The list is replaced as a whole on every change, so a raise always works on
// the list as it was when the raise began. An error thrown by a handler stops the raise and
// reaches the caller of raise().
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
        add(HandlerId::of(self, method), [self, method](Args... args) { (self->*method)(args...); });
    }
    template <class T, class C, class R, class... Params>
    requires std::is_base_of_v<C, T>
    void unsubscribe(T* target, R (C::*method)(Params...)) {
        C* self = target;
        remove(HandlerId::of(self, method));
    }

    // A free function is its own identity.
    void subscribe(void (*function)(Args...)) { add(HandlerId::of(nullptr, function), function); }
    void unsubscribe(void (*function)(Args...)) { remove(HandlerId::of(nullptr, function)); }

    // Any callable under an identity chosen by the caller (for lambdas that capture).
    void subscribe(HandlerId id, Function function) { add(id, std::move(function)); }
    void unsubscribe(const HandlerId& id) { remove(id); }

    void raise(Args... args) const {
        std::shared_ptr<const List> snapshot = handlers_;
        if (!snapshot) {
            return;
        }
        for (const Entry& entry : *snapshot) {
            entry.function(args...);
        }
    }

    void clear() { handlers_.reset(); }
    std::size_t size() const { return handlers_ ? handlers_->size() : 0; }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        HandlerId id;
        Function function;
    };
    using List = std::vector<Entry>;

    void add(HandlerId id, Function function) {
        auto next = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
        next->push_back(Entry{id, std::move(function)});
        handlers_ = std::move(next);
    }

    void remove(const HandlerId& id) {
        if (!handlers_) {
            return;
        }
        for (std::size_t i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i].id == id) {
                auto next = std::make_shared<List>(*handlers_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                handlers_ = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> handlers_;
};

} // namespace engine
