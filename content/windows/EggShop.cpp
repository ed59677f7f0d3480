/*
 * Builds the egg shop: the template of one card, and the window that shows such cards in a row.
 * registerWindowTemplates files buildItem under a key; buildEggShopWindow takes the template by
 * that key and gives it to the window's component, together with the row the cards go into. The
 * builders buy nothing themselves: they lay out pictures and labels, subscribe the buttons to
 * methods of the card or the window, and hand each component references to the parts it drives.
 */
#include "content/kit/Lookups.h"
#include "content/kit/UiKit.h"
#include "content/windows/WindowKit.h"
#include "content/windows/Windows.h"

#include "Scripts/Effects/Sounds/SoundSource.h"
#include "Scripts/GameSystem/EggShop/EggPurchaseType.h"
#include "Scripts/Ui/Animators/PurchaseAnimator.h"
#include "Scripts/Ui/Windows/AdButton.h"
#include "Scripts/Ui/Windows/EggShop/EggPurchaseButton.h"
#include "Scripts/Ui/Windows/EggShop/EggShopItem.h"
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RowLayout.h"
#include "engine/ui/UiParticleEmitter.h"

namespace content::windows {

namespace {

constexpr const char* EGG_SHOP_ITEM = "UI/EggShopItem";
// The row in buildEggShopWindow takes its height from here. Its width is 920 - 80 = 840, so two
// cards and the gap of 40 (820 in all) fit, while three would need 1250.
constexpr glm::vec2 ITEM_SIZE{390.f, 600.f};

using GameSystem::EggShop::EggPurchaseType;
using Ui::Windows::EggShop::EggPurchaseButton;
using Ui::Windows::EggShop::EggShopItem;

// The three buttons lie on the same spot and would cover one another if shown together. The item
// gets them sorted by purchase type in purchaseButtons, and a click on any of them ends in the
// same processBuy.
void buildItem(engine::SceneObject& o) {
    rectOf(o, ITEM_SIZE);
    auto& card = o.addComponent<engine::Image>();
    card.shape = engine::ImageShape::RoundedRect;
    card.cornerRadius = 44.f;
    card.setColor({0.98f, 0.86f, 0.62f, 1.f});
    card.raycastTarget = false;
    auto& item = o.addComponent<EggShopItem>();

    // A pile of eggs over the count.
    icon(o, "egg", {-60.f, 150.f}, 150.f);
    icon(o, "egg", {60.f, 150.f}, 150.f);
    // Made last, so it draws in front of the other two; it is larger and sits 30 units lower.
    icon(o, "egg", {0.f, 120.f}, 170.f);
    engine::SceneObject& qty = object("Qty", &o);
    rect(qty, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -10.f}, {360.f, 100.f});
    auto& qtyLabel = label(qty, 76, engine::TextAnchor::MiddleCenter);
    engine::SceneObject& eggsWord = object("EggsWord", &o);
    rect(eggsWord, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -85.f}, {360.f, 60.f});
    auto& eggsText = eggsWord.addComponent<engine::Text>();
    eggsText.fontSize = 44;
    eggsText.bold = true;
    eggsText.setColor(TEXT_BROWN.vec4());
    eggsText.raycastTarget = false;
    eggsText.setText("eggs");

    const glm::vec2 buttonSize{330.f, 140.f};
    engine::Button& adButton =
        bigButton(o, "BuyWithAdButton", "Free", "play", BUTTON_BLUE, {0.f, -205.f}, buttonSize);
    adButton.sceneObject().addComponent<EggPurchaseButton>();
    adButton.onClick.subscribe(&item, &EggShopItem::processBuy);
    adButton.sceneObject().addComponent<Ui::Windows::AdButton>();

    engine::Button& coinButton =
        bigButton(o, "BuyWithCoinsButton", "", "coin", BUTTON_GREEN, {0.f, -205.f}, buttonSize);
    auto& coinPurchase = coinButton.sceneObject().addComponent<EggPurchaseButton>();
    // bigButton makes a label for any text that is not null, and this path spells out the names it
    // gives its children. Renaming Face or Label there would leave priceLabel unset, with nothing
    // reported here.
    if (engine::SceneObject* priceObject = coinButton.sceneObject().find("Face/Label")) {
        coinPurchase.priceLabel = engine::Ref<engine::Text>(priceObject->getComponent<engine::Text>());
    }
    coinButton.onClick.subscribe(&item, &EggShopItem::processBuy);

    // In the coin button's place for a player who has neither eggs nor the coins.
    engine::Button& giftButton = bigButton(o, "TakeGiftButton", EggShopItem::GIFT_TEXT, "egg", BUTTON_GREEN,
                                           {0.f, -205.f}, buttonSize);
    giftButton.onClick.subscribe(&item, &EggShopItem::processBuy);

    // The purchase particles start from the pile and fly to the target.
    engine::SceneObject& animatorObject = object("PurchaseAnimator", &o);
    rect(animatorObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 130.f}, {10.f, 10.f});
    auto& audio = animatorObject.addComponent<engine::AudioSource>();
    // The source waits to be played; with play on awake it would start by itself along with the
    // card.
    audio.setPlayOnAwake(false);
    animatorObject.addComponent<Effects::Sounds::SoundSource>();
    auto& emitter = animatorObject.addComponent<engine::UiParticleEmitter>();
    emitter.sprite = "egg";
    emitter.color = iconColor("egg").vec4();
    emitter.duration = 1.f;
    emitter.startSize = 70.f;
    emitter.startSpeed = 700.f;
    emitter.attractorDelay = 0.25f;
    emitter.attractorSpeed = 2200.f;
    engine::SceneObject& attractorObject = object("Attractor", &animatorObject);
    auto& attractor = rect(attractorObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
    // The emitter and the animator share this one rect, so moving it through the animator also
    // moves the point the particles are drawn to. Until then it lies at the emitter's own centre.
    emitter.attractor = engine::Ref<engine::RectTransform>(&attractor);
    auto& animator = animatorObject.addComponent<Ui::Animators::PurchaseAnimator>();
    animator.randomSounds = sounds({"merge_chime"});
    animator.particleEmitter = engine::Ref<engine::UiParticleEmitter>(&emitter);
    animator.particleAttractor = engine::Ref<engine::RectTransform>(&attractor);

    item.purchaseAnimator = engine::Ref<Ui::Animators::PurchaseAnimator>(&animator);
    item.qtyLabel = engine::Ref<engine::Text>(&qtyLabel);
    // The map holds whole objects, not Button components, so switching one off takes its face,
    // icon and label along.
    item.purchaseButtons.set(EggPurchaseType::ads, adButton.sceneObject().ref());
    item.purchaseButtons.set(EggPurchaseType::coins, coinButton.sceneObject().ref());
    item.purchaseButtons.set(EggPurchaseType::gift, giftButton.sceneObject().ref());
}

} // namespace

void registerWindowTemplates() {
    addTemplate(EGG_SHOP_ITEM, &buildItem);
}

// The window comes back inactive, as windowObject leaves it. animationTarget may be null. The
// returned component belongs to its scene object, so the caller only borrows it.
Ui::Windows::EggShop::EggShopWindow& buildEggShopWindow(engine::SceneObject& underlay,
                                                        engine::RectTransform* animationTarget) {
    engine::SceneObject& window = windowObject("EggShopWindow", underlay);
    const glm::vec2 size{920.f, 1080.f};
    engine::SceneObject& body = panel(window, size, "Egg Shop");

    // The player's coins, in a pill under the ribbon.
    engine::SceneObject& purse = object("Coins", &body);
    rect(purse, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -110.f}, {320.f, 100.f});
    auto& pill = purse.addComponent<engine::Image>();
    pill.shape = engine::ImageShape::RoundedRect;
    // Half the pill's height of 100, which makes both ends full half-circles.
    pill.cornerRadius = 50.f;
    pill.setColor({0.36f, 0.22f, 0.1f, 0.85f});
    pill.raycastTarget = false;
    engine::SceneObject& coinIcon = icon(purse, "coin", {-110.f, 0.f}, 80.f);
    engine::SceneObject& coinCount = object("Count", &purse);
    rect(coinCount, {0.5f, 0.5f}, {0.5f, 0.5f}, {40.f, 0.f}, {200.f, 90.f});
    auto& coinLabel = label(coinCount, 60, engine::TextAnchor::MiddleCenter);

    engine::SceneObject& items = object("Items", &body);
    // The body is 1044 high (1080 less insets of 22 and 14), so its top is at 522 and the pill
    // ends at 522 - 110 - 100 = 312. The row reaches up to -80 + 300 = 220, which leaves 92 units
    // between them.
    rect(items, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -80.f}, {size.x - 80.f, ITEM_SIZE.y});
    items.addComponent<engine::RowLayout>().spacing = 40.f;

    auto& shop = window.addComponent<Ui::Windows::EggShop::EggShopWindow>();
    shop.coinQtyLabel = engine::Ref<engine::Text>(&coinLabel);
    shop.itemPrefab = templateAt(EGG_SHOP_ITEM);
    shop.itemsContainer = items.ref();
    // Without a target from the caller, the coin in the purse takes its place, so the window has a
    // rect to animate towards in either case.
    shop.animationTarget = engine::Ref<engine::RectTransform>(
        animationTarget ? animationTarget : coinIcon.getComponent<engine::RectTransform>());

    engine::Button& close = closeButton(body, size);
    close.onClick.subscribe(&shop, &Ui::Windows::EggShop::EggShopWindow::hide);
    return shop;
}

} // namespace content::windows
