/*
 * Plays one state at a time by moving a normalised time forward and handing it to the state's
 * sample function. play(), rebind(), awake() and a finished state's `next` all go through enter(),
 * which resets the time and applies the first pose. advance() then runs passed markers, samples
 * the pose and handles the end, in that order. Callbacks may switch the state in the middle of
 * this, so it checks current_ again after each one.
 */
#include "engine/ui/Animator.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Gives currentState() something to return by reference when no state plays.
const std::string NONE;

} // namespace

void Animator::addState(AnimatorState state) {
    for (AnimatorState& s : states_) {
        if (s.name == state.name) {
            // Replaced in place, so current_, an index into states_, keeps pointing at the same
            // name.
            s = std::move(state);
            return;
        }
    }
    states_.push_back(std::move(state));
}

AnimatorState* Animator::find(std::string_view name) {
    for (AnimatorState& s : states_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

bool Animator::hasState(std::string_view name) const {
    return const_cast<Animator*>(this)->find(name) != nullptr;
}

const std::string& Animator::currentState() const {
    return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : NONE;
}

void Animator::enter(int index, float normalizedTime) {
    current_ = index;
    normalizedTime_ = normalizedTime;
    ended_ = false;
    AnimatorState& s = states_[static_cast<std::size_t>(index)];
    // A looping state entered at 2.25 samples 0.25; a non-looping one entered at 1.5 samples its
    // last pose, 1.
    if (s.sample) {
        s.sample(sceneObject(),
                 s.loop ? normalizedTime - std::floor(normalizedTime) : std::min(normalizedTime, 1.f));
    }
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (layer != 0 && layer != -1) {
        throw std::invalid_argument("Animator.play: layer " + std::to_string(layer) +
                                    " does not exist (only layer 0)");
    }
    AnimatorState* s = find(state);
    if (!s) {
        log::error("Animator.play: no state \"" + std::string(state) + "\" on \"" + sceneObject().name() +
                   "\"");
        return;
    }
    enter(static_cast<int>(s - states_.data()), std::isfinite(normalizedTime) ? normalizedTime : 0.f);
}

void Animator::rebind() {
    // Must run before enter(), or the defaults would overwrite the default state's first pose.
    if (restoreDefaults) {
        restoreDefaults(sceneObject());
    }
    current_ = -1;
    normalizedTime_ = 0.f;
    ended_ = false;
    if (!defaultState.empty()) {
        if (AnimatorState* s = find(defaultState)) {
            enter(static_cast<int>(s - states_.data()), 0.f);
        }
    }
}

void Animator::awake() {
    // A state started before the animator woke is kept.
    if (current_ < 0 && !defaultState.empty()) {
        if (AnimatorState* s = find(defaultState)) {
            enter(static_cast<int>(s - states_.data()), 0.f);
        }
    }
}

void Animator::advance(float dt) {
    if (current_ < 0 || ended_ || !(dt > 0.f)) {
        return;
    }
    const int playing = current_;
    AnimatorState& s = states_[static_cast<std::size_t>(playing)];
    const float before = normalizedTime_;
    // A state without length jumps to its end in one step; the infinity becomes 1 below.
    const float after = s.length > 0.f ? before + dt * speed / s.length : INFINITY;
    const float reached = s.loop ? after : std::min(after, 1.f);
    normalizedTime_ = std::isfinite(reached) ? reached : 1.f;

    // Markers passed in (before, now], lap by lap for looping states.
    for (const AnimatorState::Marker& m : s.events) {
        if (!m.action) {
            continue;
        }
        // Looping from 0.9 to 1.2 with a marker at 0.1: lap 0 gives 0.1, already passed, and lap 1
        // gives 1.1, which runs. A marker at 0 needs the extra test, as 0 is not greater than the
        // starting time 0.
        const float firstLap = std::floor(before);
        for (float lap = firstLap; lap + m.normalizedTime <= normalizedTime_; lap += 1.f) {
            const float at = lap + m.normalizedTime;
            if (at > before || (before == 0.f && at == 0.f)) {
                World::guarded(m.action);
                if (current_ != playing) {
                    return; // an event switched the state
                }
            }
            if (!s.loop) {
                break;
            }
        }
    }
    if (s.sample) {
        s.sample(sceneObject(), s.loop ? normalizedTime_ - std::floor(normalizedTime_) : normalizedTime_);
    }
    if (!s.loop && normalizedTime_ >= 1.f) {
        ended_ = true;
        // Copied, because a handler may replace this state through addState() while the name is
        // still in use.
        const std::string name = s.name;
        World::guarded([&] { onStateEnded.raise(name); });
        // ended_ is false again if a handler restarted this same state; following `next` would
        // then cut the restart short.
        if (current_ == playing && ended_ && !s.next.empty()) {
            if (AnimatorState* next = find(s.next)) {
                enter(static_cast<int>(next - states_.data()), 0.f);
            }
        }
    }
}

void Animator::update() {
    advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

} // namespace engine
