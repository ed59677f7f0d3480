#pragma once

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"

#include <memory>

namespace engine {
class SceneObject;
}

namespace GameItems {
class LauncherController;
}

namespace Effects {

// The kick seen as well as heard: a puff of dust behind the kicked animal, made under this
// component's own object (not the launcher's, which turns on while the puff stays).
class KickFeedback : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<GameItems::LauncherController> launcher;
    std::shared_ptr<engine::ObjectTemplate> puffPrefab;
    // How far behind the animal's centre, along the kick, the puff starts.
    float behind = 0.4f;

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("launcher", launcher); }

private:
    void processKick(engine::SceneObject& kicked);
};

} // namespace Effects
