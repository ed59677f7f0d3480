#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Float deltas summed in double land a hair short of decimal targets; a microsecond of slack
// keeps "wait 0.7 s" from slipping a whole frame.
constexpr double WAIT_SLACK = 1e-6;
constexpr double FIXED_SLACK = 1e-7;

template <class F> void walk(SceneObject& object, bool includeInactive, F& fn) {
    if (!includeInactive && !object.activeInHierarchy()) {
        return;
    }
    fn(object);
    for (SceneObject* child : object.children()) {
        walk(*child, includeInactive, fn);
    }
}

} // namespace

World& world() {
    // Never destroyed: objects still alive at exit must not run callbacks into services that
    // static destruction has already taken down.
    static World* instance = new World();
    return *instance;
}

World::World() : scene_(new Scene("")) {}

void World::reset() {
    world().clear();
}

bool World::busy() const {
    return inFrame_ || callbackDepth_ > 0 || routineDepth_ > 0 || building_ > 0 || switching_;
}

void World::clear() {
    if (busy()) {
        throw std::logic_error("World::reset() cannot run inside a frame, a callback or a routine");
    }
    switching_ = true;
    unloadScene();
    for (std::size_t i = 0; i < subsystems_.size(); ++i) {
        if (Subsystem* s = subsystems_[i]) {
            hook([&] { s->worldReset(); });
        }
    }
    subsystems_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    pendingStart_.clear();
    pendingScene_.clear();
    built_.clear();
    sceneLoaded.clear();
    compactComponents();
    compactRoutines();
    detail::clock() = detail::Clock{};
    scene_.reset(new Scene(""));
    switching_ = false;
}

void World::logCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(e.what());
    } catch (...) {
        log::error("unknown exception");
    }
}

void World::invoke(Component& component, void (Component::*callback)()) {
    ++callbackDepth_;
    try {
        (component.*callback)();
    } catch (...) {
        logCurrentException();
    }
    --callbackDepth_;
}

// ---------------------------------------------------------------- objects

SceneObject& World::newObject(std::string name, SceneObject* parent) {
    auto* object = new SceneObject(std::move(name), scene_.get());
    ++objectCount_;
    object->live_ = building_ == 0 && (!parent || parent->live_);
    if (parent) {
        object->scene_ = parent->scene_;
        object->parent_ = parent;
        parent->children_.push_back(object);
    } else {
        scene_->roots_.push_back(object);
    }
    object->activeInHierarchy_ = object->activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (building_ > 0) {
        built_.push_back(object->ref());
    }
    return *object;
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    if (parent && parent->dying_) {
        throw std::logic_error("cannot create \"" + name + "\" under \"" + parent->name() +
                               "\", which is being destroyed");
    }
    return newObject(std::move(name), parent);
}

SceneObject& World::instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent,
                                bool worldPositionStays) {
    return instantiateImpl(objectTemplate, parent, worldPositionStays, nullptr, nullptr);
}

SceneObject& World::instantiate(const ObjectTemplate& objectTemplate, glm::vec3 position, glm::quat rotation,
                                SceneObject* parent) {
    return instantiateImpl(objectTemplate, parent, false, &position, &rotation);
}

SceneObject& World::instantiateImpl(const ObjectTemplate& t, SceneObject* parent, bool worldPositionStays,
                                    const glm::vec3* position, const glm::quat* rotation) {
    if (parent && parent->dying_) {
        throw std::logic_error("cannot instantiate \"" + t.name + "\" under \"" + parent->name() +
                               "\", which is being destroyed");
    }
    ++building_;
    SceneObject* root = nullptr;
    try {
        root = &newObject(t.name, parent);
        root->activeSelf_ = t.active;
        root->activeInHierarchy_ = t.active && (!parent || parent->activeInHierarchy_);
        if (t.build) {
            t.build(*root);
        }
        root->tag_ = t.tag;
        Transform& tr = root->transform_;
        if (position) {
            tr.setLocalScale(t.localScale);
            tr.setPosition(*position);
            tr.setRotation(*rotation);
        } else if (worldPositionStays && parent) {
            tr.setPosition(t.localPosition);
            tr.setRotation(t.localRotation);
            const glm::vec3 ps = parent->transform_.lossyScale();
            tr.setLocalScale({ps.x != 0.f ? t.localScale.x / ps.x : t.localScale.x,
                              ps.y != 0.f ? t.localScale.y / ps.y : t.localScale.y,
                              ps.z != 0.f ? t.localScale.z / ps.z : t.localScale.z});
        } else {
            tr.setLocalPositionAndRotation(t.localPosition, t.localRotation);
            tr.setLocalScale(t.localScale);
        }
    } catch (...) {
        // A half-built tree never ran a callback; take it away quietly.
        --building_;
        if (root && root->life_->alive) {
            retire(*root);
            detach(*root);
            delete root;
        }
        if (building_ == 0) {
            wakeBuilt(); // whatever the builder made elsewhere
        }
        throw;
    }
    --building_;
    Ref<SceneObject> result = root->ref();
    if (building_ == 0) {
        wakeBuilt();
    }
    return *result;
}

void World::wakeBuilt() {
    // Taken out first: a callback below may instantiate, which wakes its own batch.
    std::vector<Ref<SceneObject>> batch;
    batch.swap(built_);
    // Creation order puts every root before its children.
    for (const Ref<SceneObject>& ref : batch) {
        if (SceneObject* o = ref.get()) {
            wake(*o);
        }
    }
}

void World::wake(SceneObject& object) {
    if (object.live_ || object.dying_) {
        return;
    }
    object.live_ = true;
    if (object.activeInHierarchy_) {
        activate(object);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        wake(*object.children_[i]);
    }
}

void World::attachComponent(SceneObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = &object;
    object.components_.push_back(std::move(component));
    c.registryIndex_ = components_.size();
    components_.push_back(&c);
    ++liveComponents_;
    if (object.live_ && object.activeInHierarchy_) {
        awakeComponent(c);
        if (object.live_ && object.activeInHierarchy_ && c.enabled_) {
            enableComponent(c);
        }
    }
}

void World::awakeComponent(Component& c) {
    if (c.awoken_) {
        return;
    }
    c.awoken_ = true;
    invoke(c, &Component::awake);
}

void World::enableComponent(Component& c) {
    if (c.enabledCalled_) {
        return;
    }
    c.enabledCalled_ = true;
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
    invoke(c, &Component::onEnable);
}

void World::disableComponent(Component& c) {
    if (!c.enabledCalled_) {
        return;
    }
    c.enabledCalled_ = false;
    invoke(c, &Component::onDisable);
}

void World::setEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) {
        return;
    }
    c.enabled_ = enabled;
    SceneObject& o = *c.object_;
    if (!o.live_ || !o.activeInHierarchy_) {
        return;
    }
    if (enabled) {
        awakeComponent(c);
        if (c.enabled_ && o.live_ && o.activeInHierarchy_) {
            enableComponent(c);
        }
    } else {
        disableComponent(c);
    }
}

void World::setActive(SceneObject& object, bool active) {
    if (object.activeSelf_ == active) {
        return;
    }
    object.activeSelf_ = active;
    refreshActivity(object);
}

void World::refreshActivity(SceneObject& o) {
    const bool now = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
    if (now == o.activeInHierarchy_) {
        return;
    }
    o.activeInHierarchy_ = now;
    if (o.live_) {
        if (now) {
            activate(o);
        } else {
            deactivate(o);
        }
    }
    // A callback above may have flipped it back; the children follow whatever holds now.
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        refreshActivity(*o.children_[i]);
    }
}

void World::activate(SceneObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy_ || !o.live_) {
            return;
        }
        Component& c = *o.components_[i];
        awakeComponent(c);
        if (c.enabled_ && o.activeInHierarchy_ && o.live_) {
            enableComponent(c);
        }
    }
}

void World::deactivate(SceneObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (o.activeInHierarchy_) {
            return;
        }
        Component& c = *o.components_[i];
        stopAllRoutines(c);
        disableComponent(c);
    }
}

void World::setParent(SceneObject& o, SceneObject* parent, bool worldPositionStays) {
    if (o.parent_ == parent) {
        return;
    }
    if (parent && parent->isDescendantOf(o)) {
        throw std::invalid_argument("cannot put \"" + o.name() + "\" under \"" + parent->name() +
                                    "\": that is the object itself or one of its children");
    }
    if (o.dying_ || (parent && parent->dying_)) {
        throw std::logic_error("cannot change the hierarchy of \"" + o.name() +
                               "\" while it or its new parent is being destroyed");
    }
    Transform& t = o.transform_;
    const glm::vec3 wp = t.position();
    const glm::quat wr = t.rotation();
    const glm::vec3 ws = t.lossyScale();
    detach(o);
    o.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&o);
    } else {
        scene_->roots_.push_back(&o);
    }
    if (worldPositionStays) {
        if (parent) {
            const Transform& pt = parent->transform_;
            const glm::vec3 ps = pt.lossyScale();
            t.localPosition_ = pt.inverseTransformPoint(wp);
            t.localRotation_ = glm::normalize(glm::inverse(pt.rotation()) * wr);
            t.localScale_ = {ps.x != 0.f ? ws.x / ps.x : ws.x, ps.y != 0.f ? ws.y / ps.y : ws.y,
                             ps.z != 0.f ? ws.z / ps.z : ws.z};
        } else {
            t.localPosition_ = wp;
            t.localRotation_ = wr;
            t.localScale_ = ws;
        }
    }
    t.touch();
    refreshActivity(o);
}

void World::detach(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find(list.begin(), list.end(), &o);
    if (it != list.end()) {
        list.erase(it);
    }
    o.parent_ = nullptr;
}

// ---------------------------------------------------------------- destruction

void World::destroy(SceneObject& object) {
    if (object.destroyRequested_ || object.dying_) {
        return;
    }
    // Only the object is marked: its children are the ones below it when the frame ends (see
    // SceneObject::isDestroyed), so a child moved out before then stays.
    object.destroyRequested_ = true;
    destroyQueue_.push_back(object.ref());
}

void World::destroy(Component& component) {
    if (component.destroyRequested_) {
        return;
    }
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(component.ref());
}

void World::teardownDisable(SceneObject& o) {
    if (o.dying_) {
        return;
    }
    o.dying_ = true;
    o.destroyRequested_ = true;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        stopAllRoutines(c);
        disableComponent(c);
    }
    o.live_ = false;
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        teardownDisable(*o.children_[i]);
    }
}

void World::teardownDestroy(SceneObject& o) {
    if (!o.destroyDelivered_) {
        o.destroyDelivered_ = true;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            stopAllRoutines(c);
            if (c.awoken_) {
                invoke(c, &Component::onDestroy);
            }
        }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        SceneObject& child = *o.children_[i];
        teardownDisable(child); // a child added during the callbacks above
        teardownDestroy(child);
    }
}

void World::retire(SceneObject& o) {
    o.life_->alive = false;
    --objectCount_;
    for (auto& c : o.components_) {
        retireComponent(*c);
    }
    for (SceneObject* child : o.children_) {
        retire(*child);
    }
}

void World::retireComponent(Component& c) {
    if (!c.life_->alive) {
        return;
    }
    c.life_->alive = false;
    c.subscriptions_.clear();
    stopAllRoutines(c);
    if (c.registryIndex_ < components_.size() && components_[c.registryIndex_] == &c) {
        components_[c.registryIndex_] = nullptr;
        componentsDirty_ = true;
        --liveComponents_;
    }
    if (c.startQueued_) {
        std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
        c.startQueued_ = false;
    }
}

void World::freeObject(SceneObject& o) {
    retire(o);
    detach(o);
    delete &o;
}

void World::removeComponentNow(Component& c) {
    SceneObject& o = *c.object_;
    stopAllRoutines(c);
    disableComponent(c);
    if (c.awoken_) {
        invoke(c, &Component::onDestroy);
    }
    retireComponent(c);
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != o.components_.end()) {
        o.components_.erase(it);
    }
}

void World::processDestructions() {
    std::size_t objects = 0;
    std::size_t components = 0;
    // Callbacks below may ask for more destructions; they are served in the same pass.
    while (objects < destroyQueue_.size() || components < componentDestroyQueue_.size()) {
        if (components < componentDestroyQueue_.size()) {
            const Ref<Component> ref = componentDestroyQueue_[components++];
            if (Component* c = ref.get()) {
                if (!c->sceneObject().dying_) {
                    removeComponentNow(*c);
                }
            }
            continue;
        }
        const Ref<SceneObject> ref = destroyQueue_[objects++];
        if (SceneObject* o = ref.get()) {
            if (!o->dying_) {
                teardownDisable(*o);
                teardownDestroy(*o);
                freeObject(*o);
            }
        }
    }
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
}

void World::compactComponents() {
    if (!componentsDirty_) {
        return;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (Component* c = components_[i]) {
            c->registryIndex_ = out;
            components_[out++] = c;
        }
    }
    components_.resize(out);
    componentsDirty_ = false;
}

std::size_t World::componentCount() const {
    return liveComponents_;
}

// ---------------------------------------------------------------- scenes

void World::loadScene(std::string_view name) {
    pendingScene_ = SceneRegistry::resolve(name);
}

void World::loadSceneNow(std::string_view name) {
    const std::string& registered = SceneRegistry::resolve(name);
    if (busy()) {
        throw std::logic_error("loadSceneNow(\"" + std::string(name) +
                               "\") cannot run inside a frame, a callback or a routine; use loadScene");
    }
    pendingScene_.clear();
    switchScene(registered);
}

void World::unloadScene() {
    Scene& s = *scene_;
    for (std::size_t i = 0; i < subsystems_.size(); ++i) {
        if (Subsystem* sub = subsystems_[i]) {
            hook([&] { sub->sceneUnloading(); });
        }
    }
    // onDisable for everything, then onDestroy for everything; objects that the callbacks make
    // on the way go too.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < s.roots_.size(); ++i) {
            if (!s.roots_[i]->dying_) {
                teardownDisable(*s.roots_[i]);
                again = true;
            }
        }
    }
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < s.roots_.size(); ++i) {
            SceneObject& root = *s.roots_[i];
            if (!root.destroyDelivered_ || !root.dying_) {
                teardownDisable(root);
                teardownDestroy(root);
                again = true;
            }
        }
    }
    for (SceneObject* root : s.roots_) {
        retire(*root);
        root->parent_ = nullptr;
        delete root;
    }
    s.roots_.clear();
    s.loaded_ = false;
    compactComponents();
    compactRoutines();
}

void World::switchScene(const std::string& registeredName) {
    // A copy: the builder may change the registry.
    const SceneRegistry::Builder builder = SceneRegistry::builder(registeredName);
    switching_ = true;
    unloadScene();
    scene_.reset(new Scene(registeredName));
    ++building_;
    try {
        if (builder) {
            builder(*scene_);
        }
    } catch (...) {
        logCurrentException();
    }
    --building_;
    switching_ = false;
    wakeBuilt();
    // One line per load, before the subscribers react, so that a log shows where the player went.
    log::info("Scene loaded: " + registeredName);
    hook([&] { sceneLoaded.raise(*scene_); });
}

// ---------------------------------------------------------------- frame

void World::addSubsystem(Subsystem* subsystem) {
    if (subsystem && std::find(subsystems_.begin(), subsystems_.end(), subsystem) == subsystems_.end()) {
        subsystems_.push_back(subsystem);
    }
}

void World::removeSubsystem(Subsystem* subsystem) {
    if (inFrame_ || callbackDepth_ > 0) {
        // Nulled rather than erased: a hook may be running over the list.
        std::replace(subsystems_.begin(), subsystems_.end(), subsystem, static_cast<Subsystem*>(nullptr));
    } else {
        std::erase(subsystems_, subsystem);
    }
}

void World::tick(float realDelta) {
    if (busy()) {
        throw std::logic_error("World::tick() cannot run inside a frame, a callback or a routine");
    }
    if (!std::isfinite(realDelta) || realDelta < 0.f) {
        throw std::invalid_argument("frame delta must be a finite number >= 0, got " +
                                    std::to_string(realDelta));
    }
    inFrame_ = true;
    detail::Clock& c = detail::clock();
    ++c.frameCount;
    c.unscaledDeltaTime = realDelta;
    c.deltaTime = realDelta * c.timeScale;
    c.realTime += realDelta;
    c.gameTime += c.deltaTime;
    c.fixedAccumulator += c.deltaTime;

    for (std::size_t i = 0; i < subsystems_.size(); ++i) {
        if (Subsystem* s = subsystems_[i]) {
            hook([&] { s->beforeFrame(); });
        }
    }
    runFixedSteps();
    runStarts();
    runUpdates();
    runRoutines();
    for (std::size_t i = 0; i < subsystems_.size(); ++i) {
        if (Subsystem* s = subsystems_[i]) {
            hook([&] { s->render(); });
        }
    }
    endOfFrame();
    std::erase(subsystems_, nullptr);
    inFrame_ = false;
}

void World::runFixedSteps() {
    detail::Clock& c = detail::clock();
    while (c.fixedAccumulator + FIXED_SLACK >= c.fixedDeltaTime) {
        const float step = c.fixedDeltaTime;
        c.fixedAccumulator -= step;
        c.fixedTime += step;
        runStarts();
        c.inFixedStep = true;
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* comp = components_[i];
            if (comp && comp->started_ && comp->enabledCalled_) {
                invoke(*comp, &Component::fixedUpdate);
            }
        }
        for (std::size_t i = 0; i < subsystems_.size(); ++i) {
            if (Subsystem* s = subsystems_[i]) {
                hook([&] { s->fixedStep(step); });
            }
        }
        c.inFixedStep = false;
    }
}

void World::runStarts() {
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* comp = pendingStart_[i];
        if (!comp) {
            continue;
        }
        pendingStart_[i] = nullptr;
        comp->startQueued_ = false;
        // One that was disabled again before its turn is queued again at its next onEnable.
        if (comp->started_ || !comp->enabledCalled_) {
            continue;
        }
        comp->started_ = true;
        invoke(*comp, &Component::start);
    }
    pendingStart_.clear();
}

void World::runUpdates() {
    // Components added during the pass wait for the next frame (after their start).
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* comp = components_[i];
        if (comp && comp->started_ && comp->enabledCalled_) {
            invoke(*comp, &Component::update);
        }
    }
}

void World::endOfFrame() {
    processDestructions();
    if (!pendingScene_.empty()) {
        const std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        switchScene(name);
    }
    compactComponents();
    compactRoutines();
}

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    SceneObject& o = owner.sceneObject();
    if (!o.activeInHierarchy_ || o.dying_) {
        log::error("routine not started: \"" + o.name() + "\" is inactive");
        return {};
    }
    RoutineSlot slot;
    slot.owner = &owner;
    slot.handle = routine.release();
    slot.id = nextRoutineId_++;
    const RoutineHandle handle{slot.id};
    routines_.push_back(slot);
    ++owner.routineCount_;
    resumeRoutine(routines_.size() - 1);
    return handle;
}

void World::resumeRoutine(std::size_t index) {
    Routine::Handle inner = routines_[index].handle;
    while (inner.promise().child) {
        inner = inner.promise().child;
    }
    inner.promise().wait = WaitKind::None;
    routines_[index].running = true;
    ++routineDepth_;
    inner.resume(); // the promise keeps whatever the body throws
    --routineDepth_;
    RoutineSlot& slot = routines_[index]; // the list may have grown meanwhile
    slot.running = false;
    if (slot.handle.done()) {
        if (std::exception_ptr error = slot.handle.promise().exception) {
            try {
                std::rethrow_exception(error);
            } catch (...) {
                logCurrentException();
            }
        }
        slot.stopped = true;
    }
    if (slot.stopped) {
        finishSlot(slot);
    }
}

void World::finishSlot(RoutineSlot& slot) {
    Routine::Handle h = slot.handle;
    slot.handle = {};
    slot.stopped = true;
    --slot.owner->routineCount_;
    // Last, and without touching the slot again: destroying the frame runs the destructors of
    // the routine's locals, which may start other routines.
    h.destroy();
}

void World::runRoutines() {
    const detail::Clock& c = detail::clock();
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineSlot& slot = routines_[i];
        if (!slot.handle || slot.stopped || slot.running) {
            continue;
        }
        Routine::Handle inner = slot.handle;
        while (inner.promise().child) {
            inner = inner.promise().child;
        }
        const Routine::promise_type& p = inner.promise();
        if (c.frameCount <= p.waitFrame) {
            continue; // every wait lasts into a later frame
        }
        bool ready = false;
        switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            ready = true;
            break;
        case WaitKind::GameTime:
            ready = c.gameTime + WAIT_SLACK >= p.until;
            break;
        case WaitKind::RealTime:
            ready = c.realTime + WAIT_SLACK >= p.until;
            break;
        case WaitKind::Until:
            ++routineDepth_;
            try {
                ready = (*p.predicate)();
            } catch (...) {
                logCurrentException();
                routines_[i].stopped = true;
            }
            --routineDepth_;
            if (routines_[i].stopped) {
                killRoutine(routines_[i]);
                continue;
            }
            break;
        }
        if (ready) {
            resumeRoutine(i);
        }
    }
    compactRoutines();
}

void World::killRoutine(RoutineSlot& slot) {
    if (!slot.handle) {
        return;
    }
    slot.stopped = true;
    if (!slot.running) {
        finishSlot(slot);
    }
}

void World::stopRoutine(Component& owner, RoutineHandle handle) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].id == handle.id && routines_[i].owner == &owner) {
            killRoutine(routines_[i]);
            return;
        }
    }
}

void World::stopAllRoutines(Component& owner) {
    if (owner.routineCount_ == 0) {
        return;
    }
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].owner == &owner && routines_[i].handle && !routines_[i].stopped) {
            killRoutine(routines_[i]);
        }
    }
}

bool World::isRoutineRunning(const Component& owner, RoutineHandle handle) const {
    for (const RoutineSlot& slot : routines_) {
        if (slot.id == handle.id && slot.owner == &owner) {
            return slot.handle && !slot.stopped;
        }
    }
    return false;
}

void World::compactRoutines() {
    if (routineDepth_ > 0) {
        return;
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle && !s.running; });
}

std::size_t World::routineCount() const {
    return static_cast<std::size_t>(std::count_if(
        routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return s.handle && !s.stopped; }));
}

// ---------------------------------------------------------------- searches

SceneObject* World::findWithTag(std::string_view tag, bool includeInactive) const {
    SceneObject* found = nullptr;
    auto fn = [&](SceneObject& o) {
        if (!found && o.compareTag(tag)) {
            found = &o;
        }
    };
    for (SceneObject* root : scene_->rootObjects()) {
        walk(*root, includeInactive, fn);
        if (found) {
            break;
        }
    }
    return found;
}

std::vector<SceneObject*> World::findObjectsWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<SceneObject*> out;
    auto fn = [&](SceneObject& o) {
        if (o.compareTag(tag)) {
            out.push_back(&o);
        }
    };
    for (SceneObject* root : scene_->rootObjects()) {
        walk(*root, includeInactive, fn);
    }
    return out;
}

SceneObject* World::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* root : scene_->rootObjects()) {
        if (root->name() == head) {
            if (slash == std::string_view::npos) {
                return root;
            }
            if (SceneObject* found = root->find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- shortcuts

SceneObject& createObject(std::string name, SceneObject* parent) {
    return world().createObject(std::move(name), parent);
}
SceneObject& instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent, bool worldPositionStays) {
    return world().instantiate(objectTemplate, parent, worldPositionStays);
}
SceneObject& instantiate(const ObjectTemplate& objectTemplate, glm::vec3 position, glm::quat rotation,
                         SceneObject* parent) {
    return world().instantiate(objectTemplate, position, rotation, parent);
}
void destroy(SceneObject& object) {
    world().destroy(object);
}
void destroy(Component& component) {
    world().destroy(component);
}
SceneObject* findWithTag(std::string_view tag) {
    return world().findWithTag(tag);
}
std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) {
    return world().findObjectsWithTag(tag);
}

} // namespace engine
