/*
 * Runs one row of the egg shop, from its stock entry to the eggs in the player's data. init() must
 * come first: it stores the entry and shows the button of its purchase type, and processBuy()
 * later branches on that same type. Coin, gift and ad purchases each add the eggs themselves and
 * then go through finishPurchase() for the particles, the announcement and the save; an ad whose
 * row is gone does the last two itself. While the row is a gift, update() keeps its button in step
 * with the wait.
 */
#include "Scripts/Ui/Windows/EggShop/EggShopItem.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Ui/Animators/PurchaseAnimator.h"
#include "Scripts/Ui/Windows/EggShop/EggPurchaseButton.h"

#include "Scripts/GameSystem/EggShop/EggGift.h"

#include "engine/core/Random.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Ui::Windows::EggShop {

using GameSystem::GameDataManager;
using GameSystem::EggShop::EggPurchaseType;
using GameSystem::EggShop::EggShopStockItem;

std::string EggShopItem::formatPrice(float price) {
    // The shortest text that reads back as the same float ("0.99", "20", "1e+10"), fixed notation
    // on a tie, as std::to_chars gives it; written with printf because not every standard library
    // has to_chars for floating point.
    const auto shortest = [price](const char* format) {
        // Large enough for a finite float: from 2^24 up it is a whole number that reads back with
        // no decimals, in at most 39 digits, and below that there are at most 8 digits before the
        // point and 40 after it.
        char buffer[64];
        // Tries one more decimal each time until the text reads back as the price: 0.99 fails as
        // "1" and "1.0" and stops at "0.99". The limit also ends the loop for a NaN, which equals
        // nothing.
        for (int digits = 0; digits <= 40; ++digits) {
            std::snprintf(buffer, sizeof(buffer), format, digits, static_cast<double>(price));
            if (std::strtof(buffer, nullptr) == price) {
                break;
            }
        }
        return std::string(buffer);
    };
    const std::string fixed = shortest("%.*f");
    const std::string scientific = shortest("%.*e");
    // Scientific notation must be strictly shorter to win: 10000 ties with "1e+04" and stays
    // "10000".
    return scientific.size() < fixed.size() ? scientific : fixed;
}

void EggShopItem::init(EggShopStockItem item, engine::Ref<engine::RectTransform> target) {
    stockItem = item;
    animationTarget = std::move(target);
    if (Animators::PurchaseAnimator* animator = purchaseAnimator.get()) {
        animator->attractorTarget = animationTarget;
    }
    const int coins = GameDataManager::getInstance().coins().value();
    for (auto& [kind, buttonRef] : purchaseButtons) {
        engine::SceneObject* button = buttonRef.get();
        if (!button) {
            continue;
        }
        // Every button is switched on or off here, so a template may carry one for each kind while
        // the row shows the one that matches.
        const bool shown = kind == stockItem.purchaseType;
        button->setActive(shown);
        if (kind == EggPurchaseType::ads || kind == EggPurchaseType::gift || !shown) {
            continue;
        }
        if (auto* purchaseButton = button->getComponent<EggPurchaseButton>()) {
            if (engine::Text* price = purchaseButton->priceLabel.get()) {
                price->setText(formatPrice(stockItem.price));
            }
        }
        if (auto* tappable = button->getComponent<engine::Button>()) {
            tappable->setInteractable(stockItem.price <= static_cast<float>(coins));
        }
    }
    // Refreshed at once, so the row does not show the template's label until its first update.
    if (stockItem.purchaseType == EggPurchaseType::gift) {
        refreshGiftButton();
    }
    if (engine::Text* qty = qtyLabel.get()) {
        // Equal counts read as one number, "5"; otherwise as a range, "3 - 8".
        qty->setText(stockItem.minCount == stockItem.maxCount
                         ? std::to_string(stockItem.maxCount)
                         : std::to_string(stockItem.minCount) + " - " + std::to_string(stockItem.maxCount));
    }
}

void EggShopItem::processBuy() {
    switch (stockItem.purchaseType) {
    case EggPurchaseType::coins:
        buyForCoins();
        break;
    case EggPurchaseType::ads:
        buyForAd();
        break;
    case EggPurchaseType::gift:
        takeGift();
        break;
    case EggPurchaseType::real:
        break;
    }
}

std::string EggShopItem::giftButtonText(float secondsLeft) {
    if (secondsLeft <= 0.f) {
        return GIFT_TEXT;
    }
    // Rounded up, so the text does not read 0:00 while there is still a wait: 0.2 s reads "0:01"
    // and 89.1 s reads "1:30". Minutes are not split into hours, so 3600 s reads "60:00".
    const int whole = static_cast<int>(std::ceil(secondsLeft));
    char text[48];
    std::snprintf(text, sizeof text, "Back in\n%d:%02d", whole / 60, whole % 60);
    return text;
}

void EggShopItem::update() {
    if (stockItem.purchaseType == EggPurchaseType::gift) {
        refreshGiftButton();
    }
}

void EggShopItem::refreshGiftButton() {
    const engine::Ref<engine::SceneObject>* buttonRef = purchaseButtons.tryGet(EggPurchaseType::gift);
    engine::SceneObject* button = buttonRef ? buttonRef->get() : nullptr;
    if (!button) {
        return;
    }
    // Looked up once and then kept. The font size is read before the first note shrinks it, and
    // later sizes are worked out from that value.
    if (!giftLabel_) {
        if (engine::SceneObject* found = button->find("Face/Label")) {
            giftLabel_ = engine::Ref<engine::Text>(found->getComponent<engine::Text>());
            if (giftLabel_) {
                giftFontSize_ = giftLabel_->fontSize;
            }
        }
    }
    const float left = GameSystem::EggShop::EggGift::secondsLeft();
    if (auto* tappable = button->getComponent<engine::Button>()) {
        tappable->setInteractable(left <= 0.f);
    }
    std::string text = giftButtonText(left);
    // This runs on every update, but the text changes at most once a second during the wait, so
    // the label is left alone in between.
    if (engine::Text* label = giftLabel_.get(); label && text != giftShown_) {
        // The wait takes two short lines in the label's room.
        label->fontSize = left <= 0.f ? giftFontSize_ : std::max(giftFontSize_ * 6 / 10, 20);
        label->setText(text);
        giftShown_ = std::move(text);
    }
}

void EggShopItem::takeGift() {
    const int amount = GameSystem::EggShop::EggGift::take();
    // An amount of 0 or less means no gift was given: nothing is added, announced or saved.
    if (amount <= 0) {
        return;
    }
    GameDataManager& data = GameDataManager::getInstance();
    data.eggs().add(amount);
    finishPurchase(amount);
    refreshGiftButton();
}

void EggShopItem::buyForCoins() {
    GameDataManager& data = GameDataManager::getInstance();
    // The button's state is that of the opening; an earlier purchase may have spent the coins.
    if (stockItem.price > static_cast<float>(data.coins().value())) {
        return;
    }
    // A coin purchase gives the row's maxCount, with no draw. Eggs and coins are both changed
    // before finishPurchase(), so that its save holds both sides of the purchase.
    data.eggs().add(stockItem.maxCount);
    data.coins().setValue(data.coins().value() - static_cast<int>(stockItem.price));
    finishPurchase(stockItem.maxCount);
}

void EggShopItem::buyForAd() {
    Ads::AdPlayer& ads = Ads::AdPlayer::current();
    if (!ads.isInitialized()) {
        return;
    }
    // The reward comes after the ad, frames later: the row may be gone by then (its scene left).
    engine::Ref<EggShopItem> self(this);
    // Copied for the callback, which may run when the row no longer exists and so cannot read the
    // row's own entry.
    const EggShopStockItem item = stockItem;
    ads.showRewardedAd([self, item] {
        const int amount = engine::Random::range(item.minCount, item.maxCount + 1);
        GameDataManager& data = GameDataManager::getInstance();
        // Added before the row is looked up, so the player gets the eggs even if the shop is gone.
        data.eggs().add(amount);
        if (EggShopItem* row = self.get()) {
            row->finishPurchase(amount);
        } else {
            // Without a row there are no particles to play, but the new total is still announced
            // and saved, as finishPurchase() would do.
            GameSystem::Events::LevelEventBus::getInstance().triggerEggsAcquired(data.eggs().value());
            data.saveState();
        }
    });
}

void EggShopItem::finishPurchase(int amount) {
    if (Animators::PurchaseAnimator* animator = purchaseAnimator.get()) {
        animator->play(amount);
    }
    GameDataManager& data = GameDataManager::getInstance();
    // The total is read back from the game data; the amount passed in serves the particles alone.
    GameSystem::Events::LevelEventBus::getInstance().triggerEggsAcquired(data.eggs().value());
    data.saveState();
}

} // namespace Ui::Windows::EggShop
