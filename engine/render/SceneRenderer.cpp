/*
 * Draws the scene with OpenGL. Each frame refreshes the shadow map if casters or light changed,
 * then takes the cameras from low depth to high, drawing opaque meshes, then transparent ones,
 * then lines and particles. With a single camera the finished mesh layer may be copied aside and
 * put back in later frames while its key stays equal, so that just the effects are redrawn. The
 * lists draws_, instances_ and fxVertices_ are scratch space shared by the passes: each pass
 * clears and refills them. The lighting matrix left by shadowPass feeds every later mesh draw, so
 * that pass has to come first.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/Program.h"
#include "engine/render/gl/Shaders.h"

namespace engine {

using namespace gl;

namespace {

// Texture unit 0 stays the active one outside the few lines that bind the shadow map here.
constexpr GLint SHADOW_UNIT = 1;

// Where the light comes from when the scene has none: above, a little from the front left.
const glm::vec3 DEFAULT_LIGHT_DIRECTION = glm::normalize(glm::vec3(0.4f, -1.f, 0.5f));
// Counted in drawFrame calls, so the time between purges depends on the frame rate: about 10
// seconds at 60 frames per second.
constexpr std::uint64_t PURGE_EVERY_FRAMES = 600;

// A layer outside 0 to 31 is in no mask. The range test comes first because shifting a 32-bit
// value by a negative amount or by 32 or more is undefined. With mask 0b101, layers 0 and 2 pass
// and layer 1 does not.
bool inMask(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

// View space looks down negative z, so the sign is turned: a point 5 units in front of the eye
// gives 5, one behind it gives a negative depth.
float viewDepth(const RenderView& view, glm::vec3 world) {
    return -(view.view * glm::vec4(world, 1.f)).z;
}

// These numbers reach the effects shader as uPattern, so they have to agree with its branches.
int patternOf(LineTexture t) {
    switch (t) {
    case LineTexture::Solid:
        return 0;
    case LineTexture::Dashed:
        return 1;
    case LineTexture::Arrows:
        return 2;
    case LineTexture::Dots:
        return 3;
    }
    // Reached by a value outside the enumeration, which then draws as a solid line.
    return 0;
}

// Starting at 10 keeps particle patterns clear of the line patterns 0 to 3, as both go through the
// same uniform. Reordering the ParticleTexture values changes the numbers the shader gets.
int patternOf(ParticleTexture t) {
    return 10 + static_cast<int>(t);
}

// Fills a buffer that one draw reads (and leaves it bound), growing its capacity (in elements)
// by doubling. Orphaned for every fill, so the driver hands out fresh storage instead of waiting
// on a draw that still reads the old.
template <typename T> void streamInto(GLuint buffer, std::size_t& capacity, const std::vector<T>& items) {
    // Callers rely on the buffer staying the same object: vertex arrays remember its name, and new
    // storage under that name needs no new attribute setup.
    BindBuffer(GL_ARRAY_BUFFER, buffer);
    if (items.size() > capacity) {
        // With room for 100 and 150 items to store, the capacity becomes max(150, 200) = 200; with
        // 500 items it goes straight to 500. It does not shrink again.
        capacity = std::max(items.size(), capacity * 2);
    }
    // The whole capacity is allocated anew even for a short list, and the next call uploads just
    // the part in use.
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(T)), nullptr, GL_STREAM_DRAW);
    BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(items.size() * sizeof(T)), items.data());
}

} // namespace

// Takes a snapshot of the camera, so all passes of a view work from the same matrices even though
// they run one after another.
RenderView RenderView::of(const Camera& camera) {
    RenderView v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.eye = camera.transform().position();
    v.forward = camera.transform().forward();
    v.orthographic = camera.orthographic;
    v.cullingMask = camera.cullingMask;
    const glm::vec4 r = camera.pixelRect();
    // The rectangle is x, y, width, height in pixels, rounded to the nearest. Width and height are
    // kept at 1 or more, so a camera squeezed to 0.3 pixels still gets a viewport of one pixel.
    v.viewport = glm::ivec4(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                            std::max(1, static_cast<int>(std::lround(r.z))),
                            std::max(1, static_cast<int>(std::lround(r.w))));
    return v;
}

// One mesh's buffers on the GPU, owned by meshes_ and freed with the entry. Deleting needs the GL
// context to be current; names still 0 are ignored by GL.
struct SceneRenderer::GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    // The number of indices, not of triangles or vertices.
    GLsizei count = 0;
    // Weak on purpose: the cache must not keep a mesh alive, and the purge in drawFrame finds the
    // entries to drop by this pointer having expired.
    std::weak_ptr<const Mesh> source;
    ~GpuMesh() {
        DeleteBuffers(1, &vbo);
        DeleteBuffers(1, &ebo);
        DeleteVertexArrays(1, &vao);
    }
};

// The light as the shaders take it. The initial values are what a scene without a main light is
// drawn with.
struct SceneRenderer::Lighting {
    // The way the light travels, from the light towards the scene, of unit length.
    glm::vec3 direction = DEFAULT_LIGHT_DIRECTION;
    glm::vec3 color{1.f};
    bool shadows = true;
};

// Uniform locations, looked up once after linking so that drawing does no lookups by name. The
// groups belong to the mesh, depth and effects programs in that order, and a location is good for
// its own program alone.
struct SceneRenderer::Uniforms {
    GLint viewProj, lightViewProj, lightDir, lightColor, ambient, eye, viewForward, ortho, shadowStrength,
        shadows, shadowMap;
    GLint depthLightViewProj;
    GLint fxViewProj, fxPattern, fxTint;
};

// Needs a current GL context, since the programs are built in the initialiser list and the rest
// creates GL objects. The instance buffer has to exist before the first gpuMesh call, which ties
// it into each mesh's vertex array.
SceneRenderer::SceneRenderer()
    : u_(std::make_unique<Uniforms>()),
      meshProgram_(std::make_unique<Program>("mesh", shaders::MESH_VS, shaders::MESH_FS)),
      depthProgram_(std::make_unique<Program>("depth", shaders::DEPTH_VS, shaders::DEPTH_FS)),
      fxProgram_(std::make_unique<Program>("fx", shaders::FX_VS, shaders::FX_FS)) {
    const Program& m = *meshProgram_;
    u_->viewProj = m.uniform("uViewProj");
    u_->lightViewProj = m.uniform("uLightViewProj");
    u_->lightDir = m.uniform("uLightDir");
    u_->lightColor = m.uniform("uLightColor");
    u_->ambient = m.uniform("uAmbient");
    u_->eye = m.uniform("uEye");
    u_->viewForward = m.uniform("uViewForward");
    u_->ortho = m.uniform("uOrtho");
    u_->shadowStrength = m.uniform("uShadowStrength");
    u_->shadows = m.uniform("uShadows");
    u_->shadowMap = m.uniform("uShadowMap");
    u_->depthLightViewProj = depthProgram_->uniform("uLightViewProj");
    u_->fxViewProj = fxProgram_->uniform("uViewProj");
    u_->fxPattern = fxProgram_->uniform("uPattern");
    u_->fxTint = fxProgram_->uniform("uTint");

    // The shadow map: a depth texture compared in the shader (bilinear comparisons soften it).
    GenTextures(1, &shadowTexture_);
    ActiveTexture(GL_TEXTURE0 + SHADOW_UNIT);
    BindTexture(GL_TEXTURE_2D, shadowTexture_);
    // No pixels are passed: the storage is filled by the first shadow pass, and beginMeshes may
    // bind it before that with a matrix that puts every lookup outside.
    TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns how much of the filtered neighbourhood passes the test
    // rather than a depth, and the linear filter above blends those results.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    ActiveTexture(GL_TEXTURE0);
    GenFramebuffers(1, &shadowFbo_);
    BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has a depth attachment and no colour, so there is no colour buffer to read
    // from.
    ReadBuffer(GL_NONE);
    // An incomplete framebuffer switches shadows off instead of stopping the renderer: shadowPass
    // then returns early and beginMeshes sends 0 for uShadows.
    shadowsValid_ = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    BindFramebuffer(GL_FRAMEBUFFER, 0);

    GenBuffers(1, &instanceVbo_);

    GenVertexArrays(1, &fxVao_);
    GenBuffers(1, &fxVbo_);
    BindVertexArray(fxVao_);
    BindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    EnableVertexAttribArray(0);
    // The attribute takes whichever buffer is bound to GL_ARRAY_BUFFER at this call, so fxVbo_ has
    // to be bound first. Locations 0, 1 and 2 are position, texture coordinate and colour, and
    // must match the effects shader.
    VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                        reinterpret_cast<const void*>(offsetof(FxVertex, position)));
    EnableVertexAttribArray(1);
    VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                        reinterpret_cast<const void*>(offsetof(FxVertex, uv)));
    EnableVertexAttribArray(2);
    VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                        reinterpret_cast<const void*>(offsetof(FxVertex, color)));
    BindVertexArray(0);
    // Room for ordinary scenes up front, so the lists seldom reallocate while drawing; larger
    // scenes just grow them.
    fxVertices_.reserve(4096);
    fxBatches_.reserve(64);
    transparent_.reserve(256);
    draws_.reserve(1024);
    instances_.reserve(1024);
    cameras_.reserve(8);
}

SceneRenderer::~SceneRenderer() {
    releaseKept();
    // Frees the GPU meshes here, in a known place, while the context that owns their buffers is
    // expected to be current.
    meshes_.clear();
    DeleteBuffers(1, &instanceVbo_);
    DeleteBuffers(1, &fxVbo_);
    DeleteVertexArrays(1, &fxVao_);
    DeleteFramebuffers(1, &shadowFbo_);
    DeleteTextures(1, &shadowTexture_);
}

// Returns the GPU copy of a mesh, uploading it on first use. Null means there is nothing to draw,
// and callers skip the part. The cache goes by the mesh's id, so data changed under the same id
// would not be uploaded again. The pointer stays good until the entry is purged, since the map
// owns the object through a unique_ptr and does not move it.
const SceneRenderer::GpuMesh* SceneRenderer::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices().empty()) {
        return nullptr;
    }
    auto it = meshes_.find(mesh->id());
    if (it != meshes_.end()) {
        return it->second.get();
    }
    auto gpu = std::make_unique<GpuMesh>();
    gpu->source = mesh;
    gpu->count = static_cast<GLsizei>(mesh->indices().size());
    std::vector<float> interleaved;
    // Six floats a vertex: position, then normal. There must be a normal for each position,
    // because the loop reads both lists at the same index.
    interleaved.reserve(mesh->positions().size() * 6);
    for (std::size_t i = 0; i < mesh->positions().size(); ++i) {
        const glm::vec3 p = mesh->positions()[i], n = mesh->normals()[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    GenVertexArrays(1, &gpu->vao);
    GenBuffers(1, &gpu->vbo);
    GenBuffers(1, &gpu->ebo);
    BindVertexArray(gpu->vao);
    BindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
               interleaved.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so it must be made while the
    // array is bound; drawBatch then binds just the array.
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ebo);
    BufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
               mesh->indices().data(), GL_STATIC_DRAW);
    EnableVertexAttribArray(0);
    VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    EnableVertexAttribArray(1);
    VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
    // The per-instance part comes from the one instance buffer, refilled for every batch.
    BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A matrix attribute takes one location per column, so the model matrix fills locations 2 to
    // 5, each column 16 bytes after the one before.
    for (GLuint column = 0; column < 4; ++column) {
        EnableVertexAttribArray(2 + column);
        VertexAttribPointer(
            2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<const void*>(offsetof(Instance, model) + column * sizeof(glm::vec4)));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        VertexAttribDivisor(2 + column, 1);
    }
    EnableVertexAttribArray(6);
    VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<const void*>(offsetof(Instance, color)));
    VertexAttribDivisor(6, 1);
    EnableVertexAttribArray(7);
    VertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<const void*>(offsetof(Instance, shininess)));
    VertexAttribDivisor(7, 1);
    // The normal matrix is three columns of three floats at locations 8 to 10. The stride is a
    // whole Instance, so padding inside the struct does no harm.
    for (GLuint column = 0; column < 3; ++column) {
        EnableVertexAttribArray(8 + column);
        VertexAttribPointer(
            8 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<const void*>(offsetof(Instance, normal) + column * sizeof(glm::vec3)));
        VertexAttribDivisor(8 + column, 1);
    }
    // Unbound so that later buffer bindings cannot change this mesh's vertex array.
    BindVertexArray(0);
    // Taken before the move on the next line, which leaves gpu empty.
    const GpuMesh* result = gpu.get();
    meshes_.emplace(mesh->id(), std::move(gpu));
    return result;
}

namespace {
// The level of detail counts for built-in shapes; a custom mesh is returned as it is, and may be
// null.
const std::shared_ptr<const Mesh>& meshOf(const MeshRenderer& r, int detail = 0) {
    return r.mesh == MeshKind::Custom ? r.customMesh : Mesh::primitive(r.mesh, detail);
}

// Where a part is and the radius it covers: its mesh's largest half-extent under the model's
// largest axis scale (exact for a sphere however it is stretched, a little more for the rest, so
// the level of detail errs on the fine side). Unlike the half-extent of the part's world box it
// does not grow as the part turns, which made a rolling animal up to 1.7 times as fine.
struct PartSize {
    glm::vec3 centre;
    float radius;
};

PartSize sizeOf(const glm::mat4& model, const Bounds& local) {
    // The columns of the model matrix are the images of the local axes, so their lengths are the
    // scales. Scaled by (1, 3, 2) with half-extents (0.5, 0.5, 0.5), a part gets the radius 0.5 *
    // 3 = 1.5, whatever its rotation.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const glm::vec3 e = local.extents;
    return {glm::vec3(model * glm::vec4(local.center, 1.f)), std::max({e.x, e.y, e.z}) * scale};
}

// Without mesh data the part counts as a point at the model's origin with radius 0.
PartSize sizeOf(const MeshRenderer& r, const glm::mat4& model) {
    const Mesh* mesh = r.meshData();
    return mesh ? sizeOf(model, mesh->bounds()) : PartSize{glm::vec3(model[3]), 0.f};
}

// How many pixels a radius at a point covers in a view.
float pixelRadius(const RenderView& view, glm::vec3 centre, float radius) {
    // Half the viewport's height times the projection's vertical scale gives pixels per unit, at
    // distance 1 for a perspective view. With 1080 pixels and a scale of 1.732 (a 60 degree field
    // of view) that is about 935, so a radius of 1 at depth 10 covers about 94 pixels.
    float pixelsPerUnit = static_cast<float>(view.viewport.w) * 0.5f * std::abs(view.projection[1][1]);
    if (!view.orthographic) {
        // Perspective shrinks with distance. The floor of 0.01 avoids dividing by zero and treats
        // points at or behind the eye as very near, hence large and finely detailed.
        pixelsPerUnit /= std::max(viewDepth(view, centre), 0.01f);
    }
    return radius * pixelsPerUnit;
}

// The level of detail of a primitive in a view: by how many pixels its radius covers.
int detailIn(const RenderView& view, MeshKind kind, const PartSize& size) {
    // A custom mesh has no levels to choose from in meshOf, and a box's flat sides gain nothing
    // from more triangles.
    if (kind == MeshKind::Custom || kind == MeshKind::Box) {
        return 0;
    }
    return Mesh::detailForSize(pixelRadius(view, size.centre, size.radius));
}

// Parts bigger than this share of the view's height (the ground, a pond, a wall) are the
// background the rest stands on: they are drawn after the rest, so the depth test skips their
// shading wherever something smaller covers them. Without a GPU that shading is most of a frame.
constexpr float BACKGROUND_SHARE = 0.25f;

// In a view 1080 pixels high the limit is 270 pixels of radius. The world box is used here, so
// turning a long part can change the answer; that affects the drawing order and not the picture.
bool isBackground(const RenderView& view, const Bounds& worldBounds) {
    const glm::vec3 e = worldBounds.extents;
    return pixelRadius(view, worldBounds.center, std::max({e.x, e.y, e.z})) >
           BACKGROUND_SHARE * static_cast<float>(view.viewport.w);
}
} // namespace

// Reads the main light afresh at each call. shadowPass, keyOf and beginMeshes all go through here,
// so they agree within a frame.
SceneRenderer::Lighting SceneRenderer::lighting() const {
    Lighting l;
    if (const Light* light = Light::main()) {
        l.direction = glm::normalize(light->transform().forward());
        // Intensity is folded into the colour, so its channels can go above 1.
        l.color = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        l.shadows = light->shadows;
    }
    return l;
}

void SceneRenderer::shadowPass() {
    const Lighting light = lighting();
    bool any = false;
    glm::vec3 lo(0.f), hi(0.f);
    casters_.clear();
    for (const MeshRenderer* r : MeshRenderer::all()) {
        // The map holds depth and knows no half shadows, so a part less than half opaque casts
        // none.
        if (!r->castShadows || r->color.a < 0.5f) {
            continue;
        }
        const glm::mat4 model = r->meshToWorld();
        const Mesh* mesh = r->meshData();
        const Bounds b = mesh ? transformBounds(mesh->bounds(), model) : r->bounds();
        // The first caster sets the box; starting from the zero vectors would stretch it to the
        // world's origin.
        if (!any) {
            lo = b.min();
            hi = b.max();
            any = true;
        } else {
            lo = glm::min(lo, b.min());
            hi = glm::max(hi, b.max());
        }
        // The id stands for the mesh in the comparison with the last pass, and 0 means there is
        // none.
        casters_.push_back({r, mesh ? mesh->id() : 0, model});
    }
    if (!any || !light.shadows || !shadowsValid_) {
        lightViewProj_ = glm::mat4(0.f); // everything lands outside the map: fully lit
        // The map's content no longer counts as current, so the next frame with casters and
        // shadows draws it again.
        shadowMapCurrent_ = false;
        return;
    }
    // The map is kept while no caster moved, came, went or changed its mesh, and the light
    // stayed: a field at rest then costs no shadow pass at all.
    if (shadowMapCurrent_ && light.direction == shadowLightDirection_ && casters_ == drawnCasters_) {
        return;
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // Half the box's diagonal, so the sphere around the centre holds every corner. The minimum of
    // 0.5 keeps the light's eye apart from its target when the box has no size.
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
    // lookAt cannot build its axes when the up vector is parallel to the sight line, so a nearly
    // vertical light uses z as up.
    const glm::vec3 up =
        std::abs(light.direction.y) > 0.95f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
    const glm::mat4 lightView = glm::lookAt(centre - light.direction * radius * 2.f, centre, up);
    // The casters' box in light space gives a tight orthographic volume.
    glm::vec3 llo(1e30f), lhi(-1e30f);
    // The three bits of i choose low or high on each axis: i = 5 is binary 101 and gives (hi.x,
    // lo.y, hi.z).
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const glm::vec3 p = glm::vec3(lightView * glm::vec4(corner, 1.f));
        llo = glm::min(llo, p);
        lhi = glm::max(lhi, p);
    }
    const float margin = 0.25f;
    // Things in front of the light have negative z in its view, so near and far come from the
    // turned signs. For corners between z = -6 and z = -2, near is 2 - 0.25 = 1.75 and far is 6 +
    // 0.25 = 6.25.
    const glm::mat4 lightProj = glm::ortho(llo.x - margin, lhi.x + margin, llo.y - margin, lhi.y + margin,
                                           -lhi.z - margin, -llo.z + margin);
    lightViewProj_ = lightProj * lightView;
    // Casters are drawn as coarse as the map allows: the lookup's filter spans three texels, so
    // an outline within a texel of the true one (detailForSize's half unit, at half the size)
    // casts the same soft edge.
    const float texelsPerUnit =
        static_cast<float>(shadowSize_) / (std::max(lhi.x - llo.x, lhi.y - llo.y) + 2.f * margin);
    const float standInScale = 0.5f;

    BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    Viewport(0, 0, shadowSize_, shadowSize_);
    // Clear obeys the scissor rectangle, and one left from a camera would clear just part of the
    // map.
    Disable(GL_SCISSOR_TEST);
    Enable(GL_DEPTH_TEST);
    // Clear also obeys the depth mask: with writes off the old depths would stay.
    DepthMask(GL_TRUE);
    ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    Clear(GL_DEPTH_BUFFER_BIT);
    Disable(GL_CULL_FACE);
    Disable(GL_BLEND);
    Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the light, so lit surfaces do not shadow
    // themselves through rounding; the first factor grows with the surface's slope.
    PolygonOffset(1.5f, 3.f);
    depthProgram_->use();
    Program::set(u_->depthLightViewProj, lightViewProj_);
    draws_.clear();
    for (const Caster& c : casters_) {
        const MeshRenderer& r = *c.renderer;
        // Detail goes by size in the map, not on the screen. At 100 texels per unit, a caster of
        // radius 1 asks for the detail of 100 * 0.5 = 50.
        const int detail =
            r.mesh == MeshKind::Custom
                ? 0
                : Mesh::detailForSize(sizeOf(r, c.model).radius * texelsPerUnit * standInScale);
        // The depth pass needs the model matrix alone, so colour, shininess and normal matrix are
        // fillers.
        if (const GpuMesh* mesh = gpuMesh(meshOf(r, detail))) {
            // Culling is off here, so mirrored casters go with the rest.
            draws_.push_back({mesh, false, false, {c.model, glm::vec4(0.f), 0.f, glm::mat3(1.f)}});
        }
    }
    drawSorted();
    Disable(GL_POLYGON_OFFSET_FILL);
    // Undoes the mask from above; without this the cameras' colour clears and draws would write
    // nothing.
    ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    // What the map now shows, for the comparison in the next frame.
    drawnCasters_ = casters_;
    shadowLightDirection_ = light.direction;
    shadowMapCurrent_ = true;
    stats_.shadowPass = true;
}

// Draws one whole frame to the default framebuffer of the given size in pixels. The purge runs
// before any pass gathers GpuMesh pointers, so no draw list in use can point to a freed entry.
void SceneRenderer::drawFrame(glm::ivec2 screen) {
    stats_ = {};
    if (++framesSincePurge_ >= PURGE_EVERY_FRAMES) {
        // Custom meshes that nobody holds any more give their GPU buffers back.
        framesSincePurge_ = 0;
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            // erase returns the entry after the removed one, so the loop moves on either way
            // without using a dead iterator.
            it = it->second->source.expired() ? meshes_.erase(it) : std::next(it);
        }
    }
    shadowPass();
    BindFramebuffer(GL_FRAMEBUFFER, 0);

    // A copy, as the sort below must not reorder the cameras' own list.
    cameras_.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    // Insertion sort: stable like the cameras' enable order, and unlike std::stable_sort it
    // needs no buffer (the list is short).
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
        // The strict comparison leaves equal depths in place: depths 1, 0, 0 become 0, 0, 1 with
        // the two zeros in their first order. Higher depths are drawn later, over the others.
        for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) {
            std::swap(cameras_[j], cameras_[j - 1]);
        }
    }
    Viewport(0, 0, screen.x, screen.y);
    Disable(GL_SCISSOR_TEST);
    // Without a camera the screen still gets a plain dark grey, so the last picture does not
    // linger.
    if (cameras_.empty()) {
        ClearColor(0.12f, 0.12f, 0.12f, 1.f);
        Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        kept_.valid = false;
        return;
    }
    // keep() clears keepingWorks_ when copying fails; a single camera then takes the general path
    // below.
    if (cameras_.size() == 1 && keepingWorks_) {
        drawKeptOrFresh(*cameras_.front(), screen);
        ++stats_.cameras;
        return;
    }
    // Cameras drawn over each other interleave their meshes and effects: nothing is kept.
    kept_.valid = false;
    // Forgetting the last key means that, back at one camera, a frame must be drawn twice alike
    // before it is kept.
    lastKey_ = {};
    for (const Camera* cam : cameras_) {
        const RenderView view = RenderView::of(*cam);
        beginView(*cam, view);
        drawScene(view);
        Disable(GL_SCISSOR_TEST);
        ++stats_.cameras;
    }
}

namespace {
// The viewport alone does not limit Clear; the scissor rectangle does, so a camera on part of the
// screen leaves the rest as it was. Callers turn the scissor test off again when they are done.
void useViewport(const RenderView& view) {
    Viewport(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
    Enable(GL_SCISSOR_TEST);
    Scissor(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
}
} // namespace

// Prepares the camera's rectangle. Clear flags other than these two clear nothing, so the view is
// drawn over the colour and depth already there.
void SceneRenderer::beginView(const Camera& camera, const RenderView& view) {
    useViewport(view);
    // Has to come before the clear, which skips the depth buffer while depth writes are off.
    DepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color c = camera.backgroundColor;
        ClearColor(c.r, c.g, c.b, 1.f);
        Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClearFlags::DepthOnly) {
        Clear(GL_DEPTH_BUFFER_BIT);
    }
}

// Gathers everything the mesh layer's pixels depend on, so equal keys mean an equal picture.
// Whatever else drawMeshLayer or beginMeshes comes to read must be added here, or a kept picture
// would go stale. Lines and particles are left out because they are drawn anew each frame.
void SceneRenderer::keyOf(const Camera& camera, const RenderView& view, glm::ivec2 screen,
                          ViewKey& key) const {
    const Lighting light = lighting();
    key.view = view.view;
    key.projection = view.projection;
    key.eye = view.eye;
    key.forward = view.forward;
    key.orthographic = view.orthographic;
    key.cullingMask = view.cullingMask;
    key.viewport = view.viewport;
    key.clearFlags = static_cast<int>(camera.clearFlags);
    key.background = camera.backgroundColor.vec4();
    key.lightDirection = light.direction;
    key.lightColor = light.color;
    key.shadows = light.shadows;
    key.ambient = RenderSettings::ambientLight.vec4();
    key.shadowStrength = RenderSettings::shadowStrength;
    key.lightViewProj = lightViewProj_;
    key.screen = screen;
    // Clearing keeps the capacity, so a steady scene fills the key without allocating.
    key.meshes.clear();
    for (const MeshRenderer* r : MeshRenderer::all()) {
        // The same test as in drawMeshLayer, so a change to a part this camera does not draw
        // leaves the key alone.
        if (!inMask(view.cullingMask, r->layer) || r->color.a <= 0.f) {
            continue;
        }
        const Mesh* mesh = r->meshData();
        key.meshes.push_back(
            {r, mesh ? mesh->id() : 0, r->meshToWorld(), r->color.vec4(), r->shininess, r->layer});
    }
}

// The path for a single camera: puts the kept mesh layer back or draws it fresh, then adds the
// effects. Frame 1 of a resting scene is drawn, frame 2 has the same key and is drawn and copied,
// and from frame 3 on the copy is used.
void SceneRenderer::drawKeptOrFresh(const Camera& camera, glm::ivec2 screen) {
    const RenderView view = RenderView::of(camera);
    keyOf(camera, view, screen, key_);
    // A shadow pass rules the copy out even when the keys match: a caster on a layer this camera
    // does not see can move its shadow without changing the key.
    if (!stats_.shadowPass && kept_.valid && key_ == kept_.key) {
        useViewport(view);
        restoreKept(view.viewport);
        stats_.keptScene = true;
        // Reports the meshes in the copy, so the count does not drop to 0 while it is used.
        stats_.meshes = kept_.meshes;
    } else {
        beginView(camera, view);
        drawMeshLayer(view);
        // The second frame in a row with the same meshes is kept: a field that comes to rest
        // pays for one copy, and frames that keep changing pay nothing.
        kept_.valid = !stats_.shadowPass && key_ == lastKey_ && keep(view.viewport, screen);
        if (kept_.valid) {
            kept_.key = key_;
            kept_.meshes = stats_.meshes;
        }
    }
    // This frame's key becomes the last one, and the old one's storage is reused by the next
    // keyOf.
    std::swap(lastKey_, key_);
    // Comes after the copy was taken, so effects do not get into it. The copy's depth was put back
    // with its colour, so meshes still hide the effects behind them.
    drawFx(view);
    BindVertexArray(0);
    Disable(GL_SCISSOR_TEST);
}

namespace {
// GL errors raised before a check are not the check's.
void forgetGlErrors() {
    // GL can hold several error flags and hands out one per call. The limit keeps a context that
    // goes on reporting errors from holding the loop forever.
    for (int i = 0; i < 16 && GetError() != GL_NO_ERROR; ++i) {
    }
}
} // namespace

// Makes sure there is an offscreen framebuffer of the screen's size that the screen's colour and
// depth can be copied to. It returns true at once when the size still fits; otherwise the old one
// is released and a new one built. On false, no kept target is left.
bool SceneRenderer::makeKeptTarget(glm::ivec2 screen) {
    if (kept_.fbo && kept_.size == screen) {
        return true;
    }
    // Also marks the kept picture invalid, as its content goes with the buffers.
    releaseKept();
    if (esContext()) {
        // WebGL keeps the screen's depth format to itself and copies the screen's depth to no
        // framebuffer of ours reliably: every frame is drawn there.
        return false;
    }
    // Depth is copied both ways between the screen and the kept picture, which takes the very
    // same depth format on both sides and no multisampling.
    forgetGlErrors();
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint sampleBuffers = 0, depthBits = 0, depthType = 0, stencilBits = 0;
    GetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                        &depthBits);
    GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencilBits);
    if (depthBits == 32) {
        // Asked only when it decides something: WebGL has no answer for the screen's depth type.
        GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                            GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &depthType);
    }
    forgetGlErrors(); // a missing stencil buffer may answer with an error
    GLenum depthFormat = 0;
    if (depthBits == 24 && stencilBits == 8) {
        depthFormat = GL_DEPTH24_STENCIL8;
    } else if (depthBits == 24 && stencilBits == 0) {
        depthFormat = GL_DEPTH_COMPONENT24;
    } else if (depthBits == 16 && stencilBits == 0) {
        depthFormat = GL_DEPTH_COMPONENT16;
    } else if (depthBits == 32 && stencilBits == 0) {
        // Software rasterisers' screens may keep 32 bits.
        depthFormat = depthType == GL_FLOAT ? GL_DEPTH_COMPONENT32F : GL_DEPTH_COMPONENT32;
    }
    // No format was matched, or the screen has several samples per pixel.
    if (sampleBuffers != 0 || depthFormat == 0) {
        return false;
    }
    GenFramebuffers(1, &kept_.fbo);
    GenRenderbuffers(1, &kept_.color);
    GenRenderbuffers(1, &kept_.depth);
    BindRenderbuffer(GL_RENDERBUFFER, kept_.color);
    RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screen.x, screen.y);
    BindRenderbuffer(GL_RENDERBUFFER, kept_.depth);
    RenderbufferStorage(GL_RENDERBUFFER, depthFormat, screen.x, screen.y);
    BindRenderbuffer(GL_RENDERBUFFER, 0);
    BindFramebuffer(GL_FRAMEBUFFER, kept_.fbo);
    FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, kept_.color);
    // A format that packs depth and stencil is attached to both points at once.
    FramebufferRenderbuffer(GL_FRAMEBUFFER,
                            depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                               : GL_DEPTH_ATTACHMENT,
                            GL_RENDERBUFFER, kept_.depth);
    const bool complete = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Storage that could not be allocated may show up as a GL error, so both the status and the
    // error flag are asked.
    if (!complete || GetError() != GL_NO_ERROR) {
        releaseKept();
        return false;
    }
    kept_.size = screen;
    return true;
}

// May be called at any time: the names are set to 0 afterwards, so a second call deletes nothing
// and makeKeptTarget knows it must build again.
void SceneRenderer::releaseKept() {
    if (kept_.fbo) {
        DeleteFramebuffers(1, &kept_.fbo);
        DeleteRenderbuffers(1, &kept_.color);
        DeleteRenderbuffers(1, &kept_.depth);
    }
    kept_.fbo = kept_.color = kept_.depth = 0;
    kept_.size = glm::ivec2(0);
    kept_.valid = false;
}

namespace {
// The rectangle is x, y, width, height, while the blit takes two corners: (10, 20, 300, 200)
// becomes (10, 20) to (310, 220). GL accepts a depth blit just with GL_NEAREST. The scissor test,
// if on, cuts the written side.
void copyPixels(GLuint from, GLuint to, const glm::ivec4& r) {
    BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    BlitFramebuffer(r.x, r.y, r.x + r.z, r.y + r.w, r.x, r.y, r.x + r.z, r.y + r.w,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    BindFramebuffer(GL_FRAMEBUFFER, 0);
}
} // namespace

// Copies the view's rectangle from the screen. It must run after the mesh layer and before drawFx,
// or the effects would be frozen into the picture.
bool SceneRenderer::keep(const glm::ivec4& viewport, glm::ivec2 screen) {
    if (makeKeptTarget(screen)) {
        forgetGlErrors();
        copyPixels(0, kept_.fbo, viewport);
        if (GetError() == GL_NO_ERROR) {
            return true;
        }
    }
    // This context cannot copy the screen (a depth format or multisampling the kept picture
    // cannot match): every frame is drawn, as it was before there was a kept picture.
    keepingWorks_ = false;
    releaseKept();
    log::info("The renderer draws every frame: this display's picture cannot be kept");
    return false;
}

// The caller has checked that the kept picture is valid and was taken with this viewport, which is
// part of the key.
void SceneRenderer::restoreKept(const glm::ivec4& viewport) {
    copyPixels(kept_.fbo, 0, viewport);
}

// Sets the program, its uniforms and the depth and culling state shared by all mesh draws of a
// view. Blending and depth writes are left to the caller, since the opaque and transparent passes
// differ there.
void SceneRenderer::beginMeshes(const RenderView& view, bool shadows) {
    const Lighting light = lighting();
    meshProgram_->use();
    Program::set(u_->viewProj, view.projection * view.view);
    Program::set(u_->lightViewProj, lightViewProj_);
    Program::set(u_->lightDir, light.direction);
    Program::set(u_->lightColor, light.color);
    const Color a = RenderSettings::ambientLight;
    Program::set(u_->ambient, glm::vec3(a.r, a.g, a.b));
    Program::set(u_->eye, view.eye);
    Program::set(u_->viewForward, view.forward);
    Program::set(u_->ortho, view.orthographic ? 1 : 0);
    Program::set(u_->shadowStrength, RenderSettings::shadowStrength);
    // Off when the caller wants none, and when the map's framebuffer could not be made.
    Program::set(u_->shadows, shadows && shadowsValid_ ? 1 : 0);
    // The shadow map has a unit of its own: WebGL refuses a draw whose colour sampler (the UI's,
    // on unit 0) would find a depth texture with comparison there.
    ActiveTexture(GL_TEXTURE0 + SHADOW_UNIT);
    BindTexture(GL_TEXTURE_2D, shadowTexture_);
    ActiveTexture(GL_TEXTURE0);
    Program::set(u_->shadowMap, SHADOW_UNIT);
    Enable(GL_DEPTH_TEST);
    DepthFunc(GL_LEQUAL);
    Enable(GL_CULL_FACE);
    CullFace(GL_BACK);
}

// Builds one draw from a part's values. A model scaled by (-1, 1, 1) has a negative determinant
// and so turns its winding; seen in a mirrored view it is turned twice, which cancels out, hence
// the comparison of the two flags.
SceneRenderer::Draw SceneRenderer::drawOf(const GpuMesh& mesh, const glm::mat4& model, Color color,
                                          float shininess, bool viewFlips, bool background) {
    const glm::mat3 linear(model);
    // Meshes wind counter-clockwise outside; the view's and the model's mirrorings turn that.
    const bool flips = viewFlips != (glm::determinant(linear) < 0.f);
    // Normals go by the inverse transpose, once per instance rather than for every vertex.
    return {&mesh,
            flips,
            background,
            {model, glm::clamp(color.vec4(), glm::vec4(0.f), glm::vec4(1.f)), std::clamp(shininess, 0.f, 1.f),
             glm::transpose(glm::inverse(linear))}};
}

// Draws count instances in one call. Mesh and winding are read from the first alone, so the caller
// must pass a run that shares them.
void SceneRenderer::drawBatch(const Draw* first, std::size_t count) {
    instances_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        instances_.push_back(first[i].instance);
    }
    // Each mesh's vertex array already points to this buffer, so refilling it is enough.
    streamInto(instanceVbo_, instanceCapacity_, instances_);
    FrontFace(first->flips ? GL_CW : GL_CCW);
    BindVertexArray(first->mesh->vao);
    DrawElementsInstanced(GL_TRIANGLES, first->mesh->count, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.triangles += first->mesh->count / 3 * static_cast<int>(count);
}

// For a list A A B A this makes three calls, not two: the last A is not moved forward. Transparent
// parts need that, because their order shows in the picture.
void SceneRenderer::drawInOrder(const std::vector<Draw>& draws) {
    // Runs of the same mesh and winding share a call; the order is kept.
    for (std::size_t i = 0; i < draws.size();) {
        std::size_t end = i + 1;
        while (end < draws.size() && draws[end].mesh == draws[i].mesh && draws[end].flips == draws[i].flips &&
               draws[end].background == draws[i].background) {
            ++end;
        }
        drawBatch(&draws[i], end - i);
        i = end;
    }
}

void SceneRenderer::drawSorted() {
    // Opaque draws in any order look the same: one call per mesh and winding, the background's
    // after the rest.
    std::sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) {
        if (a.background != b.background) {
            // True if b alone is background, which puts the foreground first.
            return b.background;
        }
        // Plain < on pointers to unrelated objects has no guaranteed order, while std::less gives
        // the consistent one that sort requires.
        return a.mesh != b.mesh ? std::less<const GpuMesh*>()(a.mesh, b.mesh) : a.flips < b.flips;
    });
    drawInOrder(draws_);
}

void SceneRenderer::drawScene(const RenderView& view) {
    drawMeshLayer(view);
    drawFx(view);
    BindVertexArray(0);
}

// Draws the opaque parts, sorted for few calls, and then the transparent ones from far to near.
// Leaves depth writes on and, if anything was transparent, blending too.
void SceneRenderer::drawMeshLayer(const RenderView& view) {
    const bool viewFlips = glm::determinant(glm::mat3(view.view)) < 0.f;
    beginMeshes(view, true);
    Disable(GL_BLEND);
    DepthMask(GL_TRUE);
    transparent_.clear();
    draws_.clear();
    for (const MeshRenderer* r : MeshRenderer::all()) {
        if (!inMask(view.cullingMask, r->layer) || r->color.a <= 0.f) {
            continue;
        }
        // Parts this close to opaque go the cheaper way, writing depth and needing no sort by
        // distance.
        if (r->color.a < 0.999f) {
            transparent_.push_back({r, viewDepth(view, r->transform().position())});
            continue;
        }
        const glm::mat4 model = r->meshToWorld();
        const Mesh* local = r->meshData();
        // The model matrix gives the size on screen, that gives the level of detail, and that
        // picks the mesh to draw.
        if (const GpuMesh* mesh = gpuMesh(meshOf(*r, detailIn(view, r->mesh, sizeOf(*r, model))))) {
            draws_.push_back(drawOf(*mesh, model, r->color, r->shininess, viewFlips,
                                    local && isBackground(view, transformBounds(local->bounds(), model))));
            ++stats_.meshes;
        }
    }
    drawSorted();
    if (!transparent_.empty()) {
        // Blending mixes with what is already there, so farther parts come first. The depth is
        // that of each part's position, one value for the whole part.
        std::sort(transparent_.begin(), transparent_.end(),
                  [](const Opaque& a, const Opaque& b) { return a.depth > b.depth; });
        Enable(GL_BLEND);
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // With depth writes off, transparent parts do not cut holes in each other; the depth test
        // still hides them behind opaque ones.
        DepthMask(GL_FALSE);
        // The opaque draws were issued by drawSorted, so the list is free for reuse.
        draws_.clear();
        for (const Opaque& t : transparent_) {
            const MeshRenderer& r = *t.renderer;
            const glm::mat4 model = r.meshToWorld();
            if (const GpuMesh* mesh = gpuMesh(meshOf(r, detailIn(view, r.mesh, sizeOf(r, model))))) {
                draws_.push_back(drawOf(*mesh, model, r.color, r.shininess, viewFlips));
                ++stats_.meshes;
            }
        }
        drawInOrder(draws_);
        // Back on for the next clear, which would otherwise leave the depth buffer untouched.
        DepthMask(GL_TRUE);
    }
}

// Draws a list given by the caller, in its order, over the picture already in the view's
// rectangle. It uses the scene's light but no shadows, and puts nothing into the key or the kept
// picture.
void SceneRenderer::drawMeshes(const RenderView& view, const std::vector<MeshDraw>& meshes) {
    useViewport(view);
    DepthMask(GL_TRUE);
    // Clearing depth and not colour lets these meshes cover the picture whatever its depth was,
    // while still hiding one another.
    Clear(GL_DEPTH_BUFFER_BIT);
    beginMeshes(view, false);
    Enable(GL_BLEND);
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const bool viewFlips = glm::determinant(glm::mat3(view.view)) < 0.f;
    draws_.clear();
    for (const MeshDraw& d : meshes) {
        // A built-in shape has its mesh replaced by the level that fits its size on screen.
        // Without a mesh to measure, the null pointer goes on to gpuMesh, which answers null, and
        // the entry is skipped.
        const std::shared_ptr<const Mesh>& mesh =
            d.kind == MeshKind::Custom || !d.mesh
                ? d.mesh
                : Mesh::primitive(d.kind, detailIn(view, d.kind, sizeOf(d.model, d.mesh->bounds())));
        if (const GpuMesh* gpu = gpuMesh(mesh)) {
            draws_.push_back(drawOf(*gpu, d.model, d.color, d.shininess, viewFlips));
        }
    }
    drawInOrder(draws_);
    Disable(GL_SCISSOR_TEST);
    BindVertexArray(0);
}

// Draws lines and particle systems together, since they have to be sorted against each other. Runs
// after the meshes, testing against their depth without writing its own.
void SceneRenderer::drawFx(const RenderView& view) {
    fxBatches_.clear();
    for (const LineRenderer* line : LineRenderer::all()) {
        // One point makes no segment, so there would be nothing to draw.
        if (line->positionCount() >= 2 && inMask(view.cullingMask, line->layer)) {
            // A whole line sorts by the middle of its bounds, and a particle system by its
            // transform's position. Exactly one of the two pointers is set, and the code below
            // tells the kinds apart by line.
            fxBatches_.push_back({viewDepth(view, line->bounds().center), line->sortingOrder, line, nullptr});
        }
    }
    for (const ParticleSystem* ps : ParticleSystem::all()) {
        if (ps->particleCount() > 0 && inMask(view.cullingMask, ps->layer)) {
            fxBatches_.push_back(
                {viewDepth(view, ps->transform().position()), ps->sortingOrder, nullptr, ps});
        }
    }
    if (fxBatches_.empty()) {
        // Leaves before any GL state is changed.
        return;
    }
    // The sorting order outranks depth: an effect of order 1 is drawn after one of order 0 even
    // when it lies farther away. Within one order, far comes before near.
    std::sort(fxBatches_.begin(), fxBatches_.end(), [](const FxBatch& a, const FxBatch& b) {
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder < b.sortingOrder;
        }
        return a.depth > b.depth;
    });
    fxProgram_->use();
    Program::set(u_->fxViewProj, view.projection * view.view);
    Enable(GL_DEPTH_TEST);
    DepthMask(GL_FALSE);
    // Ribbons and billboards have no inside, and their winding depends on the view, so both sides
    // are drawn.
    Disable(GL_CULL_FACE);
    Enable(GL_BLEND);
    BindVertexArray(fxVao_);
    // Neighbours in the drawing order that look alike (pattern, tint, blending) share a call: a
    // field's sparkles are one call, not one per animal.
    struct Look {
        int pattern;
        Color tint;
        bool additive;
        bool operator==(const Look&) const = default;
    };
    const auto lookOf = [](const FxBatch& b) {
        if (b.line) {
            // Lines take their tint from the material, which must not be null here. Particles
            // carry their colour in the vertices, so their tint is white.
            const Material& m = *b.line->sharedMaterial();
            return Look{patternOf(m.texture), m.color, false};
        }
        return Look{patternOf(b.particles->texture), Color::white(), b.particles->additive};
    };
    for (std::size_t i = 0; i < fxBatches_.size();) {
        const Look look = lookOf(fxBatches_[i]);
        fxVertices_.clear();
        // Moves i on, beginning with the batch that gave the look. Just neighbours are joined, so
        // the sorted order holds: looks X X Y X make three calls.
        for (; i < fxBatches_.size() && lookOf(fxBatches_[i]) == look; ++i) {
            const FxBatch& b = fxBatches_[i];
            if (b.line) {
                buildLine(view, *b.line);
                ++stats_.lines;
            } else {
                buildParticles(view, *b.particles);
                stats_.particles += b.particles->particleCount();
            }
        }
        // Must come before the vertices are cleared for the next look.
        flushFx(look.pattern, look.tint, look.additive);
    }
    DepthMask(GL_TRUE);
}

// Turns a line into a flat ribbon that faces the camera, two triangles per segment, appended to
// fxVertices_. A line of 5 points has 4 segments and gives 24 vertices.
void SceneRenderer::buildLine(const RenderView& view, const LineRenderer& line) {
    const int n = line.positionCount();
    float total = 0.f;
    for (int i = 1; i < n; ++i) {
        // The full length is needed first, because width, colour and stretched texture go by the
        // share of it already covered.
        total += glm::distance(line.worldPosition(i - 1), line.worldPosition(i));
    }
    const Material& m = *line.sharedMaterial();
    float along = 0.f;
    glm::vec3 prevLeft(0.f), prevRight(0.f);
    float prevU = 0.f;
    Color prevColor;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = line.worldPosition(i);
        if (i > 0) {
            along += glm::distance(line.worldPosition(i - 1), p);
        }
        // The direction at an inner point runs from the point before to the point after, which
        // shares a bend between its two segments. At the ends the index is clamped, leaving the
        // one segment's own direction.
        const glm::vec3 a = line.worldPosition(std::max(i - 1, 0));
        const glm::vec3 b = line.worldPosition(std::min(i + 1, n - 1));
        glm::vec3 tangent = b - a;
        // Neighbours at the same place give no direction, and normalising a zero vector would give
        // NaN.
        if (glm::length(tangent) < 1e-6f) {
            tangent = glm::vec3(1.f, 0.f, 0.f);
        }
        tangent = glm::normalize(tangent);
        const glm::vec3 toEye = view.orthographic ? -view.forward : glm::normalize(view.eye - p);
        // Perpendicular to both the line and the sight line, so the ribbon shows its full width to
        // the camera.
        glm::vec3 side = glm::cross(tangent, toEye);
        // The line points straight at the eye, so the cross product vanishes and the world's up
        // stands in for the sight line.
        if (glm::length(side) < 1e-6f) {
            side = glm::cross(tangent, glm::vec3(0.f, 1.f, 0.f));
        }
        // For points at distances 0, 1 and 4 along the line, t is 0, 0.25 and 1, so a width going
        // from 0.2 to 0.4 is 0.25 at the middle point. A line of no length keeps t at 0.
        const float t = total > 0.f ? along / total : 0.f;
        const float width = line.startWidth + (line.endWidth - line.startWidth) * t;
        side = glm::normalize(side) * (width * 0.5f);
        // Tiled, the texture repeats by world distance and keeps its scale on a longer line;
        // otherwise it is spread over the whole length.
        const float u = (line.textureMode == LineTextureMode::Tile ? along : t) * m.mainTextureScale.x +
                        m.mainTextureOffset.x;
        const Color c = Color::lerp(line.startColor, line.endColor, t);
        const glm::vec3 left = p - side, right = p + side;
        // The first point just sets the edge. Each later one joins its edge to the one before, and
        // as both segments use the same edge points, the ribbon has no gaps at bends.
        if (i > 0) {
            const float v0 = m.mainTextureOffset.y, v1 = m.mainTextureScale.y + m.mainTextureOffset.y;
            const glm::vec4 c0 = prevColor.vec4(), c1 = c.vec4();
            fxVertices_.push_back({prevLeft, {prevU, v0}, c0});
            fxVertices_.push_back({prevRight, {prevU, v1}, c0});
            fxVertices_.push_back({right, {u, v1}, c1});
            fxVertices_.push_back({prevLeft, {prevU, v0}, c0});
            fxVertices_.push_back({right, {u, v1}, c1});
            fxVertices_.push_back({left, {u, v0}, c1});
        }
        prevLeft = left;
        prevRight = right;
        prevU = u;
        prevColor = c;
    }
}

// Appends one camera-facing square, two triangles, per particle. The particles are not sorted
// among themselves; the system sorts as one batch.
void SceneRenderer::buildParticles(const RenderView& view, const ParticleSystem& system) {
    // The camera's right and up in world space are the view matrix's first two rows.
    const glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    // glm indexes the column first, so a row is read with the second index fixed.
    const glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    for (const Particle& p : system.particles()) {
        const glm::vec3 centre = system.worldPosition(p);
        const float half = system.sizeAt(p) * 0.5f;
        const float r = glm::radians(p.rotation);
        const float cs = std::cos(r), sn = std::sin(r);
        // The square's half axes, turned within the view plane. At 90 degrees cs is 0 and sn is 1,
        // so rx points along up and ry along minus right: a quarter turn counter-clockwise.
        const glm::vec3 rx = (right * cs + up * sn) * half;
        const glm::vec3 ry = (up * cs - right * sn) * half;
        const glm::vec4 c = glm::clamp(system.colorAt(p).vec4(), glm::vec4(0.f), glm::vec4(1.f));
        const glm::vec3 p00 = centre - rx - ry, p10 = centre + rx - ry, p11 = centre + rx + ry,
                        p01 = centre - rx + ry;
        // Two triangles share the diagonal from p00 to p11, and the texture coordinates follow the
        // corners, so the texture turns with the square.
        fxVertices_.push_back({p00, {0.f, 0.f}, c});
        fxVertices_.push_back({p10, {1.f, 0.f}, c});
        fxVertices_.push_back({p11, {1.f, 1.f}, c});
        fxVertices_.push_back({p00, {0.f, 0.f}, c});
        fxVertices_.push_back({p11, {1.f, 1.f}, c});
        fxVertices_.push_back({p01, {0.f, 1.f}, c});
    }
}

// Uploads the gathered vertices and draws them in one call. Relies on drawFx having set the
// program, the vertex array, the view matrix and the depth and blend switches.
void SceneRenderer::flushFx(int pattern, Color tint, bool additive) {
    if (fxVertices_.empty()) {
        return;
    }
    streamInto(fxVbo_, fxCapacity_, fxVertices_);
    if (additive) {
        // Adds the colour, weighted by its alpha, to what is there and leaves the target's alpha
        // as it was. Sums do not depend on order, so overlapping glows need no sorting.
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // Ordinary blending; the separate alpha factors build up coverage instead of multiplying
        // the source's alpha by itself.
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    Program::set(u_->fxPattern, pattern);
    Program::set(u_->fxTint, glm::clamp(tint.vec4(), glm::vec4(0.f), glm::vec4(1.f)));
    DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(fxVertices_.size()));
    ++stats_.drawCalls;
    // Three vertices a triangle, as nothing is indexed here: one particle counts as 2.
    stats_.triangles += static_cast<int>(fxVertices_.size() / 3);
}

} // namespace engine
