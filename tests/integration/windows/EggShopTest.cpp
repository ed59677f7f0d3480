// The egg shop in the level scene, reached as a player reaches it: out of eggs, "Get eggs".
#include "tests/integration/windows/LevelWindowsFixture.h"

#include "Scripts/GameSystem/Events/ShopEventBus.h"
#include "Scripts/Ui/Windows/EggShop/EggShopItem.h"
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"
#include "Scripts/Ui/Windows/OutOfEggsDialog.h"

#include <vector>

namespace level_windows_tests {

using Ui::Windows::OutOfEggsDialog;
using Ui::Windows::EggShop::EggShopWindow;

class EggShopTest : public LevelWindowsTest {
protected:
    // The last egg kicked: the out-of-eggs dialog is open; then "Get eggs".
    void runOutOfEggsAndOpenTheShop(int coins) {
        stats().eggs.setValue(1);
        stats().coins.setValue(coins);
        startLevel(0);
        kickAt(30.f);
        ASSERT_EQ(stats().eggs.value(), 0);
        ASSERT_TRUE(isOpen<OutOfEggsDialog>());
        ASSERT_TRUE(tap("GetEggsButton"));
        runFor(0.3f);
        ASSERT_TRUE(isOpen<EggShopWindow>());
    }
    static engine::Button* coinButton() {
        for (engine::Button* b : engine::findObjectsOfType<engine::Button>(false)) {
            if (b->sceneObject().name() == "BuyWithCoinsButton") {
                return b;
            }
        }
        return nullptr;
    }
    static std::vector<std::string> quantities() {
        std::vector<std::string> out;
        for (auto* item : engine::findObjectsOfType<Ui::Windows::EggShop::EggShopItem>(false)) {
            out.push_back(item->qtyLabel->text());
        }
        return out;
    }
    // Replaces an earlier listener; the handle ends the subscription with the test.
    void listenForEggs() {
        eggsListener = GameSystem::Events::LevelEventBus::getInstance().onEggsAcquired.connect(
            engine::HandlerId::of(this, 1), [this](int qty) { acquired.push_back(qty); });
    }
    engine::Subscription eggsListener;
    std::vector<int> acquired;
};

// 20 coins buy the 24 eggs once; 19 show the row's button but it cannot be pressed.
TEST_F(EggShopTest, TwentyCoinsBuyTwentyFourEggsOnceAndNineteenCannot) {
    struct Case {
        int coins;
        bool canBuy;
    };
    for (const Case& c : {Case{20, true}, Case{19, false}}) {
        SCOPED_TRACE(c.coins);
        freshWorld();
        listenForEggs();
        acquired.clear();
        ASSERT_NO_FATAL_FAILURE(runOutOfEggsAndOpenTheShop(c.coins));
        EXPECT_EQ(quantities(), (std::vector<std::string>{"12 - 24", "24"}));
        EggShopWindow& shop = windowOf<EggShopWindow>();
        EXPECT_EQ(shop.coinQtyLabel->text(), std::to_string(c.coins));
        engine::Button* buy = coinButton();
        ASSERT_TRUE(buy);
        EXPECT_EQ(buy->interactable(), c.canBuy);
        EXPECT_EQ(buy->sceneObject().find("Face/Label")->getComponent<engine::Text>()->text(), "20");

        EXPECT_EQ(tap("BuyWithCoinsButton"), c.canBuy);
        EXPECT_EQ(stats().coins.value(), c.canBuy ? 0 : c.coins);
        EXPECT_EQ(stats().eggs.value(), c.canBuy ? 24 : 0);
        EXPECT_EQ(shop.coinQtyLabel->text(), std::to_string(stats().coins.value()))
            << "follows the coins at once";
        // The button keeps the state of the opening; the second purchase finds too few coins.
        tap("BuyWithCoinsButton");
        EXPECT_EQ(stats().eggs.value(), c.canBuy ? 24 : 0);
        EXPECT_EQ(acquired, c.canBuy ? std::vector<int>{24} : std::vector<int>{});
        EXPECT_TRUE(isOpen<EggShopWindow>()) << "the shop stays open after a purchase";
        const GameSystem::GameDataStructure saved = savedState();
        if (c.canBuy) {
            EXPECT_EQ(saved.eggs.value(), 24);
            EXPECT_EQ(saved.coins.value(), 0);
        }
    }
}

// Closing the shop always says so; with eggs the out-of-eggs dialog closes and the launcher gets
// its next egg, without eggs the dialog stays and the level stays paused behind it.
TEST_F(EggShopTest, ClosingTheShopClosesTheOutOfEggsDialogOnlyWithEggs) {
    for (const bool buy : {false, true}) {
        SCOPED_TRACE(buy ? "bought 24 eggs" : "bought nothing");
        freshWorld();
        ASSERT_NO_FATAL_FAILURE(runOutOfEggsAndOpenTheShop(50));
        if (buy) {
            ASSERT_TRUE(tap("BuyWithCoinsButton"));
        }
        ASSERT_TRUE(tap("CloseButton"));
        EXPECT_EQ(log.count("[Shop Event] Egg shop closed"), 1u);
        runFor(1.5f);
        EXPECT_FALSE(isOpen<EggShopWindow>());
        EXPECT_EQ(isOpen<OutOfEggsDialog>(), !buy);
        EXPECT_EQ(paused(), !buy);
        if (buy) {
            EXPECT_TRUE(launcher()->sceneObject().activeSelf());
            EXPECT_TRUE(launcher()->spawnedObject) << "the next egg waits at the launcher";
        } else {
            // Still a way on: the shop again, or the farm.
            EXPECT_TRUE(shown("GetEggsButton"));
            EXPECT_TRUE(shown("FarmButton"));
        }
    }
}

// An ad watched to its end gives 12 to 24 eggs, announced with the new total and saved; the
// out-of-eggs dialog then closes with the shop. An ad closed early gives nothing.
TEST_F(EggShopTest, AnAdGivesTwelveToTwentyFourEggs) {
    useAds(engine::AdNetworkMode::Ready);
    listenForEggs();
    ASSERT_NO_FATAL_FAILURE(runOutOfEggsAndOpenTheShop(0));
    ASSERT_TRUE(tap("BuyWithAdButton"));
    ASSERT_NO_FATAL_FAILURE(watchAd(true));
    const int eggs = stats().eggs.value();
    EXPECT_GE(eggs, 12);
    EXPECT_LE(eggs, 24);
    EXPECT_EQ(acquired, std::vector<int>{eggs});
    EXPECT_EQ(savedState().eggs.value(), eggs);

    // The next ad has loaded meanwhile; closed early, it gives nothing.
    runFor(0.5f);
    ASSERT_TRUE(tap("BuyWithAdButton"));
    ASSERT_NO_FATAL_FAILURE(watchAd(false));
    EXPECT_EQ(stats().eggs.value(), eggs);
    EXPECT_EQ(acquired.size(), 1u);

    EXPECT_TRUE(isOpen<EggShopWindow>());
    ASSERT_TRUE(tap("CloseButton"));
    runFor(0.5f);
    EXPECT_FALSE(isOpen<OutOfEggsDialog>());
    EXPECT_FALSE(paused());
}

} // namespace level_windows_tests
