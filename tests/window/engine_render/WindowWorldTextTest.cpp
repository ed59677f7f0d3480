/*
 * Places two labels in a scene, draws it in a window and judges a saved screenshot by counting
 * yellow pixels around the points where the camera projects the labels. The frames have to run
 * before the screenshot is taken, and both labels stay put until their points are worked out, so
 * that picture and points describe the same scene. The renderer's text counter is checked as well,
 * again after one label has moved behind the camera.
 */
#include "tests/window/engine_render/WindowTestSupport.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/WorldText.h"

using namespace engine;
using namespace window_test;

namespace {

// Yellow glyph pixels within a square of `half` pixels around a screen point.
int yellowAround(const Picture& shot, glm::vec2 at, int half) {
    int n = 0;
    for (int y = -half; y <= half; ++y) {
        for (int x = -half; x <= half; ++x) {
            const glm::vec2 p = at + glm::vec2(static_cast<float>(x), static_cast<float>(y));
            // A square that hangs over the picture's edge counts only its inner part; pixelAt is
            // not asked for a point outside.
            if (p.x < 0.f || p.y < 0.f || p.x >= static_cast<float>(shot.width) ||
                p.y >= static_cast<float>(shot.height)) {
                continue;
            }
            const Color32 c = pixelAt(shot, p);
            n += (c.r > 200 && c.g > 200 && c.b < 60) ? 1 : 0;
        }
    }
    return n;
}

} // namespace

TEST(WindowWorldText, StandsAtItsPlaceInTheSceneAndShrinksWithDistance) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    ASSERT_TRUE(fx.window->uiRenderer().hasFont()) << "DejaVu Sans (fonts-dejavu-core) is needed";

    Camera& cam = blackMainCamera();

    // Two labels of the same height, one near the camera on the left, one far away on the right.
    const auto label = [](const char* name, glm::vec3 at) -> WorldText& {
        auto& o = createObject(name);
        o.transform().setPosition(at);
        auto& text = o.addComponent<WorldText>();
        text.setText("FARM");
        text.worldHeight = 1.f;
        text.color = {1.f, 1.f, 0.f, 1.f};
        // The explicit reference return type matters: the caller later moves this very component's
        // object, not a copy.
        return text;
    };
    WorldText& nearLabel = label("Near", {-0.6f, 2.f, 8.f});
    WorldText& farLabel = label("Far", {2.5f, -4.f, 24.f});
    fx.scoped.run(4);

    const std::string path = outputDir() + "/engine_render_world_text.png";
    fx.window->saveScreenshot(path);
    const Picture shot = Picture::readPng(path);
    EXPECT_EQ(fx.window->uiRenderer().stats().texts, 2);

    const glm::vec2 nearAt = glm::vec2(cam.worldToScreenPoint(nearLabel.transform().position()));
    const glm::vec2 farAt = glm::vec2(cam.worldToScreenPoint(farLabel.transform().position()));
    const int nearGlyphs = yellowAround(shot, nearAt, 70);
    const int farGlyphs = yellowAround(shot, farAt, 40);
    EXPECT_GT(nearGlyphs, 100) << "the near label at its projected place";
    EXPECT_GT(farGlyphs, 10) << "the far label at its projected place";
    // At depths 8 and 24 the far text is a third as high and wide, about a ninth of the area, so a
    // factor of 3 leaves room for blurred edges.
    EXPECT_GT(nearGlyphs, 3 * farGlyphs) << "three times as far is drawn smaller";
    EXPECT_EQ(yellowAround(shot, {20.f, 20.f}, 15), 0) << "nothing away from the labels";

    // Behind the camera: not drawn.
    farLabel.transform().setPosition({0.f, 0.f, -5.f});
    fx.scoped.run(2);
    EXPECT_EQ(fx.window->uiRenderer().stats().texts, 1);
}
