/*
 * Decides whether a farm section is complete by reading the active flags of the items below it. An
 * item activation arrives through the event bus, the items are read again, and section-complete is
 * raised on the step from incomplete to complete. Saving copies the state out; restoring puts it
 * back item by item and sets completionAnnounced_ itself, so neither applyConfig nor
 * settleCompletion raises the event.
 */
#include "Scripts/Farm/FarmSection.h"

#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace Farm {

void FarmSection::start() {
    listen(GameSystem::Events::FarmEventBus::getInstance().onItemActivated,
           &FarmSection::processItemActivated);
}

std::vector<FarmSectionItem*> FarmSection::getItems() const {
    return getComponentsInChildren<FarmSectionItem>(true);
}

std::vector<FarmSectionItem*> FarmSection::getInactiveItems(int costLimit) const {
    std::vector<FarmSectionItem*> found;
    for (FarmSectionItem* item : getItems()) {
        if (item->costStars <= costLimit && !item->sceneObject().activeSelf()) {
            found.push_back(item);
        }
    }
    // Stable, so items of equal price keep their hierarchy order: prices 2, 5, 2 come out as 5,
    // first 2, second 2.
    std::stable_sort(found.begin(), found.end(), [](const FarmSectionItem* a, const FarmSectionItem* b) {
        return a->costStars > b->costStars;
    });
    return found;
}

FarmSectionItem* FarmSection::getItemByName(const std::string& itemName) const {
    // With duplicate names the first in hierarchy order wins, so applyConfig never reaches the
    // later ones.
    for (FarmSectionItem* item : getItems()) {
        if (item->itemName == itemName) {
            return item;
        }
    }
    return nullptr;
}

bool FarmSection::isAllItemsActive() const {
    const std::vector<FarmSectionItem*> items = getItems();
    // True for a section without items, which therefore counts as complete.
    return std::all_of(items.begin(), items.end(),
                       [](const FarmSectionItem* item) { return item->sceneObject().activeSelf(); });
}

void FarmSection::checkForCompletion() {
    isComplete = isAllItemsActive();
    if (!isComplete) {
        completionAnnounced_ = false;
        return;
    }
    if (!completionAnnounced_) {
        // Set before the event goes out, so a handler that leads back here does not announce the
        // section twice.
        completionAnnounced_ = true;
        GameSystem::Events::FarmEventBus::getInstance().triggerSectionComplete(*this);
    }
}

void FarmSection::processItemActivated(FarmSectionItem&) {
    checkForCompletion();
}

GameSystem::SectionConfig FarmSection::getSectionConfig() const {
    GameSystem::SectionConfig config;
    config.sectionName = sectionName;
    config.isComplete = isComplete;
    for (const FarmSectionItem* item : getItems()) {
        config.itemConfigs.set(item->itemName, item->getItemConfig());
    }
    return config;
}

void FarmSection::applyConfig(const GameSystem::SectionConfig& config) {
    sectionName = config.sectionName;
    isComplete = config.isComplete;
    for (const auto& [key, itemConfig] : config.itemConfigs) {
        // Goes by the name inside the config, not the map's key. Items the save does not mention
        // keep their present state.
        FarmSectionItem* item = getItemByName(itemConfig.itemName);
        if (!item) {
            engine::log::error("Item config is present but item could not be found.");
            continue;
        }
        item->applyConfig(itemConfig);
    }
    // A section saved complete with every item shown was announced when it was completed.
    completionAnnounced_ = isComplete && isAllItemsActive();
}

bool FarmSection::settleCompletion() {
    const bool complete = isAllItemsActive();
    const bool changed = complete != isComplete;
    isComplete = complete;
    completionAnnounced_ = complete;
    return changed;
}

} // namespace Farm
