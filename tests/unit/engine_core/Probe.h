#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace probe {

// Every probe writes "<id>.<callback>" into the trace of the running test.
inline std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

// Records its lifecycle; update and fixedUpdate only when asked (they come every frame).
struct Probe : engine::Component {
    std::string id;
    bool traceUpdates = true;
    bool traceFixed = false;
    std::function<void(Probe&)> onUpdate; // extra work in update
    int updates = 0;
    int fixedUpdates = 0;

    explicit Probe(std::string id_) : id(std::move(id_)) {}

    void note(const char* what) { trace().push_back(id + "." + what); }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        if (traceUpdates) {
            note("update");
        }
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void fixedUpdate() override {
        ++fixedUpdates;
        if (traceFixed) {
            note("fixedUpdate");
        }
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
};

// Marks the frames in a trace.
inline void tick(float dt = 1.f / 60.f) {
    engine::world().tick(dt);
    trace().push_back("|");
}

inline std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(trace());
    return out;
}

} // namespace probe
