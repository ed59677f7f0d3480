/*
 * Checks UI behaviour that depends on time or on the next tick: alpha fades, animator states,
 * particle emission and the fitting of a panel to the safe area. The tests advance the world of
 * UiFixture in small steps and set the time scale to 0 to tell what follows real time from what
 * stands still with the game. Expected values are worked out from the time run so far, so changing
 * a duration, a rate or a speed means working out the numbers after it again.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiParticleEmitter.h"
#include "tests/unit/engine_ui/UiFixture.h"

namespace {

using engine::Animator;
using engine::AnimatorState;
using engine::Image;
using engine::Time;

struct TimingTest : ui_test::UiFixture {};

TEST_F(TimingTest, CrossFadeGoesOnInRealTimeWhileTheGameIsPaused) {
    Image& unscaled = engine::createUiObject("Dim", canvasObject).addComponent<Image>();
    Image& scaled = engine::createUiObject("Game", canvasObject).addComponent<Image>();
    unscaled.setColor({0, 0, 0, 0.8f});
    Time::setTimeScale(0.f);
    unscaled.setRenderAlpha(0.f);
    unscaled.crossFadeAlpha(1.f, 0.5f, true);
    scaled.setRenderAlpha(0.f);
    scaled.crossFadeAlpha(1.f, 0.5f, false);

    // 0.25 s of a 0.5 s fade is halfway, so the render alpha is 0.5, and with the colour's alpha
    // of 0.8 the final alpha is 0.5 * 0.8 = 0.4.
    w.runFor(0.25f, 0.05f);
    EXPECT_NEAR(unscaled.renderAlpha(), 0.5f, 1e-3);
    EXPECT_NEAR(unscaled.finalAlpha(), 0.4f, 1e-3); // the colour's own alpha stays a factor
    EXPECT_FLOAT_EQ(scaled.renderAlpha(), 0.f);
    // 0.55 s in all, past the end of the unscaled fade. The scaled one has seen no time pass, so
    // it is still pending at 0.
    w.runFor(0.3f, 0.05f);
    EXPECT_FLOAT_EQ(unscaled.renderAlpha(), 1.f);
    EXPECT_FALSE(unscaled.isFading());
    EXPECT_TRUE(scaled.isFading());

    // Fading out from where it is; a fade of no duration is immediate.
    unscaled.crossFadeAlpha(0.f, 0.2f, true);
    w.runFor(0.1f, 0.05f);
    EXPECT_NEAR(unscaled.renderAlpha(), 0.5f, 1e-3);
    unscaled.crossFadeAlpha(0.25f, 0.f, true);
    EXPECT_FLOAT_EQ(unscaled.renderAlpha(), 0.25f);
    // If the interrupted 0.2 s fade were still running, these ticks would move the alpha away from
    // 0.25.
    w.run(3);
    EXPECT_FLOAT_EQ(unscaled.renderAlpha(), 0.25f);
}

struct Ends {
    std::vector<std::string> names;
    void ended(const std::string& name) { names.push_back(name); }
};

TEST_F(TimingTest, AnimatorStatesEndInTheirClockAndRaiseTheirEvent) {
    engine::SceneObject& window = engine::createUiObject("Window", canvasObject);
    Animator& animator = window.addComponent<Animator>();
    float scale = -1.f;
    int markers = 0;
    // The values are the state's name, its length in seconds, whether it loops, the state that
    // follows, the pose callback taking normalized time, and the markers with the normalized time
    // at which each fires.
    animator.addState(AnimatorState{
        "Activate", 0.42f, false, "Idle", [&](engine::SceneObject&, float t) { scale = t; }, {{0.5f, [&] {
                                                                                                   ++markers;
                                                                                               }}}});
    animator.addState(AnimatorState{"Idle", 1.f, true, "", nullptr, {}});
    animator.addState(AnimatorState{"Deactivate", 0.42f, false, "", nullptr, {}});
    // rebind() runs this, which is how the scale gets from -1 to 1 before anything is played.
    animator.restoreDefaults = [&](engine::SceneObject&) { scale = 1.f; };
    Ends ends;
    animator.onStateEnded.subscribe(&ends, &Ends::ended);

    // A window's opening: real time at speed 2.1, while the game stands still.
    Time::setTimeScale(0.f);
    animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    // At this speed the 0.42 s state takes 0.42 / 2.1 = 0.2 s of real time.
    animator.speed = 2.1f;
    animator.rebind();
    EXPECT_FLOAT_EQ(scale, 1.f);
    animator.play("Activate", 0, 0.f);
    EXPECT_EQ(animator.currentState(), "Activate");
    EXPECT_FLOAT_EQ(scale, 0.f); // the first pose at once
    w.runFor(0.1f, 0.01f);       // 0.21 s of clip: halfway
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-3);
    EXPECT_EQ(markers, 1);
    EXPECT_TRUE(ends.names.empty());
    // 0.21 s in all, one step past the end. That is 1.05 of the state's length, but the last pose
    // is given exactly 1, so the scale does not overshoot.
    w.runFor(0.11f, 0.01f);
    EXPECT_EQ(ends.names, std::vector<std::string>{"Activate"});
    EXPECT_FLOAT_EQ(scale, 1.f);
    EXPECT_EQ(animator.currentState(), "Idle");
    // 3 s at speed 2.1 is more than six rounds of the 1 s loop, with no further end event.
    w.runFor(3.f, 0.1f); // looping states never end
    EXPECT_EQ(ends.names.size(), 1u);
    EXPECT_EQ(markers, 1);

    // In game time the same animator stands still during the pause.
    animator.updateMode = engine::AnimatorUpdateMode::Normal;
    animator.play("Deactivate");
    w.runFor(1.f, 0.1f);
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.f);
    Time::setTimeScale(1.f);
    // Again 0.21 s at speed 2.1, just past the 0.42 s length, but counted only now that game time
    // moves.
    w.runFor(0.21f, 0.01f);
    EXPECT_EQ(ends.names.back(), "Deactivate");

    engine::log::Capture log;
    animator.play("Missing");
    // Deactivate has ended but names no following state, so it stays current. An unknown name is
    // logged and changes nothing, whereas a second argument of 1 throws.
    EXPECT_EQ(animator.currentState(), "Deactivate");
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_THROW(animator.play("Idle", 1), std::invalid_argument);
}

struct Arrivals {
    int count = 0;
    void arrived() { ++count; }
};

TEST_F(TimingTest, ParticleEmitterEmitsAtItsRateAndTheAttractorCollectsEveryOne) {
    engine::RectTransform& source =
        element("Reward", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
    engine::RectTransform& counter =
        element("Coins", nullptr, {1, 1}, {1, 1}, {1, 1}, {-50, -50}, {100, 100});
    auto& emitter = source.sceneObject().addComponent<engine::UiParticleEmitter>();
    Time::setTimeScale(0.f); // the win window pauses the game; the reward still flies
    emitter.rateOverTime = 7.f;
    emitter.play();
    w.runFor(0.5f, 1.f / 60.f);
    // 7 per second for 0.5 s makes 3.5, and only whole particles are emitted.
    EXPECT_EQ(emitter.emittedCount(), 3u);
    w.runFor(0.6f, 1.f / 60.f);
    // 1.1 s have passed, but emission stops after its duration of 1 s: 7 * 1 = 7.
    EXPECT_EQ(emitter.emittedCount(), 7u); // rate x duration, no more
    EXPECT_FALSE(emitter.isEmitting());
    w.runFor(1.f);
    EXPECT_EQ(emitter.aliveCount(), 0);
    EXPECT_FALSE(emitter.isPlaying());

    Arrivals arrivals;
    emitter.onParticleArrived.subscribe(&arrivals, &Arrivals::arrived);
    emitter.attractor = counter;
    emitter.rateOverTime = 20.f;
    emitter.startLifetime = 0.1f; // pulled particles outlive their lifetime until they arrive
    emitter.play();
    w.runFor(0.5f);
    EXPECT_GT(emitter.aliveCount(), 0);
    EXPECT_LT(arrivals.count, 20);
    w.runFor(3.f);
    // The count carries on over a second play(): 7 from the first run and 20 from this one. Only
    // the 20 had an attractor, so arrivedCount() is 20.
    EXPECT_EQ(emitter.emittedCount(), 27u);
    EXPECT_EQ(emitter.arrivedCount(), 20u);
    EXPECT_EQ(arrivals.count, 20);

    // A rate of 0 plays and emits nothing; a full pool makes no more.
    emitter.rateOverTime = 0.f;
    emitter.play();
    EXPECT_TRUE(emitter.isPlaying());
    w.runFor(1.1f);
    EXPECT_EQ(emitter.emittedCount(), 27u);
    emitter.attractor = nullptr;
    emitter.maxParticles = 5;
    emitter.rateOverTime = 50.f;
    emitter.startLifetime = 10.f;
    emitter.play();
    // 50 per second would make 25 particles by now, but the pool holds 5, and with a lifetime of
    // 10 s none of them makes room for another.
    w.runFor(0.5f);
    EXPECT_EQ(emitter.aliveCount(), 5);
    emitter.stop(true);
    // The particles had most of their 10 s left, so stop(true) does not wait for them.
    EXPECT_FALSE(emitter.isPlaying());
}

TEST_F(TimingTest, SafeAreaFitsItsPanelAndRemembersWhatItApplied) {
    engine::SceneObject& panel = engine::createUiObject("SafeArea", canvasObject);
    auto& fitter = panel.addComponent<engine::SafeArea>();
    auto& rect = *panel.getComponent<engine::RectTransform>();
    // With no size of its own the panel is exactly the area between its anchors, which are what
    // the fitter sets.
    rect.setSizeDelta({0, 0});
    EXPECT_EQ(rect.anchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(rect.anchorMax(), glm::vec2(1, 1));
    ui_test::expectRect(fitter.lastSafeArea(), engine::UiRect{0, 0, 1080, 1920});
    EXPECT_EQ(fitter.lastScreenSize(), glm::vec2(1080, 1920));

    engine::SafeArea::setDeviceSafeArea(engine::UiRect{0, 96, 1080, 1728});
    // The fitter picks up a changed area on a tick, so the rectangle is checked only after a
    // frame. The canvas scale drops to 1728 / 1920 = 0.9 as well, but a panel placed by anchors
    // alone still matches in pixels.
    frame();
    ui_test::expectRect(rect.screenRect(), engine::UiRect{0, 96, 1080, 1728});
    EXPECT_FLOAT_EQ(fitter.lastSafeArea().y, 96.f);
    // Without a device area the whole screen counts as safe again.
    engine::SafeArea::setDeviceSafeArea(std::nullopt);
    engine::Input::setScreenSize(540, 960);
    frame();
    EXPECT_EQ(fitter.lastScreenSize(), glm::vec2(540, 960));
    ui_test::expectRect(rect.screenRect(), engine::UiRect{0, 0, 540, 960});
}

} // namespace
