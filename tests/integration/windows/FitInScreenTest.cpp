#include "Scripts/Ui/Windows/FitInScreen.h"

#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace {

using Ui::Windows::FitInScreen;

// The windows' canvas holds the tallest and widest window at every window size a player can
// pick, and a portrait screen of the design's shape keeps the design's scaling untouched.
TEST(FitInScreenTest, TheWindowsCanvasHoldsEveryWindowOnPortraitAndLandscapeScreens) {
    const glm::vec2 reference{1080.f, 1920.f};
    const glm::vec2 minSize{1080.f, 1400.f};
    struct Case {
        glm::vec2 screen;
        bool keepsDesignMatch;
    };
    for (const Case c :
         {Case{{540.f, 960.f}, true}, Case{{720.f, 1280.f}, true}, Case{{1080.f, 1920.f}, true},
          Case{{1280.f, 720.f}, false}, Case{{1920.f, 1080.f}, false}, Case{{540.f, 1200.f}, false},
          Case{{800.f, 600.f}, false}}) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        const float match = FitInScreen::fittedMatch(c.screen, reference, 0.5f, minSize);
        if (c.keepsDesignMatch) {
            EXPECT_FLOAT_EQ(match, 0.5f);
        }
        const glm::vec2 canvas = c.screen / engine::Canvas::scaleFactorFor(c.screen, reference, match);
        EXPECT_GE(canvas.x, minSize.x - 0.5f);
        EXPECT_GE(canvas.y, minSize.y - 0.5f);
    }
    // No screen: the match stays as it is.
    EXPECT_FLOAT_EQ(FitInScreen::fittedMatch({0.f, 0.f}, reference, 0.5f, minSize), 0.5f);
}

} // namespace
