/*
 * Renders a pure green full-screen canvas, shows a rewarded ad over it and checks the saved
 * screenshot pixel by pixel. The ad goes through the network singleton in a fixed order:
 * configure, initialize, load, show, with frames run between the steps. The card's own object tree
 * then supplies the screen rectangles where the badge and close button colours are sampled.
 */
#include "tests/window/engine_render/WindowTestSupport.h"

#include "engine/core/World.h"
#include "engine/render/UiRenderer.h"
#include "engine/services/AdCard.h"
#include "engine/services/RewardedAdNetwork.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace window_test;

namespace {

// The ad card drawn by the real renderer over a bright game UI: the backdrop hides the game, the
// "Ad" badge and the close button are on screen.
TEST(AdCardWindow, CoversTheGameWithAMarkedPanelAndACloseButton) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    SceneObject& game = createObject("GameCanvas");
    game.addComponent<Canvas>().sortOrder = 100;
    rectTransformOf(game).stretch();
    auto& bright = game.addComponent<Image>();
    bright.setColor({0.f, 1.f, 0.f, 1.f});

    auto& network = RewardedAdNetwork::instance();
    // The network is a process-wide singleton. A failed ASSERT returns before the reset at the
    // end, so this one keeps the start state independent of earlier tests.
    network.reset();
    AdNetworkConfig config;
    // With no answer delay, the single frame run after the load request is enough for the callback
    // to fill the ad pointer.
    config.answerDelay = 0.f;
    network.configure(config);
    network.initialize({});
    fx.scoped.run(1);
    std::shared_ptr<RewardedAd> ad;
    network.load("window", network.createRequest(),
                 [&](std::shared_ptr<RewardedAd> loaded, auto) { ad = loaded; });
    fx.scoped.run(1);
    ASSERT_TRUE(ad);
    network.show(ad, {});
    AdCard* card = network.showingCard();
    ASSERT_NE(card, nullptr);
    fx.scoped.run(3);

    const std::string path = outputDir() + "/services_ad_card.png";
    fx.window->saveScreenshot(path);
    const Picture shot = Picture::readPng(path);
    int green = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Color32 c = shot.at(x, y);
            // The comparison adds 0 or 1. Game green (0, 255, 0) counts, while the badge's yellow,
            // about (255, 204, 26), passes the green test but fails on red.
            green += c.g > 200 && c.r < 60 && c.b < 60;
        }
    }
    EXPECT_EQ(green, 0) << "the game shows through the card";

    SceneObject* badge = nullptr;
    SceneObject* close = nullptr;
    for (RectTransform* rect : card->getComponentsInChildren<RectTransform>()) {
        if (rect->sceneObject().name() == "AdBadge") {
            badge = &rect->sceneObject();
        }
        if (rect->sceneObject().name() == AdCard::CLOSE_BUTTON_NAME) {
            close = &rect->sceneObject();
        }
    }
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(close, nullptr);
    const UiRect badgeRect = rectTransformOf(*badge).screenRect();
    // Sampled 4 pixels in from the left edge at mid-height, to hit the background fill rather than
    // anything drawn in the centre.
    const Color32 badgePx = pixelAt(shot, {badgeRect.x + 4.f, badgeRect.y + badgeRect.height / 2.f});
    EXPECT_TRUE(near(badgePx, Color(1.f, 0.8f, 0.1f), 12)) << "badge " << describe(badgePx);
    const UiRect closeRect = rectTransformOf(*close).screenRect();
    const Color32 closePx = pixelAt(shot, {closeRect.x + 6.f, closeRect.y + closeRect.height / 2.f});
    EXPECT_TRUE(near(closePx, Color(0.85f, 0.25f, 0.22f), 12)) << "close button " << describe(closePx);
    network.reset();
}

} // namespace
