/*
 * Checks two kinds of scene singleton and the type names that appear in their messages. One kind
 * is looked up in the scene on each call; the other is made from a template when a scene has none
 * yet. Both report failure by logging an error and returning null, so the tests compare the
 * captured errors as well as the pointers. The fixture registers the scenes and the template that
 * the lookups need.
 */
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/SingletonPrefab.h"
#include "Scripts/GameSystem/SingletonSceneInstance.h"
#include "Scripts/Utils/TypeName.h"

#include "tests/support/ScopedWorld.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace SingletonTests {

// The expected messages contain the full names of these classes, so moving or renaming one means
// changing the texts below.
class Keeper : public GameSystem::SingletonSceneInstance<Keeper> {};

class Widget : public GameSystem::SingletonPrefab<Widget> {
public:
    // Given as a std::string here and as a character pointer in Unpackaged; the base has to accept
    // both.
    static inline const std::string RESOURCE_PATH_TO_PREFAB = "Tests/Singletons/Widget";
};

// Declares no path of its own: the base's empty one must not be taken for it.
class Pathless : public GameSystem::SingletonPrefab<Pathless> {};

// Has a path, but no template is registered under it.
class Unpackaged : public GameSystem::SingletonPrefab<Unpackaged> {
public:
    static constexpr const char* RESOURCE_PATH_TO_PREFAB = "Tests/Singletons/NotThere";
};

} // namespace SingletonTests

namespace {

using SingletonTests::Keeper;
using SingletonTests::Pathless;
using SingletonTests::Unpackaged;
using SingletonTests::Widget;

const std::string NONE_FOUND = "No instance of type SingletonTests.Keeper found on scene!";
const std::string SEVERAL_FOUND =
    "There are more than 1 instance of type SingletonTests.Keeper found on scene! Singleton can't be called.";

class Singletons : public testing::Test {
protected:
    void SetUp() override {
        engine::SceneRegistry::add("Tests/Empty", [](engine::Scene&) {});
        engine::SceneRegistry::add("Tests/WithKeeper", [](engine::Scene&) {
            engine::SceneObject& holder = engine::createObject("Keeper");
            holder.addComponent<Keeper>();
            holder.setActive(false); // found on an inactive object too
        });
        auto widget = std::make_shared<engine::ObjectTemplate>();
        widget->name = "Widget";
        widget->build = [](engine::SceneObject& root) { root.addComponent<Widget>(); };
        // Registered under the path the class itself declares, so the two can't drift apart.
        engine::Templates::add(Widget::RESOURCE_PATH_TO_PREFAB, widget);
    }
    // The registries are reached through static calls and are not part of the fixture, so its
    // entries have to be taken out by hand.
    void TearDown() override {
        engine::SceneRegistry::remove("Tests/Empty");
        engine::SceneRegistry::remove("Tests/WithKeeper");
        engine::Templates::remove(Widget::RESOURCE_PATH_TO_PREFAB);
    }
    testing_support::ScopedWorld world;
};

TEST(TypeName, IsTheNamespacePathAndClassJoinedByDots) {
    EXPECT_EQ(Utils::fullTypeName<GameSystem::Events::LevelEventBus>(), "GameSystem.Events.LevelEventBus");
    // A Ref or a pointer gives the name of the type it refers to, without a trace of the handle.
    EXPECT_EQ(Utils::fullTypeName<engine::Ref<engine::SceneObject>>(), "engine.SceneObject");
    EXPECT_EQ(Utils::fullTypeName<engine::SceneObject*>(), "engine.SceneObject");
}

TEST_F(Singletons, SceneInstanceSearchesEveryCallAndKeepsOnlyASafeLastFind) {
    engine::log::Capture capture;
    EXPECT_EQ(Keeper::getInstance(), nullptr); // no search has succeeded yet
    EXPECT_EQ(capture.errors(), std::vector<std::string>{NONE_FOUND});

    world.world().loadSceneNow("Tests/WithKeeper");
    capture.clear();
    Keeper* found = Keeper::getInstance();
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->sceneObject().activeSelf());
    EXPECT_TRUE(capture.errors().empty());

    // A second one: the error, and the earlier find is what comes back.
    engine::createObject("Second Keeper").addComponent<Keeper>();
    // The search itself fails here, since it finds two; the pointer comes from the earlier
    // success.
    EXPECT_EQ(Keeper::getInstance(), found);
    EXPECT_EQ(capture.errors(), std::vector<std::string>{SEVERAL_FOUND});

    // Its scene replaced by one without: the error again, and the stale find reads as null.
    world.world().loadSceneNow("Tests/Empty");
    capture.clear();
    // The keepers went with their scene, so the remembered one must not be handed out. The local
    // pointer is stale as well and is not used again.
    EXPECT_EQ(Keeper::getInstance(), nullptr);
    EXPECT_EQ(capture.errors(), std::vector<std::string>{NONE_FOUND});
}

TEST_F(Singletons, PrefabIsMadeOncePerScene) {
    const std::string instantiation = "Instantiation of Tests/Singletons/Widget for SingletonTests.Widget";
    world.world().loadSceneNow("Tests/Empty");
    engine::log::Capture capture;
    Widget* first = Widget::getInstanceOnScene();
    ASSERT_NE(first, nullptr);
    // The second call returns the existing object, and the instantiation line stays at one.
    EXPECT_EQ(Widget::getInstanceOnScene(), first);
    EXPECT_EQ(capture.count(instantiation), 1u);
    EXPECT_EQ(engine::findObjectsOfType<Widget>(true).size(), 1u);
    EXPECT_EQ(first->sceneObject().parent(), nullptr);

    // Loading the same scene again still replaces it, and the widget goes with the old one.
    world.world().loadSceneNow("Tests/Empty");
    Widget* second = Widget::getInstanceOnScene();
    ASSERT_NE(second, nullptr);
    // The capture was not cleared, so 2 means one more instantiation. Comparing the two addresses
    // would prove little, because a new object may reuse freed memory.
    EXPECT_EQ(capture.count(instantiation), 2u);
    EXPECT_EQ(engine::findObjectsOfType<Widget>(true).size(), 1u);
    EXPECT_TRUE(capture.errors().empty());
}

TEST_F(Singletons, PrefabWithoutAPathOrTemplateLogsAndMakesNothing) {
    engine::log::Capture capture;
    // Taken before the calls to show that neither failure leaves a half-made object behind.
    const std::size_t objects = world.world().objectCount();
    EXPECT_EQ(Pathless::getInstanceOnScene(), nullptr);
    EXPECT_EQ(Unpackaged::getInstanceOnScene(), nullptr);
    EXPECT_EQ(world.world().objectCount(), objects);
    // The two failures have different messages: one class has no path at all, the other a path
    // that leads to no template.
    EXPECT_EQ(capture.errors(),
              (std::vector<std::string>{
                  "RESOURCE_PATH_TO_PREFAB static string property is not defined for scene singleton "
                  "SingletonTests.Pathless",
                  "No object template at resource path Tests/Singletons/NotThere for scene singleton "
                  "SingletonTests.Unpackaged"}));
}

} // namespace
