/*
 * Picks the mesh a renderer shows, places it in the world and keeps a set of the enabled
 * renderers. bounds() combines meshData() and meshToWorld() by passing the mesh's own box through
 * transformBounds(). onEnable() and onDisable() keep all() current through slot_.
 */
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"

namespace engine {

namespace {
detail::LiveSet<MeshRenderer>& live() {
    // Never freed: components may outlive static destruction order at process exit.
    static auto* set = new detail::LiveSet<MeshRenderer>();
    return *set;
}
} // namespace

Bounds transformBounds(const Bounds& local, const glm::mat4& m) {
    // Centre plus the absolute-value matrix times the extents: the exact box of the eight corners.
    const glm::vec3 centre = glm::vec3(m * glm::vec4(local.center, 1.f));
    glm::vec3 extents(0.f);
    for (int col = 0; col < 3; ++col) {
        extents += glm::abs(glm::vec3(m[col])) * local.extents[col];
    }
    // Bounds takes full sizes, hence the doubling: a unit box turned 45 degrees about Y gets an X
    // half-extent of 0.707 and an X size of 1.414.
    return Bounds(centre, extents * 2.f);
}

const Mesh* MeshRenderer::meshData() const {
    // Must be tested first, as Mesh::primitive() throws for Custom.
    if (mesh == MeshKind::Custom) {
        return customMesh.get();
    }
    return Mesh::primitive(mesh).get();
}

glm::mat4 MeshRenderer::meshToWorld() const {
    // Vertices are scaled first, then turned, then offset, so meshScale leaves meshOffset alone:
    // with scale 2 and offset (0, 1, 0), a vertex at y = 0.5 ends at y = 2 in the object's space.
    glm::mat4 m = glm::translate(transform().localToWorld(), meshOffset);
    m *= glm::mat4_cast(meshRotation);
    return glm::scale(m, meshScale);
}

Bounds MeshRenderer::bounds() const {
    const Mesh* data = meshData();
    if (!data) {
        return Bounds(transform().position(), glm::vec3(0.f));
    }
    return transformBounds(data->bounds(), meshToWorld());
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
    return live().items();
}

void MeshRenderer::onEnable() {
    live().add(this, slot_);
}

void MeshRenderer::onDisable() {
    live().remove(slot_, [](MeshRenderer& r) -> std::size_t& { return r.slot_; });
}

MeshRenderer::~MeshRenderer() {
    live().remove(slot_, [](MeshRenderer& r) -> std::size_t& { return r.slot_; });
}

} // namespace engine
