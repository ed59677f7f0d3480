#pragma once

#include "Scripts/GameSystem/Events/BusEvent.h"
#include "Scripts/GameSystem/SingletonBase.h"

#include "engine/core/Log.h"

#include <string>

namespace Farm {
class FarmSection;
class FarmSectionItem;
} // namespace Farm

namespace GameSystem::Events {

// The events of the farm and of the game state.
class FarmEventBus : public SingletonBase<FarmEventBus> {
public:
    // Raised by FarmSection; heard by FarmManager, FirebaseEventsPusher
    BusEvent<FarmEventBus, Farm::FarmSection&> onSectionComplete;
    // Raised by FarmSectionItem; heard by FarmSection, FarmManager, FirebaseEventsPusher
    BusEvent<FarmEventBus, Farm::FarmSectionItem&> onItemActivated;
    // Raised by FarmManager, once per scene start; heard by FarmManager, FirebaseEventsPusher
    BusEvent<FarmEventBus> onFarmLoaded;
    // Raised by nobody yet; heard by nobody
    BusEvent<FarmEventBus> onRewardsProcessed;
    // Raised by GameDataManager, when no game state is stored; heard by FarmManager, FirebaseEventsPusher
    BusEvent<FarmEventBus> onFirstRun;

    // Templates only so that the bus does not depend on the farm's headers: the name is read
    // where the caller, who has the full type, instantiates them.
    template <class Section = Farm::FarmSection> void triggerSectionComplete(Section& section) {
        engine::log::info("[Event triggered]: Section " + std::string(section.sectionName) + " complete!");
        onSectionComplete.raise(section);
    }
    template <class SectionItem = Farm::FarmSectionItem> void triggerItemActivated(SectionItem& sectionItem) {
        engine::log::info("[Event triggered]: Item " + std::string(sectionItem.itemName) + " activated!");
        onItemActivated.raise(sectionItem);
    }
    void triggerFarmLoaded();
    void triggerRewardsProcessed();
    void triggerFirstRun();

protected:
    FarmEventBus() = default;
};

} // namespace GameSystem::Events
