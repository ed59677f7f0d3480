#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Bounds.h"

namespace engine {

// The procedural shapes every mesh renderer can show without a mesh asset. Sizes follow the
// usual editor primitives so that scenes can be laid out with familiar numbers:
//   Sphere    diameter 1
//   Box       1 x 1 x 1
//   Cylinder  diameter 1, height 2 (along Y)
//   Capsule   diameter 1, height 2 (along Y), round ends
//   Cone      base diameter 1 at y = -0.5, apex at y = +0.5
//   Torus     ring in the XZ plane, outer diameter 1, tube diameter 0.3
// Custom means the renderer's own mesh (MeshRenderer::customMesh).
enum class MeshKind { Sphere, Box, Cylinder, Capsule, Cone, Torus, Custom };

std::string_view meshKindName(MeshKind kind);

// Triangle mesh data, immutable once made (shared between renderers and cached on the GPU by id).
// Triangles wind counter-clockwise seen from outside, taking (x, y, z) as a right-handed frame.
class Mesh {
public:
    // Normals may be empty: they are then computed from the faces (smooth, area-weighted).
    // Indices must be triples within the positions; otherwise std::invalid_argument.
    static std::shared_ptr<const Mesh> create(std::vector<glm::vec3> positions,
                                              std::vector<glm::vec3> normals,
                                              std::vector<std::uint32_t> indices);
    // Levels of detail of the round primitives: 0 is the full mesh (32 segments around), each
    // further level has fewer segments and, for the round bodies and the torus, rows in
    // proportion. The steps are close so that a part gets the coarsest ring its size allows
    // (most of a playfield's parts are 2 to 20 pixels across). A box is the same at every level.
    static constexpr int PRIMITIVE_DETAILS = 6;
    static constexpr std::array<int, PRIMITIVE_DETAILS> PRIMITIVE_SEGMENTS = {32, 24, 16, 12, 8, 4};
    static int segmentsOf(int detail);
    // The level for a primitive whose radius covers this many pixels (or shadow-map texels): the
    // coarsest one whose outline stays within half a pixel of the true round shape.
    static int detailForSize(float radiusInPixels);

    // One shared mesh per kind and level of detail (clamped to 0..PRIMITIVE_DETAILS - 1), made on
    // first use. Custom has none: std::invalid_argument.
    static const std::shared_ptr<const Mesh>& primitive(MeshKind kind, int detail = 0);

    const std::vector<glm::vec3>& positions() const { return positions_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    // The smallest axis-aligned box around the vertices, in the mesh's own space.
    const Bounds& bounds() const { return bounds_; }
    // Unique per mesh for the process' lifetime, never reused.
    std::uint64_t id() const { return id_; }

private:
    Mesh() = default;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    std::uint64_t id_ = 0;
};

} // namespace engine
