#pragma once

#include "Scripts/GameSystem/Level/LevelParams.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/SingletonSceneInstance.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {
class SceneObject;
}

namespace GameItems {
class LauncherController;
class MergeObject;
} // namespace GameItems

namespace GameSystem {

class SequencePlayer;

// Decides the level's outcome from its events: goals complete -> win (launcher off, reward
// recorded, next level unlocked, the timer stopped, win effects, the level-win event 1.5 s of
// real time later), time-up -> loss (launcher off; nothing wins the level after it), a foul -> a clean-up
// when the launcher's gate is crowded, and the merge of two animals of the highest goal kind -> the
// top-level-merge event. Out of eggs is decided here too: with no egg left the last kick still
// plays out, and only once the animal kicked last has come to rest (or OUT_OF_EGGS_WAIT seconds
// of play have passed since that kick) without the goals met is the out-of-eggs event raised; a
// win on the last egg is a win. Its scene object carries a sequence player (one is added when the
// scene gave none).
class GameProcessor : public SingletonSceneInstance<GameProcessor> {
public:
    // Seconds of real time between the goals being complete and the level-win event.
    static constexpr float WIN_DELAY = 1.5f;
    // Game seconds after the last kick after which the level is out of eggs, at rest or not.
    static constexpr float OUT_OF_EGGS_WAIT = 4.f;
    // Slower than this (m/s) for REST_SECONDS, the animal kicked last is at rest.
    static constexpr float REST_SPEED = 0.15f;
    static constexpr float REST_SECONDS = 0.3f;

    // The fields below come with the scene's setup.
    engine::Ref<GameItems::LauncherController> launcherController;
    // A particle effect made on every goal animal at the win.
    std::shared_ptr<engine::ObjectTemplate> goalWinEffectPrefab;
    engine::AudioClipPtr goalWinClip;
    engine::Ref<engine::AudioSource> sfxSource;
    // The launch speed of the last kick (the launcher writes it); obstacles scale their hit
    // sound by it. Its value before the first kick comes with the scene.
    float kickForce = 0.f;

    // The win effects: one goalWinEffectPrefab on every goal animal of `level`, and the win sound.
    void playLevelCompleteAnimations(const Level::LevelParams& level);
    // Every active animal whose kind is a goal kind of `level` (scene order).
    std::vector<GameItems::MergeObject*> getGoalObjects(const Level::LevelParams& level) const;

    // The goals are complete: the level is won, whatever the windows still show.
    bool isLevelWon() const { return levelWon_; }

protected:
    void awake() override;
    void fixedUpdate() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("launcherController", launcherController);
        wiring.need("sfxSource", sfxSource);
    }

private:
    void processObjectMerged(MergeObjectLevel previous, MergeObjectLevel next);
    void processLevelGoalsComplete();
    void processTimeUp();
    void processTimeAdded(float seconds);
    void processFoul();
    void processQuit();
    SequencePlayer& ownSequencePlayer();

    engine::Ref<SequencePlayer> sequencePlayer;
    // A level ends once: won (goals complete) or lost (time-up), and the other outcome can no
    // longer follow.
    bool levelWon_ = false;
    bool levelLost_ = false;
    // Out of eggs was announced for the present lack of eggs (eggs coming back end it).
    bool outOfEggsRaised_ = false;
    // How long the animal kicked last has been slow.
    float restingFor_ = 0.f;
};

} // namespace GameSystem
