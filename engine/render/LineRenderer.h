#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class LineTextureMode {
    Stretch, // the texture spans the whole line once (times mainTextureScale)
    Tile,    // the texture repeats once per world unit of length (times mainTextureScale)
};

// A polyline drawn as a ribbon that faces the camera, with a width that goes from startWidth to
// endWidth along it and colours from startColor to endColor, multiplied by its material's.
class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true; // positions are world points, else the object's local points
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    LineTextureMode textureMode = LineTextureMode::Tile;

    LineRenderer();
    ~LineRenderer() override;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin, or drops the last points.
    void setPositionCount(int count);
    // std::out_of_range outside 0 .. positionCount()-1.
    void setPosition(int index, glm::vec3 position);
    glm::vec3 getPosition(int index) const;
    void setPositions(const std::vector<glm::vec3>& positions);
    const std::vector<glm::vec3>& positions() const { return positions_; }
    void setWidth(float width) { startWidth = endWidth = width; }
    // The i-th point in world space.
    glm::vec3 worldPosition(int index) const;

    // The material it draws with. The first call gives the renderer its own copy of the shared
    // material (so changes do not reach other renderers that share it); later calls give that copy.
    Material& material();
    // The material as it stands, shared or not; changes reach every renderer that shares it.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    // Null is refused (std::invalid_argument). Sharing a material again undoes material()'s copy.
    void setSharedMaterial(std::shared_ptr<Material> material);

    // World box around the points, widened by half the wider end. Zero size at the object's
    // position when there are no points.
    Bounds bounds() const override;

    static const std::vector<LineRenderer*>& all();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::vector<glm::vec3> positions_;
    std::shared_ptr<Material> material_;
    bool ownCopy_ = false;
    std::size_t slot_ = detail::LiveSet<LineRenderer>::NONE;
};

} // namespace engine
