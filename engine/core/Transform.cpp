/*
 * Computes an object's placement from its local position, rotation and scale and from the
 * transforms above it. World getters walk up the parent chain on each call and cache nothing, so a
 * moved ancestor shows at once; world setters convert the value into the parent's space and go
 * through the local setters. Each local setter stamps the transform, and version() combines the
 * stamps up the chain. Parent links and child lists belong to the scene objects, to which the
 * hierarchy methods delegate.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Every change stamps a value never used before, so a version (the greatest stamp up the
// chain) can only move to a fresh value.
std::uint64_t nextStamp() {
    static std::uint64_t counter = 0;
    return ++counter;
}

float wrapDegrees(float degrees) {
    // fmod keeps the sign of its input: 450 gives 90, while -90 stays -90 and needs the added turn
    // to become 270.
    float d = std::fmod(degrees, 360.f);
    if (d < 0.f) {
        d += 360.f;
    }
    // Rounding can give 360 for a tiny negative angle.
    return d >= 360.f ? 0.f : d;
}

} // namespace

glm::quat quatFromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1.f, 0.f, 0.f));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0.f, 1.f, 0.f));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0.f, 0.f, 1.f));
    // Z is applied first, then X, then Y.
    return qy * qx * qz;
}

glm::vec3 eulerFromQuat(glm::quat rotation) {
    // With R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column). glm stores m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can push the sine slightly past 1, for which asin would return NaN.
    const float sx = glm::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y + z (or y - z) is defined; put it all in y.
        z = 0.f;
        // With z taken as 0, the first column of R is (cos y, 0, -sin y), which yields y alone.
        // Angles of x = 90, y = 30, z = 10 come back as 90, 20, 0, the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Transform::Transform(SceneObject& owner) : owner_(owner), version_(nextStamp()) {}

void Transform::touch() {
    version_ = nextStamp();
}

void Transform::setLocalPosition(glm::vec3 position) {
    localPosition_ = position;
    touch();
}

void Transform::setLocalRotation(glm::quat rotation) {
    // The matrix conversion expects a unit quaternion, and repeated rotate() calls would otherwise
    // build up rounding drift.
    localRotation_ = glm::normalize(rotation);
    touch();
}

void Transform::setLocalScale(glm::vec3 scale) {
    localScale_ = scale;
    touch();
}

void Transform::setLocalPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
    touch();
}

void Transform::setPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    // Both values are converted through the parent only, so setting the rotation afterwards does
    // not disturb the position.
    setPosition(position);
    setRotation(rotation);
}

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(glm::vec3 position) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(position) : position);
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(glm::quat rotation) {
    const Transform* p = parent();
    // Solves parent * local = world for local; the inverse has to stand on the left because
    // quaternion products do not commute.
    setLocalRotation(p ? glm::inverse(p->rotation()) * rotation : rotation);
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0.f, 0.f, 1.f);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0.f, 1.f, 0.f);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1.f, 0.f, 0.f);
}

glm::mat4 Transform::localMatrix() const {
    // Built as translation * rotation * scale, so a point is scaled first, then turned, then
    // moved. With position (1, 0, 0), no rotation and scale 2, the point (1, 0, 0) lands on (3, 0,
    // 0).
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
    const Transform* p = parent();
    return p ? p->localToWorld() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocal() const {
    // Needs a non-zero scale on each axis all the way up the chain, since a zero makes the matrix
    // singular. setPosition() on a child depends on this too, through its parent.
    return glm::inverse(localToWorld());
}

glm::vec3 Transform::transformPoint(glm::vec3 point) const {
    return glm::vec3(localToWorld() * glm::vec4(point, 1.f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 point) const {
    return glm::vec3(worldToLocal() * glm::vec4(point, 1.f));
}

glm::vec3 Transform::transformDirection(glm::vec3 direction) const {
    return rotation() * direction;
}

glm::vec3 Transform::inverseTransformDirection(glm::vec3 direction) const {
    return glm::inverse(rotation()) * direction;
}

glm::vec3 Transform::transformVector(glm::vec3 vector) const {
    // A w of 0 leaves the translation out, so only rotation and scale act on the vector.
    return glm::vec3(localToWorld() * glm::vec4(vector, 0.f));
}

void Transform::translate(glm::vec3 offset) {
    setPosition(position() + offset);
}

void Transform::rotate(glm::vec3 eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    setLocalRotation(localRotation_ * quatFromEuler(eulerDegrees));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    owner_.setParent(parent ? &parent->sceneObject() : nullptr, worldPositionStays);
}

Transform* Transform::root() {
    SceneObject* o = &owner_;
    while (o->parent()) {
        o = o->parent();
    }
    return &o->transform();
}

std::size_t Transform::childCount() const {
    return owner_.childCount();
}

Transform& Transform::child(std::size_t i) const {
    return owner_.child(i).transform();
}

std::size_t Transform::siblingIndex() const {
    return owner_.siblingIndex();
}

bool Transform::isChildOf(const Transform& ancestor) const {
    return owner_.isDescendantOf(ancestor.sceneObject());
}

std::uint64_t Transform::version() const {
    // Stamps only grow, so the newest change on the chain is the maximum: with an own stamp of 7,
    // moving the parent at stamp 10 gives 10. Code that changes a parent link has to stamp the
    // transform as well, or the maximum could fall back to an older value.
    std::uint64_t v = version_;
    for (const SceneObject* p = owner_.parent(); p; p = p->parent()) {
        v = std::max(v, p->transform().version_);
    }
    return v;
}

} // namespace engine
