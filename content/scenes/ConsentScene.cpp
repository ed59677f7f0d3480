/*
 * Builds the screen that shows the terms and waits for the player to accept them. The coloured
 * backdrop fills the canvas, while the title, subtitle, scrolling panel and Accept button hang
 * under a safe-area object. The terms and the privacy policy are two pages inside one scroll view,
 * both built up front with heights measured from their text; the terms page starts active, and
 * both pages carry the same table from link id to page. A click on Accept goes to the prompt
 * component, which must exist before the button is wired to it.
 */
#include "content/kit/UiKit.h"
#include "content/scenes/Scenes.h"
#include "content/windows/WindowKit.h"

#include "Scripts/Ui/ConsentPrompt.h"
#include "Scripts/Ui/DefaultButton.h"
#include "Scripts/Ui/TermsLink.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollPanel.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>

namespace content {

namespace {

using engine::SceneObject;

// The links are the ids: a tap opens exactly what is written here ("#privacy" is the page below).
constexpr const char* TERMS_TEXT =
    "Thank you for playing Barnfling! These terms apply to the game and everything in it. By choosing "
    "Accept you agree to them and to our <link=#privacy>Privacy Policy</link>.\n"
    "\n"
    "1. Your farm. Your stars, eggs, coins and farm are kept on this device only, in your own data "
    "folder; removing the game leaves them there.\n"
    "\n"
    "2. Rewards for ads. Some rewards are offered for watching a short video ad. Watching one is "
    "always your choice, and closing it early simply gives no reward.\n"
    "\n"
    "3. Game statistics. To make the game better we record anonymous game events, such as a level "
    "started, won or lost. We never collect your name, your contacts or where you are.\n"
    "\n"
    "4. Fair play. The game is for your own enjoyment. Please do not copy, sell or change it.\n"
    "\n"
    "5. Changes. We may update the game and these terms. The current terms are always at "
    "<link=https://barnfling.example/terms>barnfling.example/terms</link>.\n"
    "\n"
    "Questions? Write to us at <link=mailto:support@barnfling.example>support@barnfling.example</link>. "
    "Happy farming!";

// Carried by the game itself, so that it reads offline and says what this build really does.
constexpr const char* PRIVACY_TEXT =
    "<link=#terms>Back to the terms</link>\n"
    "\n"
    "Privacy Policy\n"
    "\n"
    "What the game keeps. Your progress (stars, eggs, coins, the next level, your farm and its name, "
    "that you accepted these terms, how many ads you watched) and your settings (sound, motion, the "
    "window's size and place). Once you accept, it also records game events: the first start, the farm "
    "loading, farm items built, levels started, won and lost, fouls, running out of time or eggs, and "
    "ads watched, each with its level or item. Nothing about you: no name but your farm's, no contacts, "
    "no location, no device number.\n"
    "\n"
    "Where. On this device only, in your own folders: the progress in stats.dat (encrypted) and the game "
    "events in analytics.jsonl, both in the game's data folder (~/.local/share/barnfling); the settings "
    "in settings.json in its config folder (~/.config/barnfling). In a browser, the same in the site's "
    "own storage. This game sends none of it anywhere.\n"
    "\n"
    "How to remove it. Delete those two folders (uninstalling the game leaves them), or in a browser "
    "clear the site's data. The next start is a new game.\n"
    "\n"
    "Questions? Write to us at <link=mailto:support@barnfling.example>support@barnfling.example</link>.";

constexpr int TERMS_FONT_SIZE = 40;
// Shared by the panel and by the wrap width that page() measures with, so changing the width here
// also changes the computed text heights.
constexpr glm::vec2 PANEL_SIZE{960.f, 1160.f};

// The meadow and its hills use this one colour, which lets the hills melt into the meadow without
// a visible seam.
const engine::Color MEADOW{0.56f, 0.8f, 0.42f, 1.f};
const engine::Color SKY{0.6f, 0.83f, 0.96f, 1.f};

void background(SceneObject& screen) {
    SceneObject& sky = object("Sky", &screen);
    sky.addComponent<engine::RectTransform>().stretch();
    auto& skyImage = sky.addComponent<engine::Image>();
    skyImage.setColor(SKY.vec4());
    skyImage.raycastTarget = false;
    // Rolling meadow over the lower half, where the terms and the button sit.
    SceneObject& meadow = object("Meadow", &screen);
    auto& meadowRect = meadow.addComponent<engine::RectTransform>();
    meadowRect.stretch();
    // Narrowed after stretch() so that the left, right and bottom edges still follow the screen
    // while the top edge stays at 62% of its height.
    meadowRect.setAnchorMax({1.f, 0.62f});
    auto& meadowImage = meadow.addComponent<engine::Image>();
    meadowImage.setColor(MEADOW.vec4());
    meadowImage.raycastTarget = false;
    // The hills are 520 wide and 380 apart, so neighbours overlap by 140 and leave no gap: the
    // middle one spans -260 to 260, the right one 120 to 640.
    for (float x : {-380.f, 0.f, 380.f}) {
        SceneObject& hill = object("Hill", &meadow);
        // Anchored to the meadow's top edge by its own centre, so 80 units rise above the edge and
        // the other 80 vanish into the meadow.
        rect(hill, {0.5f, 1.f}, {0.5f, 0.5f}, {x, 0.f}, {520.f, 160.f});
        auto& hillImage = hill.addComponent<engine::Image>();
        hillImage.shape = engine::ImageShape::Circle;
        hillImage.setColor(MEADOW.vec4());
        hillImage.raycastTarget = false;
    }
}

// The height the terms take at the canvas's own size, with room to spare: the content must reach
// the text's end, or the last lines could never be scrolled into view.
float termsHeight(const engine::Text& text, float width) {
    const int pixels = engine::fonts::pixelSize(text.fontSize, 1.f);
    // The text is laid out in a rect far taller than it can need, starting from the top at y
    // 100000. Since y grows upwards, the run with the smallest y marks where the text ends.
    const std::vector<engine::TextRun> runs =
        engine::layoutText(text.displayText(), {}, pixels, text.bold,
                           engine::UiRect{0.f, 0.f, width, 100000.f}, engine::TextAnchor::UpperLeft);
    float lowest = 100000.f;
    for (const engine::TextRun& run : runs) {
        lowest = std::min(lowest, run.rect.y);
    }
    const float used = runs.empty() ? 0.f : 100000.f - lowest;
    // If the lowest run lies at y 98000, the text uses 2000 units and the result is 2200 plus one
    // line height. Without any runs the result is a single line height, never zero.
    return used * 1.1f + engine::fonts::lineHeight(pixels, text.bold);
}

// One page of the terms' scroll view: a label with links, laid out from the view's top.
engine::RectTransform& page(SceneObject& view, const char* name, const char* content) {
    SceneObject& label = object(name, &view);
    auto& rect = label.addComponent<engine::RectTransform>();
    // The anchors span the view's full width but meet at its top edge. The width therefore follows
    // the view, while the height comes from the size delta alone, growing downwards from the top
    // pivot.
    rect.setAnchorMin({0.f, 1.f});
    rect.setAnchorMax({1.f, 1.f});
    rect.setPivot({0.5f, 1.f});
    auto& text = label.addComponent<engine::Text>();
    text.fontSize = TERMS_FONT_SIZE;
    text.alignment = engine::TextAnchor::UpperLeft;
    text.setColor(windows::TEXT_BROWN.vec4());
    text.linkColor = {0.1f, 0.4f, 0.85f, 1.f};
    // The label itself takes the taps, so that its links can be found.
    text.raycastTarget = true;
    // Font size and text must be set before the height is measured below, because termsHeight()
    // reads them from this component.
    text.setText(content);
    // Gives 852. The 80 is the 40-unit margin on both sides that termsPanel() leaves around the
    // view, so the two must change together: measuring wider than the real view would count too
    // few wrapped lines and make the page too short.
    const float width = PANEL_SIZE.x - 28.f - 80.f;
    // Zero for x adds nothing to the width set by the anchors.
    rect.setSizeDelta({0.f, termsHeight(text, width)});
    return rect;
}

void termsPanel(SceneObject& parent) {
    SceneObject& body = windows::panel(parent, PANEL_SIZE, "Terms of Use");
    // The panel's own object sits a little above the screen's middle.
    body.parent()->getComponent<engine::RectTransform>()->setAnchoredPosition({0.f, -50.f});

    SceneObject& view = object("TermsScroll", &body);
    view.addComponent<engine::RectTransform>().stretch({40.f, 40.f}, {-40.f, -100.f});
    auto& scroll = view.addComponent<engine::ScrollPanel>();

    engine::RectTransform& terms = page(view, "TermsText", TERMS_TEXT);
    engine::RectTransform& privacy = page(view, "PrivacyText", PRIVACY_TEXT);
    // Both pages lie at the same place in the view, so only one may be active or their texts would
    // overlap.
    privacy.sceneObject().setActive(false);
    for (engine::RectTransform* shown : {&terms, &privacy}) {
        auto& links = shown->sceneObject().addComponent<Ui::TermsLink>();
        // The ids must match the link targets written in the two texts. Both pages get the full
        // table because the terms link to the policy and the policy links back.
        links.pages = {{"#terms", engine::Ref<engine::RectTransform>(&terms)},
                       {"#privacy", engine::Ref<engine::RectTransform>(&privacy)}};
    }
    // The scroll panel has to start on the page left active above, as the two pages differ in
    // height.
    scroll.content = engine::Ref<engine::RectTransform>(&terms);
}

} // namespace

// The scene parameter goes unnamed because object() without a parent already puts its objects at
// the scene's root.
void buildConsentScene(engine::Scene&) {
    object("EventSystem").addComponent<engine::UiEventSystem>();

    // Nothing 3D on this screen; the camera only clears it behind the UI.
    SceneObject& cameraObject = object("Main Camera");
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.backgroundColor = SKY;

    SceneObject& screen = object("ConsentScreen");
    screen.addComponent<engine::Canvas>();
    screen.addComponent<engine::RectTransform>().stretch();
    // Attached to the screen itself, not to the safe area created next, so the colours reach the
    // display's edges.
    background(screen);

    SceneObject& safe = object("SafeArea", &screen);
    safe.addComponent<engine::RectTransform>().stretch();
    safe.addComponent<engine::SafeArea>();

    SceneObject& title = object("Title", &safe);
    rect(title, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -50.f}, {1040.f, 120.f});
    label(title, 76, engine::TextAnchor::MiddleCenter).setText("Welcome to Barnfling!");
    SceneObject& subtitle = object("Subtitle", &safe);
    // Follows the title, which occupies 50 to 170 units below the safe area's top; the subtitle
    // starts at 180. A taller title needs this offset moved as well.
    rect(subtitle, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -180.f}, {960.f, 130.f});
    label(subtitle, 42, engine::TextAnchor::MiddleCenter)
        .setText("Your farm is waiting! Please read our terms and accept them to start.");

    termsPanel(safe);

    SceneObject& promptObject = object("ConsentPrompt", &safe);
    // Created ahead of the button because the subscription below takes its address.
    auto& prompt = promptObject.addComponent<Ui::ConsentPrompt>();
    engine::Button& accept = windows::bigButton(safe, "AcceptButton", "Accept", "check",
                                                windows::BUTTON_GREEN, {0.f, -780.f}, {620.f, 170.f});
    accept.onClick.subscribe(&prompt, &Ui::ConsentPrompt::acceptTermsOfUse);
    accept.sceneObject().addComponent<Ui::DefaultButton>(); // Enter
}

} // namespace content
