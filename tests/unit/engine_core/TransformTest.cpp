#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include "engine/core/World.h"
#include "tests/support/ScopedWorld.h"

using engine::SceneObject;

namespace {

::testing::AssertionResult near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << glm::to_string(a) << " vs " << glm::to_string(b);
}

::testing::AssertionResult sameRotation(glm::quat a, glm::quat b) {
    if (std::abs(std::abs(glm::dot(a, b)) - 1.f) < 1e-5f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << glm::to_string(a) << " vs " << glm::to_string(b);
}

TEST(Euler, AppliesZThenXThenY) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 in;
        glm::vec3 out;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  // yaw turns forward to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}}, // pitch turns forward down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},  // roll turns right to up
        // Z first takes right to up, X then takes up to forward; X first would leave right alone.
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        // Z takes right to up, X takes up to forward, Y takes forward back to right.
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.euler));
        EXPECT_TRUE(near(engine::quatFromEuler(c.euler) * c.in, c.out));
    }
}

TEST(Euler, ReadsBackWhatWasSet) {
    testing_support::ScopedWorld scoped;
    SceneObject& o = engine::createObject("o");
    struct Case {
        glm::vec3 set;
        glm::vec3 read;
    };
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},     {{-30, -45, -60}, {330, 315, 300}}, // angles come back in [0, 360)
        {{10, 370, 0}, {10, 10, 0}},      {{0, 0, 0}, {0, 0, 0}},
        {{80, 200, 120}, {80, 200, 120}}, {{90, 30, 0}, {90, 30, 0}}, // gimbal lock, z folded into y (here 0)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.set));
        o.transform().setLocalEulerAngles(c.set);
        EXPECT_TRUE(near(o.transform().localEulerAngles(), c.read, 2e-3f));
        EXPECT_TRUE(sameRotation(engine::quatFromEuler(o.transform().localEulerAngles()),
                                 o.transform().localRotation()));
    }
    // Past the gimbal lock only the rotation is guaranteed, not the triple.
    o.transform().setLocalEulerAngles({90, 30, 40});
    EXPECT_TRUE(
        sameRotation(engine::quatFromEuler(o.transform().localEulerAngles()), o.transform().localRotation()));
}

TEST(Parenting, WorldPositionStaysOrLocalValuesStay) {
    testing_support::ScopedWorld scoped;
    for (bool stays : {true, false}) {
        SCOPED_TRACE(stays);
        SceneObject& parent = engine::createObject("parent");
        parent.transform().setPosition({10, 0, 0});
        parent.transform().setEulerAngles({0, 90, 0});
        parent.transform().setLocalScale(glm::vec3(2));
        SceneObject& child = engine::createObject("child");
        child.transform().setPosition({1, 2, 3});
        child.transform().setEulerAngles({0, 45, 0});

        child.setParent(&parent, stays);
        EXPECT_EQ(child.parent(), &parent);
        EXPECT_EQ(parent.children().back(), &child);
        if (stays) {
            EXPECT_TRUE(near(child.transform().position(), {1, 2, 3}));
            EXPECT_TRUE(near(child.transform().eulerAngles(), {0, 45, 0}));
            EXPECT_TRUE(near(child.transform().lossyScale(), {1, 1, 1}));
            // (1,2,3) - (10,0,0) = (-9,2,3), undo the yaw of 90 -> (-3,2,-9) and the scale of 2.
            EXPECT_TRUE(near(child.transform().localPosition(), {-1.5f, 1.f, -4.5f}));
            EXPECT_TRUE(near(child.transform().localEulerAngles(), {0, 315, 0}));
        } else {
            EXPECT_TRUE(near(child.transform().localPosition(), {1, 2, 3}));
            // Local (1,2,3) scaled by 2 -> (2,4,6), yawed 90 -> (6,4,-2), moved -> (16,4,-2).
            EXPECT_TRUE(near(child.transform().position(), {16, 4, -2}));
            EXPECT_TRUE(near(child.transform().eulerAngles(), {0, 135, 0}));
        }
        // Back to the root keeps the world placement by default.
        const glm::vec3 world = child.transform().position();
        child.transform().setParent(nullptr);
        EXPECT_TRUE(near(child.transform().position(), world));
        EXPECT_EQ(child.parent(), nullptr);
        EXPECT_TRUE(parent.children().empty());
        engine::destroy(parent);
        engine::destroy(child);
        engine::world().tick(0.f);
    }
}

TEST(Parenting, WorldValuesFollowTheChainAndVersionsMove) {
    testing_support::ScopedWorld scoped;
    SceneObject& a = engine::createObject("a");
    SceneObject& b = engine::createObject("b", &a);
    SceneObject& c = engine::createObject("c", &b);
    a.transform().setLocalPosition({0, 1, 0});
    b.transform().setLocalEulerAngles({0, 0, 90});
    c.transform().setLocalPosition({1, 0, 0});
    EXPECT_TRUE(near(c.transform().position(), {0, 2, 0}));
    EXPECT_TRUE(near(c.transform().right(), {0, 1, 0}));
    EXPECT_TRUE(near(c.transform().inverseTransformPoint({0, 2, 0}), {0, 0, 0}));

    c.transform().setPosition({5, 5, 5});
    EXPECT_TRUE(near(c.transform().position(), {5, 5, 5}));

    const auto v = c.transform().version();
    a.transform().setLocalPosition({0, 2, 0}); // an ancestor moved: the child's version moves
    const auto v2 = c.transform().version();
    EXPECT_NE(v2, v);
    EXPECT_EQ(c.transform().version(), v2);
    c.setParent(nullptr);
    EXPECT_NE(c.transform().version(), v2);

    EXPECT_THROW(a.setParent(&b), std::invalid_argument); // no cycles
    EXPECT_EQ(b.parent(), &a);
}

} // namespace
