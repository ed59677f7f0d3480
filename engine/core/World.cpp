/*
 * Carries scene objects and components from creation through awake, enable, start and update to
 * destruction, and drives the frame that paces those steps. New objects stay without callbacks
 * while building_ is above zero, and wakeBuilt() brings them to life once the outermost build has
 * succeeded. Two flags gate the callbacks: live_ says the object has been woken,
 * activeInHierarchy_ that it and its ancestors are switched on. Component callbacks go through
 * invoke(), which logs what they throw. Since callbacks can re-enter this code, loops go by index,
 * conditions are tested again after a call, and removed components leave null slots until
 * compaction. Destroy requests and scene changes wait for endOfFrame().
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Float deltas summed in double land a hair short of decimal targets.
constexpr double FIXED_SLACK = 1e-7;

// Visits parents before children. An inactive object hides its whole subtree when includeInactive
// is false. fn has no way to stop the walk, so a caller that wants one hit has to ignore the later
// ones.
template <class F> void walk(SceneObject& object, bool includeInactive, F& fn) {
    if (!includeInactive && !object.activeInHierarchy()) {
        return;
    }
    fn(object);
    for (SceneObject* child : object.children()) {
        walk(*child, includeInactive, fn);
    }
}

// "GameSystem::GoalProcessor" rather than the mangled name.
std::string typeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// "Canvas/Panel/Label".
std::string pathOf(const SceneObject& object) {
    // Recurses up to the root first, so the names come out in root-to-leaf order.
    return object.parent() ? pathOf(*object.parent()) + "/" + object.name() : object.name();
}

} // namespace

World& world() {
    // Never destroyed: objects still alive at exit must not run callbacks into services that
    // static destruction has already taken down.
    static World* instance = new World();
    return *instance;
}

// An untitled scene is there from the start, because newObject() and the searches use scene_
// without a null test.
World::World() : scene_(new Scene("")) {}

void World::reset() {
    world().clear();
}

// Guards the operations that would pull the scene or the clock from under running code: clear(),
// quit(), loadSceneNow() and tick(). A builder is not a callback, so building_ has to be counted
// separately.
bool World::busy() const {
    return inFrame_ || callbackDepth_ > 0 || routines_.inRoutine() || building_ > 0 || switching_;
}

// The scene goes first, while services and event subscribers are still registered for its teardown
// callbacks to reach. Only then are the services told of the reset and dropped. switching_ keeps
// busy() true throughout, so a callback on the way cannot start a second reset or a frame.
void World::clear() {
    if (busy()) {
        throw std::logic_error("World::reset() cannot run inside a frame, a callback or a routine");
    }
    switching_ = true;
    scenes_.unload();
    forEachService([](Subsystem& s) { s.worldReset(); });
    services_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    pendingStart_.clear();
    // Dropped after the teardown, so a scene requested by one of its callbacks is forgotten too.
    scenes_.cancel();
    built_.clear();
    sceneLoaded.clear();
    quitting.clear();
    quit_ = false;
    compactComponents();
    routines_.compact();
    detail::clock() = detail::Clock{};
    scene_.reset(new Scene(""));
    switching_ = false;
}

void World::quit() {
    if (busy()) {
        throw std::logic_error("World::quit() cannot run inside a frame, a callback or a routine");
    }
    if (quit_) {
        return;
    }
    quit_ = true;
    // hook() counts this as a callback, so a handler that calls loadSceneNow() or tick() gets a
    // logic_error, which is logged here.
    hook([&] { quitting.raise(); });
}

void World::logCurrentException() {
    try {
        // Rethrows the exception being handled in order to sort it by type. It must be called from
        // within a catch block: with no exception in flight, a bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        log::error(e.what());
    } catch (...) {
        log::error("unknown exception");
    }
}

// Nothing a callback throws gets past here, so one failing component does not keep the caller's
// loop from its siblings, and the depth count is brought back down either way.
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
    // An object made during a build, or under a parent not yet woken, starts with live_ false, and
    // attachComponent() then holds back awake and onEnable until wake() reaches it.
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
        // Held as a Ref, so an object retired before the batch is checked or woken simply reads as
        // empty.
        built_.push_back(object->ref());
    }
    return *object;
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    // Only a parent already in teardown is refused. One merely queued for destruction still takes
    // children, and they go with it at the end of the frame.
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
    // From here until the matching decrement the builder's objects and components are made without
    // callbacks, so a failed build can be removed without onDisable or onDestroy.
    ++building_;
    SceneObject* root = nullptr;
    try {
        root = &newObject(t.name, parent);
        // Written directly and before build() runs, so children made by the builder take the right
        // activity from their parent. With t.active false, they all begin with activeInHierarchy_
        // false.
        root->activeSelf_ = t.active;
        root->activeInHierarchy_ = t.active && (!parent || parent->activeInHierarchy_);
        if (t.build) {
            t.build(*root);
        }
        // Only the outermost build has a count of 1. A template instantiated by another template's
        // builder sees 2 and is checked with the outer one, as built_ holds the objects of both.
        if (building_ == 1) {
            // A template instantiated inside a scene's build is checked with the scene, after
            // the scene's builder has wired it.
            const std::string unwired = unwiredIn(built_);
            if (!unwired.empty()) {
                throw std::logic_error("\"" + t.name + "\" cannot be instantiated: " + unwired);
            }
        }
        // Set after build(), so the template's tag and transform win over whatever the builder
        // gave the root.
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
            // Dividing by the parent's world scale cancels it: a template scale of 1 under a
            // parent scaled by 2 gives a local 0.5, and 0.5 * 2 is 1 again. On an axis where the
            // parent's scale is 0 the template's value is kept, which avoids dividing by zero.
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
            // retire() must come before the delete: it empties the Refs to the tree and takes its
            // components out of the update and start lists, which hold raw pointers.
            retire(*root);
            detach(*root);
            delete root;
        }
        if (building_ == 0) {
            // built_ still lists the objects just removed, but their Refs are empty by now, so
            // only the survivors wake.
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

std::string World::unwiredIn(const std::vector<Ref<SceneObject>>& objects) {
    std::string out;
    for (const Ref<SceneObject>& ref : objects) {
        SceneObject* o = ref.get();
        if (!o) {
            continue;
        }
        for (const auto& c : o->components_) {
            // typeid applied to a reference to a polymorphic object gives its dynamic type, so the
            // message names the derived class.
            const Component& component = *c;
            Wiring wiring;
            component.requiredWires(wiring);
            for (const std::string& field : wiring.missing()) {
                out += out.empty() ? "" : "; ";
                out +=
                    typeName(typeid(component)) + "." + field + " is not wired (on \"" + pathOf(*o) + "\")";
            }
        }
    }
    return out;
}

void World::discardBuiltScene() {
    // Nothing in it has run a callback: it goes as a half-built template does.
    while (!scene_->roots_.empty()) {
        // freeObject() takes the root out of roots_, which is what ends this loop.
        freeObject(*scene_->roots_.back());
    }
    built_.clear();
    scene_->loaded_ = false;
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
    // Set before any callback, so a component added by an awake on this object is woken by
    // attachComponent() straight away. An inactive object becomes live too, but its callbacks wait
    // until it is activated.
    object.live_ = true;
    if (object.activeInHierarchy_) {
        activate(object);
    }
    // Runs after the object's own components, so a parent's awake and onEnable come before those
    // of its children.
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        wake(*object.children_[i]);
    }
}

void World::attachComponent(SceneObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = &object;
    object.components_.push_back(std::move(component));
    c.listed_ = true;
    if (c.updates_) {
        // The index remembered here lets retireComponent() clear the slot without a search. A
        // component is listed even while its object is inactive; the update loops test whether it
        // may run.
        c.updateIndex_ = updaters_.size();
        updaters_.push_back(&c);
    }
    if (c.fixedUpdates_) {
        c.fixedUpdateIndex_ = fixedUpdaters_.size();
        fixedUpdaters_.push_back(&c);
    }
    ++liveComponents_;
    if (object.live_ && object.activeInHierarchy_) {
        awakeComponent(c);
        // awake may have disabled the component or deactivated its object, so the conditions are
        // read again before onEnable.
        if (object.live_ && object.activeInHierarchy_ && c.enabled_) {
            enableComponent(c);
        }
    }
}

// The flag is set before the call. If awake leads back here, or activate() reaches a component
// that attachComponent() has just woken, the second request does nothing.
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
    // start is owed once in a component's life. startQueued_ keeps the queue free of duplicates:
    // enabling, disabling and enabling again before the next runStarts() leaves one entry.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
    invoke(c, &Component::onEnable);
}

// onDisable pairs with an earlier onEnable, so a component that was never enabled gets none. An
// entry in pendingStart_ is left in place, and runStarts() passes over it.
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
    // On an object that is asleep or inactive only the wish is stored, and activate() reads
    // enabled_ later.
    if (!o.live_ || !o.activeInHierarchy_) {
        return;
    }
    if (enabled) {
        // Usually done long before. It matters when a callback of an earlier component enables
        // this one before activate() has got to it.
        awakeComponent(c);
        if (c.enabled_ && o.live_ && o.activeInHierarchy_) {
            enableComponent(c);
        }
    } else {
        // Routines keep running when only the component is disabled; deactivating the object is
        // what stops them.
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
    // An unchanged result ends the descent, since the children already agree with this object.
    // Switching a parent off therefore reaches a child that was on, but stops at a child whose own
    // activeSelf_ was already false.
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
        // A callback may have switched the object off. The remaining components are then left for
        // the next activation, where those already awake are not woken twice.
        if (!o.activeInHierarchy_ || !o.live_) {
            return;
        }
        Component& c = *o.components_[i];
        // awake is delivered even to a disabled component; only onEnable depends on enabled_.
        awakeComponent(c);
        if (c.enabled_ && o.activeInHierarchy_ && o.live_) {
            enableComponent(c);
        }
    }
}

void World::deactivate(SceneObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // If an onDisable switched the object back on, the components not yet reached were never
        // disabled and must stay as they are.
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
    // Accepting this would close a loop in the tree, and the recursive walks over children would
    // never end.
    if (parent && parent->isDescendantOf(o)) {
        throw std::invalid_argument("cannot put \"" + o.name() + "\" under \"" + parent->name() +
                                    "\": that is the object itself or one of its children");
    }
    if (o.dying_ || (parent && parent->dying_)) {
        throw std::logic_error("cannot change the hierarchy of \"" + o.name() +
                               "\" while it or its new parent is being destroyed");
    }
    Transform& t = o.transform_;
    // World values depend on the current parent, so they are read before detach() drops it.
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
            // Solves parent * local = world for the local rotation: with the parent at 90 degrees
            // and the object at 120 about the same axis, 30 remain. Normalizing keeps rounding
            // errors from building up over repeated moves.
            t.localRotation_ = glm::normalize(glm::inverse(pt.rotation()) * wr);
            // A world scale of 6 under a parent scaled by 2 becomes a local 3. An axis where the
            // parent's scale is 0 keeps the world value.
            t.localScale_ = {ps.x != 0.f ? ws.x / ps.x : ws.x, ps.y != 0.f ? ws.y / ps.y : ws.y,
                             ps.z != 0.f ? ws.z / ps.z : ws.z};
        } else {
            t.localPosition_ = wp;
            t.localRotation_ = wr;
            t.localScale_ = ws;
        }
    }
    t.touch();
    // Comes last because it may run onEnable or onDisable, which should find the new parent and
    // transform in place.
    refreshActivity(o);
}

void World::detach(SceneObject& o) {
    // parent_ decides which list holds the object, so it has to be intact here and is cleared only
    // after the removal.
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
    // Nothing is disabled yet, so the component can still be updated in the current frame. A
    // request made outside a frame waits for the end of the next one.
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(component.ref());
}

void World::teardownDisable(SceneObject& o) {
    if (o.dying_) {
        return;
    }
    // Set before the callbacks: it ends a repeated call, and makes createObject(), setParent() and
    // startRoutine() refuse this object from inside its own onDisable.
    o.dying_ = true;
    o.destroyRequested_ = true;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        stopAllRoutines(c);
        disableComponent(c);
    }
    // From here on attachComponent() and setEnabled() run no callbacks for this object.
    o.live_ = false;
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        teardownDisable(*o.children_[i]);
    }
}

void World::teardownDestroy(SceneObject& o) {
    // The flag covers this object's components only. Children are visited on each call, so ones
    // added since an earlier pass are served as well.
    if (!o.destroyDelivered_) {
        o.destroyDelivered_ = true;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            stopAllRoutines(c);
            // onDestroy answers awake. A component on an object that was never active gets
            // neither.
            if (c.awoken_) {
                invoke(c, &Component::onDestroy);
            }
            c.subscriptions_.clear();
        }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        SceneObject& child = *o.children_[i];
        teardownDisable(child); // a child added during the callbacks above
        teardownDestroy(child);
    }
}

// The silent part of removal, with no callbacks: it empties the Refs, lowers the counts and
// unlists the components of the whole subtree. The memory is still valid afterwards, and the
// caller deletes it.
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
    // Makes a second call harmless, which keeps liveComponents_ from being lowered twice.
    if (!c.life_->alive) {
        return;
    }
    c.life_->alive = false;
    c.subscriptions_.clear();
    stopAllRoutines(c);
    if (c.listed_) {
        c.listed_ = false;
        // A component without an update of its own has no slot, so both the range and the pointer
        // are checked. The slot is nulled rather than erased because an update that instantiates a
        // failing template gets here while runUpdates() is walking the list.
        if (c.updateIndex_ < updaters_.size() && updaters_[c.updateIndex_] == &c) {
            updaters_[c.updateIndex_] = nullptr;
        }
        if (c.fixedUpdateIndex_ < fixedUpdaters_.size() && fixedUpdaters_[c.fixedUpdateIndex_] == &c) {
            fixedUpdaters_[c.fixedUpdateIndex_] = nullptr;
        }
        c.updateIndex_ = Component::UNLISTED;
        c.fixedUpdateIndex_ = Component::UNLISTED;
        componentsDirty_ = true;
        --liveComponents_;
    }
    if (c.startQueued_) {
        // Nulled in place for the same reason: runStarts() may be partway through this list.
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
    c.subscriptions_.clear();
    retireComponent(c);
    // Searched only now, as the callbacks above may have changed the list. The erase deletes the
    // component, so c must not be used after it.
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
        // Waiting components go before the next object. If an object's onDestroy asks for a
        // component elsewhere to be destroyed, that one is served before the next queued object.
        if (components < componentDestroyQueue_.size()) {
            // Copied out of the queue: a callback may add to it and move its storage.
            const Ref<Component> ref = componentDestroyQueue_[components++];
            if (Component* c = ref.get()) {
                if (!c->sceneObject().dying_) {
                    removeComponentNow(*c);
                }
            }
            continue;
        }
        const Ref<SceneObject> ref = destroyQueue_[objects++];
        // When a parent and its child were both queued and the parent came first, the child's Ref
        // is empty by its turn.
        if (SceneObject* o = ref.get()) {
            if (!o->dying_) {
                // The whole subtree receives onDisable before any of it receives onDestroy, and
                // memory is freed only after both.
                teardownDisable(*o);
                teardownDestroy(*o);
                freeObject(*o);
            }
        }
    }
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
}

// Closes the gaps in place and keeps the order: A, null, B becomes A at 0 and B at 1, with size 2.
// Writing never overtakes reading because out is at most i. The member pointer selects which
// stored index to renew.
void World::compactList(std::vector<Component*>& list, std::size_t Component::*index) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->*index = out;
            list[out++] = c;
        }
    }
    list.resize(out);
}

// Must not run during an update pass, which holds a count taken at its start and would read past
// the shortened list.
void World::compactComponents() {
    if (!componentsDirty_) {
        return;
    }
    compactList(updaters_, &Component::updateIndex_);
    compactList(fixedUpdaters_, &Component::fixedUpdateIndex_);
    componentsDirty_ = false;
}

std::size_t World::componentCount() const {
    return liveComponents_;
}

// ---------------------------------------------------------------- scenes

void World::loadScene(std::string_view name) {
    // Resolved now, so an unknown name fails at the caller and not at the end of the frame.
    scenes_.request(SceneRegistry::resolve(name));
}

void World::loadSceneNow(std::string_view name) {
    const std::string& registered = SceneRegistry::resolve(name);
    if (busy()) {
        throw std::logic_error("loadSceneNow(\"" + std::string(name) +
                               "\") cannot run inside a frame, a callback or a routine; use loadScene");
    }
    // An older request would otherwise replace this scene at the end of the next frame. It is
    // dropped only after the checks, so a refused call leaves it pending.
    scenes_.cancel();
    scenes_.switchTo(registered);
}

void World::tearDownScene() {
    Scene& s = *scene_;
    // onDisable for everything, then onDestroy for everything; objects that the callbacks make
    // on the way go too.
    for (bool again = true; again;) {
        // A callback can add roots, or move one that is not dying yet and so shift the entries.
        // Passes repeat until one finds nothing left to do.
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
    // Deletes without detach(), which would erase from the list being iterated.
    for (SceneObject* root : s.roots_) {
        retire(*root);
        root->parent_ = nullptr;
        delete root;
    }
    s.roots_.clear();
    s.loaded_ = false;
    compactComponents();
    routines_.compact();
}

// ---------------------------------------------------------------- frame

void World::addSubsystem(Subsystem* subsystem, ServiceRank rank) {
    if (!subsystem || hasService(subsystem)) {
        return;
    }
    // upper_bound lands after equal ranks, which keeps the order of adding: a rank of 2 put into
    // 1, 2, 2, 3 goes in just before the 3.
    auto at = std::upper_bound(services_.begin(), services_.end(), rank,
                               [](ServiceRank r, const Service& s) { return r < s.rank; });
    services_.insert(at, Service{subsystem, rank});
}

void World::removeSubsystem(Subsystem* subsystem) {
    if (!subsystem) {
        return;
    }
    if (inFrame_ || callbackDepth_ > 0) {
        // Nulled rather than erased: a phase may be running over the list.
        for (Service& s : services_) {
            if (s.subsystem == subsystem) {
                s.subsystem = nullptr;
            }
        }
    } else {
        std::erase_if(services_, [subsystem](const Service& s) { return s.subsystem == subsystem; });
    }
}

bool World::hasService(const Subsystem* subsystem) const {
    return std::any_of(services_.begin(), services_.end(),
                       [subsystem](const Service& s) { return s.subsystem == subsystem; });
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
    // With timeScale at 0 the game clock stands still and no fixed time accumulates, but updates,
    // services and rendering still run.
    c.deltaTime = realDelta * c.timeScale;
    c.realTime += realDelta;
    c.gameTime += c.deltaTime;
    c.fixedAccumulator += c.deltaTime;

    for (const FramePhase phase : FRAME_ORDER) {
        switch (phase) {
        case FramePhase::Input:
            forEachService([](Subsystem& s) { s.beforeFrame(); });
            break;
        case FramePhase::FixedSteps:
            runFixedSteps();
            break;
        case FramePhase::Update:
            // Called here as well as in the fixed steps, since a short frame may have none and
            // start still has to come before the first update.
            runStarts();
            runUpdates();
            break;
        case FramePhase::Routines:
            routines_.runDue();
            break;
        case FramePhase::Render:
            forEachService([](Subsystem& s) { s.render(); });
            break;
        case FramePhase::EndOfFrame:
            endOfFrame();
            break;
        }
    }
    // Clears the entries that removeSubsystem() nulled while the frame was running.
    std::erase_if(services_, [](const Service& s) { return !s.subsystem; });
    inFrame_ = false;
}

void World::runFixedSteps() {
    detail::Clock& c = detail::clock();
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 is carried over to the next
    // frame.
    while (c.fixedAccumulator + FIXED_SLACK >= c.fixedDeltaTime) {
        // Copied once, so the time subtracted, the time added and the value given to the services
        // agree even if a callback changes fixedDeltaTime.
        const float step = c.fixedDeltaTime;
        c.fixedAccumulator -= step;
        c.fixedTime += step;
        // Done in each step, so a component created during one step can take part in the next one
        // of the same frame.
        runStarts();
        c.inFixedStep = true;
        const std::size_t n = fixedUpdaters_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* comp = fixedUpdaters_[i];
            if (comp && comp->started_ && comp->enabledCalled_) {
                invoke(*comp, &Component::fixedUpdate);
            }
        }
        forEachService([step](Subsystem& s) { s.fixedStep(step); });
        c.inFixedStep = false;
    }
}

void World::runStarts() {
    // The size is read anew each time, so components enabled by a start callback are started in
    // this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* comp = pendingStart_[i];
        if (!comp) {
            continue;
        }
        // Slot and flag are released before the callback, so the component can be queued again
        // later.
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
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* comp = updaters_[i];
        // enabledCalled_ means onEnable has run with no onDisable since, which covers both the
        // component's own switch and its object's activity.
        if (comp && comp->started_ && comp->enabledCalled_) {
            invoke(*comp, &Component::update);
        }
    }
}

void World::endOfFrame() {
    // Destructions asked for this frame are delivered before the old scene may go. Compaction
    // follows both, since each can leave null slots.
    processDestructions();
    scenes_.switchPending();
    compactComponents();
    routines_.compact();
}

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    SceneObject& o = owner.sceneObject();
    // The component's own enabled_ is not considered, in line with setEnabled() leaving routines
    // alone. A dying object is refused because its teardown is already stopping them.
    if (!o.activeInHierarchy_ || o.dying_) {
        log::error("routine not started: \"" + o.name() + "\" is inactive");
        return {};
    }
    return routines_.start(owner, std::move(routine));
}

std::size_t World::routineCount() const {
    return routines_.count();
}

// ---------------------------------------------------------------- searches

SceneObject* World::findWithTag(std::string_view tag, bool includeInactive) const {
    SceneObject* found = nullptr;
    auto fn = [&](SceneObject& o) {
        // The first match in hierarchy order is kept. The rest of that root's tree is still
        // walked, but no further root is.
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
    // For "Canvas/Panel" the head is "Canvas" and "Panel" is looked up below it. Without a slash,
    // substr takes the whole path.
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* root : scene_->rootObjects()) {
        if (root->name() == head) {
            if (slash == std::string_view::npos) {
                return root;
            }
            // Several roots may share a name, so a miss under one goes on to the next. Activity is
            // not tested on the roots.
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
// Passes no includeInactive, so inactive objects are skipped; finding those takes a call on
// world() itself.
SceneObject* findWithTag(std::string_view tag) {
    return world().findWithTag(tag);
}
std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) {
    return world().findObjectsWithTag(tag);
}

} // namespace engine
