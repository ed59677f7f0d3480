#include <functional>

#include "tests/integration/engine_physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

TEST_F(PhysicsTest, CollisionEnterReachesBothBodiesOnceWithTheFirstContactPoint) {
    auto& g = ground();
    auto& a = ball("A", {-3, 0.5f, 0});
    auto& b = ball("B", {3, 0.5f, 0});
    auto& ra = record(a);
    auto& rb = record(b);
    auto& rg = record(g);
    // Without friction they slide rather than roll, and keep their speed up to the impact.
    for (auto* o : {&g, &a, &b}) {
        o->getComponent<Collider>()->setFriction(0.0f);
    }
    body(a).setVelocity({6, 0, 0});
    body(b).setVelocity({-6, 0, 0});
    seconds(2);

    ASSERT_EQ(1u, ra.collisionsWith("B"));
    ASSERT_EQ(1u, rb.collisionsWith("A"));
    EXPECT_EQ(1u, ra.collisionsWith("Ground")) << "resting on the ground is one contact, not one per step";
    EXPECT_EQ(2u, rg.collisions.size());

    auto hitOf = [](const Recorder& r, const std::string& name) {
        for (const auto& h : r.collisions) {
            if (h.other == name) {
                return h;
            }
        }
        return Recorder::Hit{};
    };
    Recorder::Hit ha = hitOf(ra, "B"), hb = hitOf(rb, "A");
    EXPECT_EQ(ha.frame, hb.frame) << "both in the same step";
    EXPECT_GE(ha.contactCount, 1u);
    EXPECT_TRUE(near({0, 0.5f, 0}, ha.first.point, 0.15f)) << "they meet in the middle";
    EXPECT_TRUE(near({-1, 0, 0}, ha.first.normal, 0.01f)) << "A's normal points from B to A";
    EXPECT_TRUE(near(-ha.first.normal, hb.first.normal, 1e-6f));
    EXPECT_TRUE(near({-12, 0, 0}, ha.relativeVelocity, 0.5f)) << "B's velocity minus A's before the impact";
    EXPECT_TRUE(near(-ha.relativeVelocity, hb.relativeVelocity, 1e-5f));
    EXPECT_TRUE(ha.otherHasRigidbody);
    EXPECT_FALSE(hitOf(ra, "Ground").otherHasRigidbody);
    EXPECT_TRUE(near({0, 1, 0}, hitOf(ra, "Ground").first.normal, 0.01f));
}

TEST_F(PhysicsTest, TriggerEnterThenExitAsABodyPassesThrough) {
    auto& gate = triggerBox("Gate", {0, 0, 0}, {1, 4, 4});
    auto& rg = record(gate);
    auto& a = ball("Runner", {-4, 0, 0});
    auto& ra = record(a);
    body(a).setUseGravity(false);
    body(a).setVelocity({8, 0, 0});
    steps(45);
    EXPECT_EQ((std::vector<std::string>{"enter:Runner", "exit:Runner"}), rg.triggers);
    EXPECT_EQ((std::vector<std::string>{"enter:Gate", "exit:Gate"}), ra.triggers);
    EXPECT_TRUE(ra.collisions.empty()) << "a trigger never collides";
    EXPECT_NEAR(8.0f, body(a).velocity().x, 1e-4f) << "and does not slow the body";
}

TEST_F(PhysicsTest, TriggersNeedARigidBodyOnOneSide) {
    // Static collider inside a static trigger: nothing, as in the editor's physics.
    auto& zone = triggerBox("Zone", {0, 0, 0}, {4, 4, 4});
    auto& rz = record(zone);
    auto& rock = createObject("Rock");
    rock.addComponent<SphereCollider>();
    // A kinematic body does count.
    auto& waiting = ball("Waiting", {0, 1, 0});
    body(waiting).setIsKinematic(true);
    steps(5);
    EXPECT_EQ((std::vector<std::string>{"enter:Waiting"}), rz.triggers);
}

TEST_F(PhysicsTest, TriggerMovedOntoASleepingBodyStillNotices) {
    ground();
    auto& a = ball("Sleeper", {0, 0.5f, 0});
    seconds(4);
    ASSERT_TRUE(body(a).isSleeping());
    auto& zone = triggerBox("Zone", {10, 0.5f, 0}, {2, 2, 2});
    auto& rz = record(zone);
    steps(2);
    zone.transform().setPosition({0, 0.5f, 0});
    steps(2);
    EXPECT_EQ((std::vector<std::string>{"enter:Sleeper"}), rz.triggers);
}

TEST_F(PhysicsTest, OverlapSphereFindsEnabledCollidersIncludingTriggers) {
    ground({4, 1, 4});
    triggerBox("Trigger", {1.5f, 0.5f, 0}, {1, 1, 1});
    ball("Body", {-1.2f, 0.5f, 0});
    auto& inactive = ball("Inactive", {0, 0.5f, 1});
    inactive.setActive(false);
    auto& disabled = createObject("Disabled");
    disabled.addComponent<SphereCollider>().setEnabled(false);
    auto& far = createObject("Far");
    far.transform().setPosition({0, 0.5f, 3.2f});
    far.addComponent<SphereCollider>();
    // Its box reaches the query's bounding box but not the sphere itself.
    auto& corner = createObject("Corner");
    corner.transform().setPosition({1.5f, 2.0f, 1.5f});
    corner.addComponent<SphereCollider>().setRadius(0.4f);

    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) {
            out.push_back(c->sceneObject().name());
        }
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"Ground", "Trigger", "Body"}),
              names(Physics::overlapSphere({0, 0.5f, 0}, 2.0f)));
    // A little further reaches the far sphere (2.7 away) and the corner one (about 2.2 away).
    EXPECT_EQ((std::vector<std::string>{"Ground", "Trigger", "Body", "Far", "Corner"}),
              names(Physics::overlapSphere({0, 0.5f, 0}, 2.75f)));

    // A collider that game code moved is found where it now is, without waiting for a step.
    far.transform().setPosition({0, 0.5f, -10});
    std::vector<Collider*> reused;
    EXPECT_EQ(1u, Physics::overlapSphereNonAlloc({0, 0.5f, -10}, 0.1f, reused));
    EXPECT_EQ("Far", reused[0]->sceneObject().name());
}

TEST_F(PhysicsTest, RaycastHitsTheNearestCollider) {
    ground();
    ball("Ball", {0, 0.5f, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0.5f, 0}, {0, 0, 2}, hit));
    EXPECT_EQ("Ball", hit.collider->sceneObject().name());
    EXPECT_NEAR(4.5f, hit.distance, 1e-3f);
    EXPECT_TRUE(near({0, 0, -1}, hit.normal, 1e-3f));
    EXPECT_NE(nullptr, hit.rigidbody);
    EXPECT_FALSE(Physics::raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 4.0f));
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ("Ground", hit.collider->sceneObject().name());
}

namespace {

// The merge rule of two animals of one kind, reduced to what physics must make possible: both
// receive the contact, the first to run takes both, the second sees that and stands back.
class Merger : public Component {
public:
    static inline int merges = 0;
    static inline std::vector<std::string>* journal = nullptr;
    bool merging = false;
    std::function<void(glm::vec3)> onMerged;

protected:
    void onCollisionEnter(const Collision& c) override {
        journal->push_back(sceneObject().name() + (sceneObject().isDestroyed() ? " (destroyed)" : "") +
                           " <- " + c.sceneObject->name() + " @" + std::to_string(Time::frameCount()));
        auto* other = c.sceneObject->getComponent<Merger>();
        if (!other || merging || other->merging) {
            return;
        }
        merging = other->merging = true;
        ++merges;
        destroy(sceneObject());
        destroy(*c.sceneObject);
        if (onMerged) {
            onMerged(c.collider->closestPoint(transform().position()));
        }
    }
};

} // namespace

TEST_F(PhysicsTest, DestroyedInTheSameStepAsAContactBothGetItOnceAndNothingAfter) {
    std::vector<std::string> journal;
    Merger::journal = &journal;
    Merger::merges = 0;

    auto& a = ball("A", {-2, 0, 0});
    auto& b = ball("B", {2, 0, 0});
    for (auto* o : {&a, &b}) {
        body(*o).setUseGravity(false);
    }
    body(a).setVelocity({10, 0, 0});
    body(b).setVelocity({-10, 0, 0});
    Ref<SceneObject> refA = a.ref(), refB = b.ref(), made;
    auto& ma = a.addComponent<Merger>();
    auto& mb = b.addComponent<Merger>();
    // The merged animal appears where they met and takes part in the next steps of the same frame.
    auto spawn = [&](glm::vec3 at) {
        auto& c = ball("C", at);
        body(c).setUseGravity(false);
        c.addComponent<Merger>();
        made = c.ref();
    };
    ma.onMerged = spawn;
    mb.onMerged = spawn;

    // Frames of 0.1 s: five steps each, so the two keep touching for steps after their destruction.
    std::uint64_t mergeFrame = 0;
    for (int i = 0; i < 10 && !mergeFrame; ++i) {
        scoped.run(1, 0.1f);
        if (Merger::merges) {
            mergeFrame = Time::frameCount();
        }
    }
    ASSERT_EQ(1, Merger::merges);
    EXPECT_FALSE(refA) << "gone at the end of the frame";
    EXPECT_FALSE(refB);
    ASSERT_TRUE(made);

    std::string frame = " @" + std::to_string(mergeFrame);
    ASSERT_GE(journal.size(), 2u);
    // One of the two runs first and merges; the other still receives the contact, already destroyed.
    std::vector<std::string> firstTwo(journal.begin(), journal.begin() + 2);
    bool aFirst = firstTwo[0] == "A <- B" + frame;
    EXPECT_EQ(aFirst ? "B (destroyed) <- A" + frame : "A (destroyed) <- B" + frame, firstTwo[1]);
    if (!aFirst) {
        EXPECT_EQ("B <- A" + frame, firstTwo[0]);
    }
    // The later steps of that frame: C meets the dying pair; nobody merges again.
    for (std::size_t i = 2; i < journal.size(); ++i) {
        EXPECT_NE(std::string::npos, journal[i].find("C")) << journal[i];
        EXPECT_NE(std::string::npos, journal[i].find(frame)) << journal[i] << ": nothing after the frame";
    }
    std::size_t entries = journal.size();
    scoped.run(5, 0.1f);
    EXPECT_EQ(entries, journal.size()) << "no callback after the destruction";
    EXPECT_EQ(1, Merger::merges);
    Merger::journal = nullptr;
}
