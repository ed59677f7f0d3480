// Spheres against boxes take the closed-form contact test; these hold what the general convex
// test gave: where the contact lies, which way its normal points, and that a sphere caught inside
// a box's face is pushed out through the nearest face.
#include "tests/integration/engine_physics/PhysicsFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace physics_test {
namespace {

using engine::Collider;

TEST_F(PhysicsTest, SphereRestsOnABoxAtItsRadiusWithTheNormalUp) {
    ground();
    auto& a = ball("A", {0, 2, 0}, 0.3f);
    auto& ra = record(a);
    seconds(3);
    EXPECT_NEAR(a.transform().position().y, 0.3f, 0.01f);
    ASSERT_EQ(1u, ra.collisionsWith("Ground"));
    EXPECT_TRUE(near({0, 1, 0}, ra.collisions[0].first.normal, 0.01f));
    EXPECT_NEAR(ra.collisions[0].first.point.y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, SphereBouncesOffARotatedWallAlongTheWallsNormal) {
    // A wall turned 30 degrees about the vertical, hit head-on along its normal.
    // Two cases side by side in one world, far enough apart not to meet.
    struct Case {
        const char* wall;
        float speed;
        glm::vec3 offset;
    };
    const float angle = glm::radians(30.0f);
    const glm::vec3 normal(std::cos(angle), 0.0f, -std::sin(angle));
    const Case cases[] = {{"SlowWall", 4.0f, {0, 0, 0}}, {"FastWall", 20.0f, {0, 0, 30}}};
    std::vector<engine::SceneObject*> balls;
    for (const Case& c : cases) {
        auto& wall = engine::createObject(c.wall);
        wall.transform().setPosition(c.offset + glm::vec3(0, 1, 0));
        wall.transform().setRotation(glm::angleAxis(angle, glm::vec3(0, 1, 0)));
        wall.addComponent<engine::BoxCollider>().setSize({0.4f, 2.0f, 6.0f});
        wall.getComponent<Collider>()->setBounciness(1.0f);
        auto& a = ball(std::string("BallFor") + c.wall, c.offset + normal * 3.0f + glm::vec3(0, 1, 0), 0.5f);
        record(a);
        body(a).setUseGravity(false);
        a.getComponent<Collider>()->setBounciness(1.0f);
        body(a).setVelocity(-normal * c.speed);
        balls.push_back(&a);
    }
    seconds(1);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(cases[i].wall);
        const Recorder& r = *balls[i]->getComponent<Recorder>();
        ASSERT_EQ(1u, r.collisionsWith(cases[i].wall));
        EXPECT_TRUE(near(normal, r.collisions[0].first.normal, 0.02f));
        // It went back the way it came, none of its speed turned sideways.
        const glm::vec3 v = body(*balls[i]).velocity();
        EXPECT_GT(glm::dot(v, normal), 0.5f * cases[i].speed);
        EXPECT_LT(glm::length(v - normal * glm::dot(v, normal)), 0.05f * cases[i].speed);
    }
}

TEST_F(PhysicsTest, SphereStartedInsideABoxNearItsTopLeavesThroughTheTop) {
    ground({4, 1, 4});
    auto& a = ball("A", {0.5f, -0.2f, 0.5f}, 0.5f); // its centre 0.2 below the top face
    seconds(2);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(a.transform().position().x, 0.5f, 0.05f);
}

} // namespace
} // namespace physics_test

namespace physics_test {
namespace {

// Sleeping bodies skip the integration before each step: they must stay exactly where they
// sleep, and wake into motion when something hits them or game code pushes them.
TEST_F(PhysicsTest, SleepingBodiesStayPutAndWakeWhenHitOrPushed) {
    ground();
    auto& resting = ball("Resting", {0, 0.5f, 0});
    auto& pushed = ball("Pushed", {5, 0.5f, 0});
    seconds(4);
    ASSERT_TRUE(body(resting).isSleeping());
    ASSERT_TRUE(body(pushed).isSleeping());
    const glm::vec3 restingAt = resting.transform().position();
    const glm::quat restingTurn = resting.transform().rotation();
    seconds(1);
    EXPECT_EQ(resting.transform().position(), restingAt);
    EXPECT_EQ(resting.transform().rotation(), restingTurn);

    auto& hitter = ball("Hitter", {-4, 0.5f, 0});
    body(hitter).setVelocity({8, 0, 0});
    body(pushed).setVelocity({0, 0, 3});
    seconds(1);
    EXPECT_GT(resting.transform().position().x, restingAt.x + 0.5f) << "woken by the hit";
    EXPECT_GT(pushed.transform().position().z, 1.0f) << "woken by its new velocity";
}

} // namespace
} // namespace physics_test
