// The egg shop in the level scene, reached as a player reaches it: out of eggs, "Get eggs".
#include "tests/integration/windows/LevelWindowsFixture.h"

#include "Scripts/GameSystem/EggShop/EggGift.h"
#include "Scripts/GameSystem/EggShop/EggShopStock.h"
#include "Scripts/GameSystem/Events/ShopEventBus.h"
#include "Scripts/Ui/Windows/AdButton.h"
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
        // The last kick plays out before the level is out of eggs.
        for (int i = 0; i < 360 && !isOpen<OutOfEggsDialog>(); ++i) {
            frame();
        }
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

// 20 coins buy the 24 eggs once; the button keeps the state of the opening.
TEST_F(EggShopTest, TwentyCoinsBuyTwentyFourEggsOnce) {
    struct Case {
        int coins;
        bool canBuy;
    };
    for (const Case& c : {Case{20, true}}) {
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

// A player with no eggs and 19 coins (and no ad) is not stuck: the coin row gives way to a small
// gift, which then counts down, in real time kept in the settings store, until it comes back.
TEST_F(EggShopTest, WithoutEggsCoinsOrAdsTheShopGivesAGiftThatComesBack) {
    using GameSystem::EggShop::EggGift;
    EggGift::forget();
    ASSERT_NO_FATAL_FAILURE(runOutOfEggsAndOpenTheShop(19));
    EXPECT_EQ(quantities(), (std::vector<std::string>{"12 - 24", std::to_string(EggGift::GIFT_EGGS)}));
    EXPECT_EQ(coinButton(), nullptr);
    const auto labelOf = [](std::string_view name) {
        for (engine::Button* b : engine::findObjectsOfType<engine::Button>(false)) {
            if (b->sceneObject().name() == name) {
                return b->sceneObject().find("Face/Label")->getComponent<engine::Text>()->text();
            }
        }
        return std::string("(none)");
    };
    // The ad row says that there is no ad, and a tap says so again.
    EXPECT_EQ(labelOf("BuyWithAdButton"), Ui::Windows::AdButton::NO_AD_NOTE);
    ASSERT_TRUE(tap("BuyWithAdButton"));
    EXPECT_EQ(labelOf("BuyWithAdButton"), Ui::Windows::AdButton::TRY_AGAIN_NOTE);
    EXPECT_EQ(stats().eggs.value(), 0);

    EXPECT_EQ(labelOf("TakeGiftButton"), "Gift");
    ASSERT_TRUE(tap("TakeGiftButton"));
    EXPECT_EQ(stats().eggs.value(), EggGift::GIFT_EGGS);
    EXPECT_FALSE(shown("TakeGiftButton")) << "taken: it cannot be pressed until it is back";
    EXPECT_EQ(labelOf("TakeGiftButton"), "Back in\n3:00");
    tap("TakeGiftButton");
    EXPECT_EQ(stats().eggs.value(), EggGift::GIFT_EGGS);
    runFor(61.f);
    EXPECT_EQ(labelOf("TakeGiftButton"), "Back in\n1:59");

    // Kept on disk for the next start of the app, which does not bring it back early.
    engine::SettingsStore::resetInstance();
    EXPECT_FLOAT_EQ(engine::SettingsStore::instance().getFloat(EggGift::WAIT_KEY, -1.f),
                    EggGift::WAIT_SECONDS);
    EggGift::forget();
    EXPECT_FALSE(EggGift::isReady());
    runFor(EggGift::WAIT_SECONDS + 0.5f);
    EXPECT_TRUE(EggGift::isReady());
    EXPECT_TRUE(shown("TakeGiftButton"));
    EXPECT_EQ(labelOf("TakeGiftButton"), "Gift");

    // The gift is the way on when nothing else is: with eggs, or coins for a pack, there is none.
    using GameSystem::EggShop::EggPurchaseType;
    using GameSystem::EggShop::EggShopStock;
    EXPECT_EQ(EggShopStock::forPlayer(0, 19).items.at(1).purchaseType, EggPurchaseType::gift);
    EXPECT_EQ(EggShopStock::forPlayer(0, 20).items.at(1).purchaseType, EggPurchaseType::coins);
    EXPECT_EQ(EggShopStock::forPlayer(1, 0).items.at(1).purchaseType, EggPurchaseType::coins);
    EggGift::forget();
}

} // namespace level_windows_tests
