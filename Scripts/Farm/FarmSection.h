#pragma once

#include "Scripts/GameSystem/SectionConfig.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/VirtualCamera.h"

#include <string>
#include <vector>

namespace Farm {

class FarmSectionItem;

// A part of the farm built item by item; complete once every item below it is shown. Every item
// activation anywhere on the farm re-checks it, but a section announces its completion once: the
// activations that follow (in it or elsewhere) raise no second section-complete, so no second
// analytics event, save or camera move.
class FarmSection : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> sectionCamera;
    std::string sectionName;
    // The sum of its items' prices, kept by the scene; nothing at run time reads it.
    int starsToComplete = 0;
    bool isComplete = false;

    // Every item below the section, hidden ones included, in hierarchy order.
    std::vector<FarmSectionItem*> getItems() const;
    // The hidden items that cost at most costLimit, the most expensive first.
    std::vector<FarmSectionItem*> getInactiveItems(int costLimit) const;
    FarmSectionItem* getItemByName(const std::string& itemName) const;

    // Sets isComplete from the items; raises the section-complete event when the section has
    // become complete since it was last announced (or restored complete).
    void checkForCompletion();

    GameSystem::SectionConfig getSectionConfig() const;
    // Restores the saved state as it was saved: the completion is not re-checked.
    void applyConfig(const GameSystem::SectionConfig& config);
    // After a restore: makes isComplete say what the items say (a save from before the farm
    // gained or lost an item may disagree), quietly, as a completion announced long ago. True when
    // it changed.
    bool settleCompletion();

protected:
    void start() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("sectionCamera", sectionCamera); }

private:
    bool isAllItemsActive() const;
    void processItemActivated(FarmSectionItem& item);

    // The completion of the section's present items was announced (or came complete with the
    // save, announced in an earlier run). Cleared when an item is hidden again.
    bool completionAnnounced_ = false;
};

} // namespace Farm
