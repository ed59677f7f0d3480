/*
 * Checks the data that drawing relies on without drawing anything: mesh geometry and detail
 * levels, renderer bounds and live lists, line materials, camera projection, the main light and
 * colour conversion. The Primitive tests run once for each shape in the table given to the Kinds
 * suite. Tests that create objects hold a ScopedWorld, and the camera tests also fix a screen
 * size, since aspect and screen points are computed from it. Expected values are worked out by
 * hand from the positions, scales and sizes set in the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/ScopedWorld.h"

using engine::Bounds;
using engine::Camera;
using engine::LineRenderer;
using engine::MeshKind;
using engine::MeshRenderer;
using testing_support::ScopedWorld;

namespace {

// Compares by component, so a failure names the axis that is off. The default tolerance suits
// plain transforms; callers widen it where tessellation or a projection adds rounding.
void expectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct PrimitiveCase {
    MeshKind kind;
    glm::vec3 size;
};

} // namespace

class Primitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, HasItsSizeAndOutwardWinding) {
    // Held by reference on purpose: the address comparison below then shows that a second request
    // returns the same stored handle and not a new mesh.
    const auto& mesh = engine::Mesh::primitive(GetParam().kind);
    ASSERT_TRUE(mesh);
    expectVec(mesh->bounds().size(), GetParam().size, 1e-3f);
    expectVec(mesh->bounds().center, glm::vec3(0.f), 1e-3f);
    EXPECT_EQ(&engine::Mesh::primitive(GetParam().kind), &mesh) << "one mesh per kind";
    // Every face turns away from the inside: for these shapes the centre of the ring or body is
    // behind every face (the torus' tube centre is on its ring).
    const auto& pos = mesh->positions();
    const auto& idx = mesh->indices();
    ASSERT_GT(idx.size(), 0u);
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 a = pos[idx[t]], b = pos[idx[t + 1]], c = pos[idx[t + 2]];
        // The cross product points to the side from which the corners run counter-clockwise, which
        // is the side that must face outward.
        const glm::vec3 face = glm::cross(b - a, c - a);
        // A triangle without area has no direction to test, so it is passed over.
        if (glm::length(face) < 1e-9f) {
            continue;
        }
        const glm::vec3 centroid = (a + b + c) / 3.f;
        glm::vec3 inside(0.f);
        if (GetParam().kind == MeshKind::Torus) {
            const glm::vec2 flat(centroid.x, centroid.z);
            // The nearest point on the circle through the middle of the tube. A torus 1 wide and
            // 0.3 high has a tube radius of 0.15, so that circle has radius 0.5 - 0.15 = 0.35.
            inside = glm::vec3(flat.x, 0.f, flat.y) * (0.35f / glm::length(flat));
        } else if (GetParam().kind == MeshKind::Capsule || GetParam().kind == MeshKind::Cylinder) {
            // The nearest point on the middle part of the axis. For a capsule 2 high with radius
            // 0.5, the ends at -0.5 and 0.5 are the centres of its round caps. A cylinder's lid at
            // y = 1 is measured from 0.5 and so still faces away.
            inside = glm::vec3(0.f, glm::clamp(centroid.y, -0.5f, 0.5f), 0.f);
        }
        // Positive means that the face looks away from the inside point; zero fails too, as the
        // face would be edge-on to it.
        ASSERT_GT(glm::dot(face, centroid - inside), 0.f) << "triangle " << t / 3;
    }
}

TEST_P(Primitive, CoarserLevelsKeepTheSizeWithFewerTriangles) {
    const MeshKind kind = GetParam().kind;
    // Level 0 is the finest and has nothing finer to compare with, so the loop starts at 1.
    for (int detail = 1; detail < engine::Mesh::PRIMITIVE_DETAILS; ++detail) {
        const auto& finer = engine::Mesh::primitive(kind, detail - 1);
        const auto& coarser = engine::Mesh::primitive(kind, detail);
        expectVec(coarser->bounds().size(), GetParam().size, 1e-3f);
        if (kind == MeshKind::Box) {
            // This compares the handles, so the box levels must share one mesh, not merely look
            // alike.
            EXPECT_EQ(coarser, finer) << "a box is the same at every level";
        } else {
            EXPECT_LT(coarser->triangleCount(), finer->triangleCount()) << "level " << detail;
        }
    }
    // A level past the end is not an error: it gives the coarsest mesh.
    EXPECT_EQ(&engine::Mesh::primitive(kind, 99),
              &engine::Mesh::primitive(kind, engine::Mesh::PRIMITIVE_DETAILS - 1));
}

TEST(Mesh, RoundBodiesDrawNoSliversAtTheirPoles) {
    // Every triangle of a sphere or capsule has an area: the rows at the poles meet in one point.
    for (const MeshKind kind : {MeshKind::Sphere, MeshKind::Capsule}) {
        for (int detail = 0; detail < engine::Mesh::PRIMITIVE_DETAILS; ++detail) {
            const auto& mesh = engine::Mesh::primitive(kind, detail);
            const auto& pos = mesh->positions();
            const auto& idx = mesh->indices();
            for (std::size_t t = 0; t < idx.size(); t += 3) {
                const glm::vec3 a = pos[idx[t]], b = pos[idx[t + 1]], c = pos[idx[t + 2]];
                // The length of the cross product is twice the triangle's area. Unlike the winding
                // test, this one skips nothing, so a single collapsed triangle fails it.
                ASSERT_GT(glm::length(glm::cross(b - a, c - a)), 1e-6f)
                    << engine::meshKindName(kind) << " level " << detail << " triangle " << t / 3;
            }
        }
    }
}

TEST(Mesh, TheLevelOfDetailFollowsTheSizeOnScreen) {
    // The outline may stray half a pixel from the true circle: 4 segments up to 1.7 pixels of
    // radius, 8 up to 6.5, 12 up to 14.6, 16 up to 26, 24 up to 58, the full 32 beyond.
    struct Case {
        float radius;
        int detail;
    };
    // The cases sit in pairs around each limit, such as 1.6 and 1.8 around 1.7, so a shifted limit
    // changes a result. Level 0 is the finest, hence the larger the radius, the lower the number.
    for (const Case c :
         {Case{0.f, 5}, Case{1.6f, 5}, Case{1.8f, 4}, Case{6.f, 4}, Case{7.f, 3}, Case{14.f, 3},
          Case{15.f, 2}, Case{25.f, 2}, Case{27.f, 1}, Case{58.f, 1}, Case{59.f, 0}, Case{500.f, 0}}) {
        EXPECT_EQ(engine::Mesh::detailForSize(c.radius), c.detail) << c.radius;
    }
}

// The sizes are full extents, not radii, and serve both Primitive tests. A new entry also needs a
// fitting inside point in the winding test if its centre is not behind all its faces.
INSTANTIATE_TEST_SUITE_P(Kinds, Primitive,
                         ::testing::Values(PrimitiveCase{MeshKind::Sphere, {1.f, 1.f, 1.f}},
                                           PrimitiveCase{MeshKind::Box, {1.f, 1.f, 1.f}},
                                           PrimitiveCase{MeshKind::Cylinder, {1.f, 2.f, 1.f}},
                                           PrimitiveCase{MeshKind::Capsule, {1.f, 2.f, 1.f}},
                                           PrimitiveCase{MeshKind::Cone, {1.f, 1.f, 1.f}},
                                           PrimitiveCase{MeshKind::Torus, {1.f, 0.3f, 1.f}}));

TEST(Mesh, CustomMeshesAreCheckedAndGetNormals) {
    // No normals are passed, so they are derived from the winding. For the order 0, 2, 1 the edges
    // are +Z and then +X, and their cross product is +Y.
    const auto tri = engine::Mesh::create({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}, {0, 2, 1});
    expectVec(tri->normals()[0], {0.f, 1.f, 0.f});
    expectVec(tri->bounds().size(), {1.f, 0.f, 1.f});
    EXPECT_NE(tri->id(), engine::Mesh::primitive(MeshKind::Box)->id());
    // Four kinds of bad input: an index count that is not a multiple of three, an index past the
    // last vertex, more normals than positions, and a request for a built-in mesh of the custom
    // kind.
    EXPECT_THROW(engine::Mesh::create({{0, 0, 0}}, {}, {0, 0}), std::invalid_argument);
    EXPECT_THROW(engine::Mesh::create({{0, 0, 0}}, {}, {0, 0, 3}), std::invalid_argument);
    EXPECT_THROW(engine::Mesh::create({{0, 0, 0}}, {{0, 1, 0}, {0, 1, 0}}, {}), std::invalid_argument);
    EXPECT_THROW(engine::Mesh::primitive(MeshKind::Custom), std::invalid_argument);
}

TEST(MeshRenderer, WorldBoundsFollowTransformAndMeshPlacement) {
    ScopedWorld scoped;
    auto& parent = engine::createObject("Parent");
    parent.transform().setPosition({1.f, 2.f, 3.f});
    parent.transform().setLocalScale({2.f, 2.f, 2.f});
    auto& obj = engine::createObject("Body", &parent);
    obj.transform().setLocalEulerAngles({0.f, 90.f, 0.f});
    auto& r = obj.addComponent<MeshRenderer>(MeshKind::Box, engine::Color(1.f, 0.f, 0.f));
    r.meshScale = {1.f, 1.f, 3.f}; // long along its own Z, which the yaw turns onto world X
    r.meshOffset = {0.f, 0.5f, 0.f};

    const Bounds b = r.bounds();
    // The offset of 0.5 is doubled by the parent's scale, which lifts the centre from y = 2 to 3.
    // The length of 3 doubles to 6 and lies along X after the yaw; the other two sides are 1 x 2 =
    // 2.
    expectVec(b.center, {1.f, 3.f, 3.f});
    expectVec(b.size(), {6.f, 2.f, 2.f});

    r.mesh = MeshKind::Custom; // no custom mesh: a point at the object
    const Bounds none = r.bounds();
    // Without a mesh the offset is left out as well: the centre is back at y = 2.
    expectVec(none.center, {1.f, 2.f, 3.f});
    expectVec(none.size(), glm::vec3(0.f));
}

TEST(MeshRenderer, LiveListFollowsActivationAndDestruction) {
    ScopedWorld scoped;
    auto& a = engine::createObject("A");
    auto& ra = a.addComponent<MeshRenderer>();
    auto& b = engine::createObject("B");
    b.addComponent<MeshRenderer>();
    EXPECT_EQ(MeshRenderer::all().size(), 2u);
    a.setActive(false);
    EXPECT_EQ(MeshRenderer::all().size(), 1u);
    a.setActive(true);
    // The object is active again here, so the count of 1 comes from the disabled component alone.
    // Both conditions must hold for a renderer to be listed.
    ra.setEnabled(false);
    EXPECT_EQ(MeshRenderer::all().size(), 1u);
    engine::destroy(b);
    scoped.run(1);
    EXPECT_TRUE(MeshRenderer::all().empty());
}

TEST(LineRenderer, MaterialCopiesOnFirstUseAndSharedMaterialIsTheCurrentOne) {
    ScopedWorld scoped;
    auto shared = std::make_shared<engine::Material>();
    shared->texture = engine::LineTexture::Arrows;
    auto& a = engine::createObject("A").addComponent<LineRenderer>();
    auto& b = engine::createObject("B").addComponent<LineRenderer>();
    a.setSharedMaterial(shared);
    b.setSharedMaterial(shared);

    // Written through b and read through a: setSharedMaterial() keeps the same material for both
    // lines and does not copy it.
    b.sharedMaterial()->color = engine::Color(0.f, 1.f, 0.f, 0.5f);
    EXPECT_EQ(a.sharedMaterial()->color, engine::Color(0.f, 1.f, 0.f, 0.5f)) << "shared";

    // The first call to material() clones the shared material and puts the clone in its place on
    // this line. Later calls return that clone, so the reference stays good for the checks below,
    // while b keeps the original.
    engine::Material& own = a.material();
    own.mainTextureOffset = {-0.25f, 0.f};
    EXPECT_EQ(shared->mainTextureOffset, glm::vec2(0.f)) << "the copy is a's own";
    EXPECT_EQ(own.texture, engine::LineTexture::Arrows) << "copied from the shared one";
    EXPECT_EQ(&a.material(), &own) << "one copy";
    EXPECT_EQ(a.sharedMaterial().get(), &own) << "the shared material now is the copy";
    a.sharedMaterial()->color.a = 0.2f;
    EXPECT_FLOAT_EQ(a.material().color.a, 0.2f);

    EXPECT_THROW(a.setSharedMaterial(nullptr), std::invalid_argument);
}

TEST(LineRenderer, PositionsAndBounds) {
    ScopedWorld scoped;
    auto& obj = engine::createObject("Line");
    obj.transform().setPosition({0.f, 1.f, 0.f});
    auto& line = obj.addComponent<LineRenderer>();
    expectVec(line.bounds().center, {0.f, 1.f, 0.f});
    line.setPositionCount(2);
    // Position 0 was never set and stays at the origin, as the lower bounds below show.
    line.setPosition(1, {0.f, 0.f, 4.f});
    EXPECT_THROW(line.setPosition(2, {}), std::out_of_range);
    EXPECT_THROW(line.getPosition(-1), std::out_of_range);
    line.setWidth(0.5f);
    // Half the width is added on each side: 0.5 / 2 = 0.25. The points are in world space by
    // default, so the object's height of 1 does not shift the box.
    expectVec(line.bounds().min(), {-0.25f, -0.25f, -0.25f});
    expectVec(line.bounds().max(), {0.25f, 0.25f, 4.25f});
    // The same stored points are now read relative to the object, which raises them by 1 without
    // their being set again.
    line.useWorldSpace = false;
    expectVec(line.worldPosition(1), {0.f, 1.f, 4.f});
    expectVec(line.bounds().center, {0.f, 1.f, 2.f});
}

// The screen size is global input state: it is set before each camera test and reset afterwards.
// The world is a member, so it exists before SetUp() runs and outlives TearDown().
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Input::setScreenSize(1080, 1920); }
    void TearDown() override { engine::Input::reset(); }
    ScopedWorld scoped;
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto& untagged = engine::createObject("Preview").addComponent<Camera>();
    auto& first = engine::createObject("Main");
    first.setTag("MainCamera");
    auto& firstCam = first.addComponent<Camera>();
    auto& second = engine::createObject("Other");
    second.setTag("MainCamera");
    auto& secondCam = second.addComponent<Camera>();
    (void)untagged;
    EXPECT_EQ(Camera::main(), &firstCam);
    firstCam.setEnabled(false);
    EXPECT_EQ(Camera::main(), &secondCam);
    firstCam.setEnabled(true);
    // Enabling a camera again puts it at the end of the order, so it does not take the lead back
    // from one that stayed enabled.
    EXPECT_EQ(Camera::main(), &secondCam) << "enabled order";
    engine::destroy(second);
    scoped.run(1);
    EXPECT_EQ(Camera::main(), &firstCam);
}

TEST_F(CameraTest, AspectComesFromTheScreenUnlessSet) {
    auto& cam = engine::createObject("Cam").addComponent<Camera>();
    EXPECT_FLOAT_EQ(cam.aspect(), 1080.f / 1920.f);
    engine::Input::setScreenSize(1080, 2340);
    EXPECT_FLOAT_EQ(cam.aspect(), 1080.f / 2340.f);
    // The view covers half the screen's width, so the ratio is taken from 540 x 2340 pixels.
    cam.rect = {0.f, 0.f, 0.5f, 1.f};
    EXPECT_FLOAT_EQ(cam.aspect(), 540.f / 2340.f);
    // A value set by hand overrides both screen and rect until resetAspect() brings the computed
    // one back.
    cam.setAspect(2.f);
    EXPECT_FLOAT_EQ(cam.aspect(), 2.f);
    cam.resetAspect();
    EXPECT_FLOAT_EQ(cam.aspect(), 540.f / 2340.f);
}

TEST_F(CameraTest, OrthographicScreenPointsRoundTrip) {
    auto& obj = engine::createObject("Cam");
    obj.transform().setPosition({2.f, 10.f, 0.f});
    obj.transform().setEulerAngles({90.f, 0.f, 0.f}); // looking straight down, screen up = +Z
    auto& cam = obj.addComponent<Camera>();
    cam.orthographic = true;
    // This is half the height of the view. Half the width follows from the aspect: 8 x 1080 / 1920
    // = 4.5, so the right edge lies at x = 2 + 4.5 = 6.5.
    cam.orthographicSize = 8.f;

    // The centre of the screen is below the camera; the top edge is orthographicSize away.
    const glm::vec3 centre = cam.screenToWorldPoint({540.f, 960.f, 10.f});
    expectVec(centre, {2.f, 0.f, 0.f}, 1e-3f);
    // Screen y grows upward, so 1920 is the top edge. The third value is the distance in front of
    // the camera, here 10, which reaches the ground at y = 0.
    const glm::vec3 top = cam.screenToWorldPoint({540.f, 1920.f, 10.f});
    expectVec(top, {2.f, 0.f, 8.f}, 1e-3f);
    const glm::vec3 right = cam.screenToWorldPoint({1080.f, 960.f, 10.f});
    expectVec(right, {2.f + 8.f * 1080.f / 1920.f, 0.f, 0.f}, 1e-3f);

    const glm::vec3 s = cam.worldToScreenPoint({3.f, 0.f, -2.f});
    // The depth in s.z has to be passed back unchanged, as it is what places the point along the
    // view direction.
    const glm::vec3 back = cam.screenToWorldPoint(s);
    expectVec(back, {3.f, 0.f, -2.f}, 1e-3f);
    EXPECT_NEAR(s.z, 10.f, 1e-3f);

    const engine::Ray ray = cam.screenPointToRay({540.f, 960.f});
    expectVec(ray.direction, {0.f, -1.f, 0.f}, 1e-4f);
}

TEST_F(CameraTest, PerspectiveProjectsAlongForward) {
    auto& obj = engine::createObject("Cam");
    obj.transform().setPosition({0.f, 0.f, -10.f});
    auto& cam = obj.addComponent<Camera>();
    // The angle is vertical: half of it is 45 degrees, so at distance 10 the view reaches 10 up.
    // Half the width there is 10 x 1080 / 1920 = 5.625, the x expected for the top right corner
    // below.
    cam.fieldOfView = 90.f;
    // On the axis: the screen centre. At 45 degrees up: the top edge.
    const glm::vec3 c = cam.worldToScreenPoint({0.f, 0.f, 0.f});
    EXPECT_NEAR(c.x, 540.f, 1e-2f);
    EXPECT_NEAR(c.y, 960.f, 1e-2f);
    EXPECT_NEAR(c.z, 10.f, 1e-4f);
    const glm::vec3 top = cam.worldToScreenPoint({0.f, 10.f, 0.f});
    EXPECT_NEAR(top.y, 1920.f, 1e-1f);
    const glm::vec3 rightSide = cam.worldToScreenPoint({1.f, 0.f, 0.f});
    EXPECT_GT(rightSide.x, 540.f) << "+X is to the right";
    expectVec(cam.screenToWorldPoint({1080.f, 1920.f, 10.f}), {10.f * 1080.f / 1920.f, 10.f, 0.f}, 1e-2f);
    expectVec(cam.screenPointToRay({540.f, 960.f}).direction, {0.f, 0.f, 1.f}, 1e-4f);
}

TEST(Light, MainIsTheFirstActiveLight) {
    ScopedWorld scoped;
    EXPECT_EQ(engine::Light::main(), nullptr);
    auto& a = engine::createObject("Sun").addComponent<engine::Light>();
    auto& b = engine::createObject("Fill").addComponent<engine::Light>();
    EXPECT_EQ(engine::Light::main(), &a);
    // Deactivating the object is enough to drop its light from the choice, and the next one takes
    // over without being touched.
    a.sceneObject().setActive(false);
    EXPECT_EQ(engine::Light::main(), &b);
}

TEST(Color, BytesAndFloats) {
    // 51 / 255 is exactly 0.2, and converting back must return the same four bytes.
    const engine::Color32 c{255, 0, 51, 165};
    const engine::Color f(c);
    EXPECT_FLOAT_EQ(f.r, 1.f);
    EXPECT_FLOAT_EQ(f.b, 0.2f);
    EXPECT_FLOAT_EQ(f.a, 165.f / 255.f);
    EXPECT_EQ(f.toColor32(), c);
    // Values outside 0 to 1 are clamped, not wrapped, and 0.5 x 255 = 127.5 rounds up to 128.
    EXPECT_EQ(engine::Color(2.f, -1.f, 0.5f, 1.f).toColor32(), (engine::Color32{255, 0, 128, 255}));
}
