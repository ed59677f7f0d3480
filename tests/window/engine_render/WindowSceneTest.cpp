/*
 * Builds a small lit scene of meshes, a line and particles, renders ten frames in a real window,
 * and checks the saved screenshot by sampling single pixels. Nearly all sample points come from
 * the camera's own worldToScreenPoint, so a pass means that the projection code and the drawn
 * image agree. The test runs once per SDL driver parameter, and the sample points are chosen so
 * that no other object covers them.
 */
#include "tests/window/engine_render/WindowTestSupport.h"

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"

using namespace engine;
using namespace window_test;

namespace {

const Color SKY{0.2f, 0.4f, 0.8f, 1.f};
const Color GROUND{0.25f, 0.7f, 0.25f, 1.f};
const Color RED{0.95f, 0.1f, 0.1f, 1.f};
const Color YELLOW{1.f, 0.9f, 0.f, 1.f};

class WindowScene : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(WindowScene, DrawsMeshesLinesAndParticlesWhereTheCameraPutsThem) {
    // The constructor picks the SDL driver through the environment, so it has to run before open()
    // creates the window.
    WindowFixture fx(GetParam());
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    if (*GetParam()) {
        EXPECT_EQ(fx.window->videoDriver(), GetParam());
    }

    auto& camObj = createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0.f, 12.f, -6.f});
    camObj.transform().setEulerAngles({60.f, 0.f, 0.f});
    auto& cam = camObj.addComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 6.f;
    cam.backgroundColor = SKY;

    auto& sun = createObject("Sun");
    sun.transform().setEulerAngles({50.f, 30.f, 0.f});
    sun.addComponent<Light>();

    auto& ground = createObject("Ground");
    ground.transform().setLocalScale({8.f, 0.2f, 8.f});
    ground.addComponent<MeshRenderer>(MeshKind::Box, GROUND);

    auto& ball = createObject("Ball");
    ball.transform().setPosition({-2.f, 0.6f, 0.f});
    ball.addComponent<MeshRenderer>(MeshKind::Sphere, RED);
    // The sphere is left out because the ball already covers it. Positions follow the enum value,
    // 1.2 units apart per step, and z = 2.5 keeps the row clear of the points sampled below.
    for (MeshKind kind :
         {MeshKind::Cylinder, MeshKind::Capsule, MeshKind::Cone, MeshKind::Torus, MeshKind::Box}) {
        auto& o = createObject(std::string(meshKindName(kind)));
        o.transform().setPosition({-3.f + 1.2f * static_cast<float>(kind), 0.5f, 2.5f});
        o.transform().setLocalScale(glm::vec3(0.6f));
        o.addComponent<MeshRenderer>(kind, Color(0.9f, 0.6f, 0.2f));
    }

    auto& lineObj = createObject("Aim");
    auto& line = lineObj.addComponent<LineRenderer>();
    line.setPositions({{1.f, 0.3f, -3.f}, {1.f, 0.3f, 1.5f}});
    line.setWidth(0.6f);
    line.material().color = YELLOW;
    line.material().texture = LineTexture::Solid;

    auto& sparkles = createObject("Sparkles");
    sparkles.transform().setPosition({3.f, 1.f, -2.f});
    auto& ps = sparkles.addComponent<ParticleSystem>();
    // With no speed and a point shape the particles stay at the emitter's position, which is the
    // point sampled later.
    ps.startSpeed = 0.f;
    ps.startSize = 0.8f;
    ps.startColor = Color(1.f, 1.f, 1.f, 1.f);
    ps.texture = ParticleTexture::Circle;
    ps.shape = ParticleShape::Point;

    fx.scoped.run(10);
    ASSERT_GT(ps.particleCount(), 0);
    EXPECT_EQ(fx.window->framesPresented(), 10u);
    EXPECT_EQ(Input::screenWidth(), fx.window->drawableSize().x);

    const std::string name = *GetParam() ? GetParam() : "display";
    const std::string path = outputDir() + "/engine_render_scene_" + name + ".png";
    fx.window->saveScreenshot(path);
    const Picture shot = Picture::readPng(path);
    ASSERT_EQ(shot.width, fx.window->drawableSize().x);
    ASSERT_EQ(shot.height, fx.window->drawableSize().y);

    // Three pixels in from the top left corner: for a height of 480, y = 477 becomes picture row
    // 2. The background is unlit, so a tolerance of 3 is enough, while the lit meshes below get
    // loose bounds.
    const Color32 sky = pixelAt(shot, {3.f, static_cast<float>(shot.height) - 3.f});
    EXPECT_TRUE(near(sky, SKY, 3)) << "background " << describe(sky);

    const Color32 ballPx = pixelAt(shot, cam.worldToScreenPoint(ball.transform().position()));
    EXPECT_GT(ballPx.r, 150) << "ball " << describe(ballPx);
    EXPECT_LT(ballPx.g, 80) << "ball " << describe(ballPx);

    // The ground is 0.2 thick and centred on y = 0, so y = 0.1 is its top face. This spot lies
    // between the ball at x = -2 and the line at x = 1.
    const Color32 groundPx = pixelAt(shot, cam.worldToScreenPoint({-1.f, 0.1f, -2.5f}));
    EXPECT_GT(groundPx.g, groundPx.r + 40) << "ground " << describe(groundPx);
    EXPECT_GT(groundPx.g, groundPx.b + 40) << "ground " << describe(groundPx);

    const Color32 linePx = pixelAt(shot, cam.worldToScreenPoint({1.f, 0.3f, 0.f}));
    EXPECT_GT(linePx.r, 200) << "line " << describe(linePx);
    EXPECT_GT(linePx.g, 180) << "line " << describe(linePx);
    EXPECT_LT(linePx.b, 80) << "line " << describe(linePx);

    const Color32 fxPx = pixelAt(shot, cam.worldToScreenPoint(sparkles.transform().position()));
    EXPECT_GT(fxPx.r, 200) << "particles " << describe(fxPx);
    EXPECT_GT(fxPx.b, 200) << "particles " << describe(fxPx);
    // Ground, ball and the five shapes of the loop make seven meshes.
    EXPECT_GT(fx.window->sceneRenderer().stats().meshes, 6);
    EXPECT_EQ(fx.window->sceneRenderer().stats().lines, 1);
}

// gtest does not accept an empty test name, so a parameter without characters is named "display".
INSTANTIATE_TEST_SUITE_P(Drivers, WindowScene, ::testing::Values("", "offscreen"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "display"); });
