/*
 * Checks the geometry of spheres, boxes and capsules against results worked out by hand: the
 * closest point to a query, the enclosing bounds, and the shape that results from placing a
 * collider under a scale. Most checks go through near(), which compares vectors with a small
 * tolerance because rotations leave rounding errors. Tables of named cases print the name of the
 * case that fails.
 */
#include "engine/physics/ShapeMath.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

using namespace engine;
using namespace engine::shapes;

namespace {

::testing::AssertionResult near(glm::vec3 expected, glm::vec3 actual, float eps = 1e-4f) {
    // Each component is held to eps separately, not the distance as a whole. A NaN compares false
    // and therefore fails.
    if (glm::all(glm::lessThanEqual(glm::abs(expected - actual), glm::vec3(eps)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected " << glm::to_string(expected) << ", got " << glm::to_string(actual);
}

// A positive angle turns local +Z towards world +X and local +X towards world -Z, which the box
// and capsule cases rely on.
glm::quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

struct PointCase {
    const char* what;
    glm::vec3 query;
    glm::vec3 expected;
};

} // namespace

TEST(ShapeMath, SphereClosestPoint) {
    Sphere s{{1, 2, 3}, 2.0f};
    // In the diagonal case the offset from the centre is (0, 3, 4), of length 5, so the surface
    // point lies 2 * (0, 0.6, 0.8) away. A query at the centre has no direction to normalise and
    // must come back unchanged.
    PointCase cases[] = {
        {"outside along +x", {5, 2, 3}, {3, 2, 3}},
        {"outside diagonal", {1, 5, 7}, {1, 2 + 2 * 0.6f, 3 + 2 * 0.8f}},
        {"inside is itself", {1.5f, 2, 3}, {1.5f, 2, 3}},
        {"centre is itself", {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(c.expected, closestPoint(s, c.query))) << c.what;
    }
}

TEST(ShapeMath, BoxClosestPointHonoursRotation) {
    // 2 x 2 x 4 box turned 90 degrees about Y: its long side now runs along world X.
    Box b{{0, 1, 0}, yaw(90), {1, 1, 2}};
    PointCase cases[] = {
        {"beyond the long end", {10, 1, 0}, {2, 1, 0}},
        {"beyond the short side", {0, 1, 10}, {0, 1, 1}},
        {"corner region", {5, 5, 5}, {2, 2, 1}},
        {"inside is itself", {1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}},
        {"below the face", {0.5f, -3, 0}, {0.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(c.expected, closestPoint(b, c.query))) << c.what;
    }
}

TEST(ShapeMath, CapsuleClosestPointOnSideAndCaps) {
    // Upright capsule, total height 4, radius 0.5: segment from y=-1.5 to y=1.5 around the origin.
    Capsule c{{0, 0, 0}, {0, 1, 0}, 1.5f, 0.5f};
    // The off-axis query is nearest to the segment end (0, -1.5, 0). Its offset (3, -4, 0) has
    // length 5, and scaled to the radius 0.5 it becomes (0.3, -0.4, 0).
    PointCase cases[] = {
        {"side", {3, 1, 0}, {0.5f, 1, 0}},
        {"top cap", {0, 10, 0}, {0, 2, 0}},
        {"bottom cap off axis", {3, -5.5f, 0}, {0.3f, -1.5f - 0.4f, 0}},
        {"inside is itself", {0.2f, 1.8f, 0}, {0.2f, 1.8f, 0}},
    };
    for (const auto& k : cases) {
        EXPECT_TRUE(near(k.expected, closestPoint(c, k.query))) << k.what;
    }
}

TEST(ShapeMath, BoundsOfEachShape) {
    // A unit half-extent box turned 45 degrees reaches cos 45 + sin 45 = root 2 along X and Z. The
    // capsule reaches 1 + 0.5 along its axis and 0.5 across it.
    struct Case {
        const char* what;
        Bounds b;
        glm::vec3 min, max;
    } cases[] = {
        {"sphere", bounds(Sphere{{1, 0, 0}, 2}), {-1, -2, -2}, {3, 2, 2}},
        {"axis box", bounds(Box{{0, 0, 0}, yaw(0), {1, 2, 3}}), {-1, -2, -3}, {1, 2, 3}},
        {"box turned 45 degrees",
         bounds(Box{{0, 0, 0}, yaw(45), {1, 1, 1}}),
         {-glm::root_two<float>(), -1, -glm::root_two<float>()},
         {glm::root_two<float>(), 1, glm::root_two<float>()}},
        {"capsule along z",
         bounds(Capsule{{0, 1, 0}, {0, 0, 1}, 1, 0.5f}),
         {-0.5f, 0.5f, -1.5f},
         {0.5f, 1.5f, 1.5f}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(c.min, c.b.min())) << c.what;
        EXPECT_TRUE(near(c.max, c.b.max())) << c.what;
        EXPECT_TRUE(near((c.max - c.min), c.b.size())) << c.what;
    }
}

TEST(ShapeMath, PlacementAppliesLossyScale) {
    glm::vec3 scale(2, -3, 0.5f);
    EXPECT_FLOAT_EQ(3.0f, placeSphere({}, 1.0f, scale).radius) << "sphere takes the largest absolute scale";

    // The size passed in is the full one: 1 * 2 / 2 = 1, 1 * 3 / 2 = 1.5 and 4 * 0.5 / 2 = 1.
    Box box = placeBox({}, yaw(0), {1, 1, 4}, scale);
    EXPECT_TRUE(near({1, 1.5f, 1}, box.halfExtents)) << "box scales per axis, mirrored axes stay positive";

    // Capsule along Y: height scales by |sy| = 3, radius by max(|sx|, |sz|) = 2.
    Capsule cap = placeCapsule({}, yaw(0), 0.5f, 2.0f, 1, scale);
    EXPECT_FLOAT_EQ(1.0f, cap.radius);
    // The scaled height is 2 * 3 = 6, and half of it less the radius 1 leaves 2.
    EXPECT_FLOAT_EQ(2.0f, cap.halfSegment);
    EXPECT_TRUE(near({0, 1, 0}, cap.axis));

    // Along X under a 90 degree yaw the axis points along world -Z; too short a capsule is a sphere.
    Capsule turned = placeCapsule({}, yaw(90), 1.0f, 1.0f, 0, glm::vec3(1));
    EXPECT_TRUE(near({0, 0, -1}, turned.axis));
    // Half the height less the radius is 0.5 - 1, which is held at zero instead of going negative.
    EXPECT_FLOAT_EQ(0.0f, turned.halfSegment);
}

TEST(ShapeMath, BoundsHelpers) {
    Bounds b = Bounds::fromMinMax({-1, 0, 0}, {1, 2, 4});
    EXPECT_TRUE(near({0, 1, 2}, b.center));
    // A point exactly on the corner counts as inside.
    EXPECT_TRUE(b.contains({1, 2, 4}));
    EXPECT_FALSE(b.contains({1.01f, 2, 4}));
    // Each axis is clamped by itself: 5 goes down to 1, -5 goes up to 0, and 2 is already within
    // range.
    EXPECT_TRUE(near({1, 0, 2}, b.closestPoint({5, -5, 2})));
    EXPECT_TRUE(b.intersects(Bounds({2, 1, 2}, {2, 1, 1})));
    EXPECT_FALSE(b.intersects(Bounds({3.5f, 1, 2}, {2, 1, 1})));
    b.encapsulate({0, 5, 0});
    EXPECT_TRUE(near({1, 5, 4}, b.max()));
}
