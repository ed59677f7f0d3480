/*
 * Keeps one line of text in step with the stars held and the section being built. Events only set
 * a flag, and the next update reads the farm and the stars afresh, so several changes in one frame
 * cost one rebuild. The flag starts set, which fills the line without waiting for an event.
 */
#include "Scripts/Farm/NextTargetLabel.h"

#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"

#include "engine/core/SceneObject.h"

#include <climits>

namespace Farm {

std::string NextTargetLabel::textFor(const FarmManager& manager, int stars) {
    const FarmSection* current = manager.getFirstIncompleteSection();
    if (!current) {
        return FARM_FINISHED;
    }
    int left = 0;
    // INT_MAX lifts the price limit, so the sum covers all items still hidden.
    for (const FarmSectionItem* item : current->getInactiveItems(INT_MAX)) {
        left += item->costStars;
    }
    // The section that opens once this one is done: the next unfinished one in the sequence.
    const FarmSection* next = nullptr;
    bool past = false;
    for (const engine::Ref<FarmSection>& entry : manager.sectionSequence) {
        if (past && entry && !entry->isComplete) {
            next = entry.get();
            break;
        }
        // Updated after the test above, so the current section is never taken as its own
        // successor, and unfinished sections before it are passed over.
        past = past || entry.get() == current;
    }
    const std::string where =
        next ? "the " + FarmSectionItem::displayNameOf(next->sectionName) : std::string("a finished farm");
    // With 5 stars left to pay and 3 held the line asks for 2; with 5 or more held it invites the
    // player to build.
    if (left > stars) {
        return std::to_string(left - stars) + " \u2605 to " + where;
    }
    return "Build on to " + where + "!";
}

void NextTargetLabel::awake() {
    auto& bus = GameSystem::Events::FarmEventBus::getInstance();
    listen(GameSystem::GameDataManager::getInstance().stars().onChange,
           &NextTargetLabel::processStarsChanged);
    listen(bus.onItemActivated, &NextTargetLabel::processItemActivated);
    listen(bus.onSectionComplete, &NextTargetLabel::processSectionComplete);
    listen(bus.onFarmLoaded, &NextTargetLabel::markDirty);
}

void NextTargetLabel::update() {
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    const FarmManager* manager = FarmManager::getInstance();
    // A farm still to be named has its prompt to answer first.
    const bool named = manager && !manager->awaitsName();
    (line ? *line : label->sceneObject()).setActive(named);
    if (named) {
        label->setText(textFor(*manager, GameSystem::GameDataManager::getInstance().stars().value()));
    }
}

} // namespace Farm
