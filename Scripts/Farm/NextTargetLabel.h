#pragma once

#include "Scripts/Aspects/Aspect.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Farm {

class FarmManager;
class FarmSection;
class FarmSectionItem;

// One line on the farm screen with what the stars are for: how many more the current section
// asks before the next one opens ("2 ★ to the Pond"), and on a finished farm, what comes next.
class NextTargetLabel : public engine::Component {
public:
    // The fields below come with the scene's setup: the text, and what is shown and hidden with it
    // (its backing; the text's own object when empty).
    engine::Ref<engine::Text> label;
    engine::Ref<engine::SceneObject> line;

    static constexpr const char* FARM_FINISHED = "Farm finished! A new daily level every day";

    // The line for the farm as it stands, with `stars` held.
    static std::string textFor(const FarmManager& manager, int stars);

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("label", label); }

private:
    // Worked out once the handlers of an activation have all run, at the next frame.
    void markDirty() { dirty_ = true; }
    void processStarsChanged(Aspects::Aspect<int>&, int, int) { markDirty(); }
    void processItemActivated(FarmSectionItem&) { markDirty(); }
    void processSectionComplete(FarmSection&) { markDirty(); }

    bool dirty_ = true;
};

} // namespace Farm
