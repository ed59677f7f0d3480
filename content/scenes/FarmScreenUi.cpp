/*
 * Builds the farm's on-screen controls and the windows that open over them, then ties both to the
 * farm manager. Each helper creates one subtree, adds its component, fills that component's
 * references and returns what the caller needs for further wiring. Order matters in
 * buildFarmScreenUi: the stats bar comes first because the egg shop window takes the egg counter's
 * rectangle, and the windows come before the play, daily and build buttons, which hold references
 * to them. The manager receives two callbacks that open the name prompt and the wish panel, and
 * the scene gets back the label it uses for section news.
 */
#include "content/scenes/FarmScreenUi.h"

#include "content/kit/UiKit.h"
#include "content/windows/WindowKit.h"
#include "content/windows/Windows.h"

#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/NextTargetLabel.h"
#include "Scripts/Ui/DefaultButton.h"
#include "Scripts/Ui/FarmUi/BuildButton.h"
#include "Scripts/Ui/FarmUi/DailyButton.h"
#include "Scripts/Ui/FarmUi/PlayButton.h"
#include "Scripts/Ui/FarmUi/StatsPanel.h"
#include "Scripts/Ui/SoundToggleButton.h"
#include "Scripts/Ui/Windows/BackKeyHandler.h"
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"
#include "Scripts/Ui/Windows/FarmCreatePrompt.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"
#include "Scripts/Ui/Wish/WishButton.h"
#include "Scripts/Ui/Wish/WishPanel.h"

#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RowLayout.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>

namespace content {

namespace {

using engine::SceneObject;
namespace kit = content::windows;

// Used both for the card and for the height of the row that holds the cards, so the two stay in
// step. The row is 900 wide with gaps of 36: three cards take 3 * 260 + 2 * 36 = 852 and fit,
// while a fourth would need 1148.
constexpr glm::vec2 WISH_BUTTON_SIZE{260.f, 380.f};

// Returns the image so that callers can go on to set the corner radius. Pass false for catchesTaps
// on decoration that lies over a button or a text field, or the decoration would take the tap
// meant for what is below it.
engine::Image& plate(SceneObject& o, engine::ImageShape shape, engine::Color color, bool catchesTaps) {
    auto& image = o.addComponent<engine::Image>();
    image.shape = shape;
    image.setColor(color.vec4());
    image.raycastTarget = catchesTaps;
    return image;
}

// One counter of the stats bar: an icon and the number beside it. Returns the number's label.
engine::Text& counter(SceneObject& bar, const char* name, const char* iconName, float x) {
    // x is the counter's offset from the middle of the bar. At 290 wide, counters placed at -290,
    // 0 and 290 stand edge to edge and fill 870 of the bar's 900. Inside one, the icon ends at -95
    // + 42 = -53 and the number begins at 45 - 95 = -50, so widening either makes them overlap.
    SceneObject& o = object(name, &bar);
    rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0.f}, {290.f, 100.f});
    kit::icon(o, iconName, {-95.f, 0.f}, 84.f);
    SceneObject& count = object("Count", &o);
    rect(count, {0.5f, 0.5f}, {0.5f, 0.5f}, {45.f, 0.f}, {190.f, 100.f});
    return label(count, 56, engine::TextAnchor::MiddleLeft);
}

// Fills eggCounter with the rectangle of the whole egg counter, icon and number together, for the
// egg shop window. The eggShop reference of the returned panel is still unset; buildFarmScreenUi
// sets it once the window exists.
Ui::FarmUi::StatsPanel& statsBar(SceneObject& safe, engine::RectTransform*& eggCounter) {
    SceneObject& bar = object("StatsPanel", &safe);
    // The shift of 60 to the left leaves room for the sound button in the corner. In a safe area
    // 1080 wide the bar ends 390 right of the middle, just where the button begins: 540 - 30 - 120
    // = 390.
    rect(bar, {0.5f, 1.f}, {0.5f, 1.f}, {-60.f, -30.f}, {900.f, 120.f});
    auto& pill = plate(bar, engine::ImageShape::RoundedRect, engine::Color(0.36f, 0.22f, 0.1f, 0.8f), false);
    // Half of the bar's height of 120, which makes the ends full half circles; change the two
    // together.
    pill.cornerRadius = 60.f;
    auto& stats = bar.addComponent<Ui::FarmUi::StatsPanel>();
    stats.starCountLabel = engine::Ref<engine::Text>(&counter(bar, "Stars", "star", -290.f));
    engine::Text& eggs = counter(bar, "Eggs", "egg", 0.f);
    stats.eggsCountLabel = engine::Ref<engine::Text>(&eggs);
    stats.coinsCountLabel = engine::Ref<engine::Text>(&counter(bar, "Coins", "coin", 290.f));
    // counter() returns the label, which sits on a direct child of the counter, so one step up
    // gives the counter itself. Putting another object between the two would move the button and
    // the rectangle to the wrong one.
    SceneObject& eggsCounter = *eggs.sceneObject().parent();
    stats.eggsButton = engine::Ref<engine::Button>(&eggsCounter.addComponent<engine::Button>());
    eggCounter = eggsCounter.getComponent<engine::RectTransform>();
    return stats;
}

Ui::SoundToggleButton& soundButton(SceneObject& safe) {
    SceneObject& o = object("SoundButton", &safe);
    rect(o, {1.f, 1.f}, {1.f, 1.f}, {-30.f, -30.f}, {120.f, 120.f});
    plate(o, engine::ImageShape::Circle, kit::BUTTON_BLUE, true);
    auto& button = o.addComponent<engine::Button>();
    // Both icons lie on the same spot at the same size and both are left active here; the toggle
    // component gets a reference to each.
    SceneObject& on = kit::icon(o, "sound_on", {0.f, 0.f}, 76.f);
    on.setName("SoundOn");
    SceneObject& off = kit::icon(o, "sound_off", {0.f, 0.f}, 76.f);
    off.setName("SoundOff");
    auto& toggle = o.addComponent<Ui::SoundToggleButton>();
    toggle.soundOnImage = on.ref();
    toggle.soundOffImage = off.ref();
    button.onClick.subscribe(&toggle, &Ui::SoundToggleButton::toggle);
    return toggle;
}

// Lays out the window and hands its field, button and length label to the prompt component. Nobody
// listens for the name yet: that subscription is made by the callback given to the manager.
Ui::Windows::FarmNamePrompt& namePrompt(SceneObject& underlay) {
    SceneObject& window = kit::windowObject("FarmNamePrompt", underlay);
    const glm::vec2 size{900.f, 820.f};
    SceneObject& body = kit::panel(window, size, "Name your farm");
    kit::icon(body, "heart", {0.f, 200.f}, 150.f, kit::BUTTON_RED);
    kit::bodyText(body, "Question", "What shall we call your farm?", {0.f, 60.f}, {840.f, 90.f}, 46);

    SceneObject& field = object("NameField", &body);
    rect(field, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -70.f}, {720.f, 120.f});
    auto& box = plate(field, engine::ImageShape::RoundedRect, engine::Color(1.f, 1.f, 1.f, 1.f), true);
    box.cornerRadius = 30.f;
    SceneObject& typed = object("Text", &field);
    // Inset by 30 at each end, so the text has 660 of the field's 720. The placeholder uses the
    // same insets and alignment, so the hint stands where the typed name will appear.
    typed.addComponent<engine::RectTransform>().stretch({30.f, 0.f}, {-30.f, 0.f});
    auto& typedText = typed.addComponent<engine::Text>();
    typedText.fontSize = 56;
    typedText.bold = true;
    typedText.alignment = engine::TextAnchor::MiddleCenter;
    typedText.setColor(kit::TEXT_BROWN.vec4());
    // Neither text catches taps, so a tap on the letters lands on the box, which belongs to the
    // same object as the text field.
    typedText.raycastTarget = false;
    SceneObject& hint = object("Placeholder", &field);
    hint.addComponent<engine::RectTransform>().stretch({30.f, 0.f}, {-30.f, 0.f});
    auto& hintText = hint.addComponent<engine::Text>();
    hintText.fontSize = 52;
    hintText.alignment = engine::TextAnchor::MiddleCenter;
    // Pale and thin beside the bold brown of a typed name: a suggestion, not a value.
    hintText.setColor({kit::TEXT_BROWN.r, kit::TEXT_BROWN.g, kit::TEXT_BROWN.b, 0.38f});
    hintText.raycastTarget = false;
    hintText.setText("Sunny Acres");
    auto& input = field.addComponent<engine::TextField>();
    input.textComponent = engine::Ref<engine::Text>(&typedText);
    input.placeholder = engine::Ref<engine::Text>(&hintText);
    input.caretColor = kit::TEXT_BROWN.vec4();

    engine::Button& submit =
        kit::bigButton(body, "SubmitButton", "Let's farm!", "check", kit::BUTTON_GREEN, {0.f, -250.f});
    // Enter, while the field does not have the keyboard (with it, Return submits the field).
    submit.sceneObject().addComponent<Ui::DefaultButton>();
    // Under the field's right end, small and pale like the placeholder.
    SceneObject& count = object("LengthLabel", &body);
    // The right edge is 290 + 70 = 360, the same as the field's 720 / 2. The top is -155 + 22 =
    // -133, just under the field's lower edge at -130. Moving or resizing the field means working
    // these out again.
    rect(count, {0.5f, 0.5f}, {0.5f, 0.5f}, {290.f, -155.f}, {140.f, 44.f});
    auto& countText = count.addComponent<engine::Text>();
    countText.fontSize = 34;
    countText.alignment = engine::TextAnchor::MiddleRight;
    countText.setColor({kit::TEXT_BROWN.r, kit::TEXT_BROWN.g, kit::TEXT_BROWN.b, 0.6f});
    countText.raycastTarget = false;
    auto& prompt = window.addComponent<Ui::Windows::FarmNamePrompt>();
    prompt.inputField = engine::Ref<engine::TextField>(&input);
    prompt.submitButton = engine::Ref<engine::Button>(&submit);
    prompt.lengthLabel = engine::Ref<engine::Text>(&countText);
    return prompt;
}

// The build function of the wish card template, so it must set up a complete card from the bare
// root alone. The name and the cost are left empty here, and the component gets references to them
// and to the preview.
void buildWishButton(SceneObject& root) {
    rectOf(root, WISH_BUTTON_SIZE);
    // The plate on the root makes the whole card a tap target for its button. The picture frame,
    // the name and the price pill are set not to catch taps, so they do not block it.
    auto& card = plate(root, engine::ImageShape::RoundedRect, engine::Color(0.98f, 0.86f, 0.62f, 1.f), true);
    card.cornerRadius = 40.f;
    auto& button = root.addComponent<engine::Button>();

    SceneObject& frame = object("Lightbox", &root);
    // The parts fill the card's 380 exactly, from the top: a margin of 20, the picture 170, a gap
    // of 5, the name 60, a gap of 5, the price 100 and a margin of 20. Making one taller means
    // taking the space from another.
    rect(frame, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -20.f}, {WISH_BUTTON_SIZE.x - 40.f, 170.f});
    auto& backdrop =
        plate(frame, engine::ImageShape::RoundedRect, engine::Color(0.72f, 0.88f, 0.98f, 1.f), false);
    backdrop.cornerRadius = 28.f;
    auto& preview = frame.addComponent<engine::PreviewWidget>();

    SceneObject& name = object("Name", &root);
    rect(name, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -195.f}, {WISH_BUTTON_SIZE.x - 24.f, 60.f});
    auto& nameText = name.addComponent<engine::Text>();
    nameText.fontSize = 34;
    nameText.bold = true;
    nameText.alignment = engine::TextAnchor::MiddleCenter;
    nameText.setColor(kit::TEXT_BROWN.vec4());
    nameText.raycastTarget = false;

    SceneObject& price = object("Price", &root);
    rect(price, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 20.f}, {WISH_BUTTON_SIZE.x - 40.f, 100.f});
    auto& pill = plate(price, engine::ImageShape::RoundedRect, kit::BUTTON_GREEN, false);
    pill.cornerRadius = 40.f;
    kit::icon(price, "star", {-55.f, 0.f}, 70.f);
    SceneObject& cost = object("Cost", &price);
    // The star ends at -55 + 35 = -20 and the cost begins at 35 - 55 = -20, so they meet without
    // overlapping.
    rect(cost, {0.5f, 0.5f}, {0.5f, 0.5f}, {35.f, 0.f}, {110.f, 100.f});
    auto& costText = label(cost, 60, engine::TextAnchor::MiddleCenter);

    auto& wish = root.addComponent<Ui::Wish::WishButton>();
    wish.lightbox = engine::Ref<engine::PreviewWidget>(&preview);
    // Despite its name, wishButtonText is the number beside the star; the item's name goes into
    // wishButtonName.
    wish.wishButtonText = engine::Ref<engine::Text>(&costText);
    wish.wishButtonName = engine::Ref<engine::Text>(&nameText);
    button.onClick.subscribe(&wish, &Ui::Wish::WishButton::click);
}

// The row of wishes is built empty. The panel is given the row as container and a template for the
// cards, so no card exists when this returns.
Ui::Wish::WishPanel& wishPanel(SceneObject& underlay) {
    SceneObject& window = kit::windowObject("WishPanel", underlay);
    const glm::vec2 size{980.f, 720.f};
    SceneObject& body = kit::panel(window, size, "Make a wish!");
    kit::bodyText(body, "Hint", "Pick what to build next on your farm", {0.f, 200.f}, {900.f, 80.f}, 42);
    SceneObject& row = object("Wishes", &body);
    rect(row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -70.f}, {size.x - 80.f, WISH_BUTTON_SIZE.y});
    row.addComponent<engine::RowLayout>().spacing = 36.f;

    auto& panel = window.addComponent<Ui::Wish::WishPanel>();
    panel.wishButtonContainer = row.ref();
    // Made in code from a plain build function instead of being looked up by path. The panel takes
    // over this shared pointer, which keeps the template alive as long as the panel holds it.
    auto prefab = std::make_shared<engine::ObjectTemplate>();
    prefab->name = "WishButton";
    prefab->build = &buildWishButton;
    panel.wishButtonPrefab = std::move(prefab);
    engine::Button& close = kit::closeButton(body, size, "WishCloseButton");
    close.onClick.subscribe(&panel, &Ui::Wish::WishPanel::hide);
    // Set here and on the no-more-levels window, but not on the name prompt.
    panel.closesOnBackKey = true;
    return panel;
}

// Shown by the play button when the configuration has no level after the last one won. Every level
// won once pays for the whole farm, so what is left to build is paid for; what comes next is the
// daily level.
Ui::Windows::Modal::AnimatedModalWindow& noMoreLevelsWindow(SceneObject& underlay) {
    SceneObject& window = kit::windowObject("NoMoreLevelsWindow", underlay);
    const glm::vec2 size{900.f, 800.f};
    SceneObject& body = kit::panel(window, size, "All levels done!");
    kit::icon(body, "star", {0.f, 180.f}, 170.f);
    kit::bodyText(body, "Message",
                  "You have played every level there is! Your stars pay for the rest of your farm, "
                  "and a new daily level waits every day.",
                  {0.f, -40.f}, {780.f, 240.f}, 46);
    // The general modal window is enough here, since all this notice does is show and hide.
    auto& notice = window.addComponent<Ui::Windows::Modal::AnimatedModalWindow>();
    engine::Button& ok =
        kit::bigButton(body, "NoticeOkButton", "OK", "check", kit::BUTTON_GREEN, {0.f, -270.f});
    ok.onClick.subscribe(&notice, &Ui::Windows::Modal::AnimatedModalWindow::hide);
    notice.closesOnBackKey = true;
    return notice;
}

} // namespace

// Expects a manager that outlives the call and sets only its two callbacks. The returned label
// belongs to the scene, and its object is inactive.
engine::Text& buildFarmScreenUi(Farm::FarmManager& manager) {
    SceneObject& screen = object("FarmScreen");
    screen.addComponent<engine::Canvas>();
    screen.addComponent<engine::RectTransform>().stretch();
    SceneObject& safe = object("SafeArea", &screen);
    safe.addComponent<engine::RectTransform>().stretch();
    safe.addComponent<engine::SafeArea>();

    // statsBar fills this in, so it has to run before buildEggShopWindow, which would otherwise be
    // handed a null pointer.
    engine::RectTransform* eggCounter = nullptr;
    Ui::FarmUi::StatsPanel& stats = statsBar(safe, eggCounter);
    soundButton(safe);
    // What the stars are for, under the counters; a holder keeps it awake while the line is hidden.
    SceneObject& target = object("NextTarget", &safe);
    // Shares the stats bar's shift and width, so the two line up. The bar ends at 30 + 120 = 150
    // below the top and this line starts at 185, a gap of 35.
    rect(target, {0.5f, 1.f}, {0.5f, 1.f}, {-60.f, -185.f}, {900.f, 84.f});
    SceneObject& targetLine = object("Line", &target);
    targetLine.addComponent<engine::RectTransform>().stretch();
    plate(targetLine, engine::ImageShape::RoundedRect, engine::Color(0.36f, 0.22f, 0.1f, 0.6f), false)
        .cornerRadius = 42.f;
    SceneObject& targetText = object("Text", &targetLine);
    targetText.addComponent<engine::RectTransform>().stretch({24.f, 0.f}, {-24.f, 0.f});
    auto& nextTarget = target.addComponent<Farm::NextTargetLabel>();
    nextTarget.label = engine::Ref<engine::Text>(&label(targetText, 44, engine::TextAnchor::MiddleCenter));
    nextTarget.line = targetLine.ref();

    SceneObject& underlay = kit::buildWindowLayer("FarmWindows");
    Ui::Windows::EggShop::EggShopWindow& eggShop = kit::buildEggShopWindow(underlay, eggCounter);
    stats.eggShop = engine::Ref<Ui::Windows::Modal::AnimatedModalWindow>(&eggShop);
    Ui::Windows::Modal::AnimatedModalWindow& noMoreLevels = noMoreLevelsWindow(underlay);
    // These are held as references, not raw pointers, because the callbacks below copy them and
    // may run long after this function has returned.
    const engine::Ref<Ui::Windows::FarmNamePrompt> prompt(&namePrompt(underlay));
    const engine::Ref<Ui::Wish::WishPanel> panel(&wishPanel(underlay));
    // Escape answers the topmost window; the farm has no pause dialog for it to open.
    engine::SceneObject* layer = underlay.parent() ? underlay.parent()->parent() : nullptr;
    // Placed two levels above the underlay when both parents exist, and on the underlay itself
    // otherwise, so there is a handler either way. It is still told which underlay holds the
    // windows.
    auto& backKey = (layer ? *layer : underlay).addComponent<Ui::Windows::BackKeyHandler>();
    backKey.underlay = underlay.ref();

    engine::Button& play = kit::bigButton(safe, "PlayButton", "Level", "play", kit::BUTTON_ORANGE,
                                          {0.f, -800.f}, {640.f, 180.f});
    // On the button's object, so that it is created (and shows the level) with the screen.
    auto& playButton = play.sceneObject().addComponent<Ui::FarmUi::PlayButton>();
    // The path must match the children that bigButton creates. If it does not, the label reference
    // stays unset and nothing here reports it.
    if (SceneObject* text = play.sceneObject().find("Face/Label")) {
        playButton.label = engine::Ref<engine::Text>(text->getComponent<engine::Text>());
    }
    playButton.eggShop = engine::Ref<Ui::Windows::Modal::AnimatedModalWindow>(&eggShop);
    playButton.noMoreLevelsWindow = engine::Ref<Ui::Windows::Modal::AnimatedModalWindow>(&noMoreLevels);
    play.onClick.subscribe(&playButton, &Ui::FarmUi::PlayButton::PlayLevel);
    // Enter plays, unless a window or the name prompt lies over the button.
    play.sceneObject().addComponent<Ui::DefaultButton>();

    // Beside the play button, pinned like it; its streak line above it.
    SceneObject& dailyHolder = object("DailyButtonHolder", &safe);
    // The holder is centred so that the button, 55 lower, lands at -800, level with the play
    // button. Its left edge is 430 - 90 = 340, which leaves 20 beside the play button's edge at
    // 320. The streak line runs from -700 to -600, just above the button's top at -710.
    rect(dailyHolder, {0.5f, 0.5f}, {0.5f, 0.5f}, {430.f, -745.f}, {180.f, 290.f});
    engine::Button& daily = kit::bigButton(dailyHolder, "DailyButton", "Daily", nullptr, kit::BUTTON_BLUE,
                                           {0.f, -55.f}, {180.f, 180.f});
    SceneObject& streak = object("DailyStreak", &dailyHolder);
    rect(streak, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 95.f}, {220.f, 100.f});
    auto& dailyButton = dailyHolder.addComponent<Ui::FarmUi::DailyButton>();
    // The component sits on the holder and gets the button as a separate object, so hiding the
    // button does not put the component to sleep.
    dailyButton.button = daily.sceneObject().ref();
    dailyButton.streakLabel = engine::Ref<engine::Text>(&label(streak, 38, engine::TextAnchor::MiddleCenter));
    dailyButton.eggShop = engine::Ref<Ui::Windows::Modal::AnimatedModalWindow>(&eggShop);
    daily.onClick.subscribe(&dailyButton, &Ui::FarmUi::DailyButton::playDaily);

    SceneObject& message = object("SectionMessage", &safe);
    rect(message, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 560.f}, {1000.f, 130.f});
    engine::Text& sectionMessage = label(message, 80, engine::TextAnchor::MiddleCenter);
    // Starts hidden, so whoever uses the returned label must also activate its object before the
    // text can be seen.
    message.setActive(false);

    // Above the play button and pinned like it, so that every window shape that shows the one
    // shows the other; a holder keeps its component awake while the button itself is hidden.
    SceneObject& buildHolder = object("BuildButtonHolder", &safe);
    // The lower edge is -620 - 70 = -690 and the play button's top is -800 + 90 = -710, a gap of
    // 20.
    rect(buildHolder, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -620.f}, {480.f, 140.f});
    engine::Button& build = kit::bigButton(buildHolder, "BuildButton", "Build", "star", kit::BUTTON_GREEN,
                                           {0.f, 0.f}, {480.f, 140.f});
    auto& buildButton = buildHolder.addComponent<Ui::FarmUi::BuildButton>();
    buildButton.button = build.sceneObject().ref();
    buildButton.wishPanel = panel;
    build.onClick.subscribe(&buildButton, &Ui::FarmUi::BuildButton::openWishPanel);

    // Subscribes before showing, so that no submitted name can be missed. If the window is already
    // gone, the handler is dropped without being called.
    manager.namePrompt = [prompt](std::function<void(const std::string&)> handler) {
        if (Ui::Windows::FarmNamePrompt* window = prompt.get()) {
            // One subscription per farm load: the prompt goes with its scene.
            window->onSubmit.subscribe(engine::HandlerId::of(window, &Ui::Windows::FarmNamePrompt::submit),
                                       std::move(handler));
            window->show();
        }
    };
    // Lets the manager open the panel without knowing its type, and does nothing once the panel is
    // gone. The build button holds the same panel directly.
    manager.wishPanel = [panel] {
        if (Ui::Wish::WishPanel* window = panel.get()) {
            window->show();
        }
    };
    return sectionMessage;
}

} // namespace content
