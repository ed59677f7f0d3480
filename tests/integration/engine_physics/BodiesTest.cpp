/*
 * Puts single bodies through short scenes and checks the pose, velocity and contacts they end
 * with. The tests place objects with the fixture's builders, change them through body() or their
 * collider, and advance time in whole fixed steps with steps() or seconds(). Results are then read
 * from the transform, which physics writes back after stepping. Expected numbers are worked out by
 * hand from STEP, sizes and the ground's top at y = 0. Values that physics must leave untouched
 * are compared exactly, the rest with a tolerance.
 */
#include <cmath>

#include "tests/integration/engine_physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

TEST_F(PhysicsTest, FallingSphereLandsOnTheGroundAndComesToRest) {
    ground();
    auto& b = ball("Ball", {0, 5, 0});
    // Leaves time for the 4.5 m fall and for a spell of lying still, which the body needs before
    // it goes to sleep.
    seconds(4);

    EXPECT_NEAR(0.5f, b.transform().position().y, 0.02f) << "the pose is written back to the transform";
    EXPECT_NEAR(0.0f, glm::length(body(b).velocity()), 0.05f);
    EXPECT_TRUE(body(b).isSleeping()) << "a body at rest goes to sleep";
    EXPECT_TRUE(near(b.transform().position(), body(b).position(), 1e-5f));
}

TEST_F(PhysicsTest, EachShapeRestsAtItsOwnHeightWithScaleAndCentre) {
    ground();
    struct Case {
        const char* what;
        float expectedY;
        std::function<void(SceneObject&)> shape;
    } cases[] = {
        {"sphere r 0.5", 0.5f, [](SceneObject& o) { o.addComponent<SphereCollider>().setRadius(0.5f); }},
        {"box 1 x 2 x 1", 1.0f,
         [](SceneObject& o) {
             o.addComponent<BoxCollider>().setSize({1, 2, 1});
         }},
        {"upright capsule h 3", 1.5f,
         [](SceneObject& o) {
             // The height includes both round ends, so the centre rests at 3 / 2 = 1.5.
             auto& c = o.addComponent<CapsuleCollider>();
             c.setRadius(0.5f);
             c.setHeight(3.0f);
         }},
        {"capsule along X lies flat", 0.5f,
         [](SceneObject& o) {
             // No radius is set here, so the expected 0.5 rests on the collider's default radius.
             // The same holds for the off-centre sphere below.
             auto& c = o.addComponent<CapsuleCollider>();
             c.setDirection(CapsuleCollider::X);
             c.setHeight(3.0f);
         }},
        {"sphere under scale 2", 1.0f,
         [](SceneObject& o) {
             // The scale multiplies the radius: 0.5 * 2 puts the centre at 1.0.
             o.transform().setLocalScale(glm::vec3(2));
             o.addComponent<SphereCollider>().setRadius(0.5f);
         }},
        {"sphere centred 1 above the origin", -0.5f,
         [](SceneObject& o) {
             // The sphere's lowest point is at y + 1 - 0.5, which meets the ground when the
             // object's origin is at -0.5, below the surface.
             auto& s = o.addComponent<SphereCollider>();
             s.setCenter({0, 1, 0});
         }},
    };
    // Six objects 6 apart run from x = -15 to 15. That keeps them on the 40 wide ground and clear
    // of each other, even the capsule lying 3 long.
    float x = -15;
    std::vector<SceneObject*> objects;
    for (auto& c : cases) {
        auto& o = createObject(c.what);
        o.transform().setPosition({x, 4, 0});
        x += 6;
        // Body first for half of them: the order in which components arrive must not matter.
        if (objects.size() % 2 == 0) {
            // Without frozen rotation the tall box or the upright capsule could tip over and rest
            // at another height.
            o.addComponent<Rigidbody>().setConstraints(RigidbodyConstraints::FreezeRotation);
            c.shape(o);
        } else {
            c.shape(o);
            o.addComponent<Rigidbody>().setConstraints(RigidbodyConstraints::FreezeRotation);
        }
        objects.push_back(&o);
    }
    seconds(3);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_NEAR(cases[i].expectedY, objects[i]->transform().position().y, 0.03f) << cases[i].what;
        // The world bounds sit on the ground whatever the shape.
        EXPECT_NEAR(0.0f, objects[i]->getComponent<Collider>()->bounds().min().y, 0.03f) << cases[i].what;
    }
}

TEST_F(PhysicsTest, VelocityChangeIgnoresMassAndImpulseDoesNot) {
    struct Case {
        float mass;
    } cases[] = {{0.2f}, {1.0f}, {25.0f}};
    float z = 0;
    for (auto c : cases) {
        auto& a = ball("VelocityChange", {0, 0, z}, 0.5f, c.mass);
        auto& b = ball("Impulse", {10, 0, z}, 0.5f, c.mass);
        // Earlier pairs stay in the world and keep moving along x, so each new pair gets its own z
        // lane and cannot be struck by them.
        z += 5;
        body(a).setUseGravity(false);
        body(b).setUseGravity(false);
        body(a).addForce({3, 0, 0}, ForceMode::VelocityChange);
        body(b).addForce({3, 0, 0}, ForceMode::Impulse);
        steps(5);
        EXPECT_NEAR(3.0f, body(a).velocity().x, 1e-4f) << "mass " << c.mass;
        EXPECT_NEAR(3.0f * 5 * STEP, a.transform().position().x, 1e-4f) << "mass " << c.mass;
        // The same impulse of 3 gives 15 m/s to mass 0.2 but only 0.12 m/s to mass 25.
        EXPECT_NEAR(3.0f / c.mass, body(b).velocity().x, 1e-4f) << "mass " << c.mass;
    }
}

TEST_F(PhysicsTest, DragIsLostPerSecondAndGravityCanBeSwitchedOff) {
    auto& a = ball("Dragged", {0, 0, 0});
    body(a).setUseGravity(false);
    body(a).setDrag(1.0f);
    body(a).setVelocity({10, 0, 0});
    // One second is 50 steps, leaving 10 * 0.98^50, about 3.64. Continuous decay would leave about
    // 3.68, which the tolerance of 0.01 tells apart.
    seconds(1);
    // Each 0.02 s step keeps 1 - drag * 0.02 of the speed.
    EXPECT_NEAR(10.0f * std::pow(0.98f, 50.0f), body(a).velocity().x, 0.01f);
    EXPECT_EQ(0.0f, a.transform().position().y);
}

TEST_F(PhysicsTest, ConstraintsKeepABodyOnThePlayfieldPlaneWithoutTurning) {
    ground();
    auto& a = ball("Animal", {0, 0.5f, 0});
    auto& rb = body(a);
    rb.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb.setVelocity({4, 6, 2}); // the upward part is dropped
    rb.setAngularVelocity({3, 3, 3});
    // Something heavy strikes it from above at an angle.
    auto& hammer = ball("Hammer", {-0.3f, 2.5f, 0}, 0.5f, 5.0f);
    body(hammer).setVelocity({2, -10, 0});
    steps(40);

    // Compared exactly, because a frozen axis must not drift even slightly under the blow or
    // gravity.
    EXPECT_EQ(0.5f, a.transform().position().y);
    EXPECT_GT(a.transform().position().x, 1.0f) << "it still moves in the plane";
    glm::quat q = a.transform().rotation();
    // A quaternion and its negative describe the same rotation, so w may be 1 or -1 for an
    // unturned body.
    EXPECT_NEAR(1.0f, std::abs(q.w), 1e-6f) << "no rotation";
    EXPECT_EQ(0.0f, rb.velocity().y);
    EXPECT_TRUE(near(glm::vec3(0), rb.angularVelocity(), 1e-6f));
}

TEST_F(PhysicsTest, TimeScaleZeroStandsStillAndOneMovesAgain) {
    auto& b = ball("Ball", {0, 10, 0});
    steps(5);
    float y = b.transform().position().y;
    std::uint64_t stepsBefore = physics().stepCount();

    Time::setTimeScale(0.0f);
    // Frames still run here, but scaled time does not advance, so no fixed step comes due and the
    // step count stays as it was.
    steps(50);
    EXPECT_EQ(y, b.transform().position().y);
    EXPECT_EQ(stepsBefore, physics().stepCount());

    Time::setTimeScale(1.0f);
    steps(5);
    EXPECT_LT(b.transform().position().y, y);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformUntilPhysicsTakesOver) {
    ground();
    auto& a = ball("Waiting", {0, 2, 0});
    auto& rb = body(a);
    rb.setIsKinematic(true);
    steps(10);
    EXPECT_EQ(2.0f, a.transform().position().y) << "gravity does not move a kinematic body";

    // Game code moves it; physics puts it there before the next step.
    a.transform().setPosition({3, 0.5f, 0});
    // No step runs between the move and this query, so the small sphere finds the body only if the
    // query itself takes in the new transform.
    auto near3 = Physics::overlapSphere({3, 0.5f, 0}, 0.1f);
    ASSERT_EQ(1u, near3.size());
    EXPECT_EQ(&a, &near3[0]->sceneObject());

    // A kick: physics takes over and the velocity change applies in full.
    rb.setIsKinematic(false);
    rb.addForce({0, 0, 8}, ForceMode::VelocityChange);
    // The new velocity must be readable at once, before a step has run.
    EXPECT_NEAR(8.0f, rb.velocity().z, 1e-5f);
    steps(5);
    EXPECT_GT(a.transform().position().z, 0.5f);
}

TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    auto& a = ball("Traveller", {0, 0, 0});
    body(a).setUseGravity(false);
    body(a).setVelocity({0, 0, 5});
    steps(3);
    a.transform().setPosition({20, 0, 0});
    steps(2);
    // Only the two steps after the teleport count: 2 * 5 * 0.02 = 0.2 along z. The distance
    // covered in the three steps before it is overwritten by the new position.
    EXPECT_TRUE(near({20, 0, 2 * 5 * STEP}, a.transform().position(), 1e-4f));
    EXPECT_NEAR(5.0f, body(a).velocity().z, 1e-5f);
}

TEST_F(PhysicsTest, BouncinessMakesABallBounceWithTheAverageOfBothSurfaces) {
    ground();
    auto& bouncy = ball("Bouncy", {-3, 3, 0});
    bouncy.getComponent<Collider>()->setBounciness(1.0f);
    auto& dull = ball("Dull", {3, 3, 0});
    float bouncyTop = 0, dullTop = 0;
    steps(40); // both have landed by now
    // The peak can fall on any step, so the height is sampled after each one. Sampling must begin
    // after the landing, or the maximum would be taken from the first drop.
    for (int i = 0; i < 40; ++i) {
        steps(1);
        bouncyTop = std::max(bouncyTop, bouncy.transform().position().y);
        dullTop = std::max(dullTop, dull.transform().position().y);
    }
    // Dropped 2.5 m onto a dull ground: bounciness (1 + 0) / 2 gives back half the speed, a quarter
    // of the height.
    EXPECT_GT(bouncyTop, 0.5f + 0.625f * 0.8f);
    // The drop of 2.5 gives a rebound of 0.625 above the resting height of 0.5. With 20 percent
    // either way, the top must lie between 1.0 and 1.25.
    EXPECT_LT(bouncyTop, 0.5f + 0.625f * 1.2f);
    EXPECT_LT(dullTop, 0.55f);
}

TEST_F(PhysicsTest, DeactivatedBodyLeavesTheWorldAndReturnsOnReactivation) {
    ground();
    auto& parent = createObject("Parent");
    auto& a = ball("Ball", {0, 10, 0});
    a.setParent(&parent);
    steps(5);
    std::size_t inWorld = physics().bodyCount();

    parent.setActive(false);
    // Deactivating the parent must take the child's body out at once, without waiting for a step.
    EXPECT_EQ(inWorld - 1, physics().bodyCount());
    EXPECT_TRUE(Physics::overlapSphere(a.transform().position(), 1.0f).empty());
    float y = a.transform().position().y;
    // Read while the body is out of the world. After five steps of falling it is not zero, so the
    // later comparison can tell a kept velocity from a reset one.
    glm::vec3 v = body(a).velocity();
    steps(20);
    EXPECT_EQ(y, a.transform().position().y);

    parent.setActive(true);
    EXPECT_EQ(inWorld, physics().bodyCount());
    EXPECT_TRUE(near(v, body(a).velocity(), 1e-5f)) << "it comes back with the velocity it left with";
    steps(5);
    EXPECT_LT(a.transform().position().y, y);

    // Disabling only the collider leaves a body without a shape; it still falls.
    a.getComponent<Collider>()->setEnabled(false);
    EXPECT_TRUE(Physics::overlapSphere(a.transform().position(), 1.0f).empty());
    seconds(2);
    // The ground's box spans y = -1 to 0, so a centre below -1 has passed right through it.
    EXPECT_LT(a.transform().position().y, -1.0f) << "nothing holds it up any more";
}

TEST_F(PhysicsTest, NewDimensionsOrScaleReshapeABodyWithoutANewContact) {
    ground();
    auto& b = ball("Ball", {0, 0.5f, 0});
    // The recorder has to be in place before the first step, or it would miss the one contact that
    // the test counts.
    auto& r = record(b);
    seconds(1);
    ASSERT_EQ(1u, r.collisionsWith("Ground"));

    // The larger sphere now reaches 0.5 into the ground, and the body must be pushed up until its
    // centre is at 1.0.
    b.getComponent<SphereCollider>()->setRadius(1.0f);
    seconds(1);
    EXPECT_NEAR(1.0f, b.transform().position().y, 0.03f);

    b.transform().setLocalScale(glm::vec3(2.0f));
    b.getComponent<Collider>()->setFriction(0.1f);
    seconds(1);
    EXPECT_NEAR(2.0f, b.transform().position().y, 0.03f);
    // Extents are half sizes, so the radius of 1 under a scale of 2 gives 2.
    EXPECT_NEAR(2.0f, b.getComponent<Collider>()->bounds().extents.x, 1e-5f);
    EXPECT_EQ(1u, r.collisionsWith("Ground")) << "the contact went on throughout";
}

TEST_F(PhysicsTest, ATriggerBesideTheSolidColliderMovesWithTheBody) {
    auto& g = ground();
    auto& post = createObject("Post");
    // Off to the side of the falling ball: the trigger of radius 2 brushes the post while the
    // solid sphere of radius 0.5 passes clear of it.
    post.transform().setPosition({2.2f, 5, 0});
    post.addComponent<BoxCollider>();
    auto& rp = record(post);
    auto& rg = record(g);

    auto& b = createObject("Ball");
    b.transform().setPosition({0, 9, 0});
    // The trigger comes first; the body still takes the solid sphere as its shape.
    auto& sense = b.addComponent<SphereCollider>();
    sense.setRadius(2.0f);
    sense.setIsTrigger(true);
    b.addComponent<SphereCollider>().setRadius(0.5f);
    b.addComponent<Rigidbody>();
    auto& rb = record(b);
    seconds(3);

    EXPECT_NEAR(0.5f, b.transform().position().y, 0.02f) << "it lands on its solid sphere";
    // The trigger meets the ground when the ball's centre is 2 above it, by which time it has
    // already left the post. There is no exit from the ground, since the ball stays there.
    EXPECT_EQ((std::vector<std::string>{"enter:Post", "exit:Post", "enter:Ground"}), rb.triggers);
    EXPECT_EQ((std::vector<std::string>{"enter:Ball", "exit:Ball"}), rp.triggers);
    EXPECT_EQ((std::vector<std::string>{"enter:Ball"}), rg.triggers);
    EXPECT_EQ(1u, rg.collisionsWith("Ball"));
    EXPECT_TRUE(rp.collisions.empty());
}
