#pragma once

#include "Scripts/Aspects/Aspect.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"

#include <functional>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace GameSystem {
class TouchController;
}

namespace GameItems {

class MergeObject;

// The launcher at the bottom of the playfield: swipes turn it, lifting the finger kicks the
// animal waiting at it, and a second later the next animal waits there. Launching an egg costs
// an egg of the game state; with none left no animal is put out (the launcher offers nothing it
// could not kick) until eggs come again, bought in the shop or bred. Whether the level is then out
// of eggs is the game processor's call, once the last kick has played out.
// Its scene object also carries an audio source.
class LauncherController : public engine::Component {
public:
    // The fields below come with the scene's setup.
    // How far below maxLevel the offered animals stay (editing range 0 to 5).
    int objectLevelOffset = 2;
    // Degrees of turn per full screen width of swipe (editing range 100 to 300).
    float sensitivity = 25.f;
    // Launch strength; the launch speed is force x 4.3.
    float force = 4.f;
    // The animal waiting at the launcher; none between a kick and the next spawn.
    engine::Ref<engine::SceneObject> spawnedObject;
    // One of them, picked at random, plays at every kick.
    std::vector<engine::AudioClipPtr> launchSfx;
    bool canKick = true;
    // Radius of the gate, the sphere around the launcher in which crowding animals are counted.
    float cleaningRange = 0.f;
    // The aiming line, shown while a touch lasts.
    engine::Ref<engine::LineRenderer> trajectory;
    // The highest kind reached in this level; rises with merges.
    GameSystem::MergeObjectLevel maxLevel = GameSystem::MergeObjectLevel::egg;
    // Raised after every kick, with the kicked animal, for the kick's feedback.
    engine::Event<engine::SceneObject&> onKicked;
    // Raised whenever the animal after the waiting one is chosen, with its kind.
    engine::Event<GameSystem::MergeObjectLevel> onNextChosen;

    static constexpr float LAUNCH_SPEED_FACTOR = 4.3f;
    static constexpr float MAX_ANGLE = 60.f;
    static constexpr float SPAWN_DELAY = 1.f;
    static constexpr int MAX_OBJECTS_AT_GATE = 5;
    // A waiting animal found further than this from the launcher has left it without a kick.
    static constexpr float WAITING_SPOT_RADIUS = 0.5f;

    // Switches the launcher off for good: no more kicks, aiming or spawns.
    void disable();
    // Switches a disabled launcher on again (the level goes on after more time): the animal that
    // waited stays, or the next one comes at once.
    void enable();
    // More than MAX_OBJECTS_AT_GATE animals at the gate (the waiting one never counts).
    bool needsCleanup();
    // When the gate needs cleaning, takes the animals at the gate out of play at the end of the
    // frame (their scene objects go with them, so that the gate is clear for the next kicks).
    void clearObjectsInRange();

    // The kind to offer: drawn evenly from egg up to maxLevel - objectLevelOffset (kept within
    // 0 .. 100), then stepped down past goal kinds. Should egg itself be a goal kind when the
    // walk reaches it, the lowest kind that is no goal kind is offered (egg if all of them are).
    static GameSystem::MergeObjectLevel
    chooseObjectLevel(GameSystem::MergeObjectLevel maxLevel, int objectLevelOffset,
                      const std::function<bool(GameSystem::MergeObjectLevel)>& isGoalLevel);
    // The yaw a swipe of swipeX screen widths turns the launcher to from prevAngle.
    static float aimAngle(float prevAngle, float swipeX, float sensitivity);

    float getCurrentAngle() const { return currentAngle; }

    // The animal that comes after the waiting one: it is drawn one ahead, when the animal before
    // it is put out, so its kind is known (and shown) a whole kick early. False before the first
    // animal is put out.
    bool hasNextObjectLevel() const { return hasNext_; }
    GameSystem::MergeObjectLevel nextObjectLevel() const { return nextLevel_; }

    // No animal waits because no egg is left; the next egg brings one.
    bool isWaitingForEggs() const { return waitingForEggs_; }
    // The body of the animal kicked last (empty once it merged or went), and the game time of
    // that kick (of the launcher's start before the first kick).
    engine::Rigidbody* lastKickedBody() const { return lastKicked_.get(); }
    double lastKickTime() const { return lastKickTime_; }

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("trajectory", trajectory); }

private:
    void spawnNewObject();
    // Turns the launcher by the touch's sideways distance from where the last touch left it.
    void aim();
    // The waiting animal was destroyed or moved off the launcher without a kick (water, an
    // anvil, a portal, a shove): what is left of it joins the play, and the next animal follows
    // after the usual delay, as after a kick.
    void watchWaitingAnimal();
    void scheduleSpawn();
    GameSystem::MergeObjectLevel getRandomObjectLevel() const;
    void kickObject();
    const std::vector<MergeObject*>& getMergeObjectsAtGate();
    void forgetGate();
    engine::Routine executeAfterDelay(float delay, std::function<void()> methodToExecute);

    void processObjectMerged(GameSystem::MergeObjectLevel previous, GameSystem::MergeObjectLevel next);
    void processTouchDown();
    void processTouchUp();
    void processEggsChanged(Aspects::Aspect<int>& aspect, int oldValue, int newValue);

    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<GameSystem::TouchController> touchController;
    float swipeX = 0.f;
    float prevAngle = 0.f;
    float currentAngle = 0.f;
    // An animal was put out and has not been kicked yet.
    bool waiting_ = false;
    bool waitingForEggs_ = false;
    bool hasNext_ = false;
    GameSystem::MergeObjectLevel nextLevel_ = GameSystem::MergeObjectLevel::egg;
    engine::Ref<engine::Rigidbody> lastKicked_;
    double lastKickTime_ = 0.0;

    // Buffers of the gate query, kept so that fouls do not allocate; empty between queries.
    std::vector<engine::Collider*> gateColliders_;
    std::vector<MergeObject*> gateObjects_;
};

} // namespace GameItems
