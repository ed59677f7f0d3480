#include "tests/allocation_counter/AllocationCounter.h"
#include "tests/integration/engine_physics/PhysicsFixture.h"

#include <cmath>

using namespace engine;
using namespace physics_test;

namespace {

engine::SceneObject& wall(const std::string& name, glm::vec3 position, glm::vec3 size) {
    auto& w = engine::createObject(name);
    w.transform().setPosition(position);
    w.addComponent<engine::BoxCollider>().setSize(size);
    return w;
}

} // namespace

// A sphere swept towards a wall stops where its surface meets the wall, not where its centre
// would: the distance is the centre's travel, the point lies on the wall, the normal faces back.
// Straight on, at a slant, and towards a ball, where the contact lies on the line of centres.
TEST_F(PhysicsTest, ASphereCastStopsWhereTheSphereFirstTouches) {
    wall("Wall", {0, 0, 10}, {20, 4, 1}); // its near face at z 9.5
    ball("Ball", {-6, 0, 4}, 1.0f).getComponent<Rigidbody>()->setIsKinematic(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ("Wall", hit.collider->sceneObject().name());
    EXPECT_NEAR(9.0f, hit.distance, 1e-2f);
    EXPECT_NEAR(9.5f, hit.point.z, 1e-2f);
    EXPECT_TRUE(near({0, 0, -1}, hit.normal, 1e-2f));

    // At 45 degrees the centre travels 9 / cos 45 to reach z 9.
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {1, 0, 1}, hit));
    EXPECT_EQ("Wall", hit.collider->sceneObject().name());
    EXPECT_NEAR(9.0f * std::sqrt(2.0f), hit.distance, 2e-2f);
    EXPECT_TRUE(near({0, 0, -1}, hit.normal, 1e-2f));

    // Centres 1.5 apart at contact: from (-6, 0, 0) the sphere meets the ball at z 2.5.
    ASSERT_TRUE(Physics::sphereCast({-6, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ("Ball", hit.collider->sceneObject().name());
    EXPECT_NEAR(2.5f, hit.distance, 1e-2f);
    EXPECT_TRUE(near({-6, 0, 3}, hit.point, 2e-2f));
    EXPECT_TRUE(near({0, 0, -1}, hit.normal, 1e-2f));
    EXPECT_NE(nullptr, hit.rigidbody);

    // A sphere wider than the gap beside the ball touches it where a ray would pass.
    RaycastHit ray;
    ASSERT_TRUE(Physics::raycast({-4.6f, 0, 0}, {0, 0, 1}, ray));
    EXPECT_EQ("Wall", ray.collider->sceneObject().name());
    ASSERT_TRUE(Physics::sphereCast({-4.6f, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ("Ball", hit.collider->sceneObject().name());
}

// What the cast leaves out: anything beyond its reach, the object it is asked to ignore (the body
// that is about to move sits inside its own start), and trigger volumes unless asked for them.
TEST_F(PhysicsTest, ASphereCastLeavesOutWhatItIsToldTo) {
    wall("Wall", {0, 0, 10}, {20, 4, 1});
    triggerBox("Pond", {0, 0, 5}, {20, 4, 2});
    auto& self = ball("Self", {0, 0, 0}, 0.5f);
    self.getComponent<Rigidbody>()->setIsKinematic(true);

    RaycastHit hit;
    const SphereCastFilter skipSelf{&self, false};
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 8.0f, skipSelf)) << "beyond the reach";
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20.0f, skipSelf));
    EXPECT_EQ("Wall", hit.collider->sceneObject().name()) << "the pond is a trigger, passed through";

    const SphereCastFilter withTriggers{&self, true};
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20.0f, withTriggers));
    EXPECT_EQ("Pond", hit.collider->sceneObject().name());
    EXPECT_NEAR(3.5f, hit.distance, 1e-2f);
    auto& pond = *engine::world().find("Pond");
    const SphereCastFilter skipBoth{&self, true, &pond};
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20.0f, skipBoth));
    EXPECT_EQ("Wall", hit.collider->sceneObject().name()) << "a second object left out";

    // Without the filter, the sphere's own collider is there from the start.
    ASSERT_TRUE(Physics::sphereCast({0, 0, -3}, 0.5f, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ("Self", hit.collider->sceneObject().name());
    EXPECT_NEAR(2.0f, hit.distance, 1e-2f);

    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, hit)) << "no direction";
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.f, {0, 0, 1}, hit)) << "no sphere";
}

// An aiming aid casts every frame: the query itself must not allocate.
TEST_F(PhysicsTest, ASphereCastAllocatesNothing) {
    wall("Wall", {0, 0, 10}, {20, 4, 1});
    ball("Ball", {-6, 0, 4}, 1.0f).getComponent<Rigidbody>()->setIsKinematic(true);
    RaycastHit hit;
    Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit); // the world's first query may set up
    const long before = testing_support::allocationCount();
    for (int i = 0; i < 20; ++i) {
        Physics::sphereCast({0, 0, 0}, 0.5f, {std::sin(0.1f * static_cast<float>(i)), 0, 1}, hit, 30.0f);
    }
    EXPECT_EQ(0, testing_support::allocationCount() - before);
}
