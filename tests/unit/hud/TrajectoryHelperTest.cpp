/*
 * Checks how the line's alpha moves over time: where its top and bottom fall, what its bounds
 * allow, and that a zero time scale holds it still. The fixture puts a LineRenderer and the helper
 * on one object, steps frames and reads the alpha back from the shared material as a byte. A test
 * calls makeLine first, since alpha() and record() go through the pointer it sets.
 */
#include "Scripts/Tutorial/TrajectoryHelper.h"

#include "tests/unit/hud/HudFixture.h"

#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Tutorial::TrajectoryHelper;

class LinePulse : public hud_tests::HudTest {
protected:
    TrajectoryHelper& makeLine(int minAlpha = 0, int maxAlpha = 165) {
        engine::SceneObject& object = engine::createObject("AimLine");
        line = &object.addComponent<engine::LineRenderer>();
        TrajectoryHelper& helper = object.addComponent<TrajectoryHelper>();
        // The colour's own alpha of 7 must not show, as the pulse runs between the two bounds; 51
        // of 255 is the 0.2 expected for green.
        helper.materialColor = engine::Color32(255, 51, 0, 7);
        helper.minAlpha = minAlpha;
        helper.maxAlpha = maxAlpha;
        return helper;
    }
    int alpha() const { return static_cast<int>(std::lround(line->sharedMaterial()->color.a * 255.f)); }
    // The alpha of every frame over `seconds` at 60 frames per second.
    std::vector<int> record(float seconds) {
        std::vector<int> alphas;
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            frame();
            alphas.push_back(alpha());
        }
        return alphas;
    }

    engine::LineRenderer* line = nullptr;
};

TEST_F(LinePulse, WithTheDefaultsGoesFromClearTo165AndBackAboutOnceASecond) {
    makeLine();
    const std::vector<int> alphas = record(2.2f);
    int firstTop = -1;
    int nextBottom = -1;
    for (int i = 0; i < static_cast<int>(alphas.size()); ++i) {
        ASSERT_GE(alphas[i], 0);
        ASSERT_LE(alphas[i], 165);
        // 164 counts as the top because a frame need not land on the peak. The bottom is looked
        // for only after the top, or the clear start would match.
        if (firstTop < 0 && alphas[i] >= 164) {
            firstTop = i;
        } else if (firstTop >= 0 && nextBottom < 0 && alphas[i] <= 2) {
            nextBottom = i;
        }
    }
    // The top of the pulse at pi/6 s, clear again at pi/3 s (frames 31 and 63 of 60 per second).
    EXPECT_NEAR(firstTop, 31, 3);
    EXPECT_NEAR(nextBottom, 63, 3);
    // The colour stays; only its alpha pulses.
    const engine::Color color = line->sharedMaterial()->color;
    EXPECT_FLOAT_EQ(color.r, 1.f);
    EXPECT_FLOAT_EQ(color.g, 0.2f);
    EXPECT_FLOAT_EQ(color.b, 0.f);
}

TEST_F(LinePulse, EqualBoundsGiveASteadyLineAndBoundsOutsideAByteStayInIt) {
    struct Case {
        int minAlpha, maxAlpha, lowest, highest;
    };
    // 1.2 s is 72 frames, a little over one pulse of pi/3 s, so both extremes are met.
    for (const Case& c : {Case{90, 90, 90, 90}, Case{-40, 300, 0, 255}}) {
        hud_tests::HudTest::world.emplace();
        makeLine(c.minAlpha, c.maxAlpha);
        const std::vector<int> alphas = record(1.2f);
        EXPECT_EQ(*std::min_element(alphas.begin(), alphas.end()), c.lowest) << c.minAlpha;
        EXPECT_EQ(*std::max_element(alphas.begin(), alphas.end()), c.highest) << c.maxAlpha;
    }
}

TEST_F(LinePulse, StandsStillWhileTheGameIsPaused) {
    makeLine();
    // Twelve frames end on the way up, well before the top near frame 31, so six more after the
    // pause must give another alpha.
    record(0.2f);
    const int before = alpha();
    ASSERT_GT(before, 0);
    engine::Time::setTimeScale(0.f);
    record(1.f);
    EXPECT_EQ(alpha(), before);
    engine::Time::setTimeScale(1.f);
    record(0.1f);
    EXPECT_NE(alpha(), before);
}

} // namespace
