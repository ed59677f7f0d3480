#pragma once

#include "Scripts/GameSystem/SingletonSceneInstance.h"

#include "engine/core/Ref.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"

#include <functional>

namespace Farm {

// Makes one of the farm's virtual cameras live; the brain on the rendering camera blends to it.
class CameraManager : public GameSystem::SingletonSceneInstance<CameraManager> {
public:
    engine::Ref<engine::CameraBrain> cameraBrain;
    // The camera last made live here.
    engine::Ref<engine::VirtualCamera> currentCamera;

    // onBlendComplete (may be empty) runs once the brain's default blend time has passed, in game
    // time, whether or not the live camera changed. Without a target camera: an error line and
    // nothing else.
    void activateCamera(engine::VirtualCamera* targetCamera, std::function<void()> onBlendComplete);

protected:
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("cameraBrain", cameraBrain); }
};

} // namespace Farm
