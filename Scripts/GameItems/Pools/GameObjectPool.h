#pragma once

#include "Scripts/GameItems/Pools/GenericPool.h"

#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <memory>

namespace GameItems::Pools {

// A pool of scene objects made from one template, as an asset: it lives outside the scenes and
// refills itself in every newly loaded scene (the previous scene's objects went with it).
// Objects are held weakly, so one destroyed behind the pool's back never dangles.
class GameObjectPool {
public:
    // Follows the engine's scene-loaded notice from here on.
    GameObjectPool();
    ~GameObjectPool();
    GameObjectPool(const GameObjectPool&) = delete;
    GameObjectPool& operator=(const GameObjectPool&) = delete;

    std::shared_ptr<engine::ObjectTemplate> gameObjectPrefab;
    int poolSize = 10;

    // An active object; under targetParent (when given and still there) it takes the template's
    // local position and scale there and the template's rotation as its world rotation.
    // std::logic_error when the object it would hand out was destroyed outside the pool.
    engine::SceneObject& fetch(engine::Ref<engine::Transform> targetParent = {});
    // Detaches it, puts it back to the template's placement and deactivates it.
    void returnToPool(engine::SceneObject& item);

    using Pool = GenericPool<engine::Ref<engine::SceneObject>>;
    // Made (and preloaded) on first use.
    Pool& pool() { return getPool(); }

private:
    Pool& getPool();
    const engine::ObjectTemplate& prefab() const;
    engine::Ref<engine::SceneObject> instantiateAction();
    void fetchAction(engine::Ref<engine::SceneObject> item);
    void returnAction(engine::Ref<engine::SceneObject> item);
    void destroyAction(engine::Ref<engine::SceneObject> item);
    void handleSceneLoad(engine::Scene& scene);

    std::unique_ptr<Pool> m_pool;
    // Ends with the pool.
    engine::Subscription sceneLoaded_;
};

} // namespace GameItems::Pools
