/*
 * Simulates and draws a fixed pool of UI particles kept in canvas units. play() sizes the pool and
 * restarts the emission clock; a simulate() step first makes the particles that are due, then
 * moves the live ones and raises onParticleArrived for those that reach the attractor. drawUi()
 * reads the same pool and scales it to screen pixels. alive_ mirrors the number of live slots and
 * lets a step skip an idle pool, so code that flips a particle's alive flag must adjust it too.
 */
#include "engine/ui/UiParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiParticleEmitter::play() {
    const auto capacity = static_cast<std::size_t>(std::max(maxParticles, 0));
    if (pool_.size() != capacity) {
        pool_.resize(capacity);
    }
    emitting_ = true;
    // The clock and the per-play count restart together, since simulate() compares one with the
    // other.
    emitTime_ = 0.0;
    emittedThisPlay_ = 0;
}

void UiParticleEmitter::stop(bool clear) {
    emitting_ = false;
    if (clear) {
        for (Particle& p : pool_) {
            p.alive = false;
        }
        alive_ = 0;
    }
}

glm::vec2 UiParticleEmitter::canvasPoint(const RectTransform& rect) const {
    Canvas* canvas = rect.getComponentInParent<Canvas>(true);
    const float scale = canvas ? canvas->rootCanvas()->scaleFactor() : 1.f;
    // Divides out the root canvas's scale: a pivot at 540 pixels under scale 0.5 lies at 1080
    // units.
    return rect.pivotScreenPosition() / scale;
}

void UiParticleEmitter::emitOne(glm::vec2 origin) {
    auto slot = std::find_if(pool_.begin(), pool_.end(), [](const Particle& p) { return !p.alive; });
    if (slot == pool_.end()) {
        return; // the pool is full; the particle is not made
    }
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const float angle = unit(rng_) * 6.2831853f;
    // Stretches the draw from 0..1 to -1..1, so startSpeed 600 with spread 0.5 gives 300 to 900.
    const float speed = startSpeed * (1.f + speedSpread * (2.f * unit(rng_) - 1.f));
    *slot = Particle{
        origin, glm::vec2(std::cos(angle), std::sin(angle)) * speed, 0.f, startLifetime, startSize, true,
        false};
    ++alive_;
    ++emitted_;
}

void UiParticleEmitter::simulate(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0.f)) {
        return;
    }
    if (emitting_) {
        const RectTransform* own = getComponent<RectTransform>();
        const glm::vec2 origin = own ? canvasPoint(*own) : glm::vec2(0.f);
        const double end = looping ? INFINITY : static_cast<double>(std::max(duration, 0.f));
        // Stopping the clock at the end keeps a long last frame from emitting extra: rate 10 for 1
        // s gives 10. The 1e-6 below saves a particle when rounding leaves the product just under
        // a whole number.
        emitTime_ = std::min(emitTime_ + dt, end);
        // Counting from the start of the play keeps the number exact: rate × duration in all.
        const auto due =
            static_cast<std::uint64_t>(std::floor(emitTime_ * std::max(rateOverTime, 0.f) + 1e-6));
        while (emittedThisPlay_ < due) {
            if (alive_ >= static_cast<int>(pool_.size())) {
                // No room for the rest that are due: they are not made, as one at a time would not
                // be, without a pass over the pool for each (a rate of a reward's coins can be
                // billions a second).
                emittedThisPlay_ = due;
                break;
            }
            ++emittedThisPlay_;
            emitOne(origin);
        }
        if (!looping && emitTime_ >= end) {
            emitting_ = false;
        }
    }
    if (alive_ == 0) {
        return;
    }
    const RectTransform* target = attractor.get();
    const glm::vec2 goal = target ? canvasPoint(*target) : glm::vec2(0.f);
    // Exponential decay does not depend on the frame rate: two half steps multiply to the same
    // factor.
    const float keep = std::exp(-damping * dt);
    for (Particle& p : pool_) {
        if (!p.alive) {
            continue;
        }
        p.age += dt;
        if (target && p.age >= attractorDelay) {
            p.attracted = true;
            const glm::vec2 to = goal - p.position;
            const float distance = std::sqrt(to.x * to.x + to.y * to.y);
            const float step = attractorSpeed * dt;
            // Counting this step's reach prevents overshooting: 1800 units per second over 1/60 s
            // adds 30 to the radius of 20. It also catches a zero distance before the division
            // below.
            if (distance <= arrivalRadius + step) {
                p.alive = false;
                --alive_;
                ++arrived_;
                World::guarded([this] { onParticleArrived.raise(); });
                continue;
            }
            p.position += to * (step / distance);
            continue;
        }
        p.position += p.velocity * dt;
        p.velocity *= keep;
        // While an attractor is set, age kills nothing, even before the pull begins; if it goes
        // away, overdue particles die here.
        if (!target && p.age >= p.lifetime) {
            p.alive = false;
            --alive_;
        }
    }
}

void UiParticleEmitter::update() {
    simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void UiParticleEmitter::drawUi(UiDrawList& list, float scale) const {
    // Particle positions are in units of the root canvas the emitter lives in.
    float canvasScale = scale;
    if (Canvas* c = getComponentInParent<Canvas>(true)) {
        canvasScale = c->rootCanvas()->scaleFactor();
    }
    UiDrawCommand c;
    c.type = sprite.empty() ? UiDrawCommand::Type::Dot : UiDrawCommand::Type::Sprite;
    c.name = &sprite;
    c.dotFallback = true;
    for (const Particle& p : pool_) {
        if (!p.alive) {
            continue;
        }
        const float size = p.size * canvasScale;
        const glm::vec2 centre = p.position * canvasScale;
        c.rect = {centre.x - size * 0.5f, centre.y - size * 0.5f, size, size};
        // Set afresh for each particle, because the command is reused and the fade multiplies its
        // alpha.
        c.color = color;
        if (!p.attracted && p.lifetime > 0.f) {
            // Free particles fade over the last quarter of their life.
            c.color.a *= std::clamp((p.lifetime - p.age) / (p.lifetime * 0.25f), 0.f, 1.f);
        }
        list.add(c);
    }
}

} // namespace engine
