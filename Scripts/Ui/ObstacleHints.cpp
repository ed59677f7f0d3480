/*
 * Builds a short queue of obstacle hints when a level starts and shows them one after another from
 * the per-frame update. count_ is the end of the queue and next_ the entry to show next, while
 * showing_ holds the index on screen or -1. A hint is stored as seen when it is shown, not when it
 * is queued, so one still waiting when another level starts is queued again if that level has its
 * kind.
 */
#include "Scripts/Ui/ObstacleHints.h"

#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <exception>

namespace Ui {

using GameSystem::ObstacleObjects;

const char* ObstacleHints::hintFor(ObstacleObjects kind) {
    switch (kind) {
    case ObstacleObjects::anvil:
        return "Anvils break eggs and hatchlings";
    case ObstacleObjects::barrel:
        return "Barrels bounce animals back";
    case ObstacleObjects::haystack:
        return "Hay soaks up the bounce";
    case ObstacleObjects::tire:
        return "Tyres bounce animals back hard";
    case ObstacleObjects::log:
        return "Logs block the way";
    case ObstacleObjects::wateringPot:
        return "Watering pots knock animals aside";
    case ObstacleObjects::water:
        return "Ponds sink all smaller than geese";
    case ObstacleObjects::portalBlue:
    case ObstacleObjects::portalOrange:
        return "In one portal, out of the other";
    case ObstacleObjects::fence:
        return nullptr;
    }
    return nullptr;
}

// The number of the enum value becomes part of the stored key, so reordering or inserting enum
// values would tie saved entries to other obstacles.
std::string ObstacleHints::seenKey(ObstacleObjects kind) {
    // The two portals are one lesson.
    if (kind == ObstacleObjects::portalOrange) {
        kind = ObstacleObjects::portalBlue;
    }
    return "hintSeen" + std::to_string(static_cast<int>(kind));
}

void ObstacleHints::awake() {
    banner->setActive(false);
    listen(GameSystem::Events::LevelEventBus::getInstance().onLevelStarted,
           &ObstacleHints::processLevelStarted);
}

void ObstacleHints::enqueue(ObstacleObjects kind) {
    // Refusing kinds without a hint here is what lets showNext() pass hintFor() straight to the
    // label. Eight different hints exist, the portals sharing one, so ten slots are enough.
    if (count_ >= MAX_QUEUE || !hintFor(kind)) {
        return;
    }
    const std::string key = seenKey(kind);
    // Comparing keys rather than kinds makes a blue and an orange portal in the same level count
    // as one entry.
    for (int i = 0; i < count_; ++i) {
        if (seenKey(queue_[static_cast<std::size_t>(i)]) == key) {
            return;
        }
    }
    if (engine::SettingsStore::instance().getInt(key, 0) > 0) {
        return;
    }
    queue_[static_cast<std::size_t>(count_++)] = kind;
}

void ObstacleHints::processLevelStarted() {
    // Only the queue is reset: a hint already on screen keeps showing_ and elapsed_, so it runs
    // out its time before the new level's first hint appears.
    count_ = next_ = 0;
    auto* manager = GameSystem::Level::LevelManager::getInstance();
    if (!manager) {
        return;
    }
    // A level that cannot be read costs only its own hints; kinds queued before the exception
    // stay, and the pond is still added below.
    try {
        // In the order the layout places them, then the pond that every level has.
        for (const auto& obstacle : manager->getCurrentLevel().obstacles) {
            enqueue(obstacle.obstacleId);
        }
    } catch (const std::exception& e) {
        engine::log::error(std::string("No obstacle hints for this level: ") + e.what());
    }
    // If the layout already listed water, the duplicate check in enqueue() drops this one.
    enqueue(ObstacleObjects::water);
}

// Needs next_ < count_, which update() checks before the call.
void ObstacleHints::showNext() {
    const ObstacleObjects kind = queue_[static_cast<std::size_t>(next_)];
    // Takes the index before advancing: for the first hint showing_ becomes 0 and next_ becomes 1,
    // so queued() no longer counts it.
    showing_ = next_++;
    elapsed_ = 0.f;
    text->setText(hintFor(kind));
    std::shared_ptr<engine::ObjectTemplate> shown = pictureOf ? pictureOf(kind) : nullptr;
    // The preview is switched off without a picture, or the previous hint's picture would stay
    // beside the new text.
    preview->sceneObject().setActive(shown != nullptr);
    if (shown) {
        preview->setObject(shown);
        preview->renderNow();
    }
    banner->setActive(true);
    if (auto* pop = banner->getComponent<Effects::ScalePunch>()) {
        pop->play();
    }
    // Seen once it is up: a player who leaves at once has still been told.
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.setInt(seenKey(kind), 1);
    try {
        store.flush();
    } catch (const std::exception& e) {
        engine::log::error(std::string("cannot save which hints were seen: ") + e.what());
    }
}

void ObstacleHints::update() {
    if (showing_ >= 0) {
        elapsed_ += engine::Time::deltaTime();
        if (elapsed_ < showSeconds) {
            return;
        }
        showing_ = -1;
        banner->setActive(false);
    }
    if (next_ >= count_) {
        return;
    }
    // Checked only before a new hint starts, so a tutorial that appears later does not cut short
    // the hint on screen.
    const engine::SceneObject* tutorial = waitFor.get();
    if (tutorial && tutorial->activeInHierarchy()) {
        return;
    }
    showNext();
}

} // namespace Ui
