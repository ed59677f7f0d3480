/*
 * Places a section's camera so that its built items fit the part of the screen left free, changing
 * the position and never the rotation. The objects to watch and their boxes are gathered once;
 * after that a signature of what is shown, together with the screen's aspect, decides when a new
 * goal is worked out. From those boxes one enclosing box is made, and a search finds the shortest
 * distance at which it fits. The first framing jumps to the goal, and later ones glide there.
 */
#include "Scripts/Farm/SectionFraming.h"

#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

namespace Farm {

void SectionFraming::start() {
    frameNow();
}

namespace {

// The world box of everything drawn below `o`, or none.
bool boundsOf(const engine::SceneObject& o, engine::Bounds& box) {
    // When nothing is drawn the box is left untouched, so callers must look at the result before
    // using it.
    bool any = false;
    for (const engine::MeshRenderer* look : o.getComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::Bounds b = look->bounds();
        if (!any) {
            box = b;
            any = true;
        } else {
            box.encapsulate(b.min());
            box.encapsulate(b.max());
        }
    }
    return any;
}

} // namespace

// Boxes are measured here, hidden items included, and not again, so an item that sways or hops
// later does not disturb the framing. The role stored with each decides in framedBox when it
// counts.
void SectionFraming::collect() {
    watched_.clear();
    const auto watchObject = [&](const engine::Ref<engine::SceneObject>& extra, Role role) {
        if (const engine::SceneObject* o = extra.get()) {
            Watched w;
            w.item = extra;
            w.role = role;
            // An extra object that draws nothing is dropped, unlike a section's item, which is
            // kept as a point.
            if (boundsOf(*o, w.rest)) {
                watched_.push_back(w);
            }
        }
    };
    for (const engine::Ref<engine::SceneObject>& extra : alsoFramed) {
        watchObject(extra, Role::Always);
    }
    for (const engine::Ref<engine::SceneObject>& extra : framedAtStart) {
        watchObject(extra, Role::AtStart);
    }
    const auto watchSection = [&](const FarmSection* from, Role role) {
        if (!from) {
            return; // no previous section
        }
        for (FarmSectionItem* item : from->getItems()) {
            Watched w;
            w.item = item->sceneObject().ref();
            w.role = role;
            if (!boundsOf(item->sceneObject(), w.rest)) {
                // An item without meshes still has to be watched, since its active flag counts
                // towards the number built.
                w.rest = engine::Bounds(item->transform().position(), glm::vec3(0.f));
            }
            watched_.push_back(w);
        }
    };
    watchSection(section.get(), Role::OfSection);
    watchSection(previous.get(), Role::Previous);
    for (const engine::Ref<FarmSection>& other : alsoSections) {
        watchSection(other.get(), Role::Always);
    }
    collected_ = true;
}

// Which items are built, as a number that changes whenever the set does.
std::size_t SectionFraming::builtSignature() const {
    // The flags are mixed in list order, so showing the first of two items gives another number
    // than showing the second. An object that no longer exists counts as hidden.
    std::size_t signature = 1469598103934665603ull;
    for (const Watched& w : watched_) {
        const engine::SceneObject* item = w.item.get();
        signature = (signature ^ static_cast<std::size_t>(item && item->activeSelf())) * 1099511628211ull;
    }
    return signature;
}

float SectionFraming::aspect() const {
    const engine::Camera* camera = engine::Camera::main();
    // Without a main camera a portrait screen is assumed.
    return camera ? camera->aspect() : 9.f / 16.f;
}

float SectionFraming::verticalFov() const {
    const auto* camera = getComponent<engine::VirtualCamera>();
    return camera ? camera->fieldOfView : 50.f;
}

engine::Bounds SectionFraming::framedBox() const {
    const glm::vec3 centre = section->transform().position();
    // The box starts as a slab one unit high standing on the section's ground, so a section with
    // nothing built still has something to frame. A coreRadius of 3 makes it 6 by 1 by 6.
    engine::Bounds box(centre + glm::vec3(0.f, 0.5f, 0.f),
                       glm::vec3(2.f * coreRadius, 1.f, 2.f * coreRadius));
    // Counted in a pass of its own, because the roles below depend on the full number. With
    // fewItems at 3, the previous section stays in the picture while 0 to 2 items are built.
    int built = 0;
    for (const Watched& w : watched_) {
        const engine::SceneObject* item = w.item.get();
        built += w.role == Role::OfSection && item && item->activeSelf();
    }
    for (const Watched& w : watched_) {
        const engine::SceneObject* item = w.item.get();
        const bool counts = w.role == Role::OfSection || w.role == Role::Always ||
                            (w.role == Role::AtStart && built < startItems) ||
                            (w.role == Role::Previous && built < fewItems);
        if (item && item->activeSelf() && counts) {
            box.encapsulate(w.rest.min());
            box.encapsulate(w.rest.max());
        }
    }
    return box;
}

glm::vec3 SectionFraming::framingPosition(const engine::Bounds& box, float screenAspect) const {
    const glm::quat rotation = transform().rotation();
    const glm::vec3 forward = rotation * glm::vec3(0.f, 0.f, 1.f);
    const glm::vec3 up = rotation * glm::vec3(0.f, 1.f, 0.f);
    const glm::vec3 right = rotation * glm::vec3(1.f, 0.f, 0.f);
    // At depth d the view reaches d * tanV above and below its middle: for 50 degrees, about 4.66
    // units at depth 10.
    const float tanV = std::tan(glm::radians(verticalFov()) * 0.5f);
    const float tanH = tanV * std::max(screenAspect, 0.1f);
    // The box's centre is put at the middle of the free band; the camera stands back along its
    // view until every corner of the box is inside the band.
    const float bandMiddle = freeBottom + freeTop - 1.f; // in -1..1
    // With freeBottom 0.2 and freeTop 0.9 the middle is 0.1 and the half 0.7, a band from -0.6 to
    // 0.8.
    const float bandHalf = freeTop - freeBottom;         // half of the band's height in -1..1
    const float sideHalf = 1.f - 2.f * freeSide;
    const auto placed = [&](float distance) {
        // Lowering the camera raises the box on screen; this amount puts its centre exactly at
        // bandMiddle, whatever the distance.
        return box.center - forward * distance - up * (bandMiddle * distance * tanV);
    };
    const auto fits = [&](float distance) {
        const glm::vec3 eye = placed(distance);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? box.max().x : box.min().x, corner & 2 ? box.max().y : box.min().y,
                              corner & 4 ? box.max().z : box.min().z};
            const glm::vec3 rel = p - eye;
            const float depth = glm::dot(rel, forward);
            // A corner beside or behind the camera would give a meaningless or mirrored screen
            // position in the divisions below.
            if (depth <= 0.1f) {
                return false;
            }
            const float x = glm::dot(rel, right) / (depth * tanH);
            const float y = glm::dot(rel, up) / (depth * tanV);
            if (std::fabs(x) > sideHalf || y < bandMiddle - bandHalf || y > bandMiddle + bandHalf) {
                return false;
            }
        }
        return true;
    };
    float near = 2.f;
    float far = 200.f;
    if (fits(near)) {
        return placed(near);
    }
    // Halves the range while far is the distance taken to fit and near one that does not. This
    // relies on a box that fits at one distance also fitting further back. If nothing up to 200
    // fits, far never moves and 200 is used.
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (near + far);
        (fits(mid) ? far : near) = mid;
    }
    return placed(far);
}

void SectionFraming::frameNow() {
    if (!collected_) {
        collect();
    }
    // Recorded along with the aspect, so the next update does not work out the same goal again.
    signature_ = builtSignature();
    framed_ = true;
    aspect_ = aspect();
    goal_ = framingPosition(framedBox(), aspect_);
    transform().setPosition(goal_);
}

void SectionFraming::update() {
    if (!collected_) {
        collect();
    }
    const std::size_t signature = builtSignature();
    const float screenAspect = aspect();
    // The search runs only when the shown set or the aspect has changed; other frames just
    // continue the glide.
    if (signature != signature_ || std::fabs(screenAspect - aspect_) > 1e-4f || !framed_) {
        signature_ = signature;
        framed_ = true;
        aspect_ = screenAspect;
        goal_ = framingPosition(framedBox(), aspect_);
    }
    const glm::vec3 at = transform().position();
    if (at != goal_) {
        // Covers a share of the remaining way: at a followRate of 3 and a 0.02 second frame, 6
        // percent. The clamp stops a long frame from overshooting.
        const float k = std::clamp(followRate * engine::Time::deltaTime(), 0.f, 1.f);
        // Easing by shares only creeps closer, so the last thousandth is jumped; the position then
        // equals the goal and the writes stop.
        const glm::vec3 next = glm::distance(at, goal_) < 1e-3f ? goal_ : at + (goal_ - at) * k;
        transform().setPosition(next);
    }
}

} // namespace Farm
