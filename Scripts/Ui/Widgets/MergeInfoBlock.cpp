#include "Scripts/Ui/Widgets/MergeInfoBlock.h"

#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/MergeObjectProvider.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <stdexcept>
#include <string>

namespace Ui::Widgets {

using GameSystem::MergeObjectLevel;

void MergeInfoBlock::showForLevel(MergeObjectLevel level) {
    const int kind = static_cast<int>(level);
    sceneObject().setName("Panel for " + std::to_string(kind));

    GameSystem::Level::LevelManager* manager = GameSystem::Level::LevelManager::getInstance();
    MergeObjectProvider* provider = MergeObjectProvider::getInstance();
    if (!manager || !provider) {
        throw std::runtime_error(
            "MergeInfoBlock: the scene needs a level manager and a merge object provider");
    }
    const int highest = static_cast<int>(manager->getCurrentLevel().levelParams.getMaxMergeLevel());
    const auto next = static_cast<MergeObjectLevel>((kind + 1) % (highest + 1));

    std::shared_ptr<engine::ObjectTemplate> merging = provider->getObjectPrefabOfLevel(level);
    std::shared_ptr<engine::ObjectTemplate> merged = provider->getObjectPrefabOfLevel(next);
    left->setObject(merging);
    right->setObject(merging);
    result->setObject(merged);
    const engine::Color overlay(itemBackgroundColor);
    for (engine::PreviewWidget* preview : {left.get(), right.get(), result.get()}) {
        preview->renderNow();
        if (engine::Image* image = preview->image()) {
            image->setColor(overlay.vec4());
        }
    }
}

} // namespace Ui::Widgets
