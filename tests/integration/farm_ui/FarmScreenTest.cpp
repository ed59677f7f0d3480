/*
 * Plays the farm screen as a player would, by taps and keys on the loaded scene, and checks the
 * labels, the windows, the stars and the save file afterwards. A test sets up data() first and
 * loads the farm second, because the scene decides on loading whether to ask for a name or to show
 * the wishes after a won level. Where a test needs known prices, offer() rewrites the current
 * section, so the cards of the wish panel can be matched to items by position. Tests that go
 * through several cases discard the data manager between loads, and also delete the save file
 * where the farm must be nameless or unbuilt again.
 */
#include "tests/integration/farm_ui/FarmUiFixture.h"

#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/Farm/NextTargetLabel.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/GameSystem/Settings.h"
#include "Scripts/Ui/FarmUi/BuildButton.h"
#include "Scripts/Ui/FarmUi/PlayButton.h"
#include "Scripts/Ui/FarmUi/StatsPanel.h"
#include "Scripts/Ui/SoundToggleButton.h"
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"
#include "Scripts/Ui/Windows/FarmCreatePrompt.h"
#include "Scripts/Ui/Wish/WishButton.h"
#include "Scripts/Ui/Wish/WishPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Farm::FarmManager;
using Farm::FarmSectionItem;
using farm_ui_tests::FarmUiTest;
using Ui::Windows::FarmNamePrompt;
using Ui::Windows::Modal::AnimatedModalWindow;
using Ui::Wish::WishButton;
using Ui::Wish::WishPanel;

// The reference belongs to the scene that is loaded now, so the tests look a component up again
// after each load. A second match is recorded as a failure but the first is still returned; with
// no match at(0) throws.
template <class T> T& only() {
    const std::vector<T*> found = engine::findObjectsOfType<T>(true);
    EXPECT_EQ(found.size(), 1u);
    return *found.at(0);
}

// The helpers are static because the state they work on sits in the data manager and the engine's
// world, not in the fixture. That also lets lambdas without a capture, such as buildAll, call
// them.
class FarmScreenTest : public FarmUiTest {
protected:
    // A player who accepted the terms and named the farm.
    static void returningPlayer() {
        // Changes the data in memory, so it has to run before loadFarm and again after the data
        // manager was discarded.
        data().termsOfUseAccepted().setValue(true);
        data().farmConfig().farmName = "Barn";
    }
    // Loads the farm and lets its windows finish opening.
    static FarmManager& loadFarm() {
        engine::world().loadSceneNow(GameSystem::SceneNames::FARM);
        runFor(0.6f);
        return only<FarmManager>();
    }
    // A missing label reads as a dash, which fails a comparison with a clear message instead of
    // following a null reference.
    static std::string labelText(const engine::Ref<engine::Text>& label) {
        return label ? label->text() : "-";
    }
    // The current section's hidden items made to cost `costs` (the rest bought), in hierarchy order.
    static std::vector<FarmSectionItem*> offer(FarmManager& manager, const std::vector<int>& costs) {
        // Needs a section that is still incomplete. Costs are matched to items by index: {3, 2, 1}
        // on a section of six hides the first three at those prices and builds the other three,
        // and the returned items[1] is the one for 2 stars.
        std::vector<FarmSectionItem*> items = manager.getFirstIncompleteSection()->getItems();
        EXPECT_GE(items.size(), costs.size());
        std::vector<FarmSectionItem*> offered;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i < costs.size()) {
                items[i]->costStars = costs[i];
                items[i]->deactivate();
                offered.push_back(items[i]);
            } else if (!items[i]->sceneObject().activeSelf()) {
                // Skips items that are already built. The items hidden above keep the section
                // incomplete, so the panel has something to offer.
                items[i]->activate(false);
            }
        }
        return offered;
    }
    // A card that is gone or lacks the component stays in the list as null, so positions still
    // match the panel's own list.
    static std::vector<WishButton*> wishButtons(const WishPanel& panel) {
        std::vector<WishButton*> out;
        for (const auto& o : panel.wishButtons()) {
            out.push_back(o ? o->getComponent<WishButton>() : nullptr);
        }
        return out;
    }
    // Prices in the order the panel holds its cards, with a dash for a missing one so that the
    // count still shows.
    static std::vector<std::string> prices(const WishPanel& panel) {
        std::vector<std::string> out;
        for (WishButton* b : wishButtons(panel)) {
            out.push_back(b ? labelText(b->wishButtonText) : "-");
        }
        return out;
    }
};

TEST_F(FarmScreenTest, TheCountersThePlayButtonAndTheSoundButtonShowTheGameState) {
    returningPlayer();
    // Set before the load, so the play button's first label already has to name this level.
    data().enableLevel(3);
    loadFarm();
    const Ui::FarmUi::StatsPanel& stats = only<Ui::FarmUi::StatsPanel>();
    EXPECT_EQ(labelText(stats.starCountLabel), std::to_string(data().stars().value()));
    EXPECT_EQ(labelText(stats.eggsCountLabel), std::to_string(data().eggs().value()));
    EXPECT_EQ(labelText(stats.coinsCountLabel), std::to_string(data().coins().value()));
    // Level number 3 is the fourth level a player plays.
    EXPECT_EQ(labelText(only<Ui::FarmUi::PlayButton>().label), "Level 4");
    // No frame runs between these changes and the checks, so the labels must follow the values
    // themselves and not a later update.
    data().stars().setValue(7);
    data().eggs().setValue(0);
    data().coins().setValue(1234);
    EXPECT_EQ(labelText(stats.starCountLabel), "7");
    EXPECT_EQ(labelText(stats.eggsCountLabel), "0");
    EXPECT_EQ(labelText(stats.coinsCountLabel), "1234");
    // Without eggs the button says what its tap does instead; eggs bought bring the level back.
    EXPECT_EQ(labelText(only<Ui::FarmUi::PlayButton>().label), "Get eggs");
    data().eggs().setValue(2);
    EXPECT_EQ(labelText(only<Ui::FarmUi::PlayButton>().label), "Level 4");

    const Ui::SoundToggleButton& sound = only<Ui::SoundToggleButton>();
    // The sound starts switched on, so the first tap turns it off and the second turns it on
    // again, which also leaves the setting as it was found.
    for (bool on : {false, true}) {
        ASSERT_TRUE(tapButton("SoundButton"));
        EXPECT_EQ(GameSystem::Settings::getInstance().soundOn.value(), on);
        EXPECT_EQ(sound.soundOnImage->activeSelf(), on);
        EXPECT_EQ(sound.soundOffImage->activeSelf(), !on);
    }
}

TEST_F(FarmScreenTest, ThePlayButtonStartsTheLevelOnlyWithEggsAndALevelToPlay) {
    const auto levels = GameSystem::Level::LevelManager::readConfigResource();
    // Ends as one more than the highest level number: with levels 0 to 9 it is 10, which no level
    // has.
    int pastTheLast = 0;
    for (const auto& [number, level] : levels) {
        pastTheLast = std::max(pastTheLast, number + 1);
    }
    struct Case {
        const char* what;
        int eggs;
        int level;
        const char* scene; // where the tap leads
        // Which window the tap has to open: the egg shop or the notice that no level is left.
        // Neither is expected when the level starts.
        bool shop, notice;
        std::string label;
    } cases[] = {
        {"no eggs", 0, 0, "Farm", true, false, "Get eggs"},
        {"one egg", 1, 0, "Level", false, false, "Level 1"},
        {"past the last level", 5, pastTheLast, "Farm", false, true, "All done"},
        {"past the last level without eggs", 0, pastTheLast, "Farm", true, false, "Get eggs"},
    };
    for (const Case& c : cases) {
        // Gives each case a new data manager, so that nothing held in memory by the case before
        // reaches this one.
        GameSystem::GameDataManager::discardInstance();
        returningPlayer();
        data().eggs().setValue(c.eggs);
        data().enableLevel(c.level);
        loadFarm();
        EXPECT_EQ(only<Ui::FarmUi::PlayButton>().label->text(), c.label) << c.what;
        engine::log::Capture log;
        ASSERT_TRUE(tapButton("PlayButton")) << c.what;
        frame();
        EXPECT_EQ(sceneName(), c.scene) << c.what;
        // The windows belong to the farm scene, and only() would throw if it looked for them after
        // the level had loaded.
        if (sceneName() == "Farm") {
            EXPECT_EQ(only<Ui::Windows::EggShop::EggShopWindow>().isWindowActive(), c.shop) << c.what;
            EXPECT_EQ(only<Ui::FarmUi::PlayButton>().noMoreLevelsWindow->isWindowActive(), c.notice)
                << c.what;
            // The missing level is logged just when the notice is due. The last case has neither
            // eggs nor a level and expects the shop alone, so the eggs are checked before the
            // level.
            EXPECT_EQ(log.count("No level " + std::to_string(c.level) + " to play"), c.notice ? 1u : 0u)
                << c.what;
            // gtest evaluates the streamed message on failure alone, so front() is not called on
            // an empty list.
            EXPECT_TRUE(log.errors().empty()) << c.what << ": " << log.errors().front();
        }
    }
}

// The egg counter is where a player looks for more eggs: a tap on it opens the shop, eggs or not.
TEST_F(FarmScreenTest, ATapOnTheEggCounterOpensTheEggShop) {
    // Three eggs are the telling case: the play button would start a level with them, while the
    // counter must still open the shop.
    for (int eggs : {0, 3}) {
        GameSystem::GameDataManager::discardInstance();
        returningPlayer();
        data().eggs().setValue(eggs);
        loadFarm();
        const auto& shop = only<Ui::Windows::EggShop::EggShopWindow>();
        // Shows that the load did not open the shop by itself, so the check after the tap means
        // something.
        ASSERT_FALSE(shop.isWindowActive());
        ASSERT_TRUE(tapButton("Eggs")) << eggs << " eggs";
        frame();
        EXPECT_TRUE(shop.isWindowActive()) << eggs << " eggs";
        EXPECT_EQ(sceneName(), "Farm");
    }
}

TEST_F(FarmScreenTest, ANewFarmIsNamedInThePromptWithinTheNameRules) {
    // The length counts characters, not bytes, and is shown before trimming. The name with the
    // accented letter takes 13 bytes in UTF-8 but counts as 12, and the padded one counts 2 + 11 +
    // 1 = 14 although the stored name has 11.
    struct Case {
        const char* what;
        std::vector<std::string> typed;
        const char* name;
        const char* counted; // what the prompt shows of the length, in characters
    } cases[] = {
        {"a plain name", {"Sunny Acres"}, "Sunny Acres", "11/16"},
        {"marks and accents", {"Zoë's Farm-2"}, "Zoë's Farm-2", "12/16"},
        {"markup and controls are dropped", {"<b>Hay\x01</b>"}, "bHayb", "5/16"},
        {"cut at the limit", {"Old MacDonald had a farm"}, "Old MacDonald ha", "16/16"},
        {"spaces around are trimmed", {"  Anna's Farm "}, "Anna's Farm", "14/16"},
    };
    for (const Case& c : cases) {
        GameSystem::GameDataManager::discardInstance();
        // With no save file to read, the new data has no farm name, and the load brings up the
        // prompt.
        std::filesystem::remove(GameSystem::GameDataManager::saveFilePath());
        data().termsOfUseAccepted().setValue(true);
        FarmManager& manager = loadFarm();
        FarmNamePrompt& prompt = only<FarmNamePrompt>();
        ASSERT_TRUE(prompt.isWindowActive()) << c.what;
        EXPECT_TRUE(prompt.inputField->isFocused()) << c.what << ": ready for typing";
        EXPECT_EQ(prompt.lengthLabel->text(), "0/16") << c.what;
        // Three spaces followed by three presses of BackSpace bring the field back to empty, so
        // the count below covers the case's own text and shows that blanks can be deleted again.
        type("   ");
        frame([] { engine::Input::keyDown("BackSpace"); });
        frame([] { engine::Input::keyUp("BackSpace"); });
        frame([] { engine::Input::keyDown("BackSpace"); });
        frame([] { engine::Input::keyUp("BackSpace"); });
        frame([] { engine::Input::keyDown("BackSpace"); });
        frame([] { engine::Input::keyUp("BackSpace"); });
        for (const std::string& t : c.typed) {
            type(t);
        }
        // Read before the submit, while the spaces around the text still count.
        EXPECT_EQ(prompt.lengthLabel->text(), c.counted) << c.what;
        ASSERT_TRUE(tapButton("SubmitButton")) << c.what;
        EXPECT_FALSE(prompt.isWindowActive()) << c.what;
        EXPECT_EQ(manager.getName(), c.name) << c.what;
        EXPECT_TRUE(manager.gate->sceneObject().activeSelf()) << c.what;
        // The name has to be in the save as soon as it is submitted, not just in the running farm.
        EXPECT_EQ(saved().farmConfig.farmName, c.name) << c.what;
    }
}

// In a phone, a square and a landscape window the name prompt's Submit and then the play button
// are where a finger reaches them, and Enter submits the name with or without the keyboard on the
// field.
// Enter presses the play button on the bare farm, but not through a window over it.
TEST_F(FarmScreenTest, EnterPlaysFromTheFarmButNotThroughAnOpenWindow) {
    // The press and the release fall in separate frames, and a third frame gives the scene time to
    // act on them.
    const auto enter = [] {
        frame([] { engine::Input::keyDown("Return"); });
        frame([] { engine::Input::keyUp("Return"); });
        frame();
    };
    GameSystem::GameDataManager::discardInstance();
    returningPlayer();
    // Without eggs the tap on the play button opens the shop, which is the window that has to hold
    // back the Enter.
    data().eggs().setValue(0);
    loadFarm();
    ASSERT_TRUE(tapButton("PlayButton"));
    runFor(0.6f);
    ASSERT_TRUE(only<Ui::Windows::EggShop::EggShopWindow>().isWindowActive());
    // With eggs in hand the play button would start a level, so an Enter that slipped through
    // would change the scene. With none it would just open the shop again and the test could not
    // tell.
    data().eggs().setValue(5);
    enter();
    EXPECT_EQ(sceneName(), "Farm") << "Enter reached the play button under the egg shop";

    // The same key on a farm with no window open, to show that Enter does reach the play button
    // when nothing covers it.
    GameSystem::GameDataManager::discardInstance();
    returningPlayer();
    data().eggs().setValue(5);
    loadFarm();
    enter();
    EXPECT_EQ(sceneName(), "Level");
}

// The farm by the keyboard's focus alone: the first key shows it on the play button, the arrows
// reach Build and the sound button, Enter opens the wish panel, whose wishes and close button the
// focus then goes through, and Space buys the wish the stars pay for.
TEST_F(FarmScreenTest, TheFarmAndItsWishPanelArePlayedByTheFocusAlone) {
    // Press and release share one frame here, followed by a frame in which the focus can move.
    const auto key = [](const char* name) {
        frame([&] {
            engine::Input::keyDown(name);
            engine::Input::keyUp(name);
        });
        frame();
    };
    // With no button in focus this gives an empty name, which the checks below compare like any
    // other.
    const auto focused = [] {
        const engine::Button* b = engine::UiEventSystem::focusedButton();
        return b ? b->sceneObject().name() : std::string();
    };
    // The names in the order the focus visits them. Cards share one name, so they are counted
    // below and not looked up by it.
    const auto order = [] {
        std::vector<std::string> names;
        for (const engine::Button* b : engine::UiEventSystem::focusOrder()) {
            names.push_back(b->sceneObject().name());
        }
        return names;
    };
    returningPlayer();
    FarmManager& manager = loadFarm();
    // With prices of 3, 2 and 1 and two stars in hand, the middle card is one the player can just
    // pay for.
    const std::vector<FarmSectionItem*> items = offer(manager, {3, 2, 1});
    data().stars().setValue(2);
    runFor(0.2f);
    const std::vector<std::string> farm = order();
    for (const char* name : {"SoundButton", "BuildButton", "PlayButton"}) {
        EXPECT_NE(std::find(farm.begin(), farm.end(), name), farm.end()) << name;
    }
    // The main button comes last in the order, although the first key press shows the focus on it.
    EXPECT_EQ(farm.back(), "PlayButton") << "reading order ends at the bottom";

    key("Down");
    EXPECT_EQ(focused(), "PlayButton") << "the screen's main button first";
    key("Up");
    EXPECT_EQ(focused(), "BuildButton");
    key("Return");
    runFor(0.6f);
    WishPanel& panel = only<WishPanel>();
    ASSERT_TRUE(panel.isWindowActive());
    EXPECT_EQ(sceneName(), "Farm") << "Enter took the focused button, not the play button";

    // The farm's buttons lie under the panel: only the panel's wishes and close button are there.
    const std::vector<std::string> inPanel = order();
    // Three cards and the close button make four, so the size check below also rules out a farm
    // button still taking focus beneath the panel.
    EXPECT_EQ(std::count(inPanel.begin(), inPanel.end(), "WishButton"), 3) << inPanel.size();
    EXPECT_EQ(std::count(inPanel.begin(), inPanel.end(), "WishCloseButton"), 1);
    EXPECT_EQ(inPanel.size(), 4u);
    EXPECT_EQ(focused(), "") << "the highlight waits for the next key in a new window";
    const std::vector<WishButton*> wishes = wishButtons(panel);
    ASSERT_EQ(wishes.size(), 3u);
    // The first Tab makes the focus appear in the new window; the loop then moves it on to the
    // wanted card.
    key("Tab");
    // The panel has four places for the focus, so four more steps go round it once. The bound lets
    // an unreachable card fail at the check below instead of looping for ever.
    for (int i = 0; i < 4 && engine::UiEventSystem::focusedButton() !=
                                 wishes[1]->sceneObject().getComponent<engine::Button>();
         ++i) {
        key("Tab");
    }
    ASSERT_EQ(engine::UiEventSystem::focusedButton(),
              wishes[1]->sceneObject().getComponent<engine::Button>());
    key("Space");
    EXPECT_FALSE(panel.isWindowActive());
    // The card costs 2 and the player had 2, so nothing may be left.
    EXPECT_EQ(data().stars().value(), 0);
    EXPECT_TRUE(items[1]->sceneObject().activeSelf());
}

// Escape (a phone's back key) on the farm closes the window on top as its close or OK button does,
// leaves the name prompt open (a farm needs a name) and, with no window open, does nothing.
TEST_F(FarmScreenTest, EscapeClosesTheTopmostFarmWindowButNotTheNamePrompt) {
    // Waits after the key is released, so that a closing window has finished its animation before
    // the checks.
    const auto escape = [] {
        frame([] { engine::Input::keyDown("Escape"); });
        frame([] { engine::Input::keyUp("Escape"); });
        runFor(0.6f);
    };
    // The ASSERT leaves this lambda and not the test, so a window that fails to open is reported
    // by name and the test goes on.
    const auto open = [](AnimatedModalWindow& window) {
        window.show();
        runFor(0.6f);
        ASSERT_TRUE(window.isWindowActive()) << window.sceneObject().name();
    };
    returningPlayer();
    loadFarm();
    // The three windows are held by their common base type, so one loop can put them through the
    // same steps.
    AnimatedModalWindow& shop = only<Ui::Windows::EggShop::EggShopWindow>();
    AnimatedModalWindow& panel = only<WishPanel>();
    AnimatedModalWindow& notice = *only<Ui::FarmUi::PlayButton>().noMoreLevelsWindow;
    for (AnimatedModalWindow* window : {&shop, &panel, &notice}) {
        open(*window);
        escape();
        EXPECT_FALSE(window->isWindowActive()) << window->sceneObject().name();
        // A window that closes has to let the game run again; otherwise the farm would stay paused
        // with nothing over it.
        EXPECT_FALSE(GameSystem::GameSceneManager::getInstance().isGamePaused())
            << window->sceneObject().name();
    }
    // The notice is shown second and so lies on top of the shop. The first Escape must take the
    // notice and the second the shop.
    open(shop);
    open(notice);
    escape();
    EXPECT_FALSE(notice.isWindowActive());
    EXPECT_TRUE(shop.isWindowActive()) << "one Escape closes the topmost window only";
    escape();
    EXPECT_FALSE(shop.isWindowActive());
    // A third press with nothing left open.
    escape();
    EXPECT_EQ(AnimatedModalWindow::openCount(), 0u) << "Escape opened a window on the bare farm";
    EXPECT_EQ(sceneName(), "Farm");

    // A farm without a name needs both steps: the manager in memory is dropped and the file it
    // would read is deleted.
    GameSystem::GameDataManager::discardInstance();
    std::filesystem::remove(GameSystem::GameDataManager::saveFilePath());
    data().termsOfUseAccepted().setValue(true);
    loadFarm();
    escape();
    EXPECT_TRUE(only<FarmNamePrompt>().isWindowActive()) << "Escape skipped the farm's name";
}

TEST_F(FarmScreenTest, TheNamePromptAndThePlayButtonFitEveryWindowShapeAndEnterSubmits) {
    // The third value says whether the field keeps the keyboard when Enter is pressed. It changes
    // from shape to shape, so both ways are covered without doubling the loads.
    for (const auto& [w, h, fieldFocused] :
         {std::tuple{360, 640, true}, std::tuple{1280, 720, false}, std::tuple{800, 800, true},
          std::tuple{1024, 768, false}, std::tuple{1920, 1080, true}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // Set before the farm loads, so the windows are laid out for this shape from the start.
        engine::Input::setScreenSize(w, h);
        GameSystem::GameDataManager::discardInstance();
        std::filesystem::remove(GameSystem::GameDataManager::saveFilePath());
        data().termsOfUseAccepted().setValue(true);
        FarmManager& manager = loadFarm();
        FarmNamePrompt& prompt = only<FarmNamePrompt>();
        ASSERT_TRUE(prompt.isWindowActive());
        runFor(0.6f); // opened
        type("Anna");
        const engine::Button* submit = engine::UiEventSystem::findButton("SubmitButton");
        ASSERT_NE(submit, nullptr);
        EXPECT_TRUE(engine::UiEventSystem::reachablePoint(*submit));
        // Without the focus the field cannot take the key, so the prompt itself has to answer
        // Enter.
        if (!fieldFocused) {
            prompt.inputField->unfocus();
        }
        frame([] { engine::Input::keyDown("Return"); });
        frame([] { engine::Input::keyUp("Return"); });
        EXPECT_FALSE(prompt.isWindowActive()) << "Enter submits";
        EXPECT_EQ(sceneName(), "Farm") << "the Enter that submits the name does not also play";
        EXPECT_EQ(manager.getName(), "Anna");
        runFor(0.6f); // closed
        // Looked for after the prompt has closed, because an open window lies over the button and
        // would make it unreachable.
        const engine::Button* play = engine::UiEventSystem::findButton("PlayButton");
        ASSERT_NE(play, nullptr);
        const engine::UiRect r = play->rectTransform()->screenRect();
        EXPECT_TRUE(r.x >= 0.f && r.y >= 0.f && r.xMax() <= w && r.yMax() <= h)
            << "the play button is cut off";
        EXPECT_TRUE(engine::UiEventSystem::reachablePoint(*play));
    }
}

// A player with no keyboard at hand (a gamepad, a phone's closed keyboard) takes the name the field
// suggests, by the button or by Return.
TEST_F(FarmScreenTest, ABlankNameTakesTheSuggestedOne) {
    // Both ways of submitting start from a farm without a name, because the first pass saves one.
    for (const bool byReturn : {false, true}) {
        GameSystem::GameDataManager::discardInstance();
        std::filesystem::remove(GameSystem::GameDataManager::saveFilePath());
        data().termsOfUseAccepted().setValue(true);
        FarmManager& manager = loadFarm();
        FarmNamePrompt& prompt = only<FarmNamePrompt>();
        ASSERT_EQ(prompt.suggestedName(), "Sunny Acres");
        // Two spaces rather than an untouched field: the text has a length but nothing remains of
        // it after trimming.
        type("  ");
        if (byReturn) {
            frame([] { engine::Input::keyDown("Return"); });
            frame([] { engine::Input::keyUp("Return"); });
        } else {
            ASSERT_TRUE(tapButton("SubmitButton"));
        }
        EXPECT_FALSE(prompt.isWindowActive()) << byReturn;
        EXPECT_EQ(manager.getName(), "Sunny Acres") << byReturn;
        EXPECT_EQ(saved().farmConfig.farmName, "Sunny Acres") << byReturn;
    }
}

TEST_F(FarmScreenTest, SubmittingAnEmptyNameRaisesItAndClosesThePrompt) {
    data().termsOfUseAccepted().setValue(true);
    FarmManager& manager = loadFarm();
    FarmNamePrompt& prompt = only<FarmNamePrompt>();
    std::vector<std::string> heard;
    // The handler writes to a local list, which is fine as long as the prompt raises the event no
    // later than this test's body.
    prompt.onSubmit.subscribe(engine::HandlerId::of(this, 1),
                              [&](const std::string& s) { heard.push_back(s); });
    // Calls the prompt directly, past the button and the keys, so this checks the event and the
    // closing by themselves.
    prompt.submit();
    EXPECT_EQ(heard, std::vector<std::string>{""});
    EXPECT_FALSE(prompt.isWindowActive());
    // The farm builds its gate on the submit even though the text that was raised is empty.
    EXPECT_TRUE(manager.gate->sceneObject().activeSelf());
    runFor(0.5f);
    // The window counts as closed at once, but its object stays active until the closing animation
    // is over, hence the wait before this line.
    EXPECT_FALSE(prompt.sceneObject().activeSelf());
    EXPECT_FALSE(GameSystem::GameSceneManager::getInstance().isGamePaused());
}

TEST_F(FarmScreenTest, TheWishPanelOffersWhatTheStarsPayForFirstThenTheNearestBeyondThem) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    WishPanel& panel = only<WishPanel>();
    // Up to three cards are shown, dearest first. With prices 1, 5, 3, 4, 2 and 4 stars, four
    // items are within reach and the dearest three win: 4, 3, 2. With 1 star just the 1 is, and
    // the nearest beyond it, 2 and 3, fill the other places.
    struct Case {
        const char* what;
        std::vector<int> costs;
        int stars;
        std::vector<std::string> offered;
    } cases[] = {
        {"two items", {2, 1}, 0, {"2", "1"}},
        {"five items, stars for all", {1, 5, 3, 4, 2}, 5, {"5", "4", "3"}},
        {"five items, the three dearest of the four paid for", {1, 5, 3, 4, 2}, 4, {"4", "3", "2"}},
        {"five items, one star", {1, 5, 3, 4, 2}, 1, {"3", "2", "1"}},
        {"one star, two cheap items among dear ones", {2, 2, 1, 2, 1, 2}, 1, {"2", "1", "1"}},
        {"no stars", {3, 1, 2, 3}, 0, {"3", "2", "1"}},
    };
    for (const Case& c : cases) {
        // Each turn rewrites the same section. Items built by a turn with fewer prices are hidden
        // again when a later turn needs them.
        offer(manager, c.costs);
        data().stars().setValue(c.stars);
        // The prices are read right after show, before a frame has run, so the panel must fill its
        // cards at once.
        panel.show();
        EXPECT_EQ(prices(panel), c.offered) << c.what;
        frame();
        // The buttons of an earlier showing are gone.
        EXPECT_EQ(panel.wishButtonContainer->childCount(), c.offered.size()) << c.what;
        ASSERT_TRUE(tapButton("WishCloseButton")) << c.what;
        // The object goes inactive after the closing animation, and the next turn needs the panel
        // to be fully closed.
        runFor(0.5f);
        EXPECT_FALSE(panel.sceneObject().activeSelf()) << c.what;
    }
}

// The build button is lit while the stars pay for an item; the panel it opens must then hold one,
// in every section of the farm as it ships, however far the section is built (cheapest items
// first, as a player short of stars builds) and with every count of stars up to a dear item's.
TEST_F(FarmScreenTest, WheneverTheBuildButtonIsLitItsPanelOffersAnItemTheStarsPayFor) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    WishPanel& panel = only<WishPanel>();
    // Counts how often the button was lit, because a loop that skipped each combination would
    // otherwise pass without checking anything.
    int lit = 0;
    for (std::size_t current = 0; current < manager.sectionSequence.size(); ++current) {
        // Builds the sections before the current one and empties the rest, so the farm's first
        // incomplete section is the one under test. This also undoes what the turn before had
        // built.
        for (std::size_t s = 0; s < manager.sectionSequence.size(); ++s) {
            for (FarmSectionItem* item : manager.sectionSequence[s]->getItems()) {
                item->sceneObject().setActive(s < current);
            }
            // The items were switched directly, so the section has to take note of it before the
            // farm is asked which section is next.
            manager.sectionSequence[s]->settleCompletion();
        }
        Farm::FarmSection& section = *manager.sectionSequence[current];
        std::vector<FarmSectionItem*> items = section.getItems();
        // Stable, so items of equal cost keep the order the section lists them in and the run is
        // the same each time.
        std::ranges::stable_sort(items, {}, [](const FarmSectionItem* i) { return i->costStars; });
        // At the start of a turn this many of the cheapest items are built. The next one is added
        // at the end, so during the checks at least one is still missing and the section is
        // incomplete.
        for (std::size_t built = 0; built < items.size(); ++built) {
            ASSERT_EQ(manager.getFirstIncompleteSection(), &section) << section.sectionName;
            for (int stars = 0; stars <= 3; ++stars) {
                data().stars().setValue(stars);
                // Asks for the condition itself, without waiting for a frame to update the button.
                if (!Ui::FarmUi::BuildButton::canBuildSomething()) {
                    continue;
                }
                ++lit;
                panel.show();
                EXPECT_TRUE(std::ranges::any_of(
                    wishButtons(panel),
                    [&](const WishButton* b) { return b && b->item->costStars <= stars; }))
                    << section.sectionName << " with " << stars << " stars and " << built << " built";
                // Closes the panel and waits, so that the next show starts from a closed one and
                // fills its cards anew.
                panel.hide();
                runFor(0.5f);
            }
            items[built]->sceneObject().setActive(true);
        }
    }
    EXPECT_GT(lit, 0);
}

TEST_F(FarmScreenTest, AWishIsBoughtOnlyWithTheStarsForIt) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    WishPanel& panel = only<WishPanel>();
    // These prices already run from dear to cheap, which is the order of the cards, so buttons[i]
    // stands for items[i] throughout the test.
    const std::vector<FarmSectionItem*> items = offer(manager, {3, 2, 1});
    data().stars().setValue(2);
    panel.show();
    runFor(0.5f);
    const std::vector<WishButton*> buttons = wishButtons(panel);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->wishButtonText->color(), WishButton::NOT_YET_COLOR);
    EXPECT_EQ(buttons[1]->wishButtonText->color(), WishButton::AFFORDABLE_COLOR);

    // The card for 3 stars is tapped with 2 in hand: the tap must change nothing and leave the
    // panel open for another choice.
    tapAt(centreOf(*buttons[0]));
    EXPECT_TRUE(panel.isWindowActive()) << "3 stars are out of reach";
    EXPECT_EQ(data().stars().value(), 2);
    EXPECT_FALSE(items[0]->sceneObject().activeSelf());

    // Noted before the purchase, since building an item also pays out its reward in eggs.
    const int eggs = data().eggs().value();
    tapAt(centreOf(*buttons[1]));
    EXPECT_FALSE(panel.isWindowActive());
    EXPECT_EQ(data().stars().value(), 0);
    EXPECT_TRUE(items[1]->sceneObject().activeSelf());
    const GameSystem::GameDataStructure state = saved();
    EXPECT_EQ(state.eggs.value(), eggs + items[1]->eggsReward);
    // The other two items are still hidden, so the first incomplete section is still the one the
    // item belongs to. A section or item missing from the save makes at() throw and the test fail.
    EXPECT_TRUE(state.farmConfig.sectionConfigs.at(manager.getFirstIncompleteSection()->sectionName)
                    .itemConfigs.at(items[1]->itemName)
                    .isActive);
}

TEST_F(FarmScreenTest, AfterAWonLevelThePanelOpensAndItsPricesFollowTheStarsAdded) {
    returningPlayer();
    // Set before the load, because the farm hands out the last reward and opens the panel as it
    // starts.
    GameSystem::Level::RewardManager::getInstance().createLastReward(1, 0, 0);
    loadFarm();
    WishPanel& panel = only<WishPanel>();
    ASSERT_TRUE(panel.isWindowActive());
    // The won star has been added once by the time the windows have opened.
    EXPECT_EQ(data().stars().value(), 1);
    const std::vector<WishButton*> buttons = wishButtons(panel);
    ASSERT_FALSE(buttons.empty());
    for (WishButton* b : buttons) {
        // Opened before the won star was added, the prices turned affordable when it came.
        EXPECT_EQ(b->wishButtonText->color(),
                  b->item->costStars <= 1 ? WishButton::AFFORDABLE_COLOR : WishButton::NOT_YET_COLOR);
    }
}

TEST_F(FarmScreenTest, EveryWishCardNamesItsItemInWordsSoTwinLooksAreToldApart) {
    // A capital inside the plan name starts a new word in lower case, so HayBales reads as Hay
    // bales. A side at the end moves to the front: FenceWest becomes West fence.
    const struct {
        const char* planName;
        const char* shown;
    } names[] = {
        {"FenceWest", "West fence"}, {"FenceEast", "East fence"},
        {"HayBales", "Hay bales"},   {"Gate", "Gate"},
        {"PigSty", "Pig sty"},       {"", ""},
    };
    for (const auto& n : names) {
        EXPECT_EQ(FarmSectionItem::displayNameOf(n.planName), n.shown) << n.planName;
    }

    // A new farm's first offers are its two fences, alike but for their side.
    returningPlayer();
    loadFarm();
    WishPanel& panel = only<WishPanel>();
    panel.show();
    runFor(0.5f);
    std::vector<std::string> shown;
    for (WishButton* b : wishButtons(panel)) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->wishButtonName);
        // Ties the card to the item it sells, so a right-looking name on the wrong card fails too.
        EXPECT_EQ(b->wishButtonName->text(), b->item->displayName());
        EXPECT_TRUE(b->wishButtonName->sceneObject().activeInHierarchy());
        shown.push_back(b->wishButtonName->text());
    }
    ASSERT_EQ(shown.size(), 3u);
    // Sorting brings equal names next to each other, where adjacent_find can see them; it returns
    // the end when there are none.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "two cards read the same";
}

TEST_F(FarmScreenTest, TheBuildButtonShowsWhileTheStarsPayForAnItemAndOpensThePanelAnyTime) {
    returningPlayer();
    data().stars().setValue(0);
    FarmManager& manager = loadFarm();
    const Ui::FarmUi::BuildButton& build = only<Ui::FarmUi::BuildButton>();
    WishPanel& panel = only<WishPanel>();
    // The cheapest item costs 2, so one star must leave the button dark and two must light it.
    const std::vector<FarmSectionItem*> items = offer(manager, {3, 2});
    frame();
    EXPECT_FALSE(build.button->activeInHierarchy()) << "no stars";
    // The tap helper reports false when there is no button to hit, so this shows that a hidden
    // button cannot be pressed either.
    EXPECT_FALSE(tapButton("BuildButton"));

    data().stars().setValue(1);
    // The button follows the stars with the next frame, unlike the counters, which are checked
    // without one.
    frame();
    EXPECT_FALSE(build.button->activeInHierarchy()) << "one star, nothing under two";

    data().stars().setValue(2);
    frame();
    ASSERT_TRUE(build.button->activeInHierarchy()) << "two stars pay for the 2-star item";
    // No level was won: the panel opens all the same.
    ASSERT_TRUE(tapButton("BuildButton"));
    runFor(0.5f);
    ASSERT_TRUE(panel.isWindowActive());
    const std::vector<WishButton*> buttons = wishButtons(panel);
    ASSERT_EQ(buttons.size(), 2u);
    // The cards run from dear to cheap, so the second is the one for 2 stars.
    tapAt(centreOf(*buttons[1]));
    runFor(0.5f);
    EXPECT_FALSE(panel.isWindowActive());
    EXPECT_TRUE(items[1]->sceneObject().activeSelf());
    EXPECT_EQ(data().stars().value(), 0);
    // The item for 3 stars is still on offer, but with no stars left the button has to go dark
    // again.
    EXPECT_FALSE(build.button->activeInHierarchy()) << "the stars are spent";
}

// Stars in hand, a player builds through Build and the wish cards alone, whatever is offered, to the
// finished farm with its line about what comes next; the stars of every shipped level won once
// pay for all of it.
TEST_F(FarmScreenTest, EveryLevelWonOnceFinishesTheWholeFarmByBuildAndWishTapsAlone) {
    // Builds as a player would with the given stars and returns two things: what the unbuilt items
    // cost at the start, and whether no incomplete section was left at the end.
    const auto buildAll = [](int stars) {
        returningPlayer();
        data().stars().setValue(stars);
        FarmManager& manager = loadFarm();
        manager.gate->activate(false); // naming the farm built it
        WishPanel& panel = only<WishPanel>();
        // Summed before the first tap, because an item that is already built adds nothing. The
        // gate is built by then and does not count.
        int cost = 0;
        for (const FarmSectionItem* item : manager.getSectionItems()) {
            cost += item->sceneObject().activeSelf() ? 0 : item->costStars;
        }
        // The limit ends the loop if taps stop making progress. The result then says unfinished
        // instead of the test hanging.
        for (int taps = 0; manager.getFirstIncompleteSection() && taps < 200; ++taps) {
            runFor(2.5f); // a finished section's camera move and message
            // No button to tap means the stars no longer pay for anything, or the farm is stuck;
            // either way the caller sees the unfinished farm.
            if (!tapButton("BuildButton")) {
                break;
            }
            runFor(0.5f);
            // The cheapest card the stars pay for: the order that leaves the dear items to the end.
            WishButton* pick = nullptr;
            for (WishButton* b : wishButtons(panel)) {
                // The strict comparison keeps the first of equally cheap cards. With 2 stars and
                // cards for 3, 2 and 1, the first is skipped, the second is taken and then
                // replaced by the third.
                if (b->item->costStars <= data().stars().value() &&
                    (!pick || b->item->costStars < pick->item->costStars)) {
                    pick = b;
                }
            }
            if (!pick) {
                break;
            }
            tapAt(centreOf(*pick));
            runFor(0.5f);
        }
        runFor(4.f);
        return std::pair{cost, manager.getFirstIncompleteSection() == nullptr};
    };
    // Far more stars than needed, so this run tells whether the farm can be finished at all, apart
    // from the question of what the levels pay.
    const auto [cost, finishedAtCost] = buildAll(1000);
    ASSERT_TRUE(finishedAtCost) << "a rich player is stuck before the end";
    EXPECT_TRUE(only<FarmManager>().farmCompleteSign->activeSelf());
    const Farm::NextTargetLabel& target = only<Farm::NextTargetLabel>();
    EXPECT_EQ(target.label->text(), Farm::NextTargetLabel::FARM_FINISHED);
    EXPECT_TRUE(target.label->sceneObject().activeInHierarchy());
    // Each item was paid for exactly once and at its listed price; a double charge or a free item
    // would show here.
    EXPECT_EQ(data().stars().value(), 1000 - cost);

    const int levels = static_cast<int>(GameSystem::Level::LevelManager::readConfigResource().size());
    // Compares the numbers before the second run, so a farm that has become too dear fails with
    // both figures in the message and not as a run that stops halfway.
    ASSERT_GE(levels, cost) << "the " << levels << " shipped levels pay " << levels
                            << " stars, one a win; the farm costs " << cost;
    // The world goes first, then the data and its file. Were the save kept, the second run would
    // find the farm already built and prove nothing. The references into the first farm are not
    // used after this.
    engine::World::reset();
    GameSystem::GameDataManager::discardInstance();
    std::filesystem::remove(GameSystem::GameDataManager::saveFilePath());
    // Now with just one star for each shipped level, which must last to the final item.
    const auto [again, finished] = buildAll(levels);
    EXPECT_TRUE(finished) << levels << " stars for " << again;
}

// The gate costs nothing and is the farm's to build once it has a name: a new player, with no
// stars, sees no build offered behind the name prompt.
TEST_F(FarmScreenTest, ANewFarmOffersNoBuildBehindItsNamePrompt) {
    data().termsOfUseAccepted().setValue(true);
    loadFarm();
    // Shows that the prompt really is open, so the hidden button below is not just the result of
    // an ordinary farm without stars.
    ASSERT_TRUE(only<FarmNamePrompt>().isWindowActive());
    frame();
    EXPECT_FALSE(only<Ui::FarmUi::BuildButton>().button->activeInHierarchy());
}

} // namespace
