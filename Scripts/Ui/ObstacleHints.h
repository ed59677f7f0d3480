#pragma once

#include "Scripts/GameSystem/Counter.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/ObstacleObjects.h"

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace GameItems {
class LauncherController;
}

namespace Ui {

// Teaches each kind of obstacle once, when it first turns up: at the start of the first level
// that has it, a one-line hint of what it does (with a picture of it) shows for a few seconds.
// Which hints a player has seen is kept in the settings store, so each shows once per player.
// The pond along the top belongs to every level and is taught on the first. While the swipe
// tutorial is up, the hints wait for it.
//
// It also teaches the goal rule when it first bites: the first time a goal's count falls
// because two of its animals merged, a line says why and what to do, before any obstacle hint
// still waiting. Nothing opens once the goals are met (the win has the screen). Every hint
// writes "Hint: " and its text to the log when it shows.
class ObstacleHints : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<engine::SceneObject> banner;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::PreviewWidget> preview;
    // The hints wait while this is shown (the first level's swipe tutorial; none in later levels).
    engine::Ref<engine::SceneObject> waitFor;
    // The obstacle's template for the picture; none leaves the picture out.
    std::function<std::shared_ptr<engine::ObjectTemplate>(GameSystem::ObstacleObjects)> pictureOf;
    // The animal's template for the goal rule's picture; none leaves the picture out.
    std::function<std::shared_ptr<engine::ObjectTemplate>(GameSystem::MergeObjectLevel)> animalPictureOf;
    // Game seconds a hint stays.
    float showSeconds = 4.f;
    // The level's launcher: no hint opens while a kick plays out (within quietAfterKick game
    // seconds of it), so that none pops up over the merge the player is watching. None: no wait.
    engine::Ref<GameItems::LauncherController> launcher;
    float quietAfterKick = 1.5f;

    // The hint of a kind, or null for a kind with nothing to teach (the fences around the field,
    // which the aiming line shows). Both portals share one hint.
    static const char* hintFor(GameSystem::ObstacleObjects kind);
    // The settings-store key that remembers a kind's hint as seen.
    static std::string seenKey(GameSystem::ObstacleObjects kind);

    static constexpr const char* GOAL_RULE_HINT = "Goal animals that merge leave the goal: keep them apart";
    static constexpr const char* GOAL_RULE_SEEN_KEY = "hintSeenGoalRule";

    bool isShowing() const { return showing_ >= 0 || showingGoalRule_; }
    int queued() const { return count_ - next_ + (goalRulePending_ ? 1 : 0); }

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("banner", banner);
        wiring.need("text", text);
        wiring.need("preview", preview);
    }

private:
    void processLevelStarted();
    void processCounterUpdate(GameSystem::MergeObjectLevel level, GameSystem::Counter counter);
    void processGoalsComplete();
    void enqueue(GameSystem::ObstacleObjects kind);
    void showNext();
    void showGoalRule();
    void showBanner(const char* line, std::shared_ptr<engine::ObjectTemplate> picture);
    static void markSeen(const std::string& key);
    void processKicked(engine::SceneObject& kicked);

    static constexpr int MAX_QUEUE = 10;
    std::array<GameSystem::ObstacleObjects, MAX_QUEUE> queue_{};
    int count_ = 0;
    int next_ = 0;
    int showing_ = -1;
    float elapsed_ = 0.f;
    // The goal counts as last heard, to see one fall; -1 for kinds without a goal.
    std::array<int, 8> goalCounts_{};
    bool goalRulePending_ = false;
    bool showingGoalRule_ = false;
    GameSystem::MergeObjectLevel goalRuleKind_ = GameSystem::MergeObjectLevel::egg;
    double kickedAt_ = -1.0;
    // The goals are met: nothing more opens in this level.
    bool over_ = false;
};

} // namespace Ui
