#include "content/kit/Looks.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace content {

void addLook(engine::SceneObject& object, engine::MeshKind mesh, engine::Color color, glm::vec3 offset,
             glm::vec3 scale, glm::vec3 eulerDegrees, float shininess) {
    auto& look = object.addComponent<engine::MeshRenderer>(mesh, color);
    look.meshOffset = offset;
    look.meshScale = scale;
    look.meshRotation = engine::quatFromEuler(eulerDegrees);
    look.shininess = shininess;
}

} // namespace content
