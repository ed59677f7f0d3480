/*
 * Gives the physics tests a common stage: a world for each test, builders for simple named
 * objects, a way to advance time by fixed steps, and a log of contact callbacks. A test usually
 * builds its objects, attaches recorders before the contacts of interest, steps the world, and
 * then compares poses and logged entries, using near() for vectors.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/ScopedWorld.h"

namespace physics_test {

// Writes down every contact callback its object receives.
class Recorder : public engine::Component {
public:
    // Holds the other object's name as its own string, so an entry can still be read after that
    // object is destroyed.
    struct Hit {
        std::string other;
        engine::ContactPoint first;
        std::size_t contactCount = 0;
        glm::vec3 relativeVelocity{0.0f};
        bool otherHasRigidbody = false;
        std::uint64_t frame = 0;
    };
    std::vector<Hit> collisions;
    std::vector<std::string> triggers; // "enter:<name>" / "exit:<name>", in order

    // Counts contacts that began, not steps spent touching, because entries come from the enter
    // callback.
    std::size_t collisionsWith(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& h : collisions) {
            n += h.other == name;
        }
        return n;
    }

protected:
    void onCollisionEnter(const engine::Collision& c) override {
        collisions.push_back({c.sceneObject->name(), c.getContact(0), c.contactCount(), c.relativeVelocity,
                              c.rigidbody != nullptr, engine::Time::frameCount()});
    }
    void onTriggerEnter(engine::Collider& other) override {
        triggers.push_back("enter:" + other.sceneObject().name());
    }
    void onTriggerExit(engine::Collider& other) override {
        triggers.push_back("exit:" + other.sceneObject().name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;

    // Google Test constructs a new fixture for each test, so each one gets its own ScopedWorld.
    testing_support::ScopedWorld scoped;

    engine::PhysicsWorld& physics() { return engine::PhysicsWorld::instance(); }

    // Frames of exactly one fixed step each.
    void steps(int n) { scoped.run(n, STEP); }
    // The half rounds to the nearest step, so a quotient just under 50 still gives 50 steps for
    // one second.
    void seconds(float s) { steps(static_cast<int>(s / STEP + 0.5f)); }

    engine::SceneObject& ground(glm::vec3 size = {40, 1, 40}) {
        auto& g = engine::createObject("Ground");
        // With the default thickness of 1 this puts the top face at y = 0, so a ball of radius r
        // rests at y = r. Another thickness would shift the surface.
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<engine::BoxCollider>().setSize(size);
        return g;
    }

    engine::SceneObject& ball(const std::string& name, glm::vec3 position, float radius = 0.5f,
                              float mass = 1.0f) {
        auto& b = engine::createObject(name);
        b.transform().setPosition(position);
        b.addComponent<engine::SphereCollider>().setRadius(radius);
        b.addComponent<engine::Rigidbody>().setMass(mass);
        return b;
    }

    engine::SceneObject& triggerBox(const std::string& name, glm::vec3 position, glm::vec3 size) {
        auto& t = engine::createObject(name);
        t.transform().setPosition(position);
        auto& box = t.addComponent<engine::BoxCollider>();
        box.setSize(size);
        box.setIsTrigger(true);
        return t;
    }

    // The object must already have a Rigidbody, as the result is dereferenced unchecked.
    static engine::Rigidbody& body(engine::SceneObject& o) { return *o.getComponent<engine::Rigidbody>(); }
    // Adds a new Recorder on each call, so keep the returned reference instead of calling again.
    static Recorder& record(engine::SceneObject& o) { return o.addComponent<Recorder>(); }
};

inline ::testing::AssertionResult near(glm::vec3 expected, glm::vec3 actual, float eps) {
    // The limit applies to each axis separately and includes eps itself. A NaN component fails the
    // comparison.
    if (glm::all(glm::lessThanEqual(glm::abs(expected - actual), glm::vec3(eps)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got (" << actual.x
           << ", " << actual.y << ", " << actual.z << ")";
}

} // namespace physics_test
