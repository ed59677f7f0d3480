#pragma once

#include "engine/core/Event.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace GameSystem::Events {

// An event of a bus: anyone may subscribe and unsubscribe, only the bus raises it, so that every
// raise goes through the bus's trigger method and writes its log line first.
template <class Bus, class... Args> class BusEvent {
public:
    using Function = typename engine::Event<Args...>::Function;

    // The method may belong to a base class of the target (a window subscribing a handler it
    // inherits); the engine's event takes the identity on the declaring class, so both agree.
    template <class T, class C, class R, class... Params>
    requires std::is_base_of_v<C, T>
    void subscribe(T* target, R (C::*method)(Params...)) { event_.subscribe(target, method); }
    template <class T, class C, class R, class... Params>
    requires std::is_base_of_v<C, T>
    void unsubscribe(T* target, R (C::*method)(Params...)) { event_.unsubscribe(target, method); }
    template <class T, class C, class R, class... Params>
    requires std::is_base_of_v<C, T>
    [[nodiscard]] engine::Subscription connect(T* target, R (C::*method)(Params...)) {
        return event_.connect(target, method);
    }
    [[nodiscard]] engine::Subscription connect(engine::HandlerId id, Function function) {
        return event_.connect(id, std::move(function));
    }
    void subscribe(void (*function)(Args...)) { event_.subscribe(function); }
    void unsubscribe(void (*function)(Args...)) { event_.unsubscribe(function); }
    void subscribe(engine::HandlerId id, Function function) { event_.subscribe(id, std::move(function)); }
    void unsubscribe(const engine::HandlerId& id) { event_.unsubscribe(id); }

    std::size_t size() const { return event_.size(); }
    bool empty() const { return event_.empty(); }

private:
    friend Bus;
    void raise(Args... args) const { event_.raise(args...); }

    engine::Event<Args...> event_;
};

} // namespace GameSystem::Events
