#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
class MeshRenderer;
class LineRenderer;
class ParticleSystem;

namespace gl {
class Program;
}

// Where and how a 3D view is drawn.
struct RenderView {
    glm::mat4 view{1.f}; // world to eye space (eye looks down -Z)
    glm::mat4 projection{1.f};
    glm::vec3 eye{0.f};
    glm::vec3 forward{0.f, 0.f, 1.f};
    bool orthographic = false;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    glm::ivec4 viewport{0, 0, 1, 1}; // pixels, from the bottom left

    static RenderView of(const Camera& camera);
};

// One mesh to draw, for views that are not the scene's (previews). A primitive's `kind` lets
// the view pick its level of detail by size; `mesh` is then any level of that kind.
struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    MeshKind kind = MeshKind::Custom;
    glm::mat4 model{1.f};
    Color color;
    float shininess = 0.2f;
};

// Draws the presentation model with OpenGL. Needs a current GL context with the functions
// loaded; made and used by Window. Per-frame work reuses its buffers, so steady-state frames do
// not allocate.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws every active camera in order of depth into the bound framebuffer, after the shadow
    // pass for this frame. Without a camera the screen is cleared to a dark grey.
    void drawFrame(glm::ivec2 screen);
    // The scene through one view (no clearing).
    void drawScene(const RenderView& view);
    // Explicit meshes, lit by the scene's light without shadows; depth is cleared inside the
    // viewport first.
    void drawMeshes(const RenderView& view, const std::vector<MeshDraw>& meshes);

    // Counters of the last frame, for tests and the frame-time report.
    struct Stats {
        int meshes = 0; // shown, drawn or in the kept picture
        int lines = 0;
        int particles = 0;
        int cameras = 0;
        // Every draw call and triangle of the frame, the shadow pass's included.
        int drawCalls = 0;
        int triangles = 0;
        // The shadow map was drawn this frame (it is kept while no caster moves).
        bool shadowPass = false;
        // The meshes were copied from the picture kept of the last still frame instead of
        // drawn: nothing that shows in them changed (lines and particles are drawn anew).
        bool keptScene = false;
    };
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh;
    struct Lighting;
    struct FxVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    struct FxBatch {
        float depth = 0.f;
        int sortingOrder = 0;
        const LineRenderer* line = nullptr;
        const ParticleSystem* particles = nullptr;
    };
    struct Opaque {
        const MeshRenderer* renderer;
        float depth;
    };
    // What the shadow map was drawn from.
    struct Caster {
        const MeshRenderer* renderer;
        std::uint64_t mesh;
        glm::mat4 model;
        bool operator==(const Caster&) const = default;
    };

    // What a view's meshes were drawn from. While it stays the same, so does their picture: a
    // field at rest is then copied, not drawn again.
    struct DrawnMesh {
        const MeshRenderer* renderer;
        std::uint64_t mesh;
        glm::mat4 model;
        glm::vec4 color;
        float shininess;
        int layer;
        bool operator==(const DrawnMesh&) const = default;
    };
    struct ViewKey {
        glm::mat4 view{1.f}, projection{1.f};
        glm::vec3 eye{0.f}, forward{0.f};
        bool orthographic = false;
        std::uint32_t cullingMask = 0;
        glm::ivec4 viewport{0};
        int clearFlags = 0;
        glm::vec4 background{0.f};
        glm::vec3 lightDirection{0.f}, lightColor{0.f};
        bool shadows = false;
        glm::vec4 ambient{0.f};
        float shadowStrength = 0.f;
        glm::mat4 lightViewProj{0.f};
        glm::ivec2 screen{0};
        std::vector<DrawnMesh> meshes;
        bool operator==(const ViewKey&) const = default;
    };
    // The picture (colour and depth) of the meshes of the last still frame.
    struct KeptScene {
        unsigned fbo = 0;
        unsigned color = 0;
        unsigned depth = 0;
        glm::ivec2 size{0};
        bool valid = false;
        ViewKey key;
        int meshes = 0;
    };

    const GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& mesh);
    void shadowPass();
    // Viewport, scissor and the camera's clearing.
    void beginView(const Camera& camera, const RenderView& view);
    // The frame's only camera: its meshes drawn, or copied when they are as last time.
    void drawKeptOrFresh(const Camera& camera, glm::ivec2 screen);
    void keyOf(const Camera& camera, const RenderView& view, glm::ivec2 screen, ViewKey& key) const;
    // Copies the view's pixels from the screen into the kept picture; false when it cannot be done
    // (then no frame is kept again).
    bool keep(const glm::ivec4& viewport, glm::ivec2 screen);
    void restoreKept(const glm::ivec4& viewport);
    bool makeKeptTarget(glm::ivec2 screen);
    void releaseKept();
    // The opaque then the transparent meshes of a view.
    void drawMeshLayer(const RenderView& view);
    Lighting lighting() const;
    void beginMeshes(const RenderView& view, bool shadows);
    // What one instance of a mesh brings to the shaders.
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        float shininess;
        glm::mat3 normal; // the model's inverse transpose
    };
    struct Draw {
        const GpuMesh* mesh;
        bool flips;
        bool background; // drawn after the rest (see isBackground)
        Instance instance;
    };
    static Draw drawOf(const GpuMesh& mesh, const glm::mat4& model, Color color, float shininess,
                       bool viewFlips, bool background = false);
    // One instanced call for `count` draws of the same mesh and winding.
    void drawBatch(const Draw* first, std::size_t count);
    void drawInOrder(const std::vector<Draw>& draws);
    // draws_ grouped by mesh and winding, then drawn.
    void drawSorted();
    void drawFx(const RenderView& view);
    void buildLine(const RenderView& view, const LineRenderer& line);
    void buildParticles(const RenderView& view, const ParticleSystem& system);
    void flushFx(int pattern, Color tint, bool additive);

    struct Uniforms;
    std::unique_ptr<Uniforms> u_;
    std::unique_ptr<gl::Program> meshProgram_;
    std::unique_ptr<gl::Program> depthProgram_;
    std::unique_ptr<gl::Program> fxProgram_;
    std::unordered_map<std::uint64_t, std::unique_ptr<GpuMesh>> meshes_;
    std::uint64_t framesSincePurge_ = 0;

    unsigned shadowFbo_ = 0;
    unsigned shadowTexture_ = 0;
    // With the 2x2 filter of the lookup this softens edges as a 5-texel box did at 1024.
    int shadowSize_ = 640;
    bool shadowsValid_ = false;
    glm::mat4 lightViewProj_{1.f};
    std::vector<Caster> casters_;
    std::vector<Caster> drawnCasters_;
    glm::vec3 shadowLightDirection_{0.f};
    bool shadowMapCurrent_ = false;

    KeptScene kept_;
    bool keepingWorks_ = true;
    ViewKey lastKey_;
    ViewKey key_;

    unsigned fxVao_ = 0;
    unsigned fxVbo_ = 0;
    std::size_t fxCapacity_ = 0; // vertices the GPU buffer holds
    std::vector<FxVertex> fxVertices_;
    std::vector<FxBatch> fxBatches_;
    std::vector<Opaque> transparent_;
    unsigned instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0; // instances the GPU buffer holds
    std::vector<Draw> draws_;
    std::vector<Instance> instances_;
    std::vector<Camera*> cameras_;

    Stats stats_;
};

} // namespace engine
