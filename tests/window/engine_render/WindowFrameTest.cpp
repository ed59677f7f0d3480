#include "tests/allocation_counter/AllocationCounter.h"
#include "tests/window/engine_render/WindowTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

#include "content/kit/Icons.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectTransform.h"

// Counts the C++ allocations of this program, so a frame that builds containers shows up.
// (The GL driver and SDL allocate with malloc, which is not counted: only our own work is.)
// Not under AddressSanitizer: the GL driver's own C++ code would then pair the sanitizer's new
// with the counting delete, so the counter is not even linked there.
#if defined(__SANITIZE_ADDRESS__)
#define BARNFLING_COUNT_ALLOCATIONS 0
// The GL driver (loaded and unloaded with each context), the X libraries and D-Bus keep memory
// past the end of the process, under frames of unloaded modules that no suppression can name.
// Memory errors are still checked here; leaks are checked by the unit and integration suites.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
namespace {
long allocationsSoFar() {
    return 0;
}
} // namespace
#else
#define BARNFLING_COUNT_ALLOCATIONS 1
namespace {
long allocationsSoFar() {
    return testing_support::allocationCount();
}
} // namespace
#endif

using namespace engine;
using namespace window_test;

namespace {

Camera& topDownCamera(float size) {
    Camera& cam = blackMainCamera();
    cam.transform().setPosition({0.f, 10.f, 0.f});
    cam.transform().setEulerAngles({90.f, 0.f, 0.f});
    cam.orthographic = true;
    cam.orthographicSize = size;
    return cam;
}

} // namespace

TEST(WindowFrame, SteadyStateFramesAllocateNothing) {
    if (!BARNFLING_COUNT_ALLOCATIONS) {
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    }
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    topDownCamera(8.f);
    for (int i = 0; i < 100; ++i) {
        auto& o = createObject("Animal");
        o.transform().setPosition({static_cast<float>(i % 10) - 5.f, 0.5f, static_cast<float>(i / 10) - 5.f});
        o.addComponent<MeshRenderer>(static_cast<MeshKind>(i % 6),
                                     Color(0.8f, 0.5f, 0.3f, i % 7 == 0 ? 0.5f : 1.f));
    }
    auto& line = createObject("Aim").addComponent<LineRenderer>();
    line.setPositions({{0.f, 1.f, -4.f}, {0.f, 1.f, 0.f}, {1.f, 1.f, 4.f}});
    line.material().texture = LineTexture::Arrows;
    auto& ps = createObject("Effect").addComponent<ParticleSystem>();
    ps.rateOverTime = 100.f;
    ps.startLifetime = 1.f;

    auto& canvasObj = createObject("Canvas");
    canvasObj.addComponent<Canvas>();
    auto& label = createUiObject("Label", &canvasObj);
    label.getComponent<RectTransform>()->setSizeDelta({600.f, 120.f});
    label.addComponent<Text>().setText("0/3");
    auto& icon = createUiObject("Egg", &canvasObj);
    auto& image = icon.addComponent<Image>();
    image.shape = ImageShape::Icon;
    image.iconName = "egg";
    content::kit::registerIcons(); // the game's icons, as the app has them
    auto tmpl = std::make_shared<ObjectTemplate>();
    tmpl->build = [](SceneObject& root) {
        root.addComponent<MeshRenderer>(MeshKind::Sphere, Color::white());
    };
    auto& preview = createUiObject("Preview", &canvasObj).addComponent<PreviewWidget>();
    preview.setObject(tmpl);

    fx.scoped.run(90); // warm up: caches, pools and buffers reach their size
    const long before = allocationsSoFar();
    fx.scoped.run(120);
    EXPECT_EQ(allocationsSoFar() - before, 0);
    EXPECT_EQ(fx.window->sceneRenderer().stats().meshes, 100);
    EXPECT_EQ(fx.window->uiRenderer().stats().previews, 1);
}

TEST(WindowFrame, LineTextureScrollsWithTheMaterialOffset) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    Camera& cam = topDownCamera(4.f);
    auto& line = createObject("Aim").addComponent<LineRenderer>();
    line.setPositions({{-2.f, 0.f, 0.f}, {2.f, 0.f, 0.f}});
    line.setWidth(0.5f);
    line.material().texture = LineTexture::Dashed;
    line.material().color = Color(1.f, 1.f, 1.f, 1.f);

    // Tile mode: one dash and one gap per world unit along the line.
    const glm::vec3 dash = cam.worldToScreenPoint({-2.f + 0.25f, 0.f, 0.f});
    const glm::vec3 gap = cam.worldToScreenPoint({-2.f + 0.75f, 0.f, 0.f});
    const auto lit = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    const auto dark = [](Color32 c) { return c.r < 30 && c.g < 30 && c.b < 30; };

    fx.scoped.run(1);
    Picture shot = fx.window->capture();
    EXPECT_TRUE(lit(pixelAt(shot, dash))) << describe(pixelAt(shot, dash));
    EXPECT_TRUE(dark(pixelAt(shot, gap))) << describe(pixelAt(shot, gap));

    // Half a repeat back moves the pattern forward along the line by half a repeat.
    line.material().mainTextureOffset = {-0.5f, 0.f};
    fx.scoped.run(1);
    shot = fx.window->capture();
    EXPECT_TRUE(dark(pixelAt(shot, dash))) << describe(pixelAt(shot, dash));
    EXPECT_TRUE(lit(pixelAt(shot, gap))) << describe(pixelAt(shot, gap));

    // Material alpha reaches the drawn line.
    line.material().mainTextureOffset = {0.f, 0.f};
    line.material().color = Color(1.f, 1.f, 1.f, 0.f);
    fx.scoped.run(1);
    shot = fx.window->capture();
    EXPECT_TRUE(dark(pixelAt(shot, dash))) << describe(pixelAt(shot, dash));
}

TEST(WindowFrame, LikeMeshesShareADrawCallAndTheShadowMapIsRedrawnOnlyWhenACasterMoves) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    topDownCamera(8.f);
    std::vector<SceneObject*> animals;
    for (int i = 0; i < 50; ++i) {
        auto& o = createObject("Animal");
        o.transform().setPosition({static_cast<float>(i % 10) - 5.f, 0.5f, static_cast<float>(i / 10) - 3.f});
        o.addComponent<MeshRenderer>(MeshKind::Sphere, Color(0.8f, 0.5f, 0.3f));
        animals.push_back(&o);
    }
    fx.scoped.run(1);
    const SceneRenderer::Stats first = fx.window->sceneRenderer().stats();
    EXPECT_TRUE(first.shadowPass);
    EXPECT_EQ(first.meshes, 50);
    EXPECT_EQ(first.drawCalls, 2); // the shadow pass and the colour pass, one call each

    fx.scoped.run(1);
    const SceneRenderer::Stats still = fx.window->sceneRenderer().stats();
    EXPECT_FALSE(still.shadowPass); // nothing moved: the map is kept
    EXPECT_EQ(still.drawCalls, 1);
    // Each sphere covers 15 pixels of radius here: 16 segments are fine enough, 12 are not.
    EXPECT_EQ(Mesh::segmentsOf(2), 16);
    EXPECT_EQ(still.triangles, 50 * static_cast<int>(Mesh::primitive(MeshKind::Sphere, 2)->triangleCount()));

    animals[7]->transform().setPosition({0.f, 0.5f, 4.f});
    fx.scoped.run(1);
    EXPECT_TRUE(fx.window->sceneRenderer().stats().shadowPass);
    fx.scoped.run(1);
    EXPECT_FALSE(fx.window->sceneRenderer().stats().shadowPass);

    // A renderer that stops casting also changes the map.
    animals[3]->getComponent<MeshRenderer>()->castShadows = false;
    fx.scoped.run(1);
    EXPECT_TRUE(fx.window->sceneRenderer().stats().shadowPass);
}

TEST(WindowFrame, AStillSceneIsCopiedFromItsKeptPictureUntilAnythingShownChanges) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    Camera& cam = topDownCamera(4.f);
    auto& lightObj = createObject("Sun");
    lightObj.transform().setEulerAngles({60.f, 30.f, 0.f});
    lightObj.addComponent<Light>();
    auto& ground = createObject("Ground");
    ground.addComponent<MeshRenderer>(MeshKind::Box, Color(0.3f, 0.6f, 0.3f)).meshScale = {8.f, 0.2f, 8.f};
    auto& ball = createObject("Ball");
    ball.transform().setPosition({-1.f, 0.6f, 0.f});
    MeshRenderer& ballLook = ball.addComponent<MeshRenderer>(MeshKind::Sphere, Color(0.9f, 0.2f, 0.2f));
    auto& other = createObject("Other");
    other.transform().setPosition({1.5f, 0.6f, 1.f});
    other.addComponent<MeshRenderer>(MeshKind::Sphere, Color(0.2f, 0.2f, 0.9f));
    const auto stats = [&] { return fx.window->sceneRenderer().stats(); };

    // The first frame draws the shadow map, the second keeps what it drew, the third copies it.
    fx.scoped.run(2);
    EXPECT_FALSE(stats().keptScene);
    fx.scoped.run(1);
    EXPECT_TRUE(stats().keptScene);
    EXPECT_EQ(stats().drawCalls, 0);
    const Picture kept = fx.window->capture();
    ASSERT_TRUE(stats().keptScene);

    // Away and back: the same scene drawn afresh looks exactly like the copy.
    ball.transform().setPosition({-1.f, 0.6f, 2.f});
    fx.scoped.run(1);
    ball.transform().setPosition({-1.f, 0.6f, 0.f});
    fx.scoped.run(1);
    const Picture fresh = fx.window->capture();
    ASSERT_FALSE(stats().keptScene);
    EXPECT_EQ(fresh.rgba, kept.rgba);

    // Whatever shows in the meshes draws them again, and two frames without change keep them again.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"moved",
         [&] {
             ball.transform().setPosition({-1.f, 0.6f, -1.f});
         }},
        {"colour", [&] { ballLook.color = Color(0.9f, 0.9f, 0.1f); }},
        {"shininess", [&] { ballLook.shininess = 0.9f; }},
        {"mesh", [&] { ballLook.mesh = MeshKind::Capsule; }},
        {"switched off", [&] { other.getComponent<MeshRenderer>()->setEnabled(false); }},
        {"added", [&] { createObject("New").addComponent<MeshRenderer>(MeshKind::Cone, Color::white()); }},
        {"camera",
         [&] {
             cam.transform().setPosition({0.5f, 10.f, 0.f});
         }},
        {"light",
         [&] {
             lightObj.transform().setEulerAngles({50.f, 30.f, 0.f});
         }},
        {"ambient", [&] { RenderSettings::ambientLight = Color(0.3f, 0.3f, 0.3f); }},
        {"shadow strength", [&] { RenderSettings::shadowStrength = 0.8f; }},
    };
    for (const Change& c : changes) {
        c.apply();
        fx.scoped.run(1);
        EXPECT_FALSE(stats().keptScene) << c.what;
        fx.scoped.run(2);
        EXPECT_TRUE(stats().keptScene) << c.what;
    }
    RenderSettings::reset();

    // The new colour shows in the very next frame.
    ballLook.mesh = MeshKind::Sphere;
    fx.scoped.run(3);
    const glm::vec2 centre = glm::vec2(cam.worldToScreenPoint(ball.transform().position()));
    ballLook.color = Color(0.1f, 0.9f, 0.1f);
    const Color32 green = pixelAt(fx.window->capture(), centre);
    EXPECT_GT(green.g, 2 * green.r) << describe(green);

    // Lines and particles are drawn every frame over the copy.
    auto& line = createObject("Aim").addComponent<LineRenderer>();
    line.setWidth(0.3f);
    line.material().color = Color(1.f, 1.f, 1.f, 1.f);
    line.setPositions({{-3.f, 1.f, -3.f}, {3.f, 1.f, -3.f}});
    fx.scoped.run(3);
    line.setPositions({{-3.f, 1.f, 3.f}, {3.f, 1.f, 3.f}});
    const Picture moved = fx.window->capture();
    EXPECT_TRUE(stats().keptScene);
    const auto white = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    const Color32 now = pixelAt(moved, glm::vec2(cam.worldToScreenPoint({0.f, 1.f, 3.f})));
    const Color32 before = pixelAt(moved, glm::vec2(cam.worldToScreenPoint({0.f, 1.f, -3.f})));
    EXPECT_TRUE(white(now)) << describe(now);
    EXPECT_FALSE(white(before)) << describe(before);
}
