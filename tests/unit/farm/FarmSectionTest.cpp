/*
 * Checks how a farm section orders, finds, activates, completes, saves and restores its items.
 * Each test builds sections and child items by hand, drives them through calls such as activate,
 * checkForCompletion or applyConfig, and reads the outcome from active flags, the star count,
 * captured log lines and recorded completions. Stars and the event bus are reached through
 * process-wide singletons, so setup and teardown have to undo each other. Tests that expect
 * completions from an activation run one world frame first, because sections do not listen before
 * that.
 */
#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"

#include "tests/support/ScopedWorld.h"
#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Farm::FarmSection;
using Farm::FarmSectionItem;
using GameSystem::GameDataManager;
using GameSystem::Events::FarmEventBus;

// Sections and items built by hand, without a farm manager, on a fresh game state.
class FarmSectionTest : public testing::Test {
protected:
    // The data directory is set before the game data is discarded and made again, so the new
    // instance comes up with this test's own folder in place.
    void SetUp() override {
        engine::paths::setDataDir(dir.path().string());
        GameDataManager::discardInstance();
        GameDataManager::getInstance();
        FarmEventBus::getInstance().onSectionComplete.subscribe(this, &FarmSectionTest::completed);
    }
    // The bus outlives the fixture, so the subscription has to go before this object does. The
    // world is reset while the game data still exists, and the path is cleared last.
    void TearDown() override {
        FarmEventBus::getInstance().onSectionComplete.unsubscribe(this, &FarmSectionTest::completed);
        engine::World::reset();
        GameDataManager::discardInstance();
        engine::paths::setDataDir("");
    }

    // The section's name is also the string recorded on completion, so tests compare against the
    // name given here.
    FarmSection& section(const char* name) {
        engine::SceneObject& o = engine::createObject(name);
        auto& s = o.addComponent<FarmSection>();
        s.sectionName = name;
        return s;
    }
    // The item becomes a child of the section's object, which is the only link made between the
    // two. The active flag is set on the object directly, not through activate(), so building an
    // item that is already shown spends no stars.
    FarmSectionItem& item(FarmSection& s, const char* name, int cost, bool active = false) {
        engine::SceneObject& o = engine::createObject(name, &s.sceneObject());
        auto& i = o.addComponent<FarmSectionItem>();
        i.itemName = name;
        i.costStars = cost;
        o.setActive(active);
        return i;
    }
    // Keeps the order of the input, so a comparison of names also checks the sorting.
    static std::vector<std::string> names(const std::vector<FarmSectionItem*>& items) {
        std::vector<std::string> out;
        for (const FarmSectionItem* i : items) {
            out.push_back(i->itemName);
        }
        return out;
    }
    // Entries pile up in order of arrival; a test that looks at several steps clears the list
    // between them.
    void completed(FarmSection& s) { completions.push_back(s.sectionName); }

    testing_support::ScopedWorld world;
    testing_support::TestDir dir;
    std::vector<std::string> completions;
};

TEST_F(FarmSectionTest, InactiveItemsWithinTheLimitComeMostExpensiveFirst) {
    FarmSection& s = section("Pond");
    item(s, "Reeds", 1);
    item(s, "Pond", 3);
    item(s, "Jetty", 2, true); // bought already
    item(s, "Goose", 2);
    EXPECT_EQ(names(s.getInactiveItems(100500)), (std::vector<std::string>{"Pond", "Goose", "Reeds"}));
    // The limit is inclusive: Goose costs exactly 2 and stays, while Pond at 3 drops out.
    EXPECT_EQ(names(s.getInactiveItems(2)), (std::vector<std::string>{"Goose", "Reeds"}));
    EXPECT_TRUE(s.getInactiveItems(0).empty());
    EXPECT_EQ(s.getItemByName("Jetty")->itemName, "Jetty");
    EXPECT_EQ(s.getItemByName("Goose")->itemName, "Goose") << "hidden items are found too";
    // A name that differs only in case is a miss, and a miss gives null.
    EXPECT_EQ(s.getItemByName("goose"), nullptr);
}

// activate() does not refuse an item that costs more than the stars held: 3 - 5 would be -2, and
// the count stops at 0. A caller that wants to forbid this has to compare the cost first.
TEST_F(FarmSectionTest, ActivatingSpendsStarsButNeverBelowZeroAndAnnouncesTheItem) {
    FarmSection& s = section("Barn");
    s.sceneObject().setActive(true);
    FarmSectionItem& barn = item(s, "Barn", 5);
    GameDataManager::getInstance().stars().setValue(3);
    engine::log::Capture log;
    barn.activate(false);
    EXPECT_TRUE(barn.sceneObject().activeSelf());
    EXPECT_EQ(GameDataManager::getInstance().stars().value(), 0);
    EXPECT_TRUE(log.contains("[Event triggered]: Item Barn activated!"));
    barn.deactivate();
    EXPECT_FALSE(barn.sceneObject().activeSelf());
}

// A section announces its completion once: later activations, in it or elsewhere, raise no
// second section-complete (which would send a second analytics event, save and move the camera).
TEST_F(FarmSectionTest, ASectionAnnouncesItsCompletionOnce) {
    FarmSection& empty = section("Empty");
    FarmSection& a = section("HenHouse");
    FarmSection& b = section("Pond");
    FarmSectionItem& coop = item(a, "Coop", 1);
    FarmSectionItem& pond = item(b, "Pond", 1);
    FarmSectionItem& reeds = item(b, "Reeds", 1);
    world.run(1); // the sections listen from their start

    engine::log::Capture log;
    // One activation makes the other sections check themselves too, which is why the empty one
    // completes here although nothing in it changed.
    coop.activate(false);
    // A section without items is complete from its first check.
    EXPECT_TRUE(empty.isComplete);
    EXPECT_TRUE(a.isComplete);
    EXPECT_FALSE(b.isComplete);
    EXPECT_EQ(completions, (std::vector<std::string>{"Empty", "HenHouse"}));
    EXPECT_EQ(log.count("[Event triggered]: Section HenHouse complete!"), 1u);

    completions.clear();
    // One of the two items in Pond is shown now, so the section stays open and HenHouse, already
    // complete, keeps quiet.
    pond.activate(false);
    EXPECT_TRUE(completions.empty());
    reeds.activate(false);
    EXPECT_EQ(completions, (std::vector<std::string>{"Pond"}));
    // Activating a shown item again (or checking again) completes nothing new.
    completions.clear();
    reeds.activate(false);
    a.checkForCompletion();
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(a.isComplete);

    // Hiding an item takes the completion back at the next check; showing it again completes the
    // section anew.
    coop.deactivate();
    // The flag has to drop here for the next activation to count as a new completion; while it is
    // still set, a check that finds all items shown announces nothing.
    a.checkForCompletion();
    EXPECT_FALSE(a.isComplete);
    coop.activate(false);
    EXPECT_EQ(completions, (std::vector<std::string>{"HenHouse"}));
}

// A section that the save restores complete was announced in the run that completed it.
TEST_F(FarmSectionTest, ASectionRestoredCompleteIsNotAnnouncedAgain) {
    FarmSection& done = section("Orchard");
    FarmSectionItem& tree = item(done, "Tree", 1);
    FarmSection& open = section("Field");
    FarmSectionItem& wheat = item(open, "Wheat", 1);
    // Both sections must be listening before the restore, otherwise silence from Orchard would
    // prove nothing.
    world.run(1);
    GameSystem::SectionConfig saved;
    saved.sectionName = "Orchard";
    saved.isComplete = true;
    saved.itemConfigs.add("Tree", {"Tree", true});
    done.applyConfig(saved);
    // If the tree were still hidden, Orchard would not be complete at the next check and the rest
    // of the test would lose its point.
    ASSERT_TRUE(tree.sceneObject().activeSelf());

    // This makes Orchard check itself as well; its flag is already set by the restore, so Field
    // alone is reported.
    wheat.activate(false);
    EXPECT_EQ(completions, (std::vector<std::string>{"Field"}));
}

TEST_F(FarmSectionTest, RestoringAppliesTheSavedStateAsItIsAndSkipsUnknownItems) {
    FarmSection& s = section("Sty");
    FarmSectionItem& pig = item(s, "Pig", 2);
    FarmSectionItem& mud = item(s, "MudPuddle", 1, true);
    item(s, "Piglets", 2);
    // Pig costs 2, so a restore that went through activate() would leave 2 stars instead of 4.
    GameDataManager::getInstance().stars().setValue(4);

    GameSystem::SectionConfig saved;
    saved.sectionName = "Sty";
    saved.isComplete = true; // as saved, though not every item is shown
    saved.itemConfigs.add("Pig", {"Pig", true});
    // No item has this name. It is added between two known ones to show that a miss is logged and
    // skipped without ending the restore.
    saved.itemConfigs.add("Trough", {"Trough", true});
    saved.itemConfigs.add("MudPuddle", {"MudPuddle", false});
    engine::log::Capture log;
    s.applyConfig(saved);

    EXPECT_TRUE(s.isComplete) << "the saved flag stands until the next check";
    EXPECT_TRUE(pig.sceneObject().activeSelf());
    EXPECT_FALSE(mud.sceneObject().activeSelf()) << "entries after the unknown one are still applied";
    EXPECT_EQ(log.count("Item config is present but item could not be found."), 1u);
    EXPECT_EQ(GameDataManager::getInstance().stars().value(), 4) << "restoring spends nothing";
    EXPECT_FALSE(log.contains("[Event triggered]: Item Pig activated!"));
    // MudPuddle and Piglets are hidden, so the check lowers the flag that was restored as true.
    s.checkForCompletion();
    EXPECT_FALSE(s.isComplete);

    // The config is built from the items the section has, not from what was restored: Piglets
    // appears although it had no saved entry, and Trough is gone.
    const GameSystem::SectionConfig back = s.getSectionConfig();
    EXPECT_EQ(back.sectionName, "Sty");
    ASSERT_EQ(back.itemConfigs.size(), 3u);
    EXPECT_EQ(back.itemConfigs.at("Pig"), (GameSystem::SectionItemConfig{"Pig", true}));
    EXPECT_EQ(back.itemConfigs.at("Piglets"), (GameSystem::SectionItemConfig{"Piglets", false}));
}

} // namespace
