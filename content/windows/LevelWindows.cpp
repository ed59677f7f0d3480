/*
 * Builds the modal windows a level can show and connects them to the code that opens them.
 * buildLevelWindows is the entry point: it makes the shared underlay, calls one builder per
 * window, then hands the results to a WindowManager and a BackKeyHandler. Each builder creates a
 * window object and its panel, adds the window component, subscribes the buttons to methods and
 * gives the component references to the parts it works with. Creation order matters twice:
 * siblings made later draw on top, and a window must exist before another window's button can
 * subscribe to it. What happens after a click is up to the window components; only the layout and
 * the wiring are decided here.
 */
#include "content/kit/Lookups.h"
#include "content/kit/UiKit.h"
#include "content/windows/WindowKit.h"
#include "content/windows/Windows.h"

#include "Scripts/Effects/Sounds/SoundSource.h"
#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/Ui/Animators/RewardAnimator.h"
#include "Scripts/Ui/DefaultButton.h"
#include "Scripts/Ui/Windows/AdButton.h"
#include "Scripts/Ui/Windows/BackKeyHandler.h"
#include "Scripts/Ui/Windows/CleanupWindow.h"
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"
#include "Scripts/Ui/Windows/ExitDialog.h"
#include "Scripts/Ui/Windows/OutOfEggsDialog.h"
#include "Scripts/Ui/Windows/OutOfTimeDialog.h"
#include "Scripts/Ui/Windows/TopLevelMergeDialog.h"
#include "Scripts/Ui/Windows/WinWindow.h"
#include "Scripts/Ui/Windows/WindowManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticleEmitter.h"

namespace content::windows {

namespace {

using Ui::Windows::Modal::AnimatedModalWindow;

// Lets windows of different classes go into fields of one reference type. The static_cast compiles
// only if W is known to be related to AnimatedModalWindow, so a new window's full header has to be
// included here, not just a forward declaration.
template <class W> engine::Ref<AnimatedModalWindow> refTo(W& window) {
    return engine::Ref<AnimatedModalWindow>(static_cast<AnimatedModalWindow*>(&window));
}

// A reward that flies in: a big icon with its count beside it, and the particles that burst from
// the icon when the count is shown.
struct RewardRow {
    // Borrowed pointers into the scene tree: the row object and its components belong to the
    // scene, so use these while building and store a Ref for anything kept longer.
    engine::SceneObject* row = nullptr;
    engine::Text* count = nullptr;
    Ui::Animators::RewardAnimator* animator = nullptr;
};

// Builds one reward line centred at position in the parent. The plate is 560 wide, so it spans
// -280 to 280; the 150 wide icon at -170 covers -245 to -95 and the 320 wide count at 70 covers
// -90 to 230. Changing one of these sizes means checking the others, as just 5 units separate icon
// and count.
RewardRow rewardRow(engine::SceneObject& parent, const char* name, const char* iconName, glm::vec2 position) {
    engine::SceneObject& row = object(name, &parent);
    rect(row, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {560.f, 170.f});
    auto& plate = row.addComponent<engine::Image>();
    plate.shape = engine::ImageShape::RoundedRect;
    plate.cornerRadius = 60.f;
    plate.setColor({0.98f, 0.86f, 0.62f, 1.f});
    plate.raycastTarget = false;
    engine::SceneObject& symbol = icon(row, iconName, {-170.f, 0.f}, 150.f);
    engine::SceneObject& countObject = object("Count", &row);
    rect(countObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {70.f, 0.f}, {320.f, 150.f});
    auto& count = label(countObject, 96, engine::TextAnchor::MiddleCenter);
    // Placeholder until the real count is written; the animator below is not given this label, so
    // the caller has to pass it on.
    count.setText("0");

    // The sound, the emitter and the animator share this child. Its own small rect sits in the
    // middle of the row, so it does not mark the icon's place; uiRewardSource does that.
    engine::SceneObject& particles = object("Particles", &row);
    rect(particles, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
    auto& audio = particles.addComponent<engine::AudioSource>();
    // Otherwise the source could start by itself when the object wakes, before the reward is
    // shown.
    audio.setPlayOnAwake(false);
    particles.addComponent<Effects::Sounds::SoundSource>();
    auto& emitter = particles.addComponent<engine::UiParticleEmitter>();
    // Sprite and colour both come from iconName, so the burst matches the icon of its row without
    // a separate setting.
    emitter.sprite = iconName;
    emitter.color = iconColor(iconName).vec4();
    emitter.duration = 1.f;
    emitter.startSize = 60.f;
    emitter.startLifetime = 0.9f;
    auto& animator = particles.addComponent<Ui::Animators::RewardAnimator>();
    animator.randomSounds = sounds({"merge_chime"});
    animator.particleEmitter = engine::Ref<engine::UiParticleEmitter>(&emitter);
    animator.uiRewardSource =
        engine::Ref<engine::RectTransform>(symbol.getComponent<engine::RectTransform>());
    return {&row, &count, &animator};
}

// Builds the window for a completed level: a message, the reward rows and two ways to continue.
// The rows are built before the component because its fields refer to their parts.
Ui::Windows::WinWindow& buildWinWindow(engine::SceneObject& underlay) {
    engine::SceneObject& window = windowObject("WinWindow", underlay);
    engine::SceneObject& body = panel(window, {900.f, 1100.f}, "Level complete!");
    engine::Text& message = bodyText(body, "Message", "Well done!", {0.f, 330.f}, {820.f, 80.f}, 56);
    const RewardRow stars = rewardRow(body, "Stars", "star", {0.f, 160.f});
    // A daily level pays eggs where a numbered one pays its star.
    const RewardRow eggs = rewardRow(body, "Eggs", "egg", {0.f, 160.f});
    // Both rows lie at the same spot, so they would overlap if both were active. Stars are the
    // starting state, and the window holds both row references so that it can swap them.
    eggs.row->setActive(false);
    const RewardRow coins = rewardRow(body, "Coins", "coin", {0.f, -40.f});

    auto& win = window.addComponent<Ui::Windows::WinWindow>();
    win.messageLabel = engine::Ref<engine::Text>(&message);
    win.starsRow = stars.row->ref();
    win.eggsRow = eggs.row->ref();
    // Label and animator of a reward arrive as separate references and nothing else ties them
    // together, so each pair must come from the same RewardRow.
    win.eggsLabel = engine::Ref<engine::Text>(eggs.count);
    win.eggsRewardAnimator = engine::Ref<Ui::Animators::RewardAnimator>(eggs.animator);
    win.starsLabel = engine::Ref<engine::Text>(stars.count);
    win.coinsLabel = engine::Ref<engine::Text>(coins.count);
    win.starsRewardAnimator = engine::Ref<Ui::Animators::RewardAnimator>(stars.animator);
    win.coinsRewardAnimator = engine::Ref<Ui::Animators::RewardAnimator>(coins.animator);

    engine::Button& doubleCoins =
        bigButton(body, "DoubleCoinsButton", "x2 coins", "play", BUTTON_BLUE, {0.f, -230.f});
    doubleCoins.onClick.subscribe(&win, &Ui::Windows::WinWindow::continueDoubleCoins);
    doubleCoins.sceneObject().addComponent<Ui::Windows::AdButton>();
    win.doubleCoinsButton = doubleCoins.sceneObject().ref();
    engine::Button& next =
        bigButton(body, "ContinueButton", "Continue", "arrow_right", BUTTON_GREEN, {0.f, -410.f});
    next.onClick.subscribe(&win, &Ui::Windows::WinWindow::continuePlay);
    next.sceneObject().addComponent<Ui::DefaultButton>(); // Enter
    win.continueButton = next.sceneObject().ref();
    return win;
}

// Builds the window offered when animals crowd the launcher. It needs the launcher itself, which
// must outlive the window's use of it. Unlike the other windows built in this file's helpers, none
// of its buttons gets a DefaultButton, so Enter is not assigned to either choice.
Ui::Windows::CleanupWindow& buildCleanupWindow(engine::SceneObject& underlay,
                                               GameItems::LauncherController& launcher) {
    engine::SceneObject& window = windowObject("CleanupWindow", underlay);
    engine::SceneObject& body = panel(window, {900.f, 860.f}, "Traffic jam!");
    bodyText(body, "Message", "Too many animals crowd\nthe launcher.", {0.f, 220.f}, {800.f, 160.f}, 52);
    badge(body, "finger", {0.f, 40.f}, 200.f);

    auto& cleanup = window.addComponent<Ui::Windows::CleanupWindow>();
    cleanup.launcherController = engine::Ref<GameItems::LauncherController>(&launcher);
    // Both buttons are 150 high: this one spans -205 to -55 and the restart button -385 to -235,
    // which leaves a gap of 30.
    engine::Button& watch =
        bigButton(body, "WatchAdButton", "Clear the way", "play", BUTTON_BLUE, {0.f, -130.f}, {640.f, 150.f});
    watch.onClick.subscribe(&cleanup, &Ui::Windows::CleanupWindow::clearAfterAd);
    watch.sceneObject().addComponent<Ui::Windows::AdButton>();
    cleanup.watchAdButton = watch.sceneObject().ref();
    engine::Button& restart = bigButton(body, "RestartButton", "Restart level", "arrow_left", BUTTON_ORANGE,
                                        {0.f, -310.f}, {640.f, 150.f});
    restart.onClick.subscribe(&cleanup, &Ui::Windows::CleanupWindow::restartLevel);
    return cleanup;
}

// Builds the dialog for two top animals that merged into an egg: their previews with a plus
// between them, then the ways to go on.
Ui::Windows::TopLevelMergeDialog& buildTopLevelMergeDialog(engine::SceneObject& underlay) {
    engine::SceneObject& window = windowObject("TopLevelMergeDialog", underlay);
    engine::SceneObject& body = panel(window, {900.f, 1000.f}, "Oops!");
    bodyText(body, "Message", "Two of your best animals\nmerged into an egg.", {0.f, 300.f}, {820.f, 160.f},
             50);

    auto& dialog = window.addComponent<Ui::Windows::TopLevelMergeDialog>();
    // Makes one round preview and returns the reference the dialog stores; the animal to show is
    // not chosen here. At x = -190 and 190 with a width of 260, the discs end at -60 and 60, so
    // the 90 wide plus has 15 units free on each side.
    const auto preview = [&](const char* name, float x) {
        engine::SceneObject& o = object(name, &body);
        rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 80.f}, {260.f, 260.f});
        auto& plate = o.addComponent<engine::Image>();
        plate.shape = engine::ImageShape::Circle;
        plate.setColor({0.98f, 0.86f, 0.62f, 1.f});
        plate.raycastTarget = false;
        auto& widget = o.addComponent<engine::PreviewWidget>();
        // The same turn as the goal counter's and the merge hint's previews, so the animals face
        // the same way everywhere; change them together.
        widget.objectRotation = {0.f, 210.f, 0.f};
        return engine::Ref<engine::PreviewWidget>(&widget);
    };
    dialog.uiObjectLeft = preview("Left", -190.f);
    dialog.uiObjectRight = preview("Right", 190.f);
    icon(body, "plus", {0.f, 80.f}, 90.f, TEXT_BROWN);

    engine::Button& plain =
        bigButton(body, "ContinueButton", "Continue", "arrow_right", BUTTON_GREEN, {0.f, -200.f});
    plain.onClick.subscribe(&dialog, &Ui::Windows::TopLevelMergeDialog::continueButtonClick);
    plain.sceneObject().addComponent<Ui::DefaultButton>(); // Enter
    dialog.continueButton = plain.sceneObject().ref();
    // Placed exactly where the plain Continue button is, so the two are alternatives: with both
    // active, this later sibling would cover the other. The dialog holds a reference to each.
    engine::Button& afterAd =
        bigButton(body, "ContinueAfterAdButton", "Continue", "play", BUTTON_BLUE, {0.f, -200.f});
    afterAd.onClick.subscribe(&dialog, &Ui::Windows::TopLevelMergeDialog::continueAfterAdButtonClick);
    afterAd.sceneObject().addComponent<Ui::Windows::AdButton>();
    dialog.continueAfterAdButton = afterAd.sceneObject().ref();
    engine::Button& restart =
        bigButton(body, "RestartButton", "Restart level", "arrow_left", BUTTON_ORANGE, {0.f, -380.f});
    restart.onClick.subscribe(&dialog, &Ui::Windows::TopLevelMergeDialog::restartLevel);
    dialog.restartButton = restart.sceneObject().ref();
    return dialog;
}

// Takes the shop as a parameter because a button here subscribes to it directly, so the shop has
// to be built first.
Ui::Windows::OutOfEggsDialog& buildOutOfEggsDialog(engine::SceneObject& underlay,
                                                   Ui::Windows::EggShop::EggShopWindow& shop) {
    engine::SceneObject& window = windowObject("OutOfEggsDialog", underlay);
    engine::SceneObject& body = panel(window, {900.f, 900.f}, "Out of eggs");
    bodyText(body, "Message", "You have no eggs left\nto kick.", {0.f, 250.f}, {800.f, 160.f}, 52);
    badge(body, "egg", {0.f, 50.f}, 220.f);

    auto& dialog = window.addComponent<Ui::Windows::OutOfEggsDialog>();
    engine::Button& getEggs =
        bigButton(body, "GetEggsButton", "Get eggs", "egg", BUTTON_GREEN, {0.f, -150.f});
    // The click goes to the shop, not to this dialog. Nothing in this wiring hides the dialog,
    // which is why the shop has to be drawn above it.
    getEggs.onClick.subscribe(&shop, &Ui::Windows::EggShop::EggShopWindow::show);
    getEggs.sceneObject().addComponent<Ui::DefaultButton>(); // Enter
    engine::Button& farm = bigButton(body, "FarmButton", "Farm", "arrow_left", BUTTON_ORANGE, {0.f, -330.f});
    farm.onClick.subscribe(&dialog, &Ui::Windows::OutOfEggsDialog::goToFarm);
    return dialog;
}

// Builds the window for a level whose time ran out, with three choices from top to bottom: more
// time, retry or the farm.
Ui::Windows::OutOfTimeDialog& buildOutOfTimeDialog(engine::SceneObject& underlay) {
    engine::SceneObject& window = windowObject("OutOfTimeDialog", underlay);
    engine::SceneObject& body = panel(window, {900.f, 1080.f}, "Time is up!");
    bodyText(body, "Message", "The goals were not met\nin time.", {0.f, 340.f}, {800.f, 160.f}, 52);
    badge(body, "clock", {0.f, 160.f}, 200.f);

    auto& dialog = window.addComponent<Ui::Windows::OutOfTimeDialog>();
    // The ad first: the level goes on from where it stopped, which a retry cannot offer.
    engine::Button& moreTime = bigButton(body, "MoreTimeButton", "+15 s", "play", BUTTON_BLUE, {0.f, -40.f});
    // The "+15 s" above is plain text. The time granted is not set here, so the two have to be
    // kept in step by hand.
    moreTime.onClick.subscribe(&dialog, &Ui::Windows::OutOfTimeDialog::moreTimeAfterAd);
    moreTime.sceneObject().addComponent<Ui::Windows::AdButton>();
    dialog.moreTimeButton = moreTime.sceneObject().ref();
    engine::Button& retry =
        bigButton(body, "RetryButton", "Retry", "arrow_right", BUTTON_GREEN, {0.f, -220.f});
    retry.onClick.subscribe(&dialog, &Ui::Windows::OutOfTimeDialog::retryLevel);
    retry.sceneObject().addComponent<Ui::DefaultButton>(); // Enter
    engine::Button& farm = bigButton(body, "FarmButton", "Farm", "arrow_left", BUTTON_ORANGE, {0.f, -400.f});
    farm.onClick.subscribe(&dialog, &Ui::Windows::OutOfTimeDialog::goToFarm);
    return dialog;
}

// Builds the pause dialog. Staying just hides it, and Enter is tied to that choice, so a stray key
// press does not leave the level.
Ui::Windows::ExitDialog& buildExitDialog(engine::SceneObject& underlay) {
    engine::SceneObject& window = windowObject("ExitDialog", underlay);
    engine::SceneObject& body = panel(window, {900.f, 760.f}, "Paused");
    bodyText(body, "Message", "Leave the level\nfor the farm?", {0.f, 170.f}, {800.f, 160.f}, 52);

    auto& dialog = window.addComponent<Ui::Windows::ExitDialog>();
    engine::Button& stay =
        bigButton(body, "StayButton", "Keep playing", "play", BUTTON_GREEN, {0.f, -40.f}, {680.f, 150.f});
    stay.onClick.subscribe(&dialog, &Ui::Windows::ExitDialog::hide);
    stay.sceneObject().addComponent<Ui::DefaultButton>(); // Enter
    engine::Button& leave = bigButton(body, "ExitToFarmButton", "To the farm", "arrow_left", BUTTON_ORANGE,
                                      {0.f, -220.f}, {680.f, 150.f});
    leave.onClick.subscribe(&dialog, &Ui::Windows::ExitDialog::exitToMainMenu);
    return dialog;
}

} // namespace

// Call once per level scene, with the launcher already created: each call builds a full set of
// windows, a manager and a pause button. The egg counter is only passed on to the shop.
void buildLevelWindows(engine::SceneObject& hud, GameItems::LauncherController& launcher,
                       engine::RectTransform* eggCounter) {
    engine::SceneObject& underlay = buildWindowLayer();
    // In opening order for the eye: later siblings draw over earlier ones, and the egg shop opens
    // over the out-of-eggs dialog (and the exit dialog over nothing else).
    auto& win = buildWinWindow(underlay);
    auto& cleanup = buildCleanupWindow(underlay, launcher);
    auto& topLevelMerge = buildTopLevelMergeDialog(underlay);
    auto& outOfTime = buildOutOfTimeDialog(underlay);
    auto& exit = buildExitDialog(underlay);
    // The shop is made before the dialog that leads to it, and drawn after it.
    auto& shop = buildEggShopWindow(underlay, eggCounter);
    auto& outOfEggs = buildOutOfEggsDialog(underlay, shop);
    // childCount() is one past the last index, so this asks for the end of the list. If the
    // underlay holds just the seven windows, the shop moves from index 5 to behind the out-of-eggs
    // dialog at 6.
    shop.sceneObject().setSiblingIndex(underlay.childCount());

    // The object two levels above the underlay, or null if either level is absent. In that case
    // the manager and the back key handler both go on the underlay itself.
    engine::SceneObject* layer = underlay.parent() ? underlay.parent()->parent() : nullptr;
    auto& manager = (layer ? *layer : underlay).addComponent<Ui::Windows::WindowManager>();
    manager.winWindow = refTo(win);
    manager.topLevelMergeWindow = refTo(topLevelMerge);
    manager.outOfEggsWindow = refTo(outOfEggs);
    manager.outOfTImeWindow = refTo(outOfTime);
    manager.cleanupWindow = refTo(cleanup);
    manager.exitWindow = refTo(exit);
    manager.eggShopWindow = refTo(shop);
    auto& backKey = (layer ? *layer : underlay).addComponent<Ui::Windows::BackKeyHandler>();
    // The same dialog the pause button opens, so key and button lead to one window.
    backKey.exitWindow = refTo(exit);
    backKey.underlay = underlay.ref();

    // The pause button in the heads-up display's bottom-left corner, away from the goals and the
    // swipes that start over the launcher.
    engine::Button& exitButton =
        bigButton(hud, "ExitButton", nullptr, "pause", BUTTON_ORANGE, {0.f, 0.f}, {140.f, 140.f});
    // Anchors and pivot all move to the bottom-left corner, so the position below counts from
    // there: the 140 unit button covers 40 to 180 on both axes, whatever the size of the display.
    auto& exitRect = *exitButton.getComponent<engine::RectTransform>();
    exitRect.setAnchorMin({0.f, 0.f});
    exitRect.setAnchorMax({0.f, 0.f});
    exitRect.setPivot({0.f, 0.f});
    exitRect.setAnchoredPosition({40.f, 40.f});
    // Opens the dialog directly, without going through the WindowManager.
    exitButton.onClick.subscribe(&exit, &Ui::Windows::ExitDialog::show);
}

} // namespace content::windows
