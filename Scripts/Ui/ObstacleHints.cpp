/*
 * Runs a small queue of one-line hints behind a single banner. The event handlers only record
 * things: a level start refills the queue, a falling goal count sets goalRulePending_, a kick
 * notes its time, and met goals clear what waits. update() alone opens a banner, at most one per
 * frame, and closes it when its time is up. The settings store is asked before a hint is queued
 * and written once the hint is up.
 */
#include "Scripts/Ui/ObstacleHints.h"

#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/GameItems/LauncherController.h"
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
    // Reached by a value without a case above; enqueue() drops a kind whose hint is null, so it
    // takes no place in the queue.
    return nullptr;
}

std::string ObstacleHints::seenKey(ObstacleObjects kind) {
    // The two portals are one lesson.
    if (kind == ObstacleObjects::portalOrange) {
        kind = ObstacleObjects::portalBlue;
    }
    // The key holds the enumerator's number, so renumbering the enum would change which hints
    // count as seen in stores already written.
    return "hintSeen" + std::to_string(static_cast<int>(kind));
}

void ObstacleHints::awake() {
    banner->setActive(false);
    goalCounts_.fill(-1);
    auto& bus = GameSystem::Events::LevelEventBus::getInstance();
    listen(bus.onLevelStarted, &ObstacleHints::processLevelStarted);
    listen(bus.onCounterUpdate, &ObstacleHints::processCounterUpdate);
    listen(bus.onLevelGoalsComplete, &ObstacleHints::processGoalsComplete);
    // Without a launcher kickedAt_ stays at -1, which update() reads as no kick to wait for.
    if (GameItems::LauncherController* kicker = launcher.get()) {
        listen(kicker->onKicked, &ObstacleHints::processKicked);
    }
}

void ObstacleHints::processKicked(engine::SceneObject&) {
    kickedAt_ = engine::Time::timeAsDouble();
}

void ObstacleHints::processCounterUpdate(GameSystem::MergeObjectLevel level, GameSystem::Counter counter) {
    const auto index = static_cast<std::size_t>(level);
    if (index >= goalCounts_.size()) {
        return;
    }
    // The new count is stored before any return, so the next call compares with the latest one. A
    // first count (before is -1) is only recorded; 2 followed by 1 is a fall and goes on.
    const int before = goalCounts_[index];
    goalCounts_[index] = counter.actualCount;
    if (before < 0 || counter.actualCount >= before || goalRulePending_ || showingGoalRule_) {
        return;
    }
    // Counts fall only when two of a goal's animals merge on into the next kind.
    if (engine::SettingsStore::instance().getInt(GOAL_RULE_SEEN_KEY, 0) > 0) {
        return;
    }
    goalRulePending_ = true;
    goalRuleKind_ = level;
}

void ObstacleHints::processGoalsComplete() {
    // The winning merge has the screen: what waits is dropped, what shows goes.
    over_ = true;
    goalRulePending_ = false;
    // Moving next_ up to count_ empties the queue, as entries before next_ are done with.
    next_ = count_;
    if (isShowing()) {
        showing_ = -1;
        showingGoalRule_ = false;
        banner->setActive(false);
    }
}

void ObstacleHints::enqueue(ObstacleObjects kind) {
    // The kinds with a hint have eight different keys and repeats are dropped below, so the ten
    // places suffice and the pond, queued last, still gets one.
    if (count_ >= MAX_QUEUE || !hintFor(kind)) {
        return;
    }
    const std::string key = seenKey(kind);
    for (int i = 0; i < count_; ++i) {
        // Compared by key, not kind: a blue and an orange portal in one layout make one entry.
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
    count_ = next_ = 0;
    over_ = false;
    // Cleared before the new goals are read, so that a kind that was a goal in the last level is
    // not compared with its old count.
    goalCounts_.fill(-1);
    auto* manager = GameSystem::Level::LevelManager::getInstance();
    if (!manager) {
        return;
    }
    try {
        const auto& level = manager->getCurrentLevel();
        for (const auto& goal : level.levelParams.levelGoals) {
            const auto index = static_cast<std::size_t>(goal.mergeObjectLevel);
            if (index < goalCounts_.size()) {
                // Kept at 0 or more, because a negative count would read as a kind without a goal.
                goalCounts_[index] = std::max(0, goal.actualCount);
            }
        }
        // In the order the layout places them, then the pond that every level has.
        for (const auto& obstacle : level.obstacles) {
            enqueue(obstacle.obstacleId);
        }
    } catch (const std::exception& e) {
        // Obstacles queued before the failure stay queued, and the pond is still added below.
        engine::log::error(std::string("No obstacle hints for this level: ") + e.what());
    }
    enqueue(ObstacleObjects::water);
}

void ObstacleHints::showBanner(const char* line, std::shared_ptr<engine::ObjectTemplate> picture) {
    elapsed_ = 0.f;
    text->setText(line);
    // Hidden when there is no picture, or the previous hint's picture would stand beside this
    // line.
    preview->sceneObject().setActive(picture != nullptr);
    if (picture) {
        preview->setObject(picture);
        preview->renderNow();
    }
    banner->setActive(true);
    if (auto* pop = banner->getComponent<Effects::ScalePunch>()) {
        pop->play();
    }
    engine::log::info(std::string("Hint: ") + line);
}

void ObstacleHints::markSeen(const std::string& key) {
    // Seen once it is up: a player who leaves at once has still been told.
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.setInt(key, 1);
    try {
        store.flush();
    } catch (const std::exception& e) {
        engine::log::error(std::string("cannot save which hints were seen: ") + e.what());
    }
}

void ObstacleHints::showNext() {
    const ObstacleObjects kind = queue_[static_cast<std::size_t>(next_)];
    // showing_ takes the entry's index and next_ moves past it: the first hint gives showing_ 0
    // and next_ 1.
    showing_ = next_++;
    showBanner(hintFor(kind), pictureOf ? pictureOf(kind) : nullptr);
    markSeen(seenKey(kind));
}

void ObstacleHints::showGoalRule() {
    // One flag is cleared as the other is set, so processCounterUpdate() ignores further falls all
    // the while.
    goalRulePending_ = false;
    showingGoalRule_ = true;
    showBanner(GOAL_RULE_HINT, animalPictureOf ? animalPictureOf(goalRuleKind_) : nullptr);
    markSeen(GOAL_RULE_SEEN_KEY);
}

void ObstacleHints::update() {
    if (isShowing()) {
        elapsed_ += engine::Time::deltaTime();
        // The goal rule, taught at the moment it bites, does not wait for an obstacle's hint.
        if (elapsed_ < showSeconds && !(goalRulePending_ && !showingGoalRule_)) {
            return;
        }
        showing_ = -1;
        showingGoalRule_ = false;
        banner->setActive(false);
    }
    if (over_ || (next_ >= count_ && !goalRulePending_)) {
        return;
    }
    const engine::SceneObject* tutorial = waitFor.get();
    if (tutorial && tutorial->activeInHierarchy()) {
        return;
    }
    // A kick at 10.0 holds obstacle hints until 11.5 with the default quiet time; a pending goal
    // rule skips this wait, but not the tutorial's above.
    if (kickedAt_ >= 0.0 && engine::Time::timeAsDouble() - kickedAt_ < quietAfterKick && !goalRulePending_) {
        return;
    }
    if (goalRulePending_) {
        showGoalRule();
    } else {
        showNext();
    }
}

} // namespace Ui
