#include "Scripts/Farm/FarmManager.h"

#include "Scripts/Farm/CameraManager.h"
#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/MethodSequence.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/GameSystem/SequencePlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace Farm {

namespace {

using GameSystem::GameDataManager;
using GameSystem::Events::FarmEventBus;
using GameSystem::Level::RewardManager;
using GameSystem::SceneNames::CONSENT;

// Stands for no limit in two roles: a count of items in showWishWindow and a price cap in
// getCurrentSectionAffordableItems.
constexpr int ALL_ITEMS = 100500;

} // namespace

// The handlers are in place before loadFromConfig, because that call itself raises onFarmLoaded
// and processFarmLoaded would otherwise miss it.
void FarmManager::start() {
    sequencePlayer = engine::Ref<GameSystem::SequencePlayer>(getComponent<GameSystem::SequencePlayer>());
    auto& bus = FarmEventBus::getInstance();
    listen(bus.onSectionComplete, &FarmManager::processSectionComplete);
    listen(bus.onItemActivated, &FarmManager::processItemActivated);
    listen(bus.onFarmLoaded, &FarmManager::processFarmLoaded);
    listen(bus.onFirstRun, &FarmManager::processFirstRun);
    loadFromConfig();
}

void FarmManager::loadFromConfig() {
    GameDataManager& data = GameDataManager::getInstance();
    applyToFarm(data.farmConfig());
    settleSections();
    frameCurrentSection({});
    if (awaitsName()) {
        if (namePrompt) {
            namePrompt([self = engine::Ref<FarmManager>(this)](const std::string& name) {
                if (FarmManager* manager = self.get()) {
                    manager->processFarmName(name);
                }
            });
        } else {
            engine::log::error("FarmManager: the farm has no name prompt; the farm stays unnamed");
        }
    }
    FarmEventBus::getInstance().triggerFarmLoaded();
}

bool FarmManager::awaitsName() const {
    return getFirstIncompleteSection() == entranceSection.get() &&
           GameDataManager::getInstance().farmConfig().farmName.empty();
}

// A section with every item built but saved incomplete would stay current for good, with nothing
// left to offer; one saved complete with an item missing would never offer it.
void FarmManager::settleSections() {
    bool changed = false;
    for (FarmSection* section : getSections()) {
        if (section->settleCompletion()) {
            engine::log::info("Section " + section->sectionName +
                              (section->isComplete ? " is complete" : " has items to build"));
            changed = true;
        }
    }
    if (changed) {
        saveConfig();
    }
}

void FarmManager::frameCurrentSection(std::function<void()> onBlendComplete) {
    CameraManager* cameras = CameraManager::getInstance();
    if (!cameras) {
        return;
    }
    // No current section means the farm is finished: the sign goes on and the whole-farm camera is
    // used. Otherwise the sign is switched off again.
    FarmSection* current = getFirstIncompleteSection();
    farmCompleteSign->setActive(current == nullptr);
    engine::VirtualCamera* camera = current ? current->sectionCamera.get() : farmCompleteCamera.get();
    cameras->activateCamera(camera, std::move(onBlendComplete));
}

// Sections that the config does not mention keep the state they have in the scene, and a config
// entry with no section is logged and skipped. When called from loadFromConfig, the config is the
// game state's own, so setName writes the name back onto itself and saves before any section is
// restored; it touches no section config.
void FarmManager::applyToFarm(const GameSystem::FarmConfig& config) {
    setName(config.farmName);
    for (const auto& [key, sectionConfig] : config.sectionConfigs) {
        FarmSection* section = getSectionByName(sectionConfig.sectionName);
        if (!section) {
            engine::log::error("Section " + sectionConfig.sectionName +
                               " is present in config but not found on scene!");
            continue;
        }
        section->applyConfig(sectionConfig);
    }
}

// The name is kept in three places that must agree: farmName, which getConfig reads, the text in
// the scene and the game state's config.
void FarmManager::setName(const std::string& targetName) {
    farmName = targetName;
    farmNameText->setText(targetName);
    GameDataManager& data = GameDataManager::getInstance();
    data.farmConfig().farmName = targetName;
    data.saveState();
}

// The name is set before the gate is activated, because the activation raises onItemActivated and
// its handler saves a config built from farmName.
void FarmManager::processFarmName(const std::string& enteredName) {
    setName(enteredName);
    gate->activate(true);
    GameDataManager::getInstance().saveState();
}

// A farm load's steps, in their order. The wish panel comes first, while the reward is still
// pending: the pending reward is what says a level was just won, and the counters take it only
// after the panel has opened. The consent scene replaces the farm at the end of the frame, so a
// player sent there still has the reward added and saved, last.
void FarmManager::processFarmLoaded() {
    showWishWindow();
    processTermsConsent();
    processLevelReward();
}

void FarmManager::showWishWindow() {
    if (!RewardManager::getInstance().getLastReward()) {
        return;
    }
    engine::log::info("Showing wish window");
    // A finished farm, or a current section with no hidden items, gives an empty list and opens no
    // panel.
    if (!getCurrentSectionAffordableItems(ALL_ITEMS).empty()) {
        if (wishPanel) {
            wishPanel();
        } else {
            engine::log::error("FarmManager: the farm has no wish panel to show");
        }
    }
}

void FarmManager::processTermsConsent() {
    if (GameDataManager::getInstance().termsOfUseAccepted().value()) {
        return;
    }
    // A build without the consent screen keeps the player on the farm rather than failing the
    // farm's load (and with it the reward that is added next).
    if (!engine::SceneRegistry::has(CONSENT)) {
        engine::log::error("FarmManager: there is no scene " + std::string(CONSENT) + " to ask for consent");
        return;
    }
    engine::world().loadScene(CONSENT);
}

void FarmManager::processRewards() {
    RewardManager::getInstance().applyLastReward();
}

// The win window saved the advanced level before the level's reward reached the state; without a
// save here a game closed on the farm would keep the level won but lose its star and coins.
void FarmManager::processLevelReward() {
    if (!RewardManager::getInstance().getLastReward()) {
        return;
    }
    processRewards();
    GameDataManager::getInstance().saveState();
}

// An item pays through the same last-reward slot as a won level, with the first two amounts 0. The
// config is saved after the payment, so the shown item and its eggs are saved together.
void FarmManager::processItemActivated(FarmSectionItem& item) {
    RewardManager::getInstance().createLastReward(0, 0, item.eggsReward);
    if (spawnEffect) {
        sfxSource->playOneShot(spawnEffect);
    }
    processRewards();
    saveConfig();
}

void FarmManager::processSectionComplete(FarmSection&) {
    // The section set isComplete before raising the event, so this save includes it. It comes
    // before the check below because progress must be kept even when there is no player to move
    // the camera.
    saveConfig();
    if (!sequencePlayer) {
        return;
    }
    GameSystem::MethodSequence sequence;
    // The current section is looked up when the step runs, so the camera goes to the next
    // incomplete one. The Ref covers a farm that is gone by then.
    sequence.addMethod(2.f, 0.f, [self = engine::Ref<FarmManager>(this)] {
        if (FarmManager* manager = self.get()) {
            manager->frameCurrentSection([] {});
        }
    });
    sequencePlayer->playSequence(sequence);
}

// Hides the items directly, which raises no event and leaves the stars alone.
void FarmManager::processFirstRun() {
    for (FarmSection* section : getSections()) {
        for (FarmSectionItem* item : section->getItems()) {
            item->deactivate();
        }
    }
}

GameSystem::FarmConfig FarmManager::getConfig() const {
    GameSystem::FarmConfig config;
    config.farmName = farmName;
    for (const FarmSection* section : getSections()) {
        config.sectionConfigs.set(section->sectionName, section->getSectionConfig());
    }
    return config;
}

void FarmManager::saveConfig() {
    GameDataManager& data = GameDataManager::getInstance();
    data.setFarmConfig(getConfig());
    data.saveState();
}

// The order is that of sectionSequence, not of the hierarchy: with the first section complete and
// the second not, the second is returned. The result goes through the name lookup, so it is null
// too when no section below this object bears that name.
FarmSection* FarmManager::getFirstIncompleteSection() const {
    for (const engine::Ref<FarmSection>& entry : sectionSequence) {
        if (!entry->isComplete) {
            return getSectionByName(entry->sectionName);
        }
    }
    return nullptr;
}

std::vector<FarmSectionItem*> FarmManager::getCurrentSectionAffordableItems(int limit) const {
    FarmSection* current = getFirstIncompleteSection();
    if (!current) {
        return {};
    }
    // The items come dearest first, so cutting the list drops the cheapest: prices 1, 3 and 2 with
    // limit 2 leave 3 and 2. A negative limit cuts nothing.
    std::vector<FarmSectionItem*> items = current->getInactiveItems(ALL_ITEMS);
    if (limit >= 0 && items.size() > static_cast<std::size_t>(limit)) {
        items.resize(static_cast<std::size_t>(limit));
    }
    return items;
}

std::vector<FarmSectionItem*> FarmManager::getCurrentSectionWishes(int limit, int stars) const {
    const std::vector<FarmSectionItem*> all = getCurrentSectionAffordableItems(ALL_ITEMS);
    const std::size_t places = static_cast<std::size_t>(std::max(limit, 0));
    std::vector<FarmSectionItem*> chosen;
    for (FarmSectionItem* item : all) { // the dearest first
        if (item->costStars <= stars && chosen.size() < places) {
            chosen.push_back(item);
        }
    }
    for (auto it = all.rbegin(); it != all.rend() && chosen.size() < places; ++it) { // the cheapest first
        if ((*it)->costStars > stars) {
            chosen.push_back(*it);
        }
    }
    std::stable_sort(chosen.begin(), chosen.end(), [](const FarmSectionItem* a, const FarmSectionItem* b) {
        return a->costStars > b->costStars;
    });
    return chosen;
}

std::vector<FarmSection*> FarmManager::getSections() const {
    return getComponentsInChildren<FarmSection>(true);
}

// Names should be unique on the farm: of two sections with the same name, the first found wins.
FarmSection* FarmManager::getSectionByName(const std::string& sectionName) const {
    for (FarmSection* section : getSections()) {
        if (section->sectionName == sectionName) {
            return section;
        }
    }
    return nullptr;
}

std::vector<FarmSectionItem*> FarmManager::getSectionItems() const {
    return getComponentsInChildren<FarmSectionItem>(true);
}

} // namespace Farm
