#pragma once

#include "Scripts/Farm/PreviewConfig.h"
#include "Scripts/GameSystem/SectionItemConfig.h"

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Animator;
}

namespace Farm {

// Something on the farm the player brings into being with stars: shown (active) once bought. Its
// scene object's own active flag is the whole state. The object carries an Animator with an
// "Emerge" state that the item plays when it appears with effects.
class FarmSectionItem : public engine::Component {
public:
    std::string itemName;
    int costStars = 1;
    int eggsReward = 20;
    PreviewConfig previewConfig;
    // Kept for the scene's sake; nothing at run time uses them.
    std::shared_ptr<engine::ObjectTemplate> previewPrefabOverride;

    virtual void deactivate();
    // Shows the item, spends its stars (never below 0: whether the player can afford it is the
    // caller's check) and announces it; with effects, also the spawn effect and "Emerge".
    virtual void activate(bool playEffects);

    // The item's name as a player reads it: "FenceWest" is "West fence", "HayBales" "Hay bales".
    std::string displayName() const { return displayNameOf(itemName); }
    static std::string displayNameOf(std::string_view itemName);

    GameSystem::SectionItemConfig getItemConfig() const;
    // Restores the saved state directly: no stars, no event, no effect.
    void applyConfig(const GameSystem::SectionItemConfig& config);
    void setDefaultPreviewConfig() { previewConfig = PreviewConfig{}; }

private:
    engine::Animator* animator() const;
    void playSpawnEffect();

    std::string previewConfigHash;
};

} // namespace Farm
