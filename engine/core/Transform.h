#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

// Euler angles in degrees, applied Z first, then X, then Y (about the parent's fixed axes).
glm::quat quatFromEuler(glm::vec3 degrees);
// The inverse of quatFromEuler, each angle in [0, 360).
glm::vec3 eulerFromQuat(glm::quat rotation);

// Placement of a scene object relative to its parent. Owned by its SceneObject.
// World values are computed from the parent chain when asked.
class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 position);
    glm::vec3 position() const;
    void setPosition(glm::vec3 position);

    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat rotation);
    glm::quat rotation() const;
    void setRotation(glm::quat rotation);

    glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(glm::vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }
    glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(glm::vec3 degrees) { setRotation(quatFromEuler(degrees)); }

    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 scale);
    // World scale as the product of the scales up the chain (exact without rotated skew).
    glm::vec3 lossyScale() const;

    void setLocalPositionAndRotation(glm::vec3 position, glm::quat rotation);
    void setPositionAndRotation(glm::vec3 position, glm::quat rotation);

    glm::vec3 forward() const; // +Z
    glm::vec3 up() const;      // +Y
    glm::vec3 right() const;   // +X

    glm::vec3 transformPoint(glm::vec3 point) const;
    glm::vec3 inverseTransformPoint(glm::vec3 point) const;
    glm::vec3 transformDirection(glm::vec3 direction) const;        // rotation only
    glm::vec3 inverseTransformDirection(glm::vec3 direction) const; // rotation only
    glm::vec3 transformVector(glm::vec3 vector) const;              // rotation and scale

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;

    void translate(glm::vec3 offset);    // in world space
    void rotate(glm::vec3 eulerDegrees); // in local space

    Transform* parent() const;
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    std::size_t childCount() const;
    Transform& child(std::size_t i) const;
    // Position among the parent's children (or among the scene's roots).
    std::size_t siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const; // true for itself too

    SceneObject& sceneObject() const { return owner_; }

    // Changes whenever this transform or one of its ancestors changes placement or parent, to a
    // value it never had before, so that physics or rendering can tell the game moved an object.
    std::uint64_t version() const;

private:
    friend class SceneObject;
    friend class World;
    explicit Transform(SceneObject& owner);
    void touch();

    SceneObject& owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    std::uint64_t version_ = 0;
};

} // namespace engine
