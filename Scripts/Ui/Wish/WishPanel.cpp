#include "Scripts/Ui/Wish/WishPanel.h"

#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/Ui/Wish/WishButton.h"

#include "engine/core/World.h"

#include <algorithm>
#include <climits>

namespace Ui::Wish {

void WishPanel::show() {
    AnimatedModalWindow::show();
    clear();
    Farm::FarmManager* manager = Farm::FarmManager::getInstance();
    engine::SceneObject* container = wishButtonContainer.get();
    if (manager && wishButtonPrefab) {
        // After a won level the panel opens just before the won star is added: it counts.
        long long stars = GameSystem::GameDataManager::getInstance().stars().value();
        if (const auto reward = GameSystem::Level::RewardManager::getInstance().getLastReward()) {
            stars += reward->stars;
        }
        for (Farm::FarmSectionItem* item : manager->getCurrentSectionWishes(
                 MAX_WISHES, static_cast<int>(std::clamp<long long>(stars, INT_MIN, INT_MAX)))) {
            engine::SceneObject& copy = engine::instantiate(*wishButtonPrefab, container);
            if (auto* button = copy.getComponent<WishButton>()) {
                button->setItem(*item);
                button->wishPanel = engine::Ref<WishPanel>(this);
            }
            buttons.push_back(copy.ref());
        }
    }
    sceneObject().setActive(true);
}

void WishPanel::clear() {
    for (const engine::Ref<engine::SceneObject>& button : buttons) {
        if (engine::SceneObject* o = button.get()) {
            // Destruction waits for the frame's end; until then the old button must not be shown
            // (or tapped) beside the new ones.
            o->setActive(false);
            engine::destroy(*o);
        }
    }
    buttons.clear();
}

} // namespace Ui::Wish
