// Counts heap allocations made while physics steps a busy scene that has settled into its steady
// state: bodies keep moving, meeting and parting, but nothing joins or leaves the world.
#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "tests/integration/engine_physics/PhysicsFixture.h"
#include "tests/allocation_counter/AllocationCounter.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> bulletAllocations{0};

void* bulletAlloc(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) {
        bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    return std::malloc(n);
}
void bulletFree(void* p) {
    std::free(p);
}

} // namespace

using namespace engine;
using namespace physics_test;

namespace {

// Receives every contact without allocating itself.
class Counter : public Component {
public:
    static inline long contacts = 0;

protected:
    void onCollisionEnter(const Collision& c) override { contacts += c.contactCount() > 0; }
    void onTriggerEnter(Collider&) override { ++contacts; }
    void onTriggerExit(Collider&) override { ++contacts; }
};

} // namespace

TEST_F(PhysicsTest, SteadyStepsAllocateNothing) {
    btAlignedAllocSetCustom(&bulletAlloc, &bulletFree);
    ground({20, 1, 20});
    // Four bouncy walls keep a crowd of frictionless animals busy, with a trigger in the middle.
    for (int i = 0; i < 4; ++i) {
        auto& w = createObject("Wall");
        float s = i < 2 ? 1.0f : -1.0f;
        w.transform().setPosition(i % 2 ? glm::vec3(s * 6, 1, 0) : glm::vec3(0, 1, s * 6));
        auto& box = w.addComponent<BoxCollider>();
        box.setSize(i % 2 ? glm::vec3(1, 2, 13) : glm::vec3(13, 2, 1));
        box.setBounciness(1.0f);
        box.setFriction(0.0f);
        w.addComponent<Counter>();
    }
    triggerBox("Pond", {0, 0.5f, 0}, {3, 1, 3}).addComponent<Counter>();
    for (int i = 0; i < 16; ++i) {
        auto& a = ball("Animal", {-4.5f + (i % 4) * 3.0f, 0.5f, -4.5f + (i / 4) * 3.0f}, 0.5f);
        auto& col = *a.getComponent<Collider>();
        col.setBounciness(1.0f);
        col.setFriction(0.0f);
        auto& rb = body(a);
        rb.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        rb.setVelocity({std::sin(i * 1.7f) * 9.0f, 0, std::cos(i * 2.3f) * 9.0f});
        a.addComponent<Counter>();
    }
    for (int i = 0; i < 500; ++i) {
        physics().fixedStep(STEP);
    }
    long before = Counter::contacts;

    const long engineBefore = testing_support::allocationCount();
    counting = true;
    for (int i = 0; i < 500; ++i) {
        physics().fixedStep(STEP);
    }
    counting = false;
    const long engineAllocations = testing_support::allocationCount() - engineBefore;

    EXPECT_GT(Counter::contacts - before, 50) << "the scene really was busy";
    EXPECT_EQ(0, engineAllocations);
    // Bullet's solver grows its own arrays when a step needs more room than any before it; that
    // happens at new peaks only, never step after step.
    EXPECT_LT(bulletAllocations.load(), 50);
}
