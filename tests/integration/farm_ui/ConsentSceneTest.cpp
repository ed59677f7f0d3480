/*
 * Plays the consent scene through simulated taps, drags and key presses and checks where each
 * leads: to the outside opener, to the built-in policy page or on to the farm. The fixture
 * replaces the opener's spawn function with one that records its arguments, so a tap on a link
 * leaves an entry in spawned instead of starting a process. SetUp installs this before it loads
 * the scene and then looks up the link, its text and the scroll panel, which the tests share.
 * Screen positions of the text move with the panel, so a helper scrolls first and a test taps the
 * point it returns before scrolling again.
 */
#include "tests/integration/farm_ui/FarmUiFixture.h"

#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/Ui/TermsLink.h"

#include "engine/services/UrlOpener.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollPanel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using farm_ui_tests::FarmUiTest;
namespace SceneNames = GameSystem::SceneNames;

class ConsentSceneTest : public FarmUiTest {
protected:
    // The base fixture goes first because the scene load below relies on it. A failed ASSERT here
    // makes gtest skip the test body but still run TearDown, so the opener is put back either way.
    void SetUp() override {
        FarmUiTest::SetUp();
        engine::UrlOpener& opener = engine::UrlOpener::instance();
        // The opener is one shared instance that outlives the test, so its launch flag is
        // remembered here and restored in TearDown.
        launchWas = opener.launchEnabled();
        opener.setLaunchEnabled(true);
        // The lambda holds this fixture's address, so it has to be taken out of the opener before
        // the fixture is destroyed.
        opener.setSpawnFunction([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return 0;
        });
        engine::world().loadSceneNow(SceneNames::CONSENT);
        frame();
        link = engine::findObjectOfType<Ui::TermsLink>(true);
        ASSERT_NE(link, nullptr);
        text = link->hyperlinkText();
        ASSERT_NE(text, nullptr);
        scroll = link->getComponentInParent<engine::ScrollPanel>();
        ASSERT_NE(scroll, nullptr);
    }
    void TearDown() override {
        // Assigning an empty function drops the lambda that points at this fixture, before
        // anything else is torn down.
        engine::UrlOpener::instance().setSpawnFunction({});
        engine::UrlOpener::instance().setLaunchEnabled(launchWas);
        FarmUiTest::TearDown();
        // A test may stand in for the farm.
        engine::SceneRegistry::remove(SceneNames::FARM_SHORT);
        registerContent();
    }

    // Reads the panel's rectangle anew on each call, so the answer holds for the current layout.
    engine::UiRect view() const {
        return scroll->sceneObject().getComponent<engine::RectTransform>()->screenRect();
    }
    // The comparisons are strict: with r.x at 10 and xMax at 50, a point at x 10 or 50 counts as
    // outside.
    static bool inside(const engine::UiRect& r, glm::vec2 p) {
        return p.x > r.x && p.x < r.xMax() && p.y > r.y && p.y < r.yMax();
    }
    // Scrolls until a run of the link (or, for -1, of plain text) is in view; its centre.
    std::optional<glm::vec2> inView(int linkIndex) {
        // The extra 50 lets a step of 40 pass the end. With a maximum of 100 the positions are 0,
        // 40, 80 and 120; stopping at the maximum would leave 80 as the last one, short of the
        // end.
        for (float position = 0.f; position <= scroll->maxPosition() + 50.f; position += 40.f) {
            scroll->setPosition(position);
            // The runs are fetched again after each scroll because their rectangles are screen
            // positions. On a hit the panel stays where it is, so the returned point is good until
            // the next scroll.
            for (const engine::TextRun& run : text->linkRuns()) {
                if (run.link == linkIndex && !run.text.empty() && inside(view(), run.rect.center())) {
                    return run.rect.center();
                }
            }
        }
        return std::nullopt;
    }

    // One entry for each spawn call, holding the whole argument list.
    std::vector<std::vector<std::string>> spawned;
    bool launchWas = false;
    Ui::TermsLink* link = nullptr;
    engine::Text* text = nullptr;
    engine::ScrollPanel* scroll = nullptr;
};

TEST_F(ConsentSceneTest, EveryLinkOfTheTermsOpensWhenTappedAndNothingElseDoes) {
    std::vector<std::string> ids;
    for (const engine::Text::Link& l : text->links()) {
        ids.push_back(l.id);
    }
    // The order counts as well as the content: a position in this list is the link index given to
    // inView, so 0 is the privacy link and the loop below takes 1 and 2.
    EXPECT_EQ(ids, (std::vector<std::string>{"#privacy", "https://barnfling.example/terms",
                                             "mailto:support@barnfling.example"}));

    engine::log::Capture log;
    // The plain text around the links, and the panel beside the text.
    const std::optional<glm::vec2> plain = inView(-1);
    ASSERT_TRUE(plain);
    tapAt(*plain);
    tapAt({view().x + 5.f, view().y + 5.f});
    // The log is checked beside spawned because a click could be recognised without any process
    // being started.
    for (const std::string& line : log.texts()) {
        EXPECT_EQ(line.find("Clicked on link ID"), std::string::npos) << line;
    }
    EXPECT_TRUE(spawned.empty());

    // The game's own page ("#privacy") has a test of its own.
    for (std::size_t i = 1; i < ids.size(); ++i) {
        const std::optional<glm::vec2> at = inView(static_cast<int>(i));
        ASSERT_TRUE(at) << ids[i] << " can be scrolled into view";
        // Cleared after the scrolling and right before the tap, so that the counts below belong to
        // this one tap.
        log.clear();
        spawned.clear();
        tapAt(*at);
        EXPECT_EQ(log.count("Clicked on link ID: " + ids[i]), 1u) << ids[i];
        // Comparing the whole list demands exactly one spawn, with the link's id as the sole
        // argument after the program.
        EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{{"xdg-open", ids[i]}})) << ids[i];
    }
    EXPECT_EQ(sceneName(), "Consent");
}

// The privacy policy is the game's own page, read without a network: it says what is kept, where
// and how to remove it, and leads back to the terms.
TEST_F(ConsentSceneTest, ThePrivacyLinkShowsTheGamesOwnPolicyAndLeadsBack) {
    // Both texts live under the same scroll panel, and the link switches which one is active and
    // which one is the panel's content.
    engine::SceneObject* page = scroll->sceneObject().find("PrivacyText");
    ASSERT_NE(page, nullptr);
    engine::Text* privacy = page->getComponent<engine::Text>();
    ASSERT_NE(privacy, nullptr);
    EXPECT_FALSE(privacy->sceneObject().activeInHierarchy());
    const std::optional<glm::vec2> link = inView(0);
    ASSERT_TRUE(link);
    tapAt(*link);
    frame();
    EXPECT_TRUE(spawned.empty()) << "no browser for the game's own page";
    EXPECT_FALSE(text->sceneObject().activeInHierarchy());
    ASSERT_TRUE(privacy->sceneObject().activeInHierarchy());
    // The panel has to scroll the policy now, not the hidden terms, and from its top, however far
    // inView had scrolled the terms.
    EXPECT_EQ(scroll->content.get(), privacy->sceneObject().getComponent<engine::RectTransform>());
    EXPECT_EQ(scroll->position(), 0.f);
    for (const char* says : {"stats.dat", "analytics.jsonl", "settings.json", "~/.local/share/barnfling",
                             "~/.config/barnfling", "Delete those two folders", "sends none of it"}) {
        EXPECT_NE(privacy->displayText().find(says), std::string::npos) << says;
    }
    // Its whole text can be scrolled into view.
    scroll->setPosition(scroll->maxPosition());
    EXPECT_TRUE(inside(view(), privacy->linkRuns().back().rect.center()));

    // The link back is the first run of the policy, so the panel returns to the top, and a frame
    // passes, before that run's position is read.
    scroll->setPosition(0.f);
    frame();
    tapAt(privacy->linkRuns().front().rect.center()); // "Back to the terms"
    frame();
    EXPECT_TRUE(text->sceneObject().activeInHierarchy());
    EXPECT_FALSE(privacy->sceneObject().activeInHierarchy());
    EXPECT_EQ(scroll->content.get(), text->sceneObject().getComponent<engine::RectTransform>());
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(sceneName(), "Consent");
}

TEST_F(ConsentSceneTest, TheTermsScrollByDragToTheirLastLineWithoutOpeningALink) {
    ASSERT_GT(scroll->maxPosition(), 0.f) << "the terms are longer than their view";
    const std::vector<engine::TextRun> before = text->linkRuns();
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(inside(view(), before.back().rect.center())) << "the end starts out of view";

    // A finger dragged up over the text, starting on a link.
    const glm::vec2 start = text->linkRuns().front().rect.center();
    // The finger moves 60 pixels a frame for 20 frames, 1200 in all, and is lifted at that same
    // point, so the release adds no movement of its own. The start point is kept fixed while the
    // text scrolls away beneath it.
    frame([&] { engine::Input::touchDown(0, start); });
    for (int i = 1; i <= 20; ++i) {
        frame([&] { engine::Input::touchMove(0, start + glm::vec2(0.f, 60.f * static_cast<float>(i))); });
    }
    frame([&] { engine::Input::touchUp(0, start + glm::vec2(0.f, 1200.f)); });
    frame();
    EXPECT_GT(scroll->position(), 0.f);
    EXPECT_TRUE(spawned.empty()) << "a drag is no tap";

    // The drag need not reach the end, so the last line is checked from the panel's own maximum.
    scroll->setPosition(scroll->maxPosition());
    const engine::TextRun& last = text->linkRuns().back();
    EXPECT_TRUE(inside(view(), last.rect.center())) << "the last line, " << last.text << ", comes into view";
}

TEST_F(ConsentSceneTest, AcceptingSavesTheConsentBeforeTheFarmLoads) {
    // The farm as a stand-in that reads the save file from the disk while it is built.
    std::optional<bool> acceptedOnDisk;
    // Dropping the data manager first makes data() build a new one, so a consent that was set in
    // memory but not yet written would read as false here.
    engine::SceneRegistry::add(std::string(SceneNames::FARM_SHORT), [&](engine::Scene&) {
        GameSystem::GameDataManager::discardInstance();
        acceptedOnDisk = data().termsOfUseAccepted().value();
    });
    EXPECT_FALSE(data().termsOfUseAccepted().value());
    ASSERT_TRUE(tapButton("AcceptButton"));
    frame();
    EXPECT_EQ(sceneName(), "Farm");
    ASSERT_TRUE(acceptedOnDisk);
    EXPECT_TRUE(*acceptedOnDisk);
}

// A new player in any window shape can start: the Accept button is on the screen where a finger
// reaches it, and Enter takes it.
TEST_F(ConsentSceneTest, AcceptIsReachableAndEnterTakesItInEveryWindowShape) {
    int farms = 0;
    engine::SceneRegistry::add(std::string(SceneNames::FARM_SHORT), [&](engine::Scene&) { ++farms; });
    for (const auto& [w, h] : {std::pair{360, 640}, std::pair{1280, 720}, std::pair{800, 700},
                               std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{432, 960}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // The size is set before the load so that the scene is laid out for it. The load is
        // repeated for each shape because the turn before ended on the farm.
        engine::Input::setScreenSize(w, h);
        engine::world().loadSceneNow(SceneNames::CONSENT);
        frame();
        const engine::Button* accept = engine::UiEventSystem::findButton("AcceptButton");
        ASSERT_NE(accept, nullptr);
        const engine::UiRect r = accept->rectTransform()->screenRect();
        // Touching the screen's edge is allowed: at a width of 360 an xMax of 360 passes.
        EXPECT_TRUE(r.x >= 0.f && r.y >= 0.f && r.xMax() <= w && r.yMax() <= h) << "Accept is cut off";
        EXPECT_TRUE(engine::UiEventSystem::reachablePoint(*accept));
        // The count is compared with its value before the key press, so one Enter has to load the
        // farm exactly once in each shape.
        const int before = farms;
        frame([] { engine::Input::keyDown("Return"); });
        frame([] { engine::Input::keyUp("Return"); });
        frame();
        EXPECT_EQ(farms, before + 1) << "Enter accepts";
        EXPECT_EQ(sceneName(), "Farm");
    }
}

} // namespace
