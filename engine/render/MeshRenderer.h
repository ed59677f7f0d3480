#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Shows a procedural or custom mesh in one colour at its object's transform. The mesh may sit
// off the object's origin (meshOffset, meshRotation, meshScale, in the object's local space), so
// one object can carry a body and several features as children without extra transforms.
class MeshRenderer : public Renderer {
public:
    MeshKind mesh = MeshKind::Box;
    std::shared_ptr<const Mesh> customMesh; // drawn when mesh is Custom
    Color color = Color::white();
    // 0 is matte; up to 1 for a small bright highlight.
    float shininess = 0.2f;
    glm::vec3 meshOffset{0.f};
    glm::quat meshRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 meshScale{1.f};

    MeshRenderer() = default;
    MeshRenderer(MeshKind kind, Color c) : mesh(kind), color(c) {}

    // The mesh it draws, or null (Custom without a customMesh).
    const Mesh* meshData() const;
    // Object's local-to-world with the mesh's own offset, rotation and scale applied.
    glm::mat4 meshToWorld() const;
    // World box of the mesh's own box under meshToWorld; a box of size zero at the object's
    // position when there is no mesh.
    Bounds bounds() const override;

    // Mesh renderers that are active and enabled.
    static const std::vector<MeshRenderer*>& all();

protected:
    void onEnable() override;
    void onDisable() override;

public:
    ~MeshRenderer() override;

private:
    std::size_t slot_ = detail::LiveSet<MeshRenderer>::NONE;
};

// The world box of `local` under `m` (its eight corners transformed).
Bounds transformBounds(const Bounds& local, const glm::mat4& m);

} // namespace engine
