#pragma once

#include "engine/core/Event.h"

#include <cstddef>
#include <utility>

namespace GameSystem::Events {

// An event of a bus: anyone may subscribe and unsubscribe, only the bus raises it, so that every
// raise goes through the bus's trigger method and writes its log line first.
template <class Bus, class... Args> class BusEvent {
public:
    using Function = typename engine::Event<Args...>::Function;

    template <class T, class R, class... Params> void subscribe(T* target, R (T::*method)(Params...)) {
        event_.subscribe(target, method);
    }
    template <class T, class R, class... Params> void unsubscribe(T* target, R (T::*method)(Params...)) {
        event_.unsubscribe(target, method);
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
