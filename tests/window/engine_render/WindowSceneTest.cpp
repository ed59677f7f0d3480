#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "tests/support/ScopedWorld.h"

using namespace engine;

namespace {

const Color SKY{0.2f, 0.4f, 0.8f, 1.f};
const Color GROUND{0.25f, 0.7f, 0.25f, 1.f};
const Color RED{0.95f, 0.1f, 0.1f, 1.f};
const Color YELLOW{1.f, 0.9f, 0.f, 1.f};

std::string outputDir() {
    const std::string dir = std::string(BARNFLING_BINARY_DIR) + "/tests/window-output";
    std::filesystem::create_directories(dir);
    return dir;
}

// Pixel of a picture at a screen point (origin bottom left, as the game's screen points).
Color32 pixelAt(const Picture& p, glm::vec2 screen) {
    return p.at(static_cast<int>(screen.x), p.height - 1 - static_cast<int>(screen.y));
}

bool near(Color32 actual, Color expected, int tolerance) {
    const Color32 e = expected.toColor32();
    return std::abs(actual.r - e.r) <= tolerance && std::abs(actual.g - e.g) <= tolerance &&
           std::abs(actual.b - e.b) <= tolerance;
}

std::string describe(Color32 c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

// The display's own driver (X11 under Xvfb) and SDL's offscreen driver (EGL, no server).
class WindowScene : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string driver = GetParam();
        if (driver.empty()) {
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        }
        if (auto problem = Window::displayProblem()) {
            GTEST_SKIP() << "no display: " << *problem;
        }
        WindowOptions options;
        options.width = 270;
        options.height = 480;
        options.vsync = false;
        options.beginInputFrame = true;
        window = std::make_unique<Window>(options);
        window->attach();
    }
    void TearDown() override {
        window.reset();
        unsetenv("SDL_VIDEODRIVER");
    }

    testing_support::ScopedWorld scoped;
    std::unique_ptr<Window> window;
};

} // namespace

TEST_P(WindowScene, DrawsMeshesLinesAndParticlesWhereTheCameraPutsThem) {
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
    for (MeshKind kind :
         {MeshKind::Cylinder, MeshKind::Capsule, MeshKind::Cone, MeshKind::Torus, MeshKind::Box}) {
        auto& o = createObject(std::string(meshKindName(kind)));
        o.transform().setPosition({-3.f + 1.5f * static_cast<float>(kind), 0.5f, 2.5f});
        o.transform().setLocalScale(glm::vec3(0.6f));
        o.addComponent<MeshRenderer>(kind, Color(0.9f, 0.6f, 0.2f));
    }

    auto& lineObj = createObject("Aim");
    auto& line = lineObj.addComponent<LineRenderer>();
    line.setPositions({{1.f, 0.3f, -3.f}, {1.f, 0.3f, 3.f}});
    line.setWidth(0.6f);
    line.material().color = YELLOW;
    line.material().texture = LineTexture::Solid;

    auto& fx = createObject("Sparkles");
    fx.transform().setPosition({3.f, 1.f, -2.f});
    auto& ps = fx.addComponent<ParticleSystem>();
    ps.startSpeed = 0.f;
    ps.startSize = 0.8f;
    ps.startColor = Color(1.f, 1.f, 1.f, 1.f);
    ps.texture = ParticleTexture::Circle;
    ps.shape = ParticleShape::Point;

    if (*GetParam()) {
        EXPECT_EQ(window->videoDriver(), GetParam());
    }
    scoped.run(10);
    ASSERT_GT(ps.particleCount(), 0);
    EXPECT_EQ(window->framesPresented(), 10u);
    EXPECT_EQ(Input::screenWidth(), window->drawableSize().x);

    const std::string name = *GetParam() ? GetParam() : "display";
    const std::string path = outputDir() + "/engine_render_scene_" + name + ".png";
    window->saveScreenshot(path);
    const Picture shot = Picture::readPng(path);
    ASSERT_EQ(shot.width, window->drawableSize().x);
    ASSERT_EQ(shot.height, window->drawableSize().y);

    const Color32 sky = pixelAt(shot, {3.f, static_cast<float>(shot.height) - 3.f});
    EXPECT_TRUE(near(sky, SKY, 3)) << "background " << describe(sky);

    const glm::vec3 ballOnScreen = cam.worldToScreenPoint(ball.transform().position());
    const Color32 ballPx = pixelAt(shot, ballOnScreen);
    EXPECT_GT(ballPx.r, 150) << "ball " << describe(ballPx);
    EXPECT_LT(ballPx.g, 80) << "ball " << describe(ballPx);

    const Color32 groundPx = pixelAt(shot, cam.worldToScreenPoint({-1.f, 0.1f, -2.5f}));
    EXPECT_GT(groundPx.g, groundPx.r + 40) << "ground " << describe(groundPx);
    EXPECT_GT(groundPx.g, groundPx.b + 40) << "ground " << describe(groundPx);

    const Color32 linePx = pixelAt(shot, cam.worldToScreenPoint({1.f, 0.3f, 0.f}));
    EXPECT_GT(linePx.r, 200) << "line " << describe(linePx);
    EXPECT_GT(linePx.g, 180) << "line " << describe(linePx);
    EXPECT_LT(linePx.b, 80) << "line " << describe(linePx);

    const Color32 fxPx = pixelAt(shot, cam.worldToScreenPoint(fx.transform().position()));
    EXPECT_GT(fxPx.r, 200) << "particles " << describe(fxPx);
    EXPECT_GT(fxPx.b, 200) << "particles " << describe(fxPx);
    EXPECT_GT(window->sceneRenderer().stats().meshes, 6);
    EXPECT_EQ(window->sceneRenderer().stats().lines, 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowScene, ::testing::Values("", "offscreen"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "display"); });
