// What the level scene does for the player's eye and ear without touching the rules: the aiming
// line's forecast, a merge's pop and flying star, the goal's check mark, the merge chain window
// and the one-time obstacle hints, and the reduced-motion setting that calms them.
#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "Scripts/Effects/CameraShake.h"
#include "Scripts/Effects/KickFeedback.h"
#include "Scripts/Effects/KindChime.h"
#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/GameSystem/TrajectoryPath.h"
#include "Scripts/Ui/MergeChainWindow.h"
#include "Scripts/Ui/ObstacleHints.h"
#include "Scripts/Ui/ReducedMotion.h"
#include "Scripts/Ui/Widgets/GoalCounter.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using GameSystem::MergeObjectLevel;
using GameSystem::TrajectoryPath;
using level_scene_tests::LevelSceneTest;

class Feel : public LevelSceneTest {
protected:
    static TrajectoryPath& path() { return *engine::findObjectOfType<TrajectoryPath>(true); }

    // A finger down and dragged to turn the launcher to `degrees`, held there.
    void holdAimAt(float degrees) {
        const glm::vec2 start{WIDTH / 2.f, 300.f};
        const float dx = (degrees - launcher()->getCurrentAngle()) / launcher()->sensitivity * WIDTH;
        frame([&] { Input::touchDown(0, start); });
        frame([&] { Input::touchMove(0, start + glm::vec2(dx, 0.f)); });
        frame();
        frame();
        held = start + glm::vec2(dx, 0.f);
    }
    void release() {
        frame([&] { Input::touchUp(0, held); });
    }

    // Taps what lies at the centre of `rect`, as a finger would.
    void tapAt(const engine::RectTransform& rect) {
        const engine::UiRect r = rect.screenRect();
        const glm::vec2 centre{r.x + r.width / 2.f, r.y + r.height / 2.f};
        frame([&] { Input::touchDown(3, centre); });
        frame([&] { Input::touchUp(3, centre); });
    }

    static Ui::Widgets::GoalCounter& counter() {
        return *engine::findObjectOfType<Ui::Widgets::GoalCounter>(true);
    }
    static bool paused() { return GameSystem::GameSceneManager::getInstance().isGamePaused(); }

    static void setReducedMotion(bool on) { Ui::ReducedMotion::set(on); }

    glm::vec2 held{0.f};
};

// The line ends where the waiting animal would first touch something, told by what it is:
// aimed at the side fence it bounces, the bounce leaving the fence, and letting go sends the egg
// where the line said; aimed at an egg in play it merges.
TEST_F(Feel, TheAimingLineForetellsTheFirstTouchAndTheBounce) {
    startLevel(1); // eggs in play at (-2, 1) and (2, 1); the launcher's egg waits at z -7.5
    const float radius = launcher()->spawnedObject->getComponent<engine::Collider>()->bounds().extents.x;

    holdAimAt(-40.f);
    ASSERT_EQ(path().outcome(), TrajectoryPath::Outcome::Bounce);
    const glm::vec3 touch = path().touchPoint();
    const glm::vec3 bounceEnd = path().bounceEnd();
    EXPECT_NEAR(touch.x, -content::playfield::HALF_WIDTH + radius, 0.05f) << "against the left fence";
    ASSERT_TRUE(path().marker->enabled());
    EXPECT_TRUE(path().bounceLine->enabled());
    EXPECT_GT(bounceEnd.x, touch.x) << "the bounce leaves the fence";
    EXPECT_GT(bounceEnd.z, touch.z) << "and goes on up the field";

    // The kick itself: where the egg's sideways motion turns is where the line ended.
    engine::SceneObject* egg = launcher()->spawnedObject.get();
    ASSERT_NE(egg, nullptr);
    const engine::Rigidbody& body = *egg->getComponent<engine::Rigidbody>();
    release();
    frame();
    EXPECT_FALSE(path().marker->enabled()) << "the forecast goes with the line";
    glm::vec3 turned{0.f};
    for (int i = 0; i < 120 && turned == glm::vec3(0.f); ++i) {
        frame();
        if (body.velocity().x > 0.f) {
            turned = egg->transform().position();
        }
    }
    ASSERT_NE(turned, glm::vec3(0.f)) << "the egg never bounced";
    EXPECT_NEAR(turned.x, touch.x, 0.35f);
    EXPECT_NEAR(turned.z, touch.z, 0.6f);
    runFor(1.5f);

    const glm::vec3 target{2.f, content::playfield::PLAY_HEIGHT, 1.f};
    holdAimAt(aimAt(target));
    EXPECT_EQ(path().outcome(), TrajectoryPath::Outcome::Merge);
    EXPECT_NEAR(glm::length(path().touchPoint() - target), 2.f * radius, 0.08f)
        << "the two eggs' surfaces meet";
    EXPECT_FALSE(path().bounceLine->enabled()) << "a merge does not bounce";
    release();
}

// A kick that meets nothing within its reach ends where the drag stops it; one into a pond ends
// at the water's edge.
TEST_F(Feel, AKickIntoTheOpenShowsWhereTheAnimalComesToRestAndIntoAPondWhereItGoesIn) {
    startLevel(10); // two goats in the middle and no obstacles
    holdAimAt(15.f);
    EXPECT_EQ(path().outcome(), TrajectoryPath::Outcome::Rest);
    const float reach = content::playfield::tuning::KICK_SPEED / content::playfield::tuning::ANIMAL_DRAG;
    const glm::vec3 rest = content::playfield::LAUNCHER_POSITION +
                           reach * glm::vec3(std::sin(glm::radians(15.f)), 0.f, std::cos(glm::radians(15.f)));
    EXPECT_NEAR(path().touchPoint().x, rest.x, 0.05f);
    EXPECT_NEAR(path().touchPoint().z, rest.z, 0.05f);
    EXPECT_FALSE(path().bounceLine->enabled());
    release();

    // A pond in the way: the line ends at its edge, with no bounce (water lets the animal in).
    engine::World::reset();
    registerContent();
    startLevel(12); // a pond across the middle at z 3
    holdAimAt(0.f);
    EXPECT_EQ(path().outcome(), TrajectoryPath::Outcome::Enter);
    EXPECT_LT(path().touchPoint().z, 3.f);
    EXPECT_GT(path().touchPoint().z, content::playfield::LAUNCHER_POSITION.z);
    EXPECT_FALSE(path().bounceLine->enabled());
}

// Off a tyre beside the left fence, the rebound heads into the fence: the forecast stops at the
// fence instead of running out through it.
TEST_F(Feel, TheBounceForecastStopsAtTheNextThingInItsWay) {
    startLevel(10); // two goats in the middle and no obstacles
    engine::SceneObject& tyre = engine::instantiate(
        *content::templateAt(content::obstacleTemplatePath(GameSystem::ObstacleObjects::tire)),
        &GameSystem::Level::LevelManager::getInstance()->sceneObject());
    tyre.transform().setPosition({-3.6f, content::playfield::PLAY_HEIGHT, 0.f});
    runFor(0.1f);
    const float radius = launcher()->spawnedObject->getComponent<engine::Collider>()->bounds().extents.x;

    holdAimAt(aimAt({-4.5f, 1.f, 0.f})); // the tyre's left side: the rebound goes left and down
    ASSERT_EQ(path().outcome(), TrajectoryPath::Outcome::Bounce);
    EXPECT_LT(path().bounceEnd().x, path().touchPoint().x) << "this rebound heads for the left fence";
    EXPECT_GE(path().bounceEnd().x, -content::playfield::HALF_WIDTH + radius - 0.05f)
        << "the forecast runs through the fence";
    release();
}

// Aimed into a portal, the second line shows the way out of its partner, and the kicked animal
// takes it.
TEST_F(Feel, AimedIntoAPortalTheLineGoesOnOutOfItsPartner) {
    startLevel(3); // the blue portal at (-3, -1) sends to the orange one at (3.5, 2), turned 90
    holdAimAt(aimAt({-3.f, 1.f, -1.f}));
    ASSERT_EQ(path().outcome(), TrajectoryPath::Outcome::Through);
    const glm::vec3 exit = path().exitPoint();
    EXPECT_NEAR(exit.x, 3.5f, 1e-3f);
    EXPECT_NEAR(exit.z, 2.f, 1e-3f);
    EXPECT_TRUE(path().bounceLine->enabled());
    const glm::vec3 way = glm::normalize(path().bounceEnd() - exit);

    engine::SceneObject* egg = launcher()->spawnedObject.get();
    ASSERT_NE(egg, nullptr);
    release();
    bool arrived = false;
    for (int i = 0; i < 120 && !arrived; ++i) {
        frame();
        arrived = glm::length(egg->transform().position() - exit) < 0.3f;
    }
    ASSERT_TRUE(arrived) << "the egg never came out of the orange portal";
    const glm::vec3 from = egg->transform().position();
    runFor(0.15f);
    const glm::vec3 moved = egg->transform().position() - from;
    ASSERT_GT(glm::length(moved), 0.3f);
    EXPECT_GT(glm::dot(glm::normalize(moved), way), 0.97f) << "the egg left another way than the line showed";
}

// Every kick leaves a puff of dust behind the animal, gone once it has played.
TEST_F(Feel, AKickLeavesAShortPuff) {
    startLevel(1);
    auto& feedback = *engine::findObjectOfType<Effects::KickFeedback>(true);
    const glm::vec3 from = launcher()->transform().position();
    EXPECT_EQ(feedback.sceneObject().childCount(), 0u);
    kickAt(-20.f);
    ASSERT_EQ(feedback.sceneObject().childCount(), 1u);
    const engine::SceneObject& puff = feedback.sceneObject().child(0);
    EXPECT_LT(glm::length(puff.transform().position() - from), 1.f) << "at the launcher";
    EXPECT_NE(puff.getComponent<engine::ParticleSystem>(), nullptr);
    runFor(1.f);
    EXPECT_EQ(feedback.sceneObject().childCount(), 0u);
}

// The new animal pops out small and is back to its exact look a moment later, its body's
// scale untouched; the pop's pitch rises with the kind.
TEST_F(Feel, ANewAnimalPopsInAndSettlesBackExactly) {
    startLevel(0);
    kickAt(0.f);
    runFor(0.6f);
    ASSERT_EQ(bus.merges.size(), 1u);
    const auto hatchlings = animalsOf(MergeObjectLevel::hatchling);
    ASSERT_EQ(hatchlings.size(), 1u);
    engine::SceneObject& made = hatchlings[0]->sceneObject();
    EXPECT_EQ(made.transform().localScale(), glm::vec3(1.f));

    // A fresh one of the same kind is the look at rest.
    GameItems::MergeObject& reference = place(MergeObjectLevel::hatchling, {3.f, 1.f, -3.f}, false);
    const auto looks = made.getComponents<engine::MeshRenderer>();
    const auto rest = reference.sceneObject().getComponents<engine::MeshRenderer>();
    ASSERT_EQ(looks.size(), rest.size());
    runFor(1.f);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        EXPECT_EQ(looks[i]->meshScale, rest[i]->meshScale);
        EXPECT_EQ(looks[i]->meshOffset, rest[i]->meshOffset);
    }
    EXPECT_FALSE(made.getComponent<Effects::ScalePunch>()->isPlaying());

    EXPECT_LT(Effects::KindChime::pitchFor(0.8f, 2.f, 1), Effects::KindChime::pitchFor(0.8f, 2.f, 2));
    EXPECT_NEAR(Effects::KindChime::pitchFor(0.8f, 2.f, 7) / Effects::KindChime::pitchFor(0.8f, 2.f, 1),
                std::pow(2.f, 12.f / 12.f), 1e-4f)
        << "six kinds up is an octave higher";
}

// Mid-pop the new animal is smaller than at rest, and the pop plays while motion is full only;
// its sound plays either way.
TEST_F(Feel, TheMergePopIsSmallerMidwayAndOffWithReducedMotion) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        setReducedMotion(reduced);
        startLevel(0);
        kickAt(0.f);
        int frames = 0;
        while (bus.merges.empty() && frames++ < 120) {
            frame();
        }
        ASSERT_EQ(bus.merges.size(), 1u);
        frame();
        const auto hatchlings = animalsOf(MergeObjectLevel::hatchling);
        ASSERT_EQ(hatchlings.size(), 1u);
        const auto& punch = *hatchlings[0]->getComponent<Effects::ScalePunch>();
        EXPECT_EQ(punch.isPlaying(), !reduced);
        // The pop sounds either way, pitched for a hatchling.
        const auto* chime = hatchlings[0]->sceneObject().getComponentInChildren<Effects::KindChime>();
        ASSERT_NE(chime, nullptr);
        EXPECT_FLOAT_EQ(chime->lastPitch(),
                        Effects::KindChime::pitchFor(chime->basePitch, chime->semitonesPerKind, 1));
        GameItems::MergeObject& reference = place(MergeObjectLevel::hatchling, {3.f, 1.f, -3.f}, false);
        const float now = hatchlings[0]->getComponents<engine::MeshRenderer>()[0]->meshScale.x;
        const float rest = reference.sceneObject().getComponents<engine::MeshRenderer>()[0]->meshScale.x;
        if (reduced) {
            EXPECT_EQ(now, rest);
        } else {
            EXPECT_LT(now, 0.8f * rest);
        }
        engine::World::reset();
        bus.clear();
        registerContent();
    }
}

// A merge that counts for a goal sends a star to its counter; the count is written at once (as
// the counter always did), the counter bumps when the star lands, and a goal met shows its check.
// With reduced motion no star flies and the check shows at once.
TEST_F(Feel, ACountedMergeFliesAStarToItsCounterWhichChecksOffAMetGoal) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        setReducedMotion(reduced);
        startLevel(0); // one hatchling to breed
        Ui::Widgets::GoalCounter& goal = counter();
        EXPECT_FALSE(goal.checkMark->sceneObject().activeSelf());
        kickAt(0.f);
        int frames = 0;
        while (bus.merges.empty() && frames++ < 120) {
            frame();
        }
        ASSERT_EQ(bus.merges.size(), 1u);
        EXPECT_EQ(goal.label->text(), "1/1");
        EXPECT_TRUE(goal.isMet());
        EXPECT_EQ(goal.flightsInAir(), reduced ? 0 : 1);
        EXPECT_EQ(goal.checkMark->sceneObject().activeSelf(), reduced) << "the check waits for the star";
        EXPECT_EQ(goal.bump->isPlaying(), false);
        runFor(goal.flightSeconds + 0.05f);
        EXPECT_EQ(goal.flightsInAir(), 0);
        EXPECT_TRUE(goal.checkMark->sceneObject().activeSelf());
        engine::World::reset();
        bus.clear();
        registerContent();
    }
}

// A goal counter's tap opens the merge chain with the goal's kind marked, pausing the game and
// kicking nothing; its button closes it. The motion switch there is the stored setting.
TEST_F(Feel, TappingAGoalCounterOpensTheMergeChainWithTheGoalMarked) {
    startLevel(2); // the goal is a chicken
    const int eggs = stats().eggs.value();
    tapAt(*counter().getComponent<engine::RectTransform>());
    runFor(0.6f);
    auto& chain = *engine::findObjectOfType<Ui::MergeChainWindow>(true);
    ASSERT_TRUE(chain.isWindowActive());
    EXPECT_TRUE(paused());
    EXPECT_EQ(chain.markedKind(), MergeObjectLevel::chicken);
    for (int k = 0; k < Ui::MergeChainWindow::KINDS; ++k) {
        EXPECT_EQ(chain.marks[static_cast<std::size_t>(k)]->activeSelf(), k == 2) << "kind " << k;
        EXPECT_NE(chain.previews[static_cast<std::size_t>(k)]->objectTemplate(), nullptr) << "kind " << k;
    }
    EXPECT_EQ(chain.caption->text(), "Goal: chicken = hatchling + hatchling");
    EXPECT_EQ(stats().eggs.value(), eggs) << "the tap kicked";

    EXPECT_FALSE(Ui::ReducedMotion::isOn());
    chain.toggleMotion();
    EXPECT_TRUE(Ui::ReducedMotion::isOn());
    EXPECT_EQ(chain.motionLabel->text(), "Motion: reduced");
    engine::SettingsStore fromDisk(engine::SettingsStore::instance().file());
    EXPECT_EQ(fromDisk.getInt(Ui::ReducedMotion::KEY, 0), 1) << "the setting reached the file";

    engine::Button* ok = nullptr;
    for (engine::Button* b : engine::findObjectsOfType<engine::Button>(false)) {
        if (b->sceneObject().name() == "ChainOkButton") {
            ok = b;
        }
    }
    ASSERT_NE(ok, nullptr);
    tapAt(*ok->rectTransform());
    runFor(0.6f);
    EXPECT_FALSE(chain.isWindowActive());
    EXPECT_FALSE(paused());
    EXPECT_EQ(stats().eggs.value(), eggs);

    // It holds no choice, so the back key closes it as well.
    tapAt(*counter().getComponent<engine::RectTransform>());
    runFor(0.6f);
    ASSERT_TRUE(chain.isWindowActive());
    frame([] { Input::keyDown("Escape"); });
    frame([] { Input::keyUp("Escape"); });
    runFor(0.6f);
    EXPECT_FALSE(chain.isWindowActive());
    EXPECT_FALSE(paused());
}

// Each obstacle kind is explained once per player: on the first level that has it (after the
// swipe tutorial there), never again, also across scenes and a new settings store from the file.
TEST_F(Feel, EachObstacleIsExplainedOnceWhenItFirstTurnsUp) {
    const auto hints = [] { return engine::findObjectOfType<Ui::ObstacleHints>(true); };
    const auto shownText = [&] { return hints()->isShowing() ? hints()->text->text() : std::string(); };

    startLevel(0); // haystacks, and the pond every level has
    EXPECT_FALSE(hints()->isShowing()) << "the swipe tutorial comes first";
    EXPECT_EQ(hints()->queued(), 2);
    kickAt(-40.f); // off to the side: no merge, so no win window pauses the hints
    EXPECT_FALSE(hints()->isShowing()) << "a hint opened over the kick";
    runFor(hints()->quietAfterKick);

    EXPECT_EQ(shownText(), "Hay soaks up the bounce");
    EXPECT_TRUE(hints()->banner->activeInHierarchy());
    runFor(hints()->showSeconds + 0.1f);
    EXPECT_EQ(shownText(), "Ponds sink all smaller than geese");
    runFor(hints()->showSeconds + 0.1f);
    EXPECT_FALSE(hints()->isShowing());
    EXPECT_FALSE(hints()->banner->activeInHierarchy());

    // Portals (two of them, one lesson) and the anvil are new; hay and the pond were taught.
    engine::SettingsStore::resetInstance();
    startLevel(3);
    EXPECT_EQ(hints()->queued() + hints()->isShowing(), 2);
    EXPECT_EQ(shownText(), "In one portal, out of the other");
    runFor(hints()->showSeconds + 0.1f);
    EXPECT_EQ(shownText(), "Anvils break eggs and hatchlings");
    runFor(hints()->showSeconds + 0.1f);

    startLevel(3);
    EXPECT_FALSE(hints()->isShowing());
    EXPECT_EQ(hints()->queued(), 0);
}

// Every obstacle kind but the fences has a hint, and the portals share theirs.
TEST_F(Feel, EveryObstacleButTheFenceHasAHint) {
    using GameSystem::ObstacleObjects;
    for (int k = 0; k <= static_cast<int>(ObstacleObjects::portalOrange); ++k) {
        const auto kind = static_cast<ObstacleObjects>(k);
        EXPECT_EQ(Ui::ObstacleHints::hintFor(kind) == nullptr, kind == ObstacleObjects::fence) << k;
    }
    EXPECT_EQ(Ui::ObstacleHints::seenKey(ObstacleObjects::portalBlue),
              Ui::ObstacleHints::seenKey(ObstacleObjects::portalOrange));
}

// A big animal shakes the camera a little, and the camera ends exactly where it was; reduced
// motion keeps it still.
TEST_F(Feel, ACameraShakeReturnsTheCameraExactlyAndStaysOffWithReducedMotion) {
    startLevel(1);
    auto& shake = *engine::findObjectOfType<Effects::CameraShake>(true);
    engine::Transform& camera = shake.transform();
    const glm::vec3 before = camera.position();
    shake.shake(1.f);
    frame();
    frame();
    EXPECT_NE(camera.position(), before);
    runFor(shake.duration + 0.1f);
    EXPECT_FALSE(shake.isShaking());
    EXPECT_EQ(camera.position(), before);

    setReducedMotion(true);
    shake.shake(1.f);
    frame();
    EXPECT_FALSE(shake.isShaking());
    EXPECT_EQ(camera.position(), before);
}

} // namespace
