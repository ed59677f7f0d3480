#pragma once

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

namespace Ui {

// Teaches each kind of obstacle once, when it first turns up: at the start of the first level
// that has it, a one-line hint of what it does (with a picture of it) shows for a few seconds.
// Which hints a player has seen is kept in the settings store, so each shows once per player.
// The pond along the top belongs to every level and is taught on the first. While the swipe
// tutorial is up, the hints wait for it.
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
    // Game seconds a hint stays.
    float showSeconds = 4.f;

    // The hint of a kind, or null for a kind with nothing to teach (the fences around the field,
    // which the aiming line shows). Both portals share one hint.
    static const char* hintFor(GameSystem::ObstacleObjects kind);
    // The settings-store key that remembers a kind's hint as seen.
    static std::string seenKey(GameSystem::ObstacleObjects kind);

    bool isShowing() const { return showing_ >= 0; }
    int queued() const { return count_ - next_; }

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
    void enqueue(GameSystem::ObstacleObjects kind);
    void showNext();

    static constexpr int MAX_QUEUE = 10;
    std::array<GameSystem::ObstacleObjects, MAX_QUEUE> queue_{};
    int count_ = 0;
    int next_ = 0;
    int showing_ = -1;
    float elapsed_ = 0.f;
};

} // namespace Ui
