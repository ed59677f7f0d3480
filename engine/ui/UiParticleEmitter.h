#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class RectTransform;

// Particles drawn in the UI (coins and eggs flying to a counter). Positions are canvas units of
// the root canvas (screen pixels / canvas scale, origin at the bottom left). Particles start at
// the emitter's pivot and fly out; with an attractor, each one is pulled to the attractor's
// pivot once it is attractorDelay seconds old and counts as arrived (onParticleArrived) when it
// gets there; pulled particles do not die of age, so every emitted one arrives. The pool is made
// at the first play and reused, so a running emitter allocates nothing. By default the emitter
// runs on real time, so it plays in windows that pause the game.
class UiParticleEmitter : public Component, public UiDrawable {
public:
    struct Particle {
        glm::vec2 position{0.f};
        glm::vec2 velocity{0.f};
        float age = 0.f;
        float lifetime = 1.f;
        float size = 40.f;
        bool alive = false;
        bool attracted = false;
    };

    float rateOverTime = 10.f; // particles per second while emitting
    float duration = 1.f;      // seconds of emission per play
    bool looping = false;
    float startLifetime = 1.f;
    float startSpeed = 600.f; // canvas units per second, in a random direction
    float speedSpread = 0.5f; // each particle's speed is startSpeed × (1 ± speedSpread)
    float damping = 3.f;      // fraction of the speed lost per second, as an exponential rate
    float startSize = 40.f;
    glm::vec4 color{1.f};
    std::string sprite;
    int maxParticles = 200;
    bool useUnscaledTime = true;

    Ref<RectTransform> attractor;
    float attractorDelay = 0.3f;   // particle age at which the pull begins
    float attractorSpeed = 1800.f; // canvas units per second
    float arrivalRadius = 20.f;    // canvas units
    Event<> onParticleArrived;

    // Starts emitting from the beginning; particles still flying go on.
    void play();
    // Ends the emission; the particles in flight finish unless `clear` removes them.
    void stop(bool clear = false);
    bool isEmitting() const { return emitting_; }
    // Emitting, or particles still in flight.
    bool isPlaying() const { return emitting_ || alive_ > 0; }

    int aliveCount() const { return alive_; }
    std::uint64_t emittedCount() const { return emitted_; }
    std::uint64_t arrivedCount() const { return arrived_; }
    const std::vector<Particle>& particles() const { return pool_; }

    // One step of `dt` seconds (update() calls it with the frame's delta).
    void simulate(float dt);

    void drawUi(UiDrawList& list, float scale) const override;
    int drawLayer() const override { return 2; }

protected:
    void update() override;

private:
    void emitOne(glm::vec2 origin);
    glm::vec2 canvasPoint(const RectTransform& rect) const;

    std::vector<Particle> pool_;
    std::minstd_rand rng_{12345};
    double emitTime_ = 0.0;
    std::uint64_t emittedThisPlay_ = 0;
    std::uint64_t emitted_ = 0;
    std::uint64_t arrived_ = 0;
    int alive_ = 0;
    bool emitting_ = false;
};

} // namespace engine
