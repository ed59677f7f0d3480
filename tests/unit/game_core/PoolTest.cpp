/*
 * Checks the pooling rules first on plain values, then on scene objects that are made from a
 * template. Fetched items come from the front of a queue and returned ones go to its back, while
 * an active list keeps those handed out in the order of fetching. A reset destroys what is queued,
 * forgets what is handed out and preloads again. The scene-object tests add what a pool of numbers
 * can't show: refilling on a scene load, placement under a parent, and objects destroyed by
 * someone other than the pool.
 */
#include "Scripts/GameItems/Pools/GameObjectPool.h"
#include "Scripts/GameItems/Pools/GenericPool.h"

#include "tests/support/ScopedWorld.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using GameItems::Pools::GameObjectPool;
using GameItems::Pools::GenericPool;

// Items are numbers handed out by the instantiate function; every callback is recorded.
struct Recorder {
    // Incremented before it is returned, so the items are 1, 2, 3 and so on, and the value also
    // tells how many were made.
    int made = 0;
    std::vector<std::string> calls;
    // The callbacks keep a pointer to this recorder, so it must outlive the pool. The tests
    // declare it first, and locals are destroyed in reverse order.
    GenericPool<int> pool(int size) {
        return GenericPool<int>([this] { return ++made; },
                                [this](int i) { calls.push_back("fetch " + std::to_string(i)); },
                                [this](int i) { calls.push_back("return " + std::to_string(i)); },
                                [this](int i) { calls.push_back("destroy " + std::to_string(i)); }, size);
    }
};

TEST(GenericPool, PreloadsAndHandsOutTheOldestReturnedFirst) {
    Recorder r;
    GenericPool<int> pool = r.pool(3);
    // Preloading passes each new item through the return callback, so a preloaded item is put into
    // the same state as one that came back.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"return 1", "return 2", "return 3"}));
    r.calls.clear();
    EXPECT_EQ(pool.fetch(), 1);
    EXPECT_EQ(pool.fetch(), 2);
    EXPECT_EQ(pool.fetch(), 3);
    EXPECT_EQ(r.made, 3);       // the first three fetches made nothing
    EXPECT_EQ(pool.fetch(), 4); // empty queue: a new one, still prepared
    EXPECT_EQ(r.calls, (std::vector<std::string>{"fetch 1", "fetch 2", "fetch 3", "fetch 4"}));

    // Returned as 3 then 1, so they come out in that order and not by number. Fetching appends
    // them to the active list, which goes from 2, 4 to 2, 4, 3, 1.
    pool.returnToPool(3);
    pool.returnToPool(1);
    EXPECT_EQ(pool.activeList(), (std::vector<int>{2, 4}));
    EXPECT_EQ(pool.fetch(), 3);
    EXPECT_EQ(pool.fetch(), 1);
    pool.returnToPool(99); // not handed out: queued anyway, the active list is untouched
    EXPECT_EQ(pool.activeList(), (std::vector<int>{2, 4, 3, 1}));
    EXPECT_EQ(pool.queuedItems().back(), 99);
}

TEST(GenericPool, ReturnAllAndReset) {
    Recorder r;
    GenericPool<int> pool = r.pool(2);
    pool.fetch();
    pool.fetch();
    // The pool was preloaded with two items, so this third fetch makes item 3.
    pool.fetch();
    r.calls.clear();
    pool.returnAll();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"return 1", "return 2", "return 3"}));
    EXPECT_TRUE(pool.activeList().empty());

    pool.fetch();
    pool.fetch(); // 1 and 2 handed out, 3 queued
    r.calls.clear();
    // The refill uses the size given at construction: two new items, 4 and 5, although the pool
    // had grown to three.
    pool.reset();
    // Only the queued item is destroyed; the handed-out ones are forgotten.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"destroy 3", "return 4", "return 5"}));
    EXPECT_TRUE(pool.activeList().empty());
    EXPECT_EQ(pool.queuedItems().size(), 2u);
}

TEST(GenericPool, ResetDestroysEveryQueuedItemThatIsThereAndOnlyThose) {
    // Values that convert to false are items too; only an absent handle is skipped.
    std::vector<int> destroyedNumbers;
    // Counting starts at 0 so that the first item is a value that converts to false.
    int next = 0;
    GenericPool<int> numbers([&] { return next++; }, {}, {}, [&](int i) { destroyedNumbers.push_back(i); },
                             2);
    // The refill takes the next numbers, 2 and 3. They are not destroyed by this reset, so the
    // list holds 0 and 1 only.
    numbers.reset();
    EXPECT_EQ(destroyedNumbers, (std::vector<int>{0, 1}));

    std::vector<bool> destroyedFlags;
    GenericPool<bool> flags([] { return false; }, {}, {}, [&](bool b) { destroyedFlags.push_back(b); }, 1);
    flags.reset();
    EXPECT_EQ(destroyedFlags, (std::vector<bool>{false}));

    auto kept = std::make_shared<int>(7);
    int destroyedPointers = 0;
    // With size 0 nothing is preloaded, so the queue holds just the two pointers returned below.
    // The null one is skipped and the other is destroyed, which gives a count of 1.
    GenericPool<std::shared_ptr<int>> pointers([] { return std::shared_ptr<int>(); }, {}, {},
                                               [&](const std::shared_ptr<int>&) { ++destroyedPointers; }, 0);
    pointers.returnToPool(nullptr);
    pointers.returnToPool(kept);
    pointers.reset();
    EXPECT_EQ(destroyedPointers, 1);
}

// The missing function is reported once, not once for each of the three preloads, and the message
// names the type the Ref points to. With an empty queue and no way to make an item, a fetch
// throws.
TEST(GenericPool, WithoutAnInstantiateFunctionItLogsAndCannotHandOutItems) {
    engine::log::Capture capture;
    GenericPool<engine::Ref<engine::SceneObject>> pool({}, {}, {}, {}, 3);
    EXPECT_EQ(capture.errors(),
              std::vector<std::string>{"No preload function specified for pool of engine.SceneObject"});
    EXPECT_TRUE(pool.queuedItems().empty());
    EXPECT_THROW(pool.fetch(), std::logic_error);
}

class ObjectPool : public testing::Test {
protected:
    // The template's position, rotation and scale all differ from the usual defaults, so a
    // placement that gets lost shows in the checks. The prefab and size are set before a test
    // loads a scene, because the load fills the pool.
    void SetUp() override {
        prefab->name = "Spark";
        prefab->localPosition = {1.f, 2.f, 3.f};
        prefab->localRotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
        prefab->localScale = {2.f, 2.f, 2.f};
        prefab->build = [](engine::SceneObject&) {};
        engine::SceneRegistry::add("Tests/PoolScene", [](engine::Scene&) {});
        pool = std::make_unique<GameObjectPool>();
        pool->gameObjectPrefab = prefab;
        pool->poolSize = 3;
    }
    void TearDown() override {
        // The pool goes first, while the world it made its objects in still exists; the members
        // are destroyed only after TearDown.
        pool.reset();
        engine::SceneRegistry::remove("Tests/PoolScene");
    }

    // Looks at root objects only, so a spark placed under a parent is not counted. Destroyed ones
    // are skipped because the scene may still list them.
    std::vector<engine::SceneObject*> sparks() const {
        std::vector<engine::SceneObject*> out;
        for (engine::SceneObject* root : engine::world().activeScene().rootObjects()) {
            if (root->name() == "Spark" && !root->isDestroyed()) {
                out.push_back(root);
            }
        }
        return out;
    }

    // Declared before the prefab and the pool so that it is made first and destroyed last.
    testing_support::ScopedWorld world;
    std::shared_ptr<engine::ObjectTemplate> prefab = std::make_shared<engine::ObjectTemplate>();
    std::unique_ptr<GameObjectPool> pool;
};

TEST_F(ObjectPool, EverySceneLoadRefillsThePoolInTheNewScene) {
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        world.world().loadSceneNow("Tests/PoolScene");
        world.run(1); // the replaced queue is destroyed at the end of a frame
        const auto made = sparks();
        // Three after the second load as well, not six: the new queue replaces the old one.
        ASSERT_EQ(made.size(), 3u);
        for (engine::SceneObject* spark : made) {
            EXPECT_FALSE(spark->activeSelf());
        }
        EXPECT_EQ(pool->pool().queuedItems().size(), 3u);
    }
}

TEST_F(ObjectPool, FetchPlacesUnderTheParentAndReturnRestoresTheTemplatesPlacement) {
    world.world().loadSceneNow("Tests/PoolScene");
    engine::SceneObject& parent = engine::createObject("Parent");
    // The offset and the half scale make local and world placement differ, so the checks below can
    // tell which one was kept.
    parent.transform().setPosition({10.f, 0.f, 0.f});
    parent.transform().setLocalScale({0.5f, 0.5f, 0.5f});

    engine::SceneObject& loose = pool->fetch();
    EXPECT_TRUE(loose.activeSelf());
    EXPECT_EQ(loose.parent(), nullptr);
    EXPECT_EQ(loose.transform().position(), prefab->localPosition); // where it was made

    engine::SceneObject& placed = pool->fetch(parent.transform());
    EXPECT_EQ(placed.parent(), &parent);
    EXPECT_EQ(placed.transform().localPosition(), prefab->localPosition);
    EXPECT_EQ(placed.transform().localScale(), prefab->localScale);
    // The dot product of two unit quaternions is 1 when they are the same rotation. The parent is
    // not rotated, so the world rotation must equal the template's.
    EXPECT_NEAR(glm::dot(placed.transform().rotation(), prefab->localRotation), 1.f, 1e-5f);

    pool->returnToPool(placed);
    EXPECT_EQ(placed.parent(), nullptr);
    EXPECT_FALSE(placed.activeSelf());
    // Under the parent the spark stood at (10.5, 1, 1.5), that is 10 + 0.5 x 1 and so on.
    // Returning it must bring back (1, 2, 3) rather than leave it there.
    EXPECT_NEAR(glm::distance(placed.transform().position(), prefab->localPosition), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(placed.transform().localScale(), prefab->localScale), 0.f, 1e-5f);
    EXPECT_EQ(pool->pool().queuedItems().back().get(), &placed);
}

TEST_F(ObjectPool, AnObjectDestroyedBehindThePoolsBackReadsAsGone) {
    world.world().loadSceneNow("Tests/PoolScene");
    engine::SceneObject& first = pool->fetch();
    // This moves the first object to the back, so the next fetch would take a different one from
    // the front.
    pool->returnToPool(first);
    for (engine::SceneObject* spark : sparks()) {
        engine::destroy(*spark);
    }
    world.run(1);
    EXPECT_THROW(pool->fetch(), std::logic_error); // the oldest queued one is gone
    pool->pool().reset();                          // destroying gone objects is harmless
    world.run(1);
    EXPECT_EQ(sparks().size(), 3u);
}

} // namespace
