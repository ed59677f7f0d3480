/*
 * Draws small canvases in a real window and checks the saved screenshots against the layout's own
 * screen rectangles. Each test builds its objects, runs a few frames so that layout and drawing
 * take place, saves a PNG, reads it back and samples or counts pixels inside those rectangles.
 * Renderer statistics and the number of cached texts back up what the pixels show. The scene
 * camera clears to black, so whatever the canvas leaves uncovered reads as black.
 */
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
    // Static because the template's build function creates the probe on an object the test never
    // holds. The count outlives a single test, so it has to be set to zero before use.
    static inline int awakened = 0;
    void awake() override { ++awakened; }
};

// Both anchors are the same point of the parent, given as fractions of its size, so the size delta
// is the element's full size in canvas units. At a quarter scale, 200 units make 50 pixels.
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

    blackMainCamera();

    auto& canvasObj = createObject("Canvas");
    canvasObj.addComponent<Canvas>();

    // A dark panel at the top with a white label, a star icon and a preview of a green ball.
    auto& panel = element("Panel", canvasObj, {0.5f, 1.f}, {1000.f, 500.f});
    // The pivot on the top edge, matching the anchor, makes the panel hang down from the top of
    // the canvas instead of reaching past it.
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
    // Without speed or spread the particles stay on the emitter's centre, where the pixel is
    // sampled. The size of 120 units gives a dot about 30 pixels wide.
    emitter.startSpeed = 0.f;
    emitter.speedSpread = 0.f;
    emitter.startSize = 120.f;
    emitter.startLifetime = 5.f;
    emitter.color = {1.f, 0.2f, 0.8f, 1.f};
    emitter.play();

    // Taken once the scene is complete, so a copy left behind by the frames below would raise the
    // count.
    const std::size_t objectsBefore = world().objectCount();
    fx.scoped.run(8);
    EXPECT_EQ(WakeProbe::awakened, 0) << "the preview woke its template's components";
    EXPECT_EQ(world().objectCount(), objectsBefore) << "the preview's copy is gone again";
    EXPECT_FALSE(preview.renderRequested());

    const std::string path = outputDir() + "/engine_render_ui.png";
    fx.window->saveScreenshot(path);
    const Picture shot = Picture::readPng(path);
    const UiRenderer::Stats& stats = fx.window->uiRenderer().stats();
    // One label gives 1 after eight frames, so these counters cover a single frame and do not add
    // up.
    EXPECT_EQ(stats.texts, 1);
    EXPECT_EQ(stats.previews, 1);
    EXPECT_GT(stats.particles, 0);

    const UiRect panelRect = panel.getComponent<RectTransform>()->screenRect();
    const Color32 panelPx = pixelAt(shot, {panelRect.x + 3.f, panelRect.yMax() - 3.f});
    EXPECT_TRUE(near(panelPx, Color(0.1f, 0.1f, 0.5f), 3)) << "panel " << describe(panelPx);

    const UiRect labelRect = label.getComponent<RectTransform>()->screenRect();
    const int white =
        countPixels(shot, labelRect, [](Color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; });
    // The panel behind the label cannot be counted here: its blue is about 128, far above the
    // limit of 20.
    const int outline =
        countPixels(shot, labelRect, [](Color32 c) { return c.r < 20 && c.g < 20 && c.b < 20; });
    EXPECT_GT(white, 40) << "the label's glyphs";
    EXPECT_GT(outline, 20) << "the label's outline";

    const UiRect starRect = star.getComponent<RectTransform>()->screenRect();
    const Color32 starCentre = pixelAt(shot, starRect.center());
    EXPECT_TRUE(near(starCentre, Color(1.f, 0.85f, 0.1f), 40)) << "star centre " << describe(starCentre);
    // The corner of the icon's rectangle must show the panel, since the star does not reach it.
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
    // The new string adds an entry, and the one for the old string is still counted after this
    // single frame.
    EXPECT_EQ(fx.window->uiRenderer().cachedTexts(), cached + 1);
}

TEST(WindowUi, ClipsToAMaskAndDrawsLinksInTheirColour) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    ASSERT_TRUE(fx.window->uiRenderer().hasFont()) << "DejaVu Sans (fonts-dejavu-core) is needed";
    blackMainCamera();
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
    // Both points lie on the red child, five pixels above and below the panel's lower edge, so
    // only the mask can make them differ.
    const Color32 in = pixelAt(shot, {childRect.center().x, panelRect.y + 5.f});
    const Color32 out = pixelAt(shot, {childRect.center().x, panelRect.y - 5.f});
    EXPECT_TRUE(near(in, Color(1.f, 0.f, 0.f), 3)) << "inside the mask " << describe(in);
    EXPECT_TRUE(near(out, Color(0.f, 0.f, 0.f), 3)) << "below the mask " << describe(out);

    // The runs hold the plain text as well as the link: the first is "See ", the last is "terms".
    // Their rectangles are in screen pixels, like screenRect().
    const UiRect linkRect = text.linkRuns().back().rect;
    const int blue = countPixels(shot, linkRect, [](Color32 c) { return c.b > 200 && c.r < 60 && c.g < 60; });
    // Smoothed edges of blue glyphs on white keep their blue high, so they cannot pass as black. A
    // dark pixel here would come from the label's own colour.
    const int black = countPixels(shot, linkRect, [](Color32 c) { return c.r < 40 && c.g < 40 && c.b < 40; });
    EXPECT_GT(blue, 40) << "the link's glyphs and underline";
    EXPECT_EQ(black, 0) << "the link is not in the label's colour";
    const UiRect plainRect = text.linkRuns().front().rect;
    EXPECT_GT(countPixels(shot, plainRect, [](Color32 c) { return c.r < 40 && c.g < 40 && c.b < 40; }), 20);
}

namespace {

// What one row of a capture shows: where its outline-coloured pixels and its fill-coloured ones
// start and end (-1: none).
struct RowSpan {
    int firstOutline = -1, firstFill = -1, lastFill = -1, lastOutline = -1;
};

// Scans one row from left to right. A first position is set once and a last one is overwritten by
// each match, so gaps inside a span go unnoticed. With outline at 100 to 103, fill at 104 to 110
// and outline at 111 to 114, the result is 100, 104, 110 and 114, an outline of 4 on both sides.
// Blended edge pixels may match neither colour.
RowSpan rowSpan(const Picture& shot, const UiRect& r, float y, bool (*isOutline)(Color32),
                bool (*isFill)(Color32)) {
    RowSpan s;
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
        const Color32 c = pixelAt(shot, {static_cast<float>(x), y});
        if (isOutline(c)) {
            s.firstOutline = s.firstOutline < 0 ? x : s.firstOutline;
            s.lastOutline = x;
        }
        if (isFill(c)) {
            s.firstFill = s.firstFill < 0 ? x : s.firstFill;
            s.lastFill = x;
        }
    }
    return s;
}

bool isRed(Color32 c) {
    return c.r > 230 && c.g < 25 && c.b < 25;
}
bool isYellow(Color32 c) {
    return c.r > 230 && c.g > 230 && c.b < 25;
}
// The limits make edge pixels count alike on any of the test's backgrounds. If colours mix
// linearly, a pixel needs about 94% green: over red or yellow the red limit of 15 decides, over
// blue the blue limit does. That lets fill positions be compared exactly between captures.
bool isGreen(Color32 c) {
    return c.g > 240 && c.r < 15 && c.b < 15;
}

} // namespace

TEST(WindowUi, DrawsAnOutlinedLabelInOneQuadWithItsOutlineAroundTheFill) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    ASSERT_TRUE(fx.window->uiRenderer().hasFont()) << "DejaVu Sans (fonts-dejavu-core) is needed";
    blackMainCamera();
    auto& canvasObj = createObject("Canvas");
    canvasObj.addComponent<Canvas>();

    // A bold green "I" with a red outline 4 pixels wide (16 canvas units at a quarter scale) on blue.
    auto& back = element("Back", canvasObj, {0.5f, 0.5f}, {1000.f, 600.f});
    back.addComponent<Image>().setColor({0.f, 0.f, 1.f, 1.f});
    auto& label = element("Label", back, {0.5f, 0.5f}, {1000.f, 600.f});
    auto& text = label.addComponent<Text>();
    text.fontSize = 320;
    text.bold = true;
    text.setColor({0.f, 1.f, 0.f, 1.f});
    text.outline = true;
    text.outlineColor = {1.f, 0.f, 0.f, 1.f};
    text.outlineWidth = 16.f;
    text.setText("I");

    // One rectangle and row serve all three captures, because only the outline settings change
    // between them. The middle row crosses the stem of the "I", which gives a single stretch of
    // fill.
    const UiRect rect = label.getComponent<RectTransform>()->screenRect();
    const float row = rect.center().y;
    auto capture = [&](const char* name) {
        fx.scoped.run(2);
        const std::string path = outputDir() + "/" + name;
        fx.window->saveScreenshot(path);
        return Picture::readPng(path);
    };

    const Picture red = capture("engine_render_ui_outline.png");
    EXPECT_EQ(fx.window->uiRenderer().stats().quads, 2) << "the panel and the label, outline and all";
    const RowSpan outlined = rowSpan(red, rect, row, isRed, isGreen);
    ASSERT_GE(outlined.firstFill, 0) << "the fill";
    ASSERT_GE(outlined.firstOutline, 0) << "the outline";
    // Outline, fill, outline along the row, the outline about its width on either side.
    EXPECT_LT(outlined.firstOutline, outlined.firstFill);
    EXPECT_GT(outlined.lastOutline, outlined.lastFill);
    // The nominal width is 4 pixels. A blended pixel at the outer edge can shorten the measured
    // distance, and one next to the fill can lengthen it, hence 3 to 6.
    EXPECT_GE(outlined.firstFill - outlined.firstOutline, 3);
    EXPECT_LE(outlined.firstFill - outlined.firstOutline, 6);
    EXPECT_GE(outlined.lastOutline - outlined.lastFill, 3);
    EXPECT_LE(outlined.lastOutline - outlined.lastFill, 6);
    // Red blended into green gives at most about half of each, such as (128, 128, 0). Yellow would
    // appear only if the outline's colour were added to the fill's.
    EXPECT_EQ(countPixels(red, rect, isYellow), 0);

    // Another outline colour is drawn from the same texture.
    const std::size_t cached = fx.window->uiRenderer().cachedTexts();
    text.outlineColor = {1.f, 1.f, 0.f, 1.f};
    const Picture yellow = capture("engine_render_ui_outline_yellow.png");
    EXPECT_EQ(countPixels(yellow, rect, isRed), 0);
    const RowSpan recoloured = rowSpan(yellow, rect, row, isYellow, isGreen);
    EXPECT_EQ(recoloured.firstOutline, outlined.firstOutline);
    EXPECT_EQ(recoloured.firstFill, outlined.firstFill);
    // The count was taken after the red capture, so an equal number means the outline colour does
    // not lead to a separate cache entry.
    EXPECT_EQ(fx.window->uiRenderer().cachedTexts(), cached);

    // Without the outline the glyph stands where it stood with one.
    text.outline = false;
    const Picture plain = capture("engine_render_ui_no_outline.png");
    EXPECT_EQ(countPixels(plain, rect, isYellow), 0);
    // Only the fill positions matter here, as the outline fields stay at -1 when no yellow is
    // found.
    const RowSpan bare = rowSpan(plain, rect, row, isYellow, isGreen);
    EXPECT_EQ(bare.firstFill, outlined.firstFill);
    EXPECT_EQ(bare.lastFill, outlined.lastFill);
}
