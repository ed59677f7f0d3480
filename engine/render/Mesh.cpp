/*
 * Builds triangle meshes and serves the ready-made primitives at several levels of detail. The
 * shape functions fill a Builder with vertices first and then join them by index, since winding is
 * settled from the stored normals. Every mesh passes through Mesh::create(), which checks the
 * indices, fills in missing normals, computes the bounds and gives out an id. Mesh::primitive()
 * builds all the shapes on its first call and shares them afterwards, while detailForSize() picks
 * a level from the size on screen.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr float PI = 3.14159265358979f;

// Atomic, so meshes created on different threads still get different ids.
std::atomic<std::uint64_t> nextMeshId{1};

// Gathers one mesh. positions and normals grow in step, so one index serves both; build() moves
// the arrays out, so a Builder makes a single mesh.
struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex(glm::vec3 p, glm::vec3 n) {
        positions.push_back(p);
        // Callers may pass a normal of any length but zero, which has no direction.
        normals.push_back(glm::normalize(n));
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Wound so that the face normal agrees with the vertex normals: outside is
        // counter-clockwise whatever order the generator below visits the corners in.
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // Swapping two corners reverses the winding and leaves the triangle where it is.
        if (glm::dot(face, normals[a] + normals[b] + normals[c]) < 0.f) {
            std::swap(b, c);
        }
        indices.insert(indices.end(), {a, b, c});
    }
    // The corners must follow the outline round, as the quad is split along the diagonal from a to
    // c.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A grid of rows x (segments + 1) vertices joined by quads; the seam column is doubled.
    void grid(std::uint32_t first, int rows, int segments) {
        // With 8 segments a row has 9 vertices, so row 2, column 3 is first + 2 * 9 + 3 = first +
        // 21.
        const auto at = [&](int row, int seg) {
            return first + static_cast<std::uint32_t>(row * (segments + 1) + seg);
        };
        for (int row = 0; row + 1 < rows; ++row) {
            for (int s = 0; s < segments; ++s) {
                const std::uint32_t a = at(row, s), b = at(row, s + 1), c = at(row + 1, s + 1),
                                    d = at(row + 1, s);
                // Skip the degenerate halves at the poles.
                if (positions[a] == positions[b]) {
                    triangle(a, c, d);
                } else if (positions[c] == positions[d]) {
                    triangle(a, b, c);
                } else {
                    quad(a, b, c, d);
                }
            }
        }
    }
    void disc(float y, float radius, int segments, float normalY) {
        // A disc has vertices of its own, so its flat normals do not mix with those of the side it
        // closes.
        const std::uint32_t centre = vertex({0.f, y, 0.f}, {0.f, normalY, 0.f});
        const std::uint32_t first = static_cast<std::uint32_t>(positions.size());
        for (int s = 0; s < segments; ++s) {
            const float t = 2.f * PI * static_cast<float>(s) / static_cast<float>(segments);
            vertex({radius * std::cos(t), y, radius * std::sin(t)}, {0.f, normalY, 0.f});
        }
        for (int s = 0; s < segments; ++s) {
            // The remainder joins the last rim vertex to the first; no doubled seam is needed with
            // one normal throughout.
            triangle(centre, first + static_cast<std::uint32_t>(s),
                     first + static_cast<std::uint32_t>((s + 1) % segments));
        }
    }
    std::shared_ptr<const Mesh> build() {
        return Mesh::create(std::move(positions), std::move(normals), std::move(indices));
    }
};

// Rows of a sphere of radius 0.5; with `stretch` the upper half moves up and the lower half
// down by that much, doubling the equator row, which makes a capsule.
std::shared_ptr<const Mesh> roundBody(float stretch, int segments) {
    Builder b;
    // A quarter turn from pole to equator gets a quarter of the segments, so facets are about as
    // tall as they are wide at the equator. 16 segments give 4 steps per half: 9 rows for a
    // sphere, 10 for a capsule.
    const int halfRows = segments / 4;
    int rows = 0;
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i <= halfRows; ++i) {
            if (half == 1 && i == 0 && stretch == 0.f) {
                continue; // a sphere shares its equator row
            }
            // Runs from 0 at the top pole through a quarter turn at the equator to a half turn at
            // the bottom.
            const float phi = PI * 0.5f * static_cast<float>(half * halfRows + i) / halfRows;
            const float y = std::cos(phi) * 0.5f;
            // sin(pi) is not quite 0 in floats: the south pole must be one point too, or its
            // slivers are drawn as triangles.
            const float ring = i == halfRows && half == 1 ? 0.f : std::sin(phi) * 0.5f;
            // With stretch 0.5 the two equator rows lie at y 0.5 and -0.5. The grid joins them
            // into the straight side, and the poles reach 1 and -1.
            const float shift = half == 0 ? stretch : -stretch;
            for (int s = 0; s <= segments; ++s) {
                // The remainder gives the last column the same angle as the first, so the seam
                // closes without a gap from rounding.
                const float t = 2.f * PI * static_cast<float>(s % segments) / segments;
                const glm::vec3 n{std::sin(phi) * std::cos(t), std::cos(phi), std::sin(phi) * std::sin(t)};
                b.vertex({ring * std::cos(t), y + shift, ring * std::sin(t)}, n);
            }
            ++rows;
        }
    }
    // Poles collapse to a point; keep their normals exact.
    b.grid(0, rows, segments);
    return b.build();
}

std::shared_ptr<const Mesh> box() {
    Builder b;
    const std::array<glm::vec3, 6> axes = {glm::vec3{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                           {0, -1, 0},         {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : axes) {
        // Any axis not parallel to n will do as the first edge direction: X for the top and
        // bottom, Y for the sides. The cross product then gives the second.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3{1, 0, 0} : glm::vec3{0, 1, 0};
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * 0.5f;
        // Each face gets its own four corners, 24 in all, because a shared corner could not hold
        // three flat normals.
        const std::uint32_t a = b.vertex(c - u * 0.5f - v * 0.5f, n);
        const std::uint32_t bb = b.vertex(c + u * 0.5f - v * 0.5f, n);
        const std::uint32_t cc = b.vertex(c + u * 0.5f + v * 0.5f, n);
        const std::uint32_t d = b.vertex(c - u * 0.5f + v * 0.5f, n);
        b.quad(a, bb, cc, d);
    }
    return b.build();
}

std::shared_ptr<const Mesh> cylinder(int segments) {
    Builder b;
    const std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
    // Top row, then bottom row, for a height of 2. The rims are stored again by the discs below,
    // which keeps the edges sharp.
    for (float y : {1.f, -1.f}) {
        for (int s = 0; s <= segments; ++s) {
            const float t = 2.f * PI * static_cast<float>(s % segments) / segments;
            b.vertex({0.5f * std::cos(t), y, 0.5f * std::sin(t)}, {std::cos(t), 0.f, std::sin(t)});
        }
    }
    b.grid(first, 2, segments);
    b.disc(1.f, 0.5f, segments, 1.f);
    b.disc(-1.f, 0.5f, segments, -1.f);
    return b.build();
}

std::shared_ptr<const Mesh> cone(int segments) {
    Builder b;
    // Side normals lean up by the slope (radius 0.5 over height 1).
    const float lean = 0.5f;
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2.f * PI * static_cast<float>(s) / segments;
        const float t1 = 2.f * PI * static_cast<float>(s + 1) / segments;
        const float tm = (t0 + t1) * 0.5f;
        // The apex is stored once per side with the normal of that side's middle, as no single
        // normal suits the whole tip.
        const std::uint32_t apex = b.vertex({0.f, 0.5f, 0.f}, {std::cos(tm), lean, std::sin(tm)});
        // The base corners take the normal at their own angle, so neighbouring sides match where
        // they meet and look round.
        const std::uint32_t p0 =
            b.vertex({0.5f * std::cos(t0), -0.5f, 0.5f * std::sin(t0)}, {std::cos(t0), lean, std::sin(t0)});
        const std::uint32_t p1 =
            b.vertex({0.5f * std::cos(t1), -0.5f, 0.5f * std::sin(t1)}, {std::cos(t1), lean, std::sin(t1)});
        b.triangle(apex, p0, p1);
    }
    b.disc(-0.5f, 0.5f, segments, -1.f);
    return b.build();
}

std::shared_ptr<const Mesh> torus(int segments) {
    Builder b;
    // The ring's centre line and the tube's radius: the outer edge lies at 0.35 + 0.15 = 0.5 and
    // the hole has radius 0.2.
    const float major = 0.35f, minor = 0.15f;
    // A multiple of four sides keeps the tube's full height (a side at its top and bottom).
    const int tube = std::max(4, segments / 8 * 4);
    // The tube closes on itself as well, so its first row is repeated as the last, just like the
    // seam column.
    for (int i = 0; i <= tube; ++i) {
        const float p = 2.f * PI * static_cast<float>(i % tube) / tube;
        for (int s = 0; s <= segments; ++s) {
            const float t = 2.f * PI * static_cast<float>(s % segments) / segments;
            const glm::vec3 radial{std::cos(t), 0.f, std::sin(t)};
            // p goes round the tube: 0 points away from the centre of the ring, a quarter turn
            // points straight up.
            const glm::vec3 n = radial * std::cos(p) + glm::vec3{0.f, std::sin(p), 0.f};
            b.vertex(radial * major + n * minor, n);
        }
    }
    b.grid(0, tube + 1, segments);
    return b.build();
}

} // namespace

std::string_view meshKindName(MeshKind kind) {
    switch (kind) {
    case MeshKind::Sphere:
        return "sphere";
    case MeshKind::Box:
        return "box";
    case MeshKind::Cylinder:
        return "cylinder";
    case MeshKind::Capsule:
        return "capsule";
    case MeshKind::Cone:
        return "cone";
    case MeshKind::Torus:
        return "torus";
    case MeshKind::Custom:
        return "custom";
    }
    return "unknown";
}

std::shared_ptr<const Mesh> Mesh::create(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                                         std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        throw std::invalid_argument("mesh: " + std::to_string(indices.size()) +
                                    " indices do not make whole triangles");
    }
    // Must come before the normals are built, as that loop uses the indices without checking them.
    for (std::uint32_t i : indices) {
        if (i >= positions.size()) {
            throw std::invalid_argument("mesh: index " + std::to_string(i) + " is past the " +
                                        std::to_string(positions.size()) + " vertices");
        }
    }
    if (!normals.empty() && normals.size() != positions.size()) {
        throw std::invalid_argument("mesh: " + std::to_string(normals.size()) + " normals for " +
                                    std::to_string(positions.size()) + " vertices");
    }
    // No normals means they are to be derived: each vertex gets the average direction of the
    // triangles that use it. Triangles sharing a vertex are shaded smoothly, those with separate
    // vertices stay flat.
    if (normals.empty()) {
        normals.assign(positions.size(), glm::vec3(0.f));
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const glm::vec3 a = positions[indices[t]], b = positions[indices[t + 1]],
                            c = positions[indices[t + 2]];
            const glm::vec3 face = glm::cross(b - a, c - a); // length is twice the area
            for (std::size_t k = 0; k < 3; ++k) {
                // Added at full length, so larger triangles weigh more in the sum.
                normals[indices[t + k]] += face;
            }
        }
        for (glm::vec3& n : normals) {
            const float len = glm::length(n);
            // A vertex that no triangle uses, or whose faces cancel out, has no direction and gets
            // straight up.
            n = len > 0.f ? n / len : glm::vec3(0.f, 1.f, 0.f);
        }
    }
    auto mesh = std::shared_ptr<Mesh>(new Mesh());
    // Taken before positions is moved away below; a mesh without vertices keeps its initial
    // bounds.
    if (!positions.empty()) {
        glm::vec3 lo = positions.front(), hi = positions.front();
        for (const glm::vec3& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        mesh->bounds_ = Bounds::fromMinMax(lo, hi);
    }
    mesh->positions_ = std::move(positions);
    mesh->normals_ = std::move(normals);
    mesh->indices_ = std::move(indices);
    mesh->id_ = nextMeshId.fetch_add(1);
    return mesh;
}

int Mesh::segmentsOf(int detail) {
    // A level out of range takes the nearest one that exists.
    return PRIMITIVE_SEGMENTS[static_cast<std::size_t>(std::clamp(detail, 0, PRIMITIVE_DETAILS - 1))];
}

int Mesh::detailForSize(float radiusInPixels) {
    // The coarsest ring whose flat sides stay within half a pixel of the true circle.
    for (int detail = PRIMITIVE_DETAILS - 1; detail > 0; --detail) {
        // A flat side lies furthest inside the circle at its middle, by r * (1 - cos(pi / n)).
        // Twelve sides at radius 10 miss by 0.34 pixels and pass; at radius 20 they miss by 0.68
        // and a finer level is tried.
        if (radiusInPixels * (1.f - std::cos(PI / static_cast<float>(segmentsOf(detail)))) < 0.5f) {
            return detail;
        }
    }
    // Level 0 is taken untested when no other level is close enough.
    return 0;
}

const std::shared_ptr<const Mesh>& Mesh::primitive(MeshKind kind, int detail) {
    using Set = std::array<std::shared_ptr<const Mesh>, 6>;
    const auto make = [](int segments) {
        // A box is a box at any size: every level shares one.
        static const std::shared_ptr<const Mesh> theBox = box();
        // The order must match the values of MeshKind, since the kind is used as the index below.
        return Set{roundBody(0.f, segments),  theBox,         cylinder(segments),
                   roundBody(0.5f, segments), cone(segments), torus(segments)};
    };
    // Filled once, on the first call, with every level of every shape. Later calls only look up,
    // and the references returned stay good while the program runs.
    static const std::array<Set, PRIMITIVE_DETAILS> meshes = [&] {
        std::array<Set, PRIMITIVE_DETAILS> levels;
        for (int detail = 0; detail < PRIMITIVE_DETAILS; ++detail) {
            levels[static_cast<std::size_t>(detail)] = make(segmentsOf(detail));
        }
        return levels;
    }();
    // Custom has no entry in a Set, so it is refused before it can serve as an index.
    if (kind == MeshKind::Custom) {
        throw std::invalid_argument("mesh: the custom kind has no primitive mesh");
    }
    return meshes[static_cast<std::size_t>(std::clamp(detail, 0, PRIMITIVE_DETAILS - 1))]
                 [static_cast<std::size_t>(kind)];
}

} // namespace engine
