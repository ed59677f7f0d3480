/*
 * Sets up three previews from one kind: the left and right ones get its template, the result gets
 * that of the next kind. The templates come from the provider and the highest kind from the
 * current level, so both instances must exist before the call. Each preview is then rendered at
 * once and tinted.
 */
#include "Scripts/Ui/Widgets/MergeInfoBlock.h"

#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/MergeObjectProvider.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Ui::Widgets {

using GameSystem::MergeObjectLevel;

void MergeInfoBlock::showForLevel(MergeObjectLevel level) {
    const int kind = static_cast<int>(level);
    sceneObject().setName("Panel for " + std::to_string(kind));

    const MergeObjectProvider& provider = MergeObjectProvider::requireInstance();
    const int highest = static_cast<int>(
        GameSystem::Level::LevelManager::requireInstance().getCurrentLevel().levelParams.getMaxMergeLevel());
    // The remainder wraps the step after the highest kind to 0: with a highest of 4, kind 3 gives
    // 4, and kind 4 gives 5 % 5 = 0.
    const auto next = static_cast<MergeObjectLevel>((kind + 1) % (highest + 1));

    std::shared_ptr<engine::ObjectTemplate> merging = provider.getObjectPrefabOfLevel(level);
    std::shared_ptr<engine::ObjectTemplate> merged = provider.getObjectPrefabOfLevel(next);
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
