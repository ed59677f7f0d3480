/*
 * Drives the HUD widgets and the reward animator in a fresh world and checks what the player would
 * see or hear. One fixture builds labels, previews and a provider of templates; its tests change
 * the shared game stats or raise events on the level event bus, then read the label text or the
 * preview's template. The other builds a small window with a particle emitter and a sound source,
 * plays a reward and runs frames until the emission is over. In both, an object is kept inactive
 * while its components and references are put in place, because the components read them once they
 * wake.
 */
#include "Scripts/Effects/Sounds/SoundSource.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/Settings.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/Ui/Animators/RewardAnimator.h"
#include "Scripts/Ui/Widgets/EggCounter.h"
#include "Scripts/Ui/Widgets/GoalCounter.h"
#include "Scripts/Ui/Widgets/LevelLabel.h"
#include "Scripts/Ui/Widgets/MergeInfoBlock.h"

#include "tests/unit/hud/HudFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticleEmitter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

using GameSystem::Counter;
using GameSystem::MergeObjectLevel;
using GameSystem::Events::LevelEventBus;

// Counts out-of-eggs events for the whole test, so a widget that raises one by mistake shows up in
// outOfEggs.
class HudWidgets : public hud_tests::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        LevelEventBus::getInstance().onOutOfEggs.subscribe(engine::HandlerId::of(this, 1),
                                                           [this] { ++outOfEggs; });
    }
    void TearDown() override {
        // The handler captures this fixture, and the base TearDown does not clear the bus, so it
        // must be removed here under the same id (this, 1). Left in place, a later event would
        // call into a destroyed fixture.
        LevelEventBus::getInstance().onOutOfEggs.unsubscribe(engine::HandlerId::of(this, 1));
        HudTest::TearDown();
    }

    // A scene component made with its scene: fields set before it wakes.
    template <class T, class Setup> T& make(const std::string& name, Setup setup) {
        engine::SceneObject& object = engine::createUiObject(name, nullptr);
        // Must come before addComponent: on an active object the component could wake before setup
        // has filled its references. Setup also receives the object, so it can add sibling
        // components that the widget needs on waking.
        object.setActive(false);
        T& component = object.addComponent<T>();
        setup(object, component);
        object.setActive(true);
        return component;
    }
    engine::Text& makeLabel(const std::string& name) {
        return engine::createUiObject(name, nullptr).addComponent<engine::Text>();
    }
    engine::PreviewWidget& makePreview(const std::string& name) {
        engine::SceneObject& object = engine::createUiObject(name, nullptr);
        // The image goes on before the preview; the merge hint test later reads its colour through
        // the preview.
        object.addComponent<engine::Image>();
        return object.addComponent<engine::PreviewWidget>();
    }
    // A provider with a template for every kind, each named after its kind.
    MergeObjectProvider& makeProvider() {
        MergeObjectProvider& provider = engine::createObject("Provider").addComponent<MergeObjectProvider>();
        for (int kind = 0; kind <= 7; ++kind) {
            auto animal = std::make_shared<engine::ObjectTemplate>();
            animal->name = "Animal" + std::to_string(kind);
            // Starts with a tag other than the one the goal counter test expects, so the change to
            // "UIObject" can be seen.
            animal->tag = "MergeObject";
            animal->build = [](engine::SceneObject&) {};
            // The map and the provider share the same pointer. Tests can therefore compare
            // templates by identity and see changes a widget makes to one.
            templates[kind] = animal;
            provider.objectsPrefabs.add(static_cast<MergeObjectLevel>(kind), animal);
        }
        return provider;
    }

    int outOfEggs = 0;
    std::map<int, std::shared_ptr<engine::ObjectTemplate>> templates;
};

// The counter only shows: running out is decided once the last kick has played out.
TEST_F(HudWidgets, EggCounterShowsTheEggsAndRaisesNothing) {
    // Set before the counter is made, so the first "0" has to come from the counter reading the
    // stats as it wakes, not from a change event.
    stats().eggs.setValue(0);
    engine::Text& label = makeLabel("Eggs");
    make<Ui::Widgets::EggCounter>("EggCounter", [&](engine::SceneObject&, Ui::Widgets::EggCounter& counter) {
        counter.eggCounterLabel = engine::Ref<engine::Text>(&label);
    });
    EXPECT_EQ(label.text(), "0");
    struct Step {
        int assigned;
        const char* shown;
    };
    // The repeated 0 covers an assignment that changes nothing, -3 shows that a negative count is
    // displayed as "0", and 12 shows that the label recovers afterwards.
    for (const Step& s : {Step{1, "1"}, Step{0, "0"}, Step{0, "0"}, Step{-3, "0"}, Step{12, "12"}}) {
        stats().eggs.setValue(s.assigned);
        EXPECT_EQ(label.text(), s.shown) << s.assigned;
    }
    EXPECT_EQ(outOfEggs, 0);
}

TEST_F(HudWidgets, EggCounterStopsFollowingTheEggsWhenDestroyed) {
    engine::Text& label = makeLabel("Eggs");
    auto& counter = make<Ui::Widgets::EggCounter>("EggCounter", [&](auto&, Ui::Widgets::EggCounter& c) {
        c.eggCounterLabel = engine::Ref<engine::Text>(&label);
    });
    // Taken while the counter is alive, so its own subscription is included and destroying it must
    // lower the size by exactly one.
    const std::size_t followers = stats().eggs.onChange.size();
    engine::destroy(counter.sceneObject());
    frame();
    EXPECT_EQ(stats().eggs.onChange.size(), followers - 1);
    // A handler left behind would run here on a destroyed counter.
    stats().eggs.setValue(0);
    EXPECT_EQ(outOfEggs, 0);
}

// Players count levels from 1: level number 0 reads "Level 1".
TEST_F(HudWidgets, LevelLabelNamesTheLevelBeingPlayed) {
    // Only the first pair is spelled out; it fixes the element type that the bare braces after it
    // convert to. A new label is made for each level, since the level is set before the label
    // wakes.
    for (const auto& [level, shown] : {std::pair{0, "Level 1"}, {7, "Level 8"}, {123, "Level 124"}}) {
        stats().availableLevel = level;
        engine::Text* text = nullptr;
        make<Ui::Widgets::LevelLabel>("LevelLabel", [&](engine::SceneObject& object, auto&) {
            // The text sits on the label's own object, and no reference to it is set. It is added
            // while the object is still inactive.
            text = &object.addComponent<engine::Text>();
        });
        EXPECT_EQ(text->text(), shown);
    }
}

TEST_F(HudWidgets, GoalCounterShowsItsGoalAndFollowsOnlyItsOwnKind) {
    // The counter is not handed the provider, but initialize needs a template from it, so the
    // provider has to exist first.
    makeProvider();
    engine::Text& label = makeLabel("Count");
    engine::PreviewWidget& preview = makePreview("Preview");
    auto& counter = make<Ui::Widgets::GoalCounter>("GoalCounter", [&](auto&, Ui::Widgets::GoalCounter& c) {
        c.label = engine::Ref<engine::Text>(&label);
        c.goalPreview = engine::Ref<engine::PreviewWidget>(&preview);
    });
    // A goal whose animals stand on the field from the start counts them already.
    counter.initialize(MergeObjectLevel::goose, 3, 2);
    EXPECT_EQ(label.text(), "2/3");
    // Initializing again starts over: without a third argument the count is 0, and the earlier 2
    // is not carried along.
    counter.initialize(MergeObjectLevel::goose, 3);
    EXPECT_EQ(label.text(), "0/3");
    EXPECT_EQ(counter.targetMergeLevel, MergeObjectLevel::goose);
    EXPECT_EQ(preview.objectTemplate(), templates[3]);
    EXPECT_TRUE(preview.renderRequested());
    // Initializing retags the provider's shared template itself, not a copy, which is why the
    // change is visible through the map.
    EXPECT_EQ(templates[3]->tag, "UIObject");

    struct Update {
        MergeObjectLevel level;
        // The goal comes first and the count second, so {3, 1} reads "1/3". The goal shown is the
        // one in the update: {4, 2} turns the text into "2/4" although initialize was given 3.
        Counter counter;
        const char* shown;
    };
    LevelEventBus& bus = LevelEventBus::getInstance();
    for (const Update& u :
         {Update{MergeObjectLevel::goose, {3, 1}, "1/3"},
          // Another kind's update rewrites the same text.
          Update{MergeObjectLevel::chicken, {5, 4}, "1/3"}, Update{MergeObjectLevel::goose, {4, 2}, "2/4"},
          Update{MergeObjectLevel::goose, {4, 0}, "0/4"}}) {
        bus.triggerCounterUpdate(u.level, u.counter);
        EXPECT_EQ(label.text(), u.shown) << static_cast<int>(u.level);
    }

    const std::size_t subscribers = bus.onCounterUpdate.size();
    engine::destroy(counter.sceneObject());
    frame();
    EXPECT_EQ(bus.onCounterUpdate.size(), subscribers - 1);
}

TEST_F(HudWidgets, GoalCounterForAKindWithoutATemplateFailsWithTheProvidersError) {
    // The provider exists but holds no templates, so the error comes from looking up the kind and
    // not from a missing provider.
    MergeObjectProvider& provider = engine::createObject("Provider").addComponent<MergeObjectProvider>();
    (void)provider;
    engine::Text& label = makeLabel("Count");
    auto& counter = make<Ui::Widgets::GoalCounter>("GoalCounter", [&](auto&, Ui::Widgets::GoalCounter& c) {
        c.label = engine::Ref<engine::Text>(&label);
    });
    EXPECT_THROW(counter.initialize(MergeObjectLevel::pig, 2), std::runtime_error);
}

TEST_F(HudWidgets, MergeHintShowsTheNextKindAndAnEggPastTheHighestGoal) {
    makeProvider();
    GameSystem::Level::LevelManager& manager =
        engine::createObject("LevelManager").addComponent<GameSystem::Level::LevelManager>();
    GameSystem::Level::Level level;
    level.levelParams.levelGoals = {{MergeObjectLevel::chicken, 2, 0}, {MergeObjectLevel::goat, 1, 0}};
    // The key must equal availableLevel below, as the hint takes its goals from the level being
    // played. The highest goal here is goat, kind 4.
    manager.levels.add(4, level);
    stats().availableLevel = 4;

    engine::PreviewWidget& left = makePreview("Left");
    engine::PreviewWidget& right = makePreview("Right");
    engine::PreviewWidget& result = makePreview("Result");
    auto& hint = make<Ui::Widgets::MergeInfoBlock>("Hint", [&](auto&, Ui::Widgets::MergeInfoBlock& b) {
        b.left = engine::Ref<engine::PreviewWidget>(&left);
        b.right = engine::Ref<engine::PreviewWidget>(&right);
        b.result = engine::Ref<engine::PreviewWidget>(&result);
        b.itemBackgroundColor = engine::Color32(255, 0, 51, 102);
    });

    struct Case {
        MergeObjectLevel shown;
        int resultKind;
        const char* name;
    };
    // Goose is kind 3, below the highest goal, so the result is kind 4. Goat is that goal, so its
    // result is the egg, kind 0. The egg itself gives kind 1. The panel's name carries the number
    // of the kind shown, not of the result.
    for (const Case& c :
         {Case{MergeObjectLevel::goose, 4, "Panel for 3"}, Case{MergeObjectLevel::goat, 0, "Panel for 4"},
          Case{MergeObjectLevel::egg, 1, "Panel for 0"}}) {
        hint.showForLevel(c.shown);
        EXPECT_EQ(hint.sceneObject().name(), c.name);
        EXPECT_EQ(left.objectTemplate(), templates[static_cast<int>(c.shown)]);
        EXPECT_EQ(right.objectTemplate(), templates[static_cast<int>(c.shown)]);
        EXPECT_EQ(result.objectTemplate(), templates[c.resultKind]) << c.name;
    }
    for (engine::PreviewWidget* preview : {&left, &right, &result}) {
        EXPECT_TRUE(preview->renderRequested());
        // Each byte is divided by 255: 255, 0, 51 and 102 become 1, 0, 0.2 and 0.4.
        EXPECT_EQ(preview->image()->color(), glm::vec4(1.f, 0.f, 0.2f, 0.4f));
    }
}

class RewardParticles : public hud_tests::HudTest {
protected:
    // A window canvas at 540x960 with the reward's source at the upper left and the emitter,
    // with its own sound source, in the middle.
    void SetUp() override {
        HudTest::SetUp();
        // Set explicitly, so the sound checks do not depend on a value left by another test.
        GameSystem::Settings::getInstance().soundOn.setValue(true);
        // Has to follow the base SetUp, whose input reset would put the default screen back.
        engine::Input::setScreenSize(540, 960);
        engine::SceneObject& canvas = engine::createUiObject("Canvas", nullptr);
        canvas.addComponent<engine::Canvas>();
        engine::SceneObject& window = engine::createUiObject("Window", &canvas);
        engine::rectTransformOf(window).stretch();
        engine::SceneObject& sourceObject = engine::createUiObject("Stars", &window);
        source = &engine::rectTransformOf(sourceObject);
        // Both anchors lie on the same corner, so the position below is an offset from the
        // window's upper left: 150 to the right and 200 down.
        source->setAnchorMin({0.f, 1.f});
        source->setAnchorMax({0.f, 1.f});
        source->setAnchoredPosition({150.f, -200.f});
        engine::SceneObject& emitterObject = engine::createUiObject("Particles", &window);
        emitter = &emitterObject.addComponent<engine::UiParticleEmitter>();
        // With a duration of one second, the rate per second is also the total number of
        // particles.
        emitter->duration = 1.f;
        // Created after the emitter so that the emitter is not already the last sibling; without
        // it the drawing order check would pass even if play moved nothing.
        engine::createUiObject("Button", &window);

        engine::SceneObject& animatorObject = engine::createObject("RewardAnimator");
        animatorObject.setActive(false);
        audio = &animatorObject.addComponent<engine::AudioSource>();
        audio->setPlayOnAwake(false);
        animatorObject.addComponent<Effects::Sounds::SoundSource>();
        animator = &animatorObject.addComponent<Ui::Animators::RewardAnimator>();
        animator->particleEmitter = engine::Ref<engine::UiParticleEmitter>(emitter);
        animator->uiRewardSource = engine::Ref<engine::RectTransform>(source);
        animatorObject.setActive(true);
    }

    // These point into objects owned by the world and are valid until the base TearDown resets it.
    engine::RectTransform* source = nullptr;
    engine::UiParticleEmitter* emitter = nullptr;
    engine::AudioSource* audio = nullptr;
    Ui::Animators::RewardAnimator* animator = nullptr;
};

TEST_F(RewardParticles, EmitAsManyPerSecondAsTheRewardFromTheSourceWithASound) {
    animator->randomSounds = {std::make_shared<engine::AudioClip>("chime", 0.5f)};
    // Remembered before play, to show that the emitter is moved on screen without being given
    // another parent.
    engine::SceneObject* parent = emitter->sceneObject().parent();
    animator->play(7);
    EXPECT_FLOAT_EQ(emitter->rateOverTime, 7.f);
    EXPECT_TRUE(emitter->isEmitting());
    EXPECT_EQ(audio->oneShotCount(), 1u);
    // Moved onto the source, still under its own parent and now drawn over its siblings.
    const glm::vec2 at = emitter->getComponent<engine::RectTransform>()->pivotScreenPosition();
    EXPECT_NEAR(at.x, source->pivotScreenPosition().x, 1e-3f);
    EXPECT_NEAR(at.y, source->pivotScreenPosition().y, 1e-3f);
    EXPECT_EQ(emitter->sceneObject().parent(), parent);
    EXPECT_EQ(emitter->sceneObject().siblingIndex(), parent->childCount() - 1);
    // 90 frames of 1/60 s make 1.5 s, past the one-second duration, so the count of 7 also shows
    // that emission stops.
    for (int i = 0; i < 90; ++i) {
        frame();
    }
    EXPECT_EQ(emitter->emittedCount(), 7u);
}

TEST_F(RewardParticles, ARewardOfZeroStillPlaysTheEmitterAndTheSound) {
    animator->randomSounds = {std::make_shared<engine::AudioClip>("chime", 0.5f)};
    animator->play(0);
    // A rate of zero does not keep the emitter from starting; it runs its course and emits
    // nothing.
    EXPECT_FLOAT_EQ(emitter->rateOverTime, 0.f);
    EXPECT_TRUE(emitter->isEmitting());
    EXPECT_EQ(audio->oneShotCount(), 1u);
    for (int i = 0; i < 90; ++i) {
        frame();
    }
    EXPECT_EQ(emitter->emittedCount(), 0u);
}

TEST_F(RewardParticles, SoundsArePickedAtRandomAndFollowTheSoundSetting) {
    animator->play(1); // no clips: silent, no error
    EXPECT_EQ(audio->oneShotCount(), 0u);

    for (const char* name : {"a", "b", "c"}) {
        animator->randomSounds.push_back(std::make_shared<engine::AudioClip>(name, 0.1f));
    }
    std::set<std::string> heard;
    // If the picks are even and independent, the chance that 40 of them miss one of three clips is
    // about 3 × (2/3)^40, under one in a million, so the test does not fail by bad luck in
    // practice.
    for (int i = 0; i < 40; ++i) {
        animator->playAudio();
        heard.insert(audio->lastOneShotClip()->name());
    }
    EXPECT_EQ(heard, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(audio->mute());
    GameSystem::Settings::getInstance().soundOn.setValue(false);
    // The mute follows the setting at once, with no frame run in between.
    EXPECT_TRUE(audio->mute());
    // Switched back on because the settings object is shared and may outlive this test.
    GameSystem::Settings::getInstance().soundOn.setValue(true);
}

} // namespace
