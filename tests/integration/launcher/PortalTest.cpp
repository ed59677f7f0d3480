#include "tests/integration/launcher/LevelScene.h"

#include "Scripts/GameItems/Portal.h"

#include "engine/app/AppStart.h"
#include "engine/core/Transform.h"

#include <memory>
#include <vector>

namespace {

using GameItems::Portal;
using GameSystem::MergeObjectLevel;
using launcher_tests::LevelScene;

std::shared_ptr<engine::ObjectTemplate> portalTemplate(int portalId) {
    auto portal = std::make_shared<engine::ObjectTemplate>();
    portal->name = "Portal";
    portal->build = [portalId](engine::SceneObject& root) {
        root.addComponent<engine::BoxCollider>().setSize({1.f, 1.f, 0.4f});
        root.addComponent<Portal>().portalId = portalId;
    };
    return portal;
}

class Portals : public LevelScene {
protected:
    void SetUp() override {
        LevelScene::SetUp();
        // As at the start of the app.
        Portal::resetPortalRegistry();
        Portal::idCounter = 0;
    }
    Portal& place(glm::vec3 position, float yawDegrees, int portalId = 0) {
        engine::SceneObject& object =
            engine::instantiate(*portalTemplate(portalId), position,
                                glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.f, 1.f, 0.f)),
                                &GameSystem::Level::LevelManager::getInstance()->sceneObject());
        return *object.getComponent<Portal>();
    }
    GameItems::MergeObject& fly(glm::vec3 from, glm::vec3 velocity) {
        GameItems::MergeObject& animal = placeAnimal(MergeObjectLevel::egg, from, false);
        animal.getComponent<engine::Rigidbody>()->setVelocity(velocity);
        return animal;
    }
    static glm::vec3 velocityOf(GameItems::MergeObject& animal) {
        return animal.getComponent<engine::Rigidbody>()->velocity();
    }
    // Runs until the animal comes near `point` (or `seconds` have passed); whether it did.
    bool runUntilNear(GameItems::MergeObject& animal, glm::vec3 point, float seconds = 2.f) {
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
            frame();
            if (glm::length(animal.transform().position() - point) < 0.5f) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Portals, TakeAutomaticIdsInPlacingOrderAndMakeTheirBoxATrigger) {
    buildScene();
    Portal& first = place({-3.f, 0.f, 5.f}, 0.f);
    Portal& second = place({3.f, 0.f, 15.f}, 90.f);
    Portal& fixed = place({8.f, 0.f, 5.f}, 0.f, 40);
    EXPECT_EQ(first.portalId, 1);
    EXPECT_EQ(second.portalId, 2);
    EXPECT_EQ(fixed.portalId, 40);
    EXPECT_EQ(first.getPortalId(), 1);
    EXPECT_EQ(Portal::idCounter, 2);
    EXPECT_EQ(Portal::portalIds.at(40).get(), &fixed);
    EXPECT_TRUE(first.getComponent<engine::BoxCollider>()->isTrigger());
    EXPECT_EQ(first.getOtherActivePortalIds(), (std::vector<int>{2, 40}));

    // The layout overwrites the ids; the portal stays under the key it took.
    first.portalId = 7;
    EXPECT_EQ(first.getPortalId(), 1);

    // Destroyed portals read as absent; a new automatic id is never one given out before.
    second.linkedPortalId = 1;
    engine::destroy(first.sceneObject());
    frame();
    EXPECT_EQ(second.getLinkedPortal(), nullptr);
    EXPECT_EQ(place({0.f, 0.f, 20.f}, 0.f).portalId, 3);
}

TEST_F(Portals, SendAnimalsBothWaysTurnedToTheExitAndNotStraightBack) {
    buildScene();
    Portal& a = place({-3.f, 0.f, 5.f}, 0.f);
    Portal& b = place({3.f, 0.f, 15.f}, 90.f); // its front faces +X
    a.linkedPortalId = b.getPortalId();
    b.linkedPortalId = a.getPortalId();

    // In through A's front (+Z): out of B backwards along B's axes (-X), at the same speed.
    GameItems::MergeObject& animal = fly({-3.f, 0.f, 2.f}, {0.f, 0.f, 5.f});
    ASSERT_TRUE(runUntilNear(animal, b.transform().position()));
    EXPECT_NEAR(glm::length(velocityOf(animal) - glm::vec3(-5.f, 0.f, 0.f)), 0.f, 1e-3f);

    // Arriving inside B does not send it back: it leaves B and flies on.
    runFor(0.8f);
    EXPECT_LT(animal.transform().position().x, 0.f);
    EXPECT_NEAR(animal.transform().position().z, 15.f, 0.01f);

    // Back into B, now that it has left it: out of A, heading away along -Z.
    animal.getComponent<engine::Rigidbody>()->setVelocity({5.f, 0.f, 0.f});
    ASSERT_TRUE(runUntilNear(animal, a.transform().position()));
    EXPECT_NEAR(glm::length(velocityOf(animal) - glm::vec3(0.f, 0.f, -5.f)), 0.f, 1e-3f);
    runFor(0.5f);
    EXPECT_LT(animal.transform().position().z, 4.f);
    EXPECT_NEAR(animal.transform().position().x, -3.f, 0.01f);
}

TEST_F(Portals, WithoutALivePartnerOrForNonAnimalsNothingIsSent) {
    buildScene();
    Portal& lonely = place({-3.f, 0.f, 5.f}, 0.f);
    lonely.linkedPortalId = 99;
    GameItems::MergeObject& animal = fly({-3.f, 0.f, 3.f}, {0.f, 0.f, 5.f});

    Portal& a = place({3.f, 0.f, 5.f}, 0.f);
    Portal& b = place({3.f, 0.f, 25.f}, 0.f);
    a.linkedPortalId = b.getPortalId();
    engine::SceneObject& crate = engine::createObject("Crate");
    crate.transform().setPosition({3.f, 0.f, 3.f});
    crate.addComponent<engine::SphereCollider>().setRadius(0.3f);
    auto& body = crate.addComponent<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setVelocity({0.f, 0.f, 5.f});

    runFor(1.f);
    EXPECT_NEAR(animal.transform().position().z, 8.f, 0.1f); // straight through
    EXPECT_NEAR(crate.transform().position().z, 8.f, 0.1f);
}

TEST_F(Portals, RegistryIsEmptiedBeforeTheFirstSceneButTheCounterGoesOn) {
    buildScene();
    place({-3.f, 0.f, 5.f}, 0.f);
    engine::AppStart::clear();
    Portal::registerAppStartHook();
    engine::AppStart::run(engine::AppStartPhase::BeforeFirstScene);
    engine::AppStart::clear();
    EXPECT_TRUE(Portal::portalIds.empty());
    EXPECT_EQ(place({3.f, 0.f, 5.f}, 0.f).portalId, 2);
}

} // namespace
