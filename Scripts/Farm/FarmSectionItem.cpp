/*
 * Handles one buildable item of the farm, whose active flag is its whole progress. activate() is
 * the purchase: it shows the item, takes its price and raises the event that lets the section
 * check itself and the manager pay and save. Restoring a save and hiding an item set the flag
 * alone.
 */
#include "Scripts/Farm/FarmSectionItem.h"

#include "Scripts/Farm/FarmManager.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/ExecuteAfterDelay.h"
#include "Scripts/GameSystem/GameDataManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Animator.h"

#include <algorithm>

#include <array>
#include <cctype>
#include <vector>

namespace Farm {

// FenceWest becomes "fence" and "west", then "West fence". Spaces and underscores are dropped but
// start no word, so fence_west stays one word, "Fencewest".
std::string FarmSectionItem::displayNameOf(std::string_view itemName) {
    // The plan's names are written in PascalCase: every capital starts a word.
    std::vector<std::string> words;
    for (char c : itemName) {
        // The character functions are undefined for negative values, which a plain char can hold.
        const auto u = static_cast<unsigned char>(c);
        if (std::isupper(u) || words.empty()) {
            words.emplace_back();
        }
        if (c != ' ' && c != '_') {
            words.back() += static_cast<char>(std::tolower(u));
        }
    }
    // A leading space or underscore opens a word that stays empty when a capital follows, as in
    // _Gate.
    std::erase_if(words, [](const std::string& w) { return w.empty(); });
    // A side comes first in speech: the west fence, not the fence west.
    static constexpr std::array<std::string_view, 4> SIDES{"west", "east", "north", "south"};
    // A side standing alone has nothing to precede and stays as it is.
    if (words.size() > 1 && std::find(SIDES.begin(), SIDES.end(), words.back()) != SIDES.end()) {
        std::rotate(words.begin(), words.end() - 1, words.end());
    }
    std::string name;
    for (const std::string& w : words) {
        name += (name.empty() ? "" : " ") + w;
    }
    if (!name.empty()) {
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

void FarmSectionItem::deactivate() {
    sceneObject().setActive(false);
}

// The item is shown and paid for before the event goes out: the section's check reads the active
// flag, and the manager's handler saves the state.
void FarmSectionItem::activate(bool playEffects) {
    sceneObject().setActive(true);
    auto& stars = GameSystem::GameDataManager::getInstance().stars();
    stars.setValue(stars.value() - costStars);
    GameSystem::Events::FarmEventBus::getInstance().triggerItemActivated(*this);
    if (playEffects) {
        playSpawnEffect();
    }
}

void FarmSectionItem::playSpawnEffect() {
    FarmManager* manager = FarmManager::getInstance();
    if (manager && manager->itemSpawnEffectPrefab) {
        engine::SceneObject& effect = engine::instantiate(*manager->itemSpawnEffectPrefab, &sceneObject());
        effect.setActive(true);
        // Without a mesh to measure, the effect keeps the scale it was made with.
        if (const auto* look = getComponent<engine::MeshRenderer>()) {
            // The template is made for an item of five units; the effect hangs under the item, so
            // the item's own scale is taken out again.
            const glm::vec3 size = look->bounds().size();
            const glm::vec3 scale = transform().localScale();
            effect.transform().setLocalScale(
                {size.x / (scale.x * 5.f), size.y / (scale.z * 5.f), size.z / (scale.z * 5.f)});
        }
        // The effect is a child of this item and may be gone before the two seconds of game time
        // are up, hence the Ref and the check.
        startRoutine(GameSystem::executeAfterDelay(
            2.f,
            [ref = effect.ref()] {
                if (engine::SceneObject* o = ref.get()) {
                    engine::destroy(*o);
                }
            },
            GameSystem::DelayClock::GameTime));
    }
    // Independent of the particle effect above: the animation plays even without a prefab or a
    // manager.
    if (engine::Animator* a = animator()) {
        a->rebind();
        a->play("Emerge", 0, 0.f);
    }
}

engine::Animator* FarmSectionItem::animator() const {
    return getComponent<engine::Animator>();
}

GameSystem::SectionItemConfig FarmSectionItem::getItemConfig() const {
    return {itemName, sceneObject().activeSelf()};
}

// Sets the flag directly instead of calling activate(), which would charge the stars and pay the
// reward again at each load.
void FarmSectionItem::applyConfig(const GameSystem::SectionItemConfig& config) {
    itemName = config.itemName;
    sceneObject().setActive(config.isActive);
}

} // namespace Farm
