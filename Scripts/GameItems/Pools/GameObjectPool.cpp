/*
 * Supplies the scene-object side of a generic pool: making objects from the template, activating
 * them on fetch, deactivating them on return and destroying them on reset. The pool is built on
 * first use or at a scene load, whichever comes first, and each later scene load refills it.
 */
#include "Scripts/GameItems/Pools/GameObjectPool.h"

#include "engine/core/World.h"

#include <stdexcept>

namespace GameItems::Pools {
namespace {

engine::SceneObject& live(const engine::Ref<engine::SceneObject>& item) {
    if (!item) {
        throw std::logic_error("A pooled object was destroyed outside its pool");
    }
    return *item;
}

} // namespace

GameObjectPool::GameObjectPool()
    : sceneLoaded_(engine::world().sceneLoaded.connect(this, &GameObjectPool::handleSceneLoad)) {}

GameObjectPool::~GameObjectPool() = default;

GameObjectPool::Pool& GameObjectPool::getPool() {
    if (!m_pool) {
        // The constructor preloads at once through these callbacks, so the template and poolSize
        // must be set before; a later change of poolSize does not reach the pool.
        m_pool = std::make_unique<Pool>(
            [this] { return instantiateAction(); },
            [this](engine::Ref<engine::SceneObject> item) { fetchAction(item); },
            [this](engine::Ref<engine::SceneObject> item) { returnAction(item); },
            [this](engine::Ref<engine::SceneObject> item) { destroyAction(item); }, poolSize);
    }
    return *m_pool;
}

engine::SceneObject& GameObjectPool::fetch(engine::Ref<engine::Transform> targetParent) {
    // A destroyed object throws after its handle has left the queue, so the next fetch moves on to
    // the following one.
    engine::SceneObject& object = live(getPool().fetch());
    if (!targetParent || targetParent->sceneObject().isDestroyed()) {
        return object;
    }
    const engine::ObjectTemplate& placement = prefab();
    engine::Transform& transform = object.transform();
    transform.setParent(targetParent.get());
    transform.setLocalPosition(placement.localPosition);
    transform.setRotation(placement.localRotation);
    transform.setLocalScale(placement.localScale);
    return object;
}

void GameObjectPool::returnToPool(engine::SceneObject& item) {
    const engine::ObjectTemplate& placement = prefab();
    engine::Transform& transform = item.transform();
    // Detaching comes first, so that the scale and placement below are not combined with the old
    // parent's, and the object does not go when that parent is destroyed.
    transform.setParent(nullptr, true);
    transform.setLocalScale(placement.localScale);
    transform.setPosition(placement.localPosition);
    transform.setRotation(placement.localRotation);
    getPool().returnToPool(item.ref());
}

const engine::ObjectTemplate& GameObjectPool::prefab() const {
    if (!gameObjectPrefab) {
        throw std::logic_error("GameObjectPool has no object template to make its objects from");
    }
    return *gameObjectPrefab;
}

engine::Ref<engine::SceneObject> GameObjectPool::instantiateAction() {
    return engine::instantiate(prefab()).ref();
}

void GameObjectPool::fetchAction(engine::Ref<engine::SceneObject> item) {
    live(item).setActive(true);
}

void GameObjectPool::returnAction(engine::Ref<engine::SceneObject> item) {
    live(item).setActive(false);
}

void GameObjectPool::destroyAction(engine::Ref<engine::SceneObject> item) {
    // Unlike fetching and returning, destroying accepts an object that is already gone.
    if (item) {
        engine::destroy(*item);
    }
}

void GameObjectPool::handleSceneLoad(engine::Scene&) {
    // With a positive poolSize this makes objects even if nothing was fetched yet, so a missing
    // template throws here.
    getPool().reset();
}

} // namespace GameItems::Pools
