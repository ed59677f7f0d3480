/*
 * Simulates particles on the CPU. update() scales the frame time and hands it to advance(), which
 * first ages and moves the particles already out, then runs the emission clock through start delay
 * and cycles, calling emitOne() for each birth. play(), pause(), stop() and clear() go through
 * forEach(), which can also reach the systems further down the hierarchy. Random choices come from
 * rng_ by way of random01(), so with a non-zero randomSeed a new cycle started by play() repeats
 * the same sequence.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float GRAVITY = 9.81f;
// Shorter cycles would make a looping system spin without emitting anything useful.
constexpr float MIN_DURATION = 0.05f;

detail::LiveSet<ParticleSystem>& live() {
    static auto* set = new detail::LiveSet<ParticleSystem>(); // never freed, see MeshRenderer
    return *set;
}

// The step is odd, so the counter passes through all 2^32 values before one repeats. Being atomic,
// it gives systems created on different threads different numbers.
std::atomic<std::uint32_t> seedCounter{0x9E3779B9u};

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // A xorshift state of zero stays zero, which would make random01() return 0 for ever, so zero
    // is swapped for another constant.
    return x != 0 ? x : 0x6d2b79f5U;
}

} // namespace

ParticleSystem::ParticleSystem() : rng_(mix(seedCounter.fetch_add(0x9E3779B9u))) {}

ParticleSystem::~ParticleSystem() {
    live().remove(slot_, [](ParticleSystem& p) -> std::size_t& { return p.slot_; });
}

float ParticleSystem::random01() {
    // xorshift32: small, fast and the system's own.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24: the result lies in
    // [0, 1) and cannot round up to 1.
    return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

// Calls fn on this system first, then depth first on those below. One fn is passed by reference
// through the whole recursion, and an object may carry several systems.
template <class F> void ParticleSystem::forEach(bool withChildren, F&& fn) {
    fn(*this);
    if (!withChildren) {
        return;
    }
    // Walks the hierarchy by hand: no lists are made, so a play per merge costs no allocation.
    struct Walk {
        static void below(const SceneObject& object, F& f) {
            for (SceneObject* child : object.children()) {
                for (std::size_t i = 0; i < child->componentCount(); ++i) {
                    if (auto* ps = dynamic_cast<ParticleSystem*>(&child->component(i))) {
                        f(*ps);
                    }
                }
                below(*child, f);
            }
        }
    };
    Walk::below(sceneObject(), fn);
}

void ParticleSystem::play(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& ps) {
        // Resuming keeps time_, delayLeft_ and emitCarry_, so the cycle goes on from where pause()
        // left it.
        if (ps.state_ == State::Paused) {
            ps.state_ = State::Playing;
            return;
        }
        if (ps.state_ == State::Playing && !ps.emissionOver_) {
            return;
        }
        // From stopped, or a finished one-shot whose last particles are still out: a new cycle.
        ps.state_ = State::Playing;
        ps.time_ = 0.f;
        ps.delayLeft_ = std::max(ps.startDelay, 0.f);
        ps.emitCarry_ = 0.f;
        ps.emissionOver_ = false;
        if (ps.randomSeed != 0) {
            ps.rng_ = mix(ps.randomSeed);
        }
    });
}

void ParticleSystem::pause(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& ps) {
        if (ps.state_ == State::Playing) {
            ps.state_ = State::Paused;
        }
    });
}

void ParticleSystem::stop(bool withChildren, ParticleStopBehavior behavior) {
    forEach(withChildren, [behavior](ParticleSystem& ps) {
        // Particles left out keep moving, because update() skips paused systems but not stopped
        // ones. The next play() sees Stopped and begins a new cycle, even while old particles
        // remain.
        ps.state_ = State::Stopped;
        ps.emissionOver_ = true;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            ps.particles_.clear();
        }
    });
}

void ParticleSystem::clear(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

bool ParticleSystem::isEmitting() const {
    return state_ == State::Playing && !emissionOver_;
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) {
        emitOne(0.f);
    }
}

void ParticleSystem::simulate(float seconds) {
    advance(seconds);
}

void ParticleSystem::emitOne(float preAge) {
    const std::size_t cap = static_cast<std::size_t>(std::max(maxParticles, 0));
    if (particles_.size() >= cap) {
        return;
    }
    // Reserves the whole pool once, so later births do not reallocate unless maxParticles is
    // raised.
    if (particles_.capacity() < cap) {
        particles_.reserve(cap);
    }
    const float lifetime = startLifetime.at(random01());
    // A particle that would already have died by the end of the step is not made. This happens
    // when preAge, the time since its birth within the step, reaches its lifetime.
    if (lifetime <= 0.f || preAge >= lifetime) {
        return;
    }

    glm::vec3 pos(0.f);
    glm::vec3 dir(0.f, 0.f, 1.f);
    const auto onSphere = [this] {
        // A uniform z with a uniform angle spreads points evenly over the sphere's surface. The
        // max below keeps rounding from giving sqrt a negative number.
        const float z = random01() * 2.f - 1.f;
        const float a = random01() * 2.f * PI;
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        return glm::vec3(r * std::cos(a), r * std::sin(a), z);
    };
    switch (shape) {
    case ParticleShape::Point:
        dir = onSphere();
        break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere:
        dir = onSphere();
        if (shape == ParticleShape::Hemisphere) {
            dir.z = std::abs(dir.z);
        }
        // The cube root fills the volume evenly: half the radius encloses an eighth of the volume,
        // and a draw of 0.125 gives just that half. Without it particles would crowd the centre.
        pos = dir * shapeRadius * std::cbrt(random01());
        break;
    case ParticleShape::Cone: {
        const float a = random01() * 2.f * PI;
        // The square root does the same for a disc's area. r01 is reused for the tilt, so with a
        // coneAngle of 25 a particle halfway to the rim leans 12.5 degrees.
        const float r01 = std::sqrt(random01());
        const glm::vec2 ring(std::cos(a), std::sin(a));
        pos = glm::vec3(ring * (r01 * shapeRadius), 0.f);
        // Particles near the rim lean out the most, as from a nozzle of that opening.
        const float tilt =
            glm::radians(std::clamp(coneAngle, 0.f, 90.f)) * (shapeRadius > 0.f ? r01 : random01());
        dir = glm::vec3(ring * std::sin(tilt), std::cos(tilt));
        break;
    }
    case ParticleShape::Box:
        pos = (glm::vec3(random01(), random01(), random01()) - 0.5f) * boxSize;
        break;
    }

    Particle p;
    const float speed = startSpeed.at(random01());
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().transformPoint(pos);
        p.velocity = transform().transformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    const float c = random01();
    p.color = Color::lerp(startColor.min, startColor.max, c);
    p.size = startSize.at(random01());
    p.rotation = startRotation.at(random01());
    p.angularVelocity = startAngularVelocity.at(random01());
    p.lifetime = lifetime;
    p.age = preAge;
    // Moves the newborn to where it would be by the end of the step, in a straight line without
    // gravity or drag.
    p.position += p.velocity * preAge;
    particles_.push_back(p);
}

void ParticleSystem::advance(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.f)) {
        return;
    }
    glm::vec3 gravity(0.f, -GRAVITY * gravityModifier, 0.f);
    if (gravityModifier != 0.f && simulationSpace == ParticleSimulationSpace::Local) {
        // Local particles are stored in the object's axes, so world down is turned into those
        // axes; otherwise a tilted object would tilt the fall as well.
        gravity = transform().inverseTransformDirection(gravity);
    }
    // Clamped at zero so that strong drag over a long step stops a particle instead of reversing
    // it: drag 2 over 0.1 s keeps 0.8 of the velocity, over 1 s none.
    const float keep = drag > 0.f ? std::max(0.f, 1.f - drag * dt) : 1.f;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and i stays put because that particle has not been
            // advanced yet. Removal is cheap but does not preserve order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }

    if (state_ == State::Playing && !emissionOver_) {
        // Time from the current point of the emission clock to the end of the step. A particle
        // born s seconds further on has therefore lived left - s when the step ends.
        float left = dt;
        if (delayLeft_ > 0.f) {
            const float wait = std::min(delayLeft_, left);
            delayLeft_ -= wait;
            left -= wait;
        }
        const float cycle = std::max(duration, MIN_DURATION);
        while (left > 0.f) {
            // Stops at the cycle's end, so a long step is split and can cover several cycles.
            const float step = std::min(left, cycle - time_);
            const float end = time_ + step;
            for (const ParticleBurst& b : bursts) {
                // Half open, so a burst on the border between two steps fires once, and one at
                // exactly the cycle's length does not fire. With a looping cycle of 1 s, time_ 0.9
                // and dt 0.3, a burst at 0 fires in the second pass with age 0.2.
                if (b.time >= time_ && b.time < end) {
                    const float age = left - (b.time - time_);
                    for (int k = 0; k < b.count; ++k) {
                        emitOne(age);
                    }
                }
            }
            // The fraction is carried over so that low rates still emit: at 10 per second, a 0.25
            // s step gives 2.5, so two are born and 0.5 is kept; the next such step gives three.
            emitCarry_ += std::max(rateOverTime, 0.f) * step;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            for (int k = 0; k < n; ++k) {
                // Spread over the step so that a long frame does not leave one clump.
                emitOne(left - step * (static_cast<float>(k) + 0.5f) / static_cast<float>(n));
            }
            time_ = end;
            left -= step;
            if (time_ >= cycle) {
                if (looping) {
                    time_ = 0.f;
                } else {
                    time_ = cycle;
                    emissionOver_ = true;
                    break;
                }
            }
        }
    }
    // Checked after emission and removal, so a one-shot whose last particle dies in this step also
    // stops in it.
    if (state_ == State::Playing && emissionOver_ && particles_.empty()) {
        state_ = State::Stopped;
    }
}

Color ParticleSystem::colorAt(const Particle& p) const {
    return p.color * Color::lerp(colorOverLifetimeStart, colorOverLifetimeEnd, p.life01());
}

float ParticleSystem::sizeAt(const Particle& p) const {
    // Multipliers are blended by the share of life used: a start size of 2 with multipliers 1 to 0
    // gives 1 at half life.
    return p.size * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * p.life01());
}

glm::vec3 ParticleSystem::worldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position
                                                             : transform().transformPoint(p.position);
}

const std::vector<ParticleSystem*>& ParticleSystem::all() {
    return live().items();
}

void ParticleSystem::onEnable() {
    live().add(this, slot_);
    if (playOnAwake) {
        play(false);
    }
}

void ParticleSystem::onDisable() {
    live().remove(slot_, [](ParticleSystem& p) -> std::size_t& { return p.slot_; });
    // A deactivated effect starts afresh when it comes back, as pooled effects expect.
    stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::update() {
    if (state_ == State::Paused) {
        return;
    }
    advance((useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * simulationSpeed);
}

} // namespace engine
