/*
 * Hands the view to one virtual camera by priority and can call back after the blend time.
 */
#include "Scripts/Farm/CameraManager.h"

#include "Scripts/GameSystem/ExecuteAfterDelay.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Farm {

void CameraManager::activateCamera(engine::VirtualCamera* targetCamera,
                                   std::function<void()> onBlendComplete) {
    if (!targetCamera) {
        engine::log::error("CameraManager: no camera to activate");
        return;
    }
    // The others drop to 0 first, so that a camera chosen earlier does not keep its 100 and
    // compete with the new one.
    for (engine::VirtualCamera* camera : engine::findObjectsOfType<engine::VirtualCamera>(false)) {
        camera->priority = 0;
    }
    targetCamera->sceneObject().setActive(true);
    targetCamera->priority = 100;
    targetCamera->prioritize();
    currentCamera = engine::Ref<engine::VirtualCamera>(targetCamera);
    // An empty function starts no routine, and cameraBrain is then not read.
    if (onBlendComplete) {
        startRoutine(GameSystem::executeAfterDelay(cameraBrain->defaultBlendTime, std::move(onBlendComplete),
                                                   GameSystem::DelayClock::GameTime));
    }
}

} // namespace Farm
