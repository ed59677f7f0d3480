#include "tests/window/engine_render/WindowTestSupport.h"

#include <memory>

#include "content/kit/Icons.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticleEmitter.h"

using namespace engine;
using namespace window_test;

namespace {

// Counts wake-ups: a preview must show a template without waking any of its components.
struct WakeProbe : Component {
    static inline int awakened = 0;
    void awake() override { ++awakened; }
};

SceneObject& element(const char* name, SceneObject& parent, glm::vec2 anchor, glm::vec2 size) {
    SceneObject& o = createUiObject(name, &parent);
    auto& rt = *o.getComponent<RectTransform>();
    rt.setAnchorMin(anchor);
    rt.setAnchorMax(anchor);
    rt.setSizeDelta(size);
    return o;
}

int countPixels(const Picture& shot, const UiRect& r, bool (*match)(Color32)) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            if (match(pixelAt(shot, {static_cast<float>(x), static_cast<float>(y)}))) {
                ++n;
            }
        }
    }
    return n;
}

} // namespace

TEST(WindowUi, DrawsPanelsTextPreviewsAndUiParticlesOverTheScene) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    ASSERT_TRUE(fx.window->uiRenderer().hasFont()) << "DejaVu Sans (fonts-dejavu-core) is needed";

    auto& camObj = createObject("Main Camera");
    camObj.setTag("MainCamera");
    auto& cam = camObj.addComponent<Camera>();
    cam.backgroundColor = Color(0.f, 0.f, 0.f);

    auto& canvasObj = createObject("Canvas");
    canvasObj.addComponent<Canvas>();

    // A dark panel at the top with a white label, a star icon and a preview of a green ball.
    auto& panel = element("Panel", canvasObj, {0.5f, 1.f}, {1000.f, 500.f});
    panel.getComponent<RectTransform>()->setPivot({0.5f, 1.f});
    panel.addComponent<Image>().setColor({0.1f, 0.1f, 0.5f, 1.f});

    auto& label = element("Label", panel, {0.5f, 0.8f}, {900.f, 150.f});
    auto& text = label.addComponent<Text>();
    text.setText("Level 7");
    text.fontSize = 110;
    text.setColor({1.f, 1.f, 1.f, 1.f});
    text.outline = true;

    auto& star = element("Star", panel, {0.15f, 0.3f}, {200.f, 200.f});
    auto& starImage = star.addComponent<Image>();
    starImage.shape = ImageShape::Icon;
    starImage.iconName = "star";
    content::kit::registerIcons(); // the game's icons, as the app has them
    starImage.setColor({1.f, 0.85f, 0.1f, 1.f});

    auto ballTemplate = std::make_shared<ObjectTemplate>();
    ballTemplate->name = "Ball";
    ballTemplate->build = [](SceneObject& root) {
        root.addComponent<MeshRenderer>(MeshKind::Sphere, Color(0.1f, 0.9f, 0.1f));
        root.addComponent<WakeProbe>();
    };
    WakeProbe::awakened = 0;
    auto& previewObj = element("Preview", panel, {0.75f, 0.3f}, {260.f, 260.f});
    auto& preview = previewObj.addComponent<PreviewWidget>();
    preview.setObject(ballTemplate);
    preview.renderNow();

    // UI particles in the lower half; they run on real time.
    auto& emitterObj = element("Emitter", canvasObj, {0.5f, 0.25f}, {10.f, 10.f});
    auto& emitter = emitterObj.addComponent<UiParticleEmitter>();
    emitter.startSpeed = 0.f;
    emitter.speedSpread = 0.f;
    emitter.startSize = 120.f;
    emitter.startLifetime = 5.f;
    emitter.color = {1.f, 0.2f, 0.8f, 1.f};
    emitter.play();

    const std::size_t objectsBefore = world().objectCount();
    fx.scoped.run(8);
    EXPECT_EQ(WakeProbe::awakened, 0) << "the preview woke its template's components";
    EXPECT_EQ(world().objectCount(), objectsBefore) << "the preview's copy is gone again";
    EXPECT_FALSE(preview.renderRequested());

    const std::string path = outputDir() + "/engine_render_ui.png";
    fx.window->saveScreenshot(path);
    const Picture shot = Picture::readPng(path);
    const UiRenderer::Stats& stats = fx.window->uiRenderer().stats();
    EXPECT_EQ(stats.texts, 1);
    EXPECT_EQ(stats.previews, 1);
    EXPECT_GT(stats.particles, 0);

    const UiRect panelRect = panel.getComponent<RectTransform>()->screenRect();
    const Color32 panelPx = pixelAt(shot, {panelRect.x + 3.f, panelRect.yMax() - 3.f});
    EXPECT_TRUE(near(panelPx, Color(0.1f, 0.1f, 0.5f), 3)) << "panel " << describe(panelPx);

    const UiRect labelRect = label.getComponent<RectTransform>()->screenRect();
    const int white =
        countPixels(shot, labelRect, [](Color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; });
    const int outline =
        countPixels(shot, labelRect, [](Color32 c) { return c.r < 20 && c.g < 20 && c.b < 20; });
    EXPECT_GT(white, 40) << "the label's glyphs";
    EXPECT_GT(outline, 20) << "the label's outline";

    const UiRect starRect = star.getComponent<RectTransform>()->screenRect();
    const Color32 starCentre = pixelAt(shot, starRect.center());
    EXPECT_TRUE(near(starCentre, Color(1.f, 0.85f, 0.1f), 40)) << "star centre " << describe(starCentre);
    const Color32 starCorner = pixelAt(shot, {starRect.x + 1.f, starRect.y + 1.f});
    EXPECT_TRUE(near(starCorner, Color(0.1f, 0.1f, 0.5f), 3)) << "outside the star " << describe(starCorner);

    const UiRect previewRect = previewObj.getComponent<RectTransform>()->screenRect();
    const Color32 ball = pixelAt(shot, previewRect.center());
    EXPECT_GT(ball.g, 120) << "preview " << describe(ball);
    EXPECT_LT(ball.r, 80) << "preview " << describe(ball);

    const UiRect emitterRect = emitterObj.getComponent<RectTransform>()->screenRect();
    const Color32 dot = pixelAt(shot, emitterRect.center());
    EXPECT_GT(dot.r, 150) << "ui particle " << describe(dot);
    EXPECT_GT(dot.b, 100) << "ui particle " << describe(dot);

    // A label that does not change keeps its texture: no new cache entries frame after frame.
    const std::size_t cached = fx.window->uiRenderer().cachedTexts();
    fx.scoped.run(5);
    EXPECT_EQ(fx.window->uiRenderer().cachedTexts(), cached);
    text.setText("Level 8");
    fx.scoped.run(1);
    EXPECT_EQ(fx.window->uiRenderer().cachedTexts(), cached + 1);
}

TEST(WindowUi, ClipsToAMaskAndDrawsLinksInTheirColour) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    ASSERT_TRUE(fx.window->uiRenderer().hasFont()) << "DejaVu Sans (fonts-dejavu-core) is needed";
    auto& camObj = createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.addComponent<Camera>().backgroundColor = Color(0.f, 0.f, 0.f);
    auto& canvasObj = createObject("Canvas");
    canvasObj.addComponent<Canvas>();

    // A masked 600x300 panel with a red child twice its height, overhanging it below.
    auto& panel = element("Panel", canvasObj, {0.5f, 0.7f}, {600.f, 300.f});
    panel.addComponent<RectMask>();
    auto& child = element("Child", panel, {0.5f, 0.f}, {400.f, 600.f});
    child.addComponent<Image>().setColor({1.f, 0.f, 0.f, 1.f});

    // A label with a link in pure blue on white.
    auto& back = element("Back", canvasObj, {0.5f, 0.25f}, {1000.f, 200.f});
    back.addComponent<Image>().setColor({1.f, 1.f, 1.f, 1.f});
    auto& label = element("Label", back, {0.5f, 0.5f}, {1000.f, 200.f});
    auto& text = label.addComponent<Text>();
    text.fontSize = 80;
    text.setColor({0.f, 0.f, 0.f, 1.f});
    text.linkColor = {0.f, 0.f, 1.f, 1.f};
    text.setText("See <link=t>terms</link>");

    fx.scoped.run(3);
    const std::string path = outputDir() + "/engine_render_ui_clip.png";
    fx.window->saveScreenshot(path);
    const Picture shot = Picture::readPng(path);

    const UiRect panelRect = panel.getComponent<RectTransform>()->screenRect();
    const UiRect childRect = child.getComponent<RectTransform>()->screenRect();
    const Color32 in = pixelAt(shot, {childRect.center().x, panelRect.y + 5.f});
    const Color32 out = pixelAt(shot, {childRect.center().x, panelRect.y - 5.f});
    EXPECT_TRUE(near(in, Color(1.f, 0.f, 0.f), 3)) << "inside the mask " << describe(in);
    EXPECT_TRUE(near(out, Color(0.f, 0.f, 0.f), 3)) << "below the mask " << describe(out);

    const UiRect linkRect = text.linkRuns().back().rect;
    const int blue = countPixels(shot, linkRect, [](Color32 c) { return c.b > 200 && c.r < 60 && c.g < 60; });
    const int black = countPixels(shot, linkRect, [](Color32 c) { return c.r < 40 && c.g < 40 && c.b < 40; });
    EXPECT_GT(blue, 40) << "the link's glyphs and underline";
    EXPECT_EQ(black, 0) << "the link is not in the label's colour";
    const UiRect plainRect = text.linkRuns().front().rect;
    EXPECT_GT(countPixels(shot, plainRect, [](Color32 c) { return c.r < 40 && c.g < 40 && c.b < 40; }), 20);
}
