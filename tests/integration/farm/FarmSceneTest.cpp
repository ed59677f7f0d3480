#include "content/Content.h"

#include "Scripts/Farm/CameraManager.h"
#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/Farm/SectionCelebration.h"
#include "Scripts/Farm/SectionFraming.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/Ui/SaveNotice.h"

#include "tests/integration/FreshGame.h"
#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <climits>

#include <optional>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Farm::CameraManager;
using Farm::FarmManager;
using Farm::FarmSection;
using Farm::FarmSectionItem;
using GameSystem::GameDataManager;
using GameSystem::Level::RewardManager;

// The real farm scene as registerContent makes it, on a game state of its own per test.
class FarmSceneTest : public testing::Test {
protected:
    static constexpr float DT = 1.f / 60.f;

    void SetUp() override { testing_support::startFreshGame(dir, 1080, 1920); }
    void TearDown() override {
        engine::World::reset();
        engine::SceneRegistry::remove(GameSystem::SceneNames::CONSENT);
        RewardManager::getInstance().clearLastReward();
        engine::SettingsStore::resetInstance();
        GameDataManager::discardInstance();
        engine::paths::setConfigDir("");
        engine::paths::setDataDir("");
        engine::log::setConsole(true);
    }

    // A player who accepted the terms and named the farm, as after the first start.
    static void returningPlayer() {
        GameDataManager& data = GameDataManager::getInstance();
        data.termsOfUseAccepted().setValue(true);
        data.farmConfig().farmName = "Barn";
    }

    // Loads the farm and runs its first frame (the manager restores the farm at its start).
    // `setUp` runs between the scene's building and its start, where the farm screen's windows
    // would be connected.
    FarmManager& loadFarm(const std::function<void(FarmManager&)>& setUp = {},
                          std::string_view name = GameSystem::SceneNames::FARM) {
        engine::world().loadSceneNow(name);
        FarmManager* manager = engine::findObjectOfType<FarmManager>(true);
        EXPECT_NE(manager, nullptr);
        if (setUp) {
            setUp(*manager);
        }
        engine::world().tick(DT);
        return *manager;
    }
    void runFor(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / DT)); i < n; ++i) {
            engine::world().tick(DT);
        }
    }
    // Builds the first `count` sections of the sequence through their items, as a player would.
    static void completeSections(FarmManager& manager, std::size_t count) {
        for (std::size_t s = 0; s < count; ++s) {
            for (FarmSectionItem* item : manager.sectionSequence.at(s)->getItems()) {
                if (!item->sceneObject().activeSelf()) {
                    item->activate(false);
                }
            }
        }
    }
    static engine::VirtualCamera* liveCamera() { return CameraManager::getInstance()->currentCamera.get(); }
    // The saved game state, read back from the file; the live game state stays as it is.
    static GameSystem::GameDataStructure saved() {
        std::optional<GameSystem::GameDataStructure> state =
            GameDataManager::readSaveFile(GameDataManager::saveFilePath());
        if (!state) {
            ADD_FAILURE() << "no save file";
            return {};
        }
        return std::move(*state);
    }

    testing_support::TestDir dir;
};

TEST_F(FarmSceneTest, BothNamesLoadAFarmOfAtLeastFourSectionsOfSixItemsWithTheEntranceFirst) {
    // Stays on the farm: a new player would be sent on to the consent screen.
    returningPlayer();
    for (std::string_view name : {GameSystem::SceneNames::FARM, GameSystem::SceneNames::FARM_SHORT}) {
        FarmManager& manager = loadFarm({}, name);
        ASSERT_GE(manager.sectionSequence.size(), 4u) << name;
        EXPECT_EQ(manager.sectionSequence.front()->sectionName, "Entrance");
        EXPECT_EQ(manager.entranceSection.get(), manager.sectionSequence.front().get());
        EXPECT_EQ(manager.gate->itemName, "Gate");
        for (const auto& section : manager.sectionSequence) {
            EXPECT_GE(section->getItems().size(), 6u) << section->sectionName;
            for (FarmSectionItem* item : section->getItems()) {
                EXPECT_TRUE(item->getComponent<engine::Animator>()->hasState("Emerge")) << item->itemName;
                // Never more than two won levels (a star each) away.
                EXPECT_LE(item->costStars, 2) << item->itemName;
                EXPECT_GT(item->eggsReward, 0) << item->itemName;
            }
        }
        // Every item of the farm belongs to a section of the sequence.
        std::size_t inSequence = 0;
        for (const auto& section : manager.sectionSequence) {
            inSequence += section->getItems().size();
        }
        EXPECT_EQ(manager.getSectionItems().size(), inSequence);
    }
}

TEST_F(FarmSceneTest, AFreshInstallAsksForTheNameThenGoesToTheConsentScene) {
    engine::SceneRegistry::add(std::string(GameSystem::SceneNames::CONSENT),
                               [](engine::Scene&) { engine::createObject("ConsentPrompt"); });
    int prompts = 0;
    int shownItems = -1;
    bool entranceFramed = false;
    engine::log::Capture log;
    // The consent scene replaces the farm at the end of its first frame: the farm is looked at
    // while it asks for the name.
    loadFarm([&](FarmManager& m) {
        m.namePrompt = [&](std::function<void(const std::string&)>) {
            ++prompts;
            shownItems = 0;
            for (FarmSectionItem* item : m.getSectionItems()) {
                shownItems += item->sceneObject().activeSelf() ? 1 : 0;
            }
            entranceFramed = liveCamera() == m.entranceSection->sectionCamera.get();
        };
    });
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(shownItems, 0) << "a new farm shows no item";
    EXPECT_TRUE(entranceFramed);
    const std::vector<std::string> lines = log.texts();
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    EXPECT_LT(at("Save game state not found! Using defaults!"),
              at("[Event triggered] First run! No game state yet."));
    EXPECT_NE(at("[Event triggered]: Farm loaded"), lines.end());
    EXPECT_EQ(engine::world().activeScene().path(), GameSystem::SceneNames::CONSENT);
}

TEST_F(FarmSceneTest, NamingTheFarmActivatesTheGateShowsTheNameAndSaves) {
    for (const std::string name : {"Barn", ""}) {
        GameDataManager::discardInstance();
        std::filesystem::remove(GameDataManager::saveFilePath());
        GameDataManager::getInstance().termsOfUseAccepted().setValue(true);
        std::function<void(const std::string&)> submit;
        FarmManager& manager = loadFarm([&](FarmManager& m) {
            m.namePrompt = [&](std::function<void(const std::string&)> handler) {
                submit = std::move(handler);
            };
        });
        ASSERT_TRUE(submit) << "the farm asks for its name";
        engine::log::Capture log;
        submit(name);
        EXPECT_TRUE(manager.gate->sceneObject().activeSelf());
        EXPECT_TRUE(log.contains("[Event triggered]: Item Gate activated!"));
        EXPECT_EQ(manager.farmNameText->text(), name);
        EXPECT_EQ(GameDataManager::getInstance().stars().value(), 0);
        EXPECT_EQ(log.count("Saved game progress stats to " + GameDataManager::saveFilePath()), 3u)
            << "the name, the gate's activation and the end of naming";
        const GameSystem::GameDataStructure state = saved();
        EXPECT_EQ(state.farmConfig.farmName, name);
        EXPECT_TRUE(state.farmConfig.sectionConfigs.at("Entrance").itemConfigs.at("Gate").isActive);
        EXPECT_EQ(state.eggs.value(), 100 + manager.gate->eggsReward);
    }
}

TEST_F(FarmSceneTest, AWonLevelsReturnOffersTheWishPanelBeforeTheRewardAndOnlyOnce) {
    struct Case {
        const char* what;
        bool itemsLeft;
    };
    for (const Case c : {Case{"items left", true}, Case{"every section complete", false}}) {
        SCOPED_TRACE(c.what);
        GameDataManager::discardInstance();
        returningPlayer();
        FarmManager& first = loadFarm();
        completeSections(first, c.itemsLeft ? 1 : first.sectionSequence.size());
        GameDataManager& data = GameDataManager::getInstance();
        data.stars().setValue(0);
        const int coins = data.coins().value();
        RewardManager::getInstance().createLastReward(1, 7, 0);

        std::vector<int> panelStars;
        engine::log::Capture log;
        FarmManager& manager = loadFarm([&](FarmManager& m) {
            m.wishPanel = [&] { panelStars.push_back(GameDataManager::getInstance().stars().value()); };
        });
        EXPECT_TRUE(log.contains("Showing wish window"));
        EXPECT_EQ(panelStars, c.itemsLeft ? std::vector<int>{0} : std::vector<int>{})
            << "the panel opens before the reward reaches the counters";
        EXPECT_EQ(data.stars().value(), 1);
        EXPECT_EQ(data.coins().value(), coins + 7);
        EXPECT_EQ(RewardManager::getInstance().getLastReward(), nullptr);
        EXPECT_EQ(saved().stars.value(), 1) << "a game closed on the farm keeps the star";
        EXPECT_EQ(saved().coins.value(), coins + 7);
        if (!c.itemsLeft) {
            // A finished farm rests on the whole farm with its sign up.
            EXPECT_EQ(manager.getFirstIncompleteSection(), nullptr);
            EXPECT_EQ(liveCamera(), manager.farmCompleteCamera.get());
            EXPECT_TRUE(manager.farmCompleteSign->activeSelf());
            EXPECT_TRUE(manager.getCurrentSectionAffordableItems(3).empty());
        } else {
            EXPECT_FALSE(manager.farmCompleteSign->activeSelf());
            EXPECT_EQ(manager.getCurrentSectionAffordableItems(3).size(), 3u);
        }

        // Loading the farm again without a level in between shows and adds nothing.
        log.clear();
        panelStars.clear();
        loadFarm([&](FarmManager& m) { m.wishPanel = [&] { panelStars.push_back(0); }; });
        EXPECT_FALSE(log.contains("Showing wish window"));
        EXPECT_TRUE(panelStars.empty());
        EXPECT_EQ(data.stars().value(), 1);
        EXPECT_EQ(data.coins().value(), coins + 7);
    }
}

// A player who has not accepted the terms comes back from a won level (one started directly): the
// farm's load still runs its steps in order, the wish panel on the stars before the reward, then
// the terms, and the reward is added and saved before the consent scene replaces the farm.
TEST_F(FarmSceneTest, AWonLevelsRewardIsSavedWhenTheFarmSendsThePlayerOnToTheTerms) {
    engine::SceneRegistry::add(std::string(GameSystem::SceneNames::CONSENT), [](engine::Scene&) {});
    GameDataManager& data = GameDataManager::getInstance();
    data.farmConfig().farmName = "Barn";
    data.stars().setValue(0);
    const int coins = data.coins().value();
    RewardManager::getInstance().createLastReward(1, 7, 0);
    // What each step finds: the wish panel opens on the stars before the reward and before the
    // consent scene is asked for; the reward comes after that request.
    struct Steps {
        std::vector<std::string> seen;
        void see(const std::string& step) {
            seen.push_back(step + (engine::world().sceneSwitchPending() ? " after" : " before") + " consent");
        }
        void starsChanged(Aspects::Aspect<int>&, int, int) { see("reward"); }
    } steps;
    data.stars().onChange.subscribe(&steps, &Steps::starsChanged);
    engine::log::Capture log;
    loadFarm([&](FarmManager& m) {
        m.wishPanel = [&] { steps.see("wish panel on " + std::to_string(data.stars().value()) + " stars"); };
    });
    data.stars().onChange.unsubscribe(&steps, &Steps::starsChanged);
    EXPECT_EQ(steps.seen,
              (std::vector<std::string>{"wish panel on 0 stars before consent", "reward after consent"}));
    EXPECT_EQ(engine::world().activeScene().path(), GameSystem::SceneNames::CONSENT);
    EXPECT_EQ(RewardManager::getInstance().getLastReward(), nullptr);
    const GameSystem::GameDataStructure state = saved();
    EXPECT_EQ(state.stars.value(), 1) << "the star is kept on the way to the terms";
    EXPECT_EQ(state.coins.value(), coins + 7);
    EXPECT_FALSE(state.termsOfUseAccepted.value());
}

// Counters at the top of their range: a reward adds up to the largest int and stays there, in
// memory and in the file.
TEST_F(FarmSceneTest, ARewardOnFullCountersLeavesThemFull) {
    returningPlayer();
    GameDataManager& data = GameDataManager::getInstance();
    data.stars().setValue(INT_MAX);
    data.coins().setValue(INT_MAX - 1);
    data.eggs().setValue(INT_MAX);
    RewardManager::getInstance().createLastReward(INT_MAX, 7, INT_MAX);
    loadFarm();
    EXPECT_EQ(data.stars().value(), INT_MAX);
    EXPECT_EQ(data.coins().value(), INT_MAX);
    EXPECT_EQ(data.eggs().value(), INT_MAX);
    EXPECT_EQ(saved().stars.value(), INT_MAX);
    EXPECT_EQ(saved().coins.value(), INT_MAX);
}

TEST_F(FarmSceneTest, AnItemWorthTwentyEggsOnAHundredLeavesAHundredAndTwentySavedWithItsEffects) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    FarmSectionItem& item = *manager.getCurrentSectionAffordableItems(1).at(0);
    item.eggsReward = 20;
    ASSERT_EQ(GameDataManager::getInstance().eggs().value(), 100);
    item.activate(true);
    EXPECT_EQ(GameDataManager::getInstance().eggs().value(), 120);
    EXPECT_EQ(item.getComponent<engine::Animator>()->currentState(), "Emerge");
    EXPECT_NE(item.sceneObject().find(manager.itemSpawnEffectPrefab->name), nullptr);
    runFor(2.1f);
    EXPECT_EQ(item.sceneObject().find(manager.itemSpawnEffectPrefab->name), nullptr)
        << "the effect goes after 2 s";
    EXPECT_EQ(item.transform().localScale(), glm::vec3(1.f)) << "the item settles at its own size";
    const std::string section = manager.getFirstIncompleteSection()->sectionName;
    const GameSystem::GameDataStructure state = saved();
    EXPECT_EQ(state.eggs.value(), 120);
    EXPECT_TRUE(state.farmConfig.sectionConfigs.at(section).itemConfigs.at(item.itemName).isActive);
}

TEST_F(FarmSceneTest, ASavedSectionTheFarmNoLongerHasIsReportedOnceAndTheRestLoads) {
    returningPlayer();
    GameSystem::SectionConfig orchard;
    orchard.sectionName = "Orchard";
    orchard.itemConfigs.add("Tree", {"Tree", true});
    GameSystem::SectionConfig entrance;
    entrance.sectionName = "Entrance";
    entrance.itemConfigs.add("Gate", {"Gate", true});
    GameDataManager::getInstance().farmConfig().sectionConfigs.add("Orchard", orchard);
    GameDataManager::getInstance().farmConfig().sectionConfigs.add("Entrance", entrance);
    engine::log::Capture log;
    FarmManager& manager = loadFarm();
    EXPECT_EQ(log.count("Section Orchard is present in config but not found on scene!"), 1u);
    EXPECT_TRUE(manager.gate->sceneObject().activeSelf());
    EXPECT_EQ(manager.farmNameText->text(), "Barn");
    manager.saveConfig();
    EXPECT_FALSE(saved().farmConfig.sectionConfigs.contains("Orchard"))
        << "the farm's next save keeps its own";
}

// A save can disagree with its own items (a content update gave a section an item or took one
// away): the farm believes the items, so it neither freezes on a finished section nor skips an
// unbuilt item.
TEST_F(FarmSceneTest, ASectionIsCompleteAtLoadExactlyWhenEveryItemOfItIsBuilt) {
    struct Case {
        const char* what;
        std::size_t built;     // the first sections of the sequence, every item built
        std::size_t misMarked; // the section whose saved mark is wrong
        const char* unbuilt;   // an item of it left unbuilt, or none
        std::size_t current;   // the section that must be current after the load
    } cases[] = {
        {"all built, saved incomplete", 2, 1, nullptr, 2},
        {"saved complete, an item missing", 2, 0, "Mailbox", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        returningPlayer();
        FarmManager& first = loadFarm();
        completeSections(first, c.built);
        FarmSection& odd = *first.sectionSequence.at(c.misMarked);
        if (c.unbuilt) {
            odd.getItemByName(c.unbuilt)->deactivate();
        }
        odd.isComplete = c.unbuilt != nullptr; // the wrong mark
        first.saveConfig();
        const std::string oddName = odd.sectionName;

        engine::log::Capture log;
        FarmManager& manager = loadFarm();
        FarmSection* current = manager.getFirstIncompleteSection();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->sectionName, manager.sectionSequence.at(c.current)->sectionName);
        EXPECT_FALSE(manager.getCurrentSectionAffordableItems(100).empty()) << "something to build";
        EXPECT_EQ(saved().farmConfig.sectionConfigs.at(oddName).isComplete, c.unbuilt == nullptr);
        EXPECT_EQ(log.count("Section " + oddName + (c.unbuilt ? " has items to build" : " is complete")), 1u);
        // The next case starts on a fresh game again.
        engine::World::reset();
        GameDataManager::discardInstance();
        std::filesystem::remove(GameDataManager::saveFilePath());
        testing_support::startFreshGame(dir, 1080, 1920);
    }
}

TEST_F(FarmSceneTest, ACompletedSectionMovesTheCameraOnAfterTwoSecondsAndTheBlendIsWaitedInGameTime) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    engine::CameraBrain& brain = *CameraManager::getInstance()->cameraBrain;
    runFor(0.1f);
    EXPECT_EQ(brain.activeCamera(), manager.entranceSection->sectionCamera.get());
    completeSections(manager, 1);
    runFor(1.8f);
    EXPECT_EQ(liveCamera(), manager.entranceSection->sectionCamera.get());
    runFor(0.4f);
    FarmSection* next = manager.sectionSequence.at(1).get();
    EXPECT_EQ(liveCamera(), next->sectionCamera.get());
    runFor(0.1f);
    EXPECT_TRUE(brain.isBlending());
    runFor(brain.defaultBlendTime);
    EXPECT_FALSE(brain.isBlending());
    EXPECT_EQ(brain.transform().position(), next->sectionCamera->transform().position());

    // Asking again for the live camera still waits out the whole blend time, and a pause holds it.
    int called = 0;
    CameraManager::getInstance()->activateCamera(liveCamera(), [&] { ++called; });
    runFor(brain.defaultBlendTime - 0.2f);
    engine::Time::setTimeScale(0.f);
    runFor(3.f);
    EXPECT_EQ(called, 0);
    engine::Time::setTimeScale(1.f);
    runFor(0.3f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(liveCamera(), next->sectionCamera.get());
}

// Where a group of meshes lands on the screen of `camera`: its viewport rectangle and how far its
// nearest and farthest corners are.
struct ScreenBox {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
    float nearest = 1e9f;
    float farthest = -1e9f;
};

ScreenBox project(const engine::Camera& camera, const std::vector<engine::MeshRenderer*>& looks) {
    ScreenBox box;
    for (const engine::MeshRenderer* look : looks) {
        const engine::Bounds b = look->bounds();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                              corner & 4 ? b.max().z : b.min().z};
            const glm::vec3 v = camera.worldToViewportPoint(p);
            if (v.z <= 0.f) {
                continue;
            }
            box.min = glm::min(box.min, glm::vec2(v));
            box.max = glm::max(box.max, glm::vec2(v));
            box.nearest = std::min(box.nearest, v.z);
            box.farthest = std::max(box.farthest, v.z);
        }
    }
    return box;
}

// The share of the screen where both boxes show (0 when they do not meet on screen).
float sharedScreen(const ScreenBox& a, const ScreenBox& b) {
    const glm::vec2 lo = glm::max(glm::max(a.min, b.min), glm::vec2(0.f));
    const glm::vec2 hi = glm::min(glm::min(a.max, b.max), glm::vec2(1.f));
    return hi.x > lo.x && hi.y > lo.y ? (hi.x - lo.x) * (hi.y - lo.y) : 0.f;
}

// A finished farm rests on the whole farm: its gate, the first thing the player built, stands in
// the picture above the play button, not behind it, in a portrait and a wide window.
TEST_F(FarmSceneTest, AFinishedFarmShowsItsGateAboveThePlayButton) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        engine::Input::setScreenSize(w, h);
        GameDataManager::discardInstance();
        returningPlayer();
        FarmManager& first = loadFarm();
        completeSections(first, first.sectionSequence.size());
        FarmManager& manager = loadFarm();
        runFor(3.f); // the camera has come to rest
        ASSERT_EQ(liveCamera(), manager.farmCompleteCamera.get());
        const engine::Button* play = engine::UiEventSystem::findButton("PlayButton");
        ASSERT_NE(play, nullptr);
        const float playTop = play->rectTransform()->screenRect().yMax();
        const glm::vec3 gate =
            engine::Camera::main()->worldToScreenPoint(manager.gate->transform().position());
        EXPECT_GT(gate.y, playTop) << "the gate is behind the play button";
        EXPECT_LT(gate.y, static_cast<float>(h));
    }
}

TEST_F(FarmSceneTest, NoSignStandsBetweenAFarmCameraAndAnItemInAPortraitOrAWideWindow) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const std::vector<engine::VirtualCamera*> everyView =
        engine::findObjectsOfType<engine::VirtualCamera>(true);
    ASSERT_GT(everyView.size(), manager.sectionSequence.size());
    // The name stands from the start, seen by every camera; the finished farm's sign only under the
    // camera that a finished farm rests on.
    const struct {
        const char* sign;
        std::vector<engine::VirtualCamera*> views;
    } cases[] = {
        {"FarmNameSign", everyView},
        {"FarmCompleteSign", {manager.farmCompleteCamera.get()}},
    };
    // The section cameras follow what is built: a new farm and a finished one frame differently.
    for (bool everything : {false, true})
        for (float aspect : {540.f / 960.f, 1280.f / 720.f}) {
            for (FarmSectionItem* item : manager.getSectionItems()) {
                item->sceneObject().setActive(everything || item == manager.gate.get());
            }
            camera->setAspect(aspect);
            for (Farm::SectionFraming* framing : engine::findObjectsOfType<Farm::SectionFraming>(true)) {
                framing->frameNow();
            }
            for (const auto& c : cases) {
                engine::SceneObject* signObject = manager.sceneObject().find(c.sign);
                ASSERT_NE(signObject, nullptr) << c.sign;
                const std::vector<engine::MeshRenderer*> signLooks =
                    signObject->getComponentsInChildren<engine::MeshRenderer>(true);
                ASSERT_FALSE(signLooks.empty()) << c.sign;
                for (const engine::VirtualCamera* view : c.views) {
                    ASSERT_NE(view, nullptr) << c.sign;
                    camera->transform().setPositionAndRotation(view->transform().position(),
                                                               view->transform().rotation());
                    camera->fieldOfView = view->fieldOfView;
                    const ScreenBox sign = project(*camera, signLooks);
                    for (FarmSectionItem* item : manager.getSectionItems()) {
                        const ScreenBox seen =
                            project(*camera, item->getComponentsInChildren<engine::MeshRenderer>(true));
                        // A sign covers an item only where it stands nearer to the camera than some of it.
                        if (sign.nearest < seen.farthest) {
                            EXPECT_EQ(sharedScreen(sign, seen), 0.f)
                                << c.sign << " covers " << item->itemName << " from "
                                << view->sceneObject().name() << " at aspect " << aspect
                                << (everything ? " on a finished farm" : " on a new farm");
                        }
                    }
                }
            }
        }
}

TEST_F(FarmSceneTest, ASectionCameraFramesWhatIsBuiltInTheScreenThatTheCountersAndButtonsLeaveFree) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    FarmSection& entrance = *manager.sectionSequence.at(0);
    FarmSection& next = *manager.sectionSequence.at(1);
    auto* framing = next.sectionCamera->getComponent<Farm::SectionFraming>();
    ASSERT_NE(framing, nullptr);
    const std::vector<FarmSectionItem*> nextItems = next.getItems();
    const struct {
        const char* what;
        std::size_t builtInNext;
        // What must be in the picture, and the share of the free band it must at least span.
        std::vector<FarmSectionItem*> framed;
        float span;
    } cases[] = {
        // Nothing built yet in the new section: the entrance built before stays in view.
        {"an empty section", 0, entrance.getItems(), 0.3f},
        {"four items", 4, {nextItems.begin(), nextItems.begin() + 4}, 0.5f},
    };
    for (const auto& c : cases) {
        completeSections(manager, 1);
        for (std::size_t i = 0; i < nextItems.size(); ++i) {
            nextItems[i]->sceneObject().setActive(i < c.builtInNext);
        }
        for (float aspect : {540.f / 960.f, 1280.f / 720.f, 1.f}) {
            camera->setAspect(aspect);
            framing->frameNow();
            camera->transform().setPositionAndRotation(framing->transform().position(),
                                                       framing->transform().rotation());
            camera->fieldOfView = next.sectionCamera->fieldOfView;
            std::vector<engine::MeshRenderer*> looks;
            for (FarmSectionItem* item : c.framed) {
                for (engine::MeshRenderer* look : item->getComponentsInChildren<engine::MeshRenderer>(true)) {
                    looks.push_back(look);
                }
            }
            const ScreenBox seen = project(*camera, looks);
            const std::string where = std::string(c.what) + " at aspect " + std::to_string(aspect);
            EXPECT_GE(seen.min.x, framing->freeSide - 1e-3f) << where;
            EXPECT_LE(seen.max.x, 1.f - framing->freeSide + 1e-3f) << where;
            EXPECT_GE(seen.min.y, framing->freeBottom - 1e-3f) << where;
            EXPECT_LE(seen.max.y, framing->freeTop + 1e-3f) << where;
            // As close as the shape allows: the built part fills the free band along one side.
            const float across = (seen.max.x - seen.min.x) / (1.f - 2.f * framing->freeSide);
            const float up = (seen.max.y - seen.min.y) / (framing->freeTop - framing->freeBottom);
            EXPECT_GE(std::max(across, up), c.span) << where;
        }
    }
    // The camera glides to a new framing rather than jumping: one frame after an item appears it
    // is on its way, and soon there.
    camera->setAspect(540.f / 960.f);
    framing->frameNow();
    const glm::vec3 before = framing->transform().position();
    nextItems.back()->sceneObject().setActive(true);
    const glm::vec3 goal = framing->framingPosition(framing->framedBox(), camera->aspect());
    ASSERT_GT(glm::distance(before, goal), 0.1f);
    runFor(DT);
    const glm::vec3 moved = framing->transform().position();
    EXPECT_GT(glm::distance(moved, before), 0.f);
    EXPECT_LT(glm::distance(moved, goal), glm::distance(before, goal));
    runFor(3.f);
    EXPECT_LT(glm::distance(framing->transform().position(), goal), 0.05f);
}

// A new section opens on the way from the farm's name to it: the sign is in the picture of every
// section's camera until the section has a few items, in a portrait and a wide window, and the
// whole farm's view holds every built item and the sign.
TEST_F(FarmSceneTest, TheFarmsNameIsInViewAtTheStartOfEverySection) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    engine::SceneObject* sign = manager.farmNameText->sceneObject().parent();
    ASSERT_NE(sign, nullptr);
    const std::vector<engine::MeshRenderer*> signLooks =
        sign->getComponentsInChildren<engine::MeshRenderer>(true);
    const auto seenFrom = [&](const engine::VirtualCamera& view, float aspect,
                              const std::vector<engine::MeshRenderer*>& looks) {
        camera->setAspect(aspect);
        auto* framing = view.getComponent<Farm::SectionFraming>();
        framing->frameNow();
        camera->transform().setPositionAndRotation(framing->transform().position(),
                                                   framing->transform().rotation());
        camera->fieldOfView = view.fieldOfView;
        return project(*camera, looks);
    };
    for (std::size_t s = 1; s < manager.sectionSequence.size(); ++s) {
        FarmSection& section = *manager.sectionSequence[s];
        completeSections(manager, s);
        const std::vector<FarmSectionItem*> items = section.getItems();
        for (std::size_t built = 0; built < 3; ++built) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                items[i]->sceneObject().setActive(i < built);
            }
            for (float aspect : {540.f / 960.f, 1280.f / 720.f}) {
                const ScreenBox seen = seenFrom(*section.sectionCamera, aspect, signLooks);
                const std::string where = section.sectionName + " with " + std::to_string(built) +
                                          " built at " + std::to_string(aspect);
                EXPECT_GE(seen.min.x, 0.f) << where;
                EXPECT_LE(seen.max.x, 1.f) << where;
                EXPECT_GE(seen.min.y, 0.f) << where;
                EXPECT_LE(seen.max.y, 1.f) << where;
            }
        }
    }
    completeSections(manager, manager.sectionSequence.size());
    std::vector<engine::MeshRenderer*> everything = signLooks;
    for (FarmSectionItem* item : manager.getSectionItems()) {
        for (engine::MeshRenderer* look : item->getComponentsInChildren<engine::MeshRenderer>(true)) {
            everything.push_back(look);
        }
    }
    for (float aspect : {540.f / 960.f, 1280.f / 720.f}) {
        const ScreenBox seen = seenFrom(*manager.farmCompleteCamera, aspect, everything);
        EXPECT_GE(seen.min.x, 0.f) << aspect;
        EXPECT_LE(seen.max.x, 1.f) << aspect;
        EXPECT_GE(seen.min.y, 0.f) << aspect;
        EXPECT_LE(seen.max.y, 1.f) << aspect;
    }
}

TEST_F(FarmSceneTest, TheItemThatFinishesASectionSetsOffItsCelebrationOnceAndOnlyThen) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    Farm::SectionCelebration* party = engine::findObjectOfType<Farm::SectionCelebration>(true);
    ASSERT_NE(party, nullptr);
    ASSERT_TRUE(party->message && party->burst && party->jingle);
    const engine::Text& message = *party->message;
    FarmSection& entrance = *manager.sectionSequence.at(0);
    std::vector<FarmSectionItem*> items = entrance.getItems();
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        if (!items[i]->sceneObject().activeSelf()) {
            items[i]->activate(false);
        }
    }
    runFor(0.1f);
    EXPECT_FALSE(message.sceneObject().activeInHierarchy()) << "nothing before the last item";
    EXPECT_FALSE(party->burst->isPlaying());

    items.back()->activate(true);
    EXPECT_TRUE(entrance.isComplete);
    EXPECT_TRUE(message.sceneObject().activeInHierarchy());
    EXPECT_EQ(message.text(), "Entrance complete!");
    EXPECT_TRUE(party->burst->isPlaying());
    EXPECT_LT(glm::distance(party->burst->transform().position(),
                            entrance.transform().position() + glm::vec3(0.f, party->burstHeight, 0.f)),
              1e-3f);
    runFor(party->messageSeconds + 0.5f);
    EXPECT_FALSE(message.sceneObject().activeInHierarchy()) << "a short message";
    EXPECT_FALSE(party->burst->isPlaying());

    // The next section's first item re-announces the finished entrance: no second party.
    FarmSection& next = *manager.sectionSequence.at(1);
    next.getItems().front()->activate(true);
    EXPECT_FALSE(message.sceneObject().activeInHierarchy());
    EXPECT_FALSE(party->burst->isPlaying());
    EXPECT_TRUE(party->hasCelebrated("Entrance"));
    EXPECT_FALSE(party->hasCelebrated(next.sectionName));
    EXPECT_EQ(Farm::SectionCelebration::messageFor(next), "Hen house complete!");
}

// The last item of the farm: the news that the farm is finished, the camera drawn back over all
// of it with the "Farm complete!" sign, and a wide burst over its middle once it is there.
TEST_F(FarmSceneTest, TheItemThatFinishesTheFarmDrawsBackOverItAndCelebratesTheWholeFarm) {
    returningPlayer();
    FarmManager& manager = loadFarm();
    Farm::SectionCelebration& party = *engine::findObjectOfType<Farm::SectionCelebration>(true);
    completeSections(manager, manager.sectionSequence.size() - 1);
    std::vector<FarmSectionItem*> last = manager.sectionSequence.back()->getItems();
    for (std::size_t i = 0; i + 1 < last.size(); ++i) {
        last[i]->activate(false);
    }
    runFor(party.messageSeconds + 3.f);
    const float sectionSpread = party.burst->shapeRadius;

    last.back()->activate(true);
    EXPECT_EQ(manager.getFirstIncompleteSection(), nullptr);
    EXPECT_EQ(party.message->text(), party.farmFinishedText);
    runFor(2.1f);
    EXPECT_EQ(liveCamera(), manager.farmCompleteCamera.get());
    EXPECT_TRUE(manager.farmCompleteSign->activeSelf());
    EXPECT_TRUE(party.message->sceneObject().activeInHierarchy()) << "the news stays a while";
    runFor(party.wholeFarmDelay - 2.f);
    EXPECT_TRUE(party.burst->isPlaying());
    EXPECT_LT(glm::distance(party.burst->transform().position(), party.farmMiddle), 1e-3f);
    EXPECT_GT(party.burst->shapeRadius, sectionSpread);
    runFor(party.farmFinishedSeconds);
    EXPECT_FALSE(party.message->sceneObject().activeInHierarchy());
}

} // namespace

namespace {

// Ticks the farm until the notice shows (the write's outcome comes back from the save writer's
// thread, in real time); at most 10 s of the wall clock.
engine::SceneObject* noticeShownAfterTicks() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        engine::world().tick(1.f / 60.f);
        engine::SceneObject* panel = nullptr;
        for (auto* notice : engine::findObjectsOfType<Ui::SaveNotice>(true)) {
            panel = notice->panel.get();
        }
        if (panel && panel->activeInHierarchy()) {
            return panel;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

} // namespace

TEST_F(FarmSceneTest, WithSavesFailingTheFarmStartsWholeTheStateIsKeptAndThePlayerIsToldOnce) {
    returningPlayer();
    engine::files::setWriteHook([](engine::files::WriteStage stage) {
        if (stage == engine::files::WriteStage::PartWritten) {
            throw engine::FileError("cannot write stats.dat: No space left on device",
                                    std::make_error_code(std::errc::no_space_on_device));
        }
    });
    struct HookReset {
        ~HookReset() { engine::files::setWriteHook({}); }
    } hookReset;
    engine::log::Capture log;
    FarmManager& manager = loadFarm();
    EXPECT_EQ(log.count("[Event triggered]: Farm loaded"), 1u) << "the start went through its save";
    EXPECT_EQ(manager.farmNameText->text(), "Barn");

    engine::SceneObject* panel = noticeShownAfterTicks();
    ASSERT_NE(panel, nullptr) << "no notice";
    const std::string told = Ui::SaveNotice::messageFor("disk full");
    EXPECT_EQ(told, "Your progress cannot be saved: disk full. You can play on; the game tries again at the "
                    "next save.");
    EXPECT_EQ(Ui::SaveNotice::current(), told);
    engine::Text* label = panel->getComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), told);
    // Over every window and the ad card, and no obstacle to a touch.
    const engine::Canvas* canvas = panel->parent()->getComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortOrder, 30000);
    for (const auto* graphic : panel->getComponentsInChildren<engine::Graphic>(true)) {
        EXPECT_FALSE(graphic->raycastTarget);
    }

    // More failing save points say nothing new; the state goes on in memory.
    FarmSectionItem& item = *manager.getCurrentSectionAffordableItems(1).at(0);
    item.eggsReward = 20;
    item.activate(true);
    EXPECT_FALSE(GameDataManager::getInstance().finishSaving());
    runFor(1.f);
    EXPECT_EQ(log.count(std::string("Notice: ") + told), 1u);
    EXPECT_EQ(GameDataManager::getInstance().eggs().value(), 120);

    // Once the disk takes writes again, the next save point writes the whole state kept in memory.
    engine::files::setWriteHook({});
    runFor(Ui::SaveNotice::SHOW_SECONDS);
    EXPECT_FALSE(panel->activeInHierarchy()) << "the notice goes after its time";
    manager.getCurrentSectionAffordableItems(1).at(0)->activate(true);
    ASSERT_NE(noticeShownAfterTicks(), nullptr);
    EXPECT_EQ(Ui::SaveNotice::current(), "Your progress is saved again.");
    EXPECT_EQ(GameDataManager::getInstance().saveProblem.value(), "");
    EXPECT_EQ(saved().eggs.value(), GameDataManager::getInstance().eggs().value());
    EXPECT_TRUE(saved()
                    .farmConfig.sectionConfigs.at(manager.getFirstIncompleteSection()->sectionName)
                    .itemConfigs.at(item.itemName)
                    .isActive);
}
