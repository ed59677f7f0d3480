#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

// A value that is either a constant or drawn uniformly between two constants per particle.
struct MinMaxFloat {
    float min = 0.f;
    float max = 0.f;
    constexpr MinMaxFloat() = default;
    constexpr MinMaxFloat(float constant) : min(constant), max(constant) {}
    constexpr MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    float at(float t01) const { return min + (max - min) * t01; }
};

struct MinMaxColor {
    Color min = Color::white();
    Color max = Color::white();
    constexpr MinMaxColor() = default;
    constexpr MinMaxColor(Color constant) : min(constant), max(constant) {}
    constexpr MinMaxColor(Color lo, Color hi) : min(lo), max(hi) {}
};

enum class ParticleShape {
    Point,      // from the object's position
    Sphere,     // from inside a sphere of shapeRadius, outwards
    Hemisphere, // the half of that sphere towards the object's +Z
    Cone,       // from a disc of shapeRadius, along +Z spread by coneAngle
    Box,        // from inside boxSize, along +Z
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleTexture { SoftCircle, Circle, Star, Spark, Square };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
    float time = 0.f; // seconds into each cycle
    int count = 10;
};

struct Particle {
    glm::vec3 position{0.f}; // in the simulation space
    glm::vec3 velocity{0.f};
    Color color = Color::white(); // start colour; colorAt() applies the lifetime module
    float size = 1.f;             // start size; sizeAt() applies the lifetime module
    float rotation = 0.f;         // degrees about the view axis
    float angularVelocity = 0.f;  // degrees per second
    float lifetime = 1.f;         // seconds in all
    float age = 0.f;              // seconds lived
    float life01() const { return lifetime > 0.f ? age / lifetime : 1.f; }
};

// A CPU particle system, simulated in update() by the frame's game time (or real time with
// useUnscaledTime) times simulationSpeed, so the same particles exist with or without a window.
// Particles live in a pool of maxParticles made when the system first emits: steady-state frames
// allocate nothing.
//
// States: playing (emitting while within duration, or always when looping), paused (nothing
// moves), stopped (no emission; particles already out live on and move until they die). A
// playing system that does not loop stops by itself once its duration is over and its last
// particle has died.
class ParticleSystem : public Component {
public:
    // Main module.
    float duration = 5.f;
    bool looping = true;
    bool playOnAwake = true; // plays each time the component becomes active and enabled
    float startDelay = 0.f;
    MinMaxFloat startLifetime = 5.f;
    MinMaxFloat startSpeed = 5.f;
    MinMaxFloat startSize = 1.f;
    MinMaxFloat startRotation = 0.f;        // degrees
    MinMaxFloat startAngularVelocity = 0.f; // degrees per second
    MinMaxColor startColor;
    float gravityModifier = 0.f; // times 9.81 m/s^2 downwards
    float drag = 0.f;            // fraction of the speed lost per second
    float simulationSpeed = 1.f;
    bool useUnscaledTime = false;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;

    // Emission.
    float rateOverTime = 10.f; // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.f;
    float coneAngle = 25.f; // degrees from +Z
    glm::vec3 boxSize{1.f};

    // Over lifetime: colour and size go linearly from the start value times these start
    // multipliers to the start value times these end multipliers.
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color::white();
    float sizeOverLifetimeStart = 1.f;
    float sizeOverLifetimeEnd = 1.f;

    // Looks (read by a renderer only).
    ParticleTexture texture = ParticleTexture::SoftCircle;
    bool additive = false;
    int layer = 0;
    int sortingOrder = 0;

    // Seed of the system's own random source (effects never touch the game's random numbers).
    // 0 takes the next number of a process-wide counter at creation.
    std::uint32_t randomSeed = 0;

    ParticleSystem();
    ~ParticleSystem() override;

    // Starts (again from the beginning when stopped), or resumes a paused system. A playing
    // system goes on. With withChildren, every particle system below this object does the same.
    void play(bool withChildren = true);
    void pause(bool withChildren = true);
    void stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes the particles; the state stays.
    void clear(bool withChildren = true);
    // Makes count particles at once, whatever the state (within the pool).
    void emit(int count);
    // Advances the system by t seconds at once (as if that much time had passed).
    void simulate(float seconds);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Playing and still within its duration (or looping), past the start delay or not.
    bool isEmitting() const;
    // Emitting or still has particles.
    bool isAlive() const { return isEmitting() || !particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    Color colorAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;
    // The particle's position in world space.
    glm::vec3 worldPosition(const Particle& p) const;

    // Systems that are active and enabled.
    static const std::vector<ParticleSystem*>& all();

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class F> void forEach(bool withChildren, F&& fn);
    void advance(float dt);
    void emitOne(float preAge);
    float random01();

    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    float time_ = 0.f;
    float delayLeft_ = 0.f;
    float emitCarry_ = 0.f;
    bool emissionOver_ = false;
    std::uint32_t rng_ = 0;
    std::size_t slot_ = detail::LiveSet<ParticleSystem>::NONE;
};

} // namespace engine
