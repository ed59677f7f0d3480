/*
 * Holds a line's points and material and works out the world box around it. Points are stored as
 * given and go through the transform only when worldPosition() is asked, so a local line follows
 * its object. Enabling and disabling add and remove the renderer in a shared live set, with slot_
 * as its place there.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Transform.h"

namespace engine {

namespace {
detail::LiveSet<LineRenderer>& live() {
    static auto* set = new detail::LiveSet<LineRenderer>(); // never freed, see MeshRenderer
    return *set;
}
} // namespace

LineRenderer::LineRenderer() : material_(std::make_shared<Material>()) {}

LineRenderer::~LineRenderer() {
    live().remove(slot_, [](LineRenderer& r) -> std::size_t& { return r.slot_; });
}

void LineRenderer::setPositionCount(int count) {
    // A negative count empties the line.
    positions_.resize(static_cast<std::size_t>(std::max(count, 0)), glm::vec3(0.f));
}

void LineRenderer::setPosition(int index, glm::vec3 position) {
    // Checked while still signed, since a negative index would turn into a huge one in the cast.
    if (index < 0 || index >= positionCount()) {
        throw std::out_of_range("line renderer: position " + std::to_string(index) + " of " +
                                std::to_string(positionCount()));
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        throw std::out_of_range("line renderer: position " + std::to_string(index) + " of " +
                                std::to_string(positionCount()));
    }
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::setPositions(const std::vector<glm::vec3>& positions) {
    positions_.assign(positions.begin(), positions.end());
}

glm::vec3 LineRenderer::worldPosition(int index) const {
    const glm::vec3 p = getPosition(index);
    return useWorldSpace ? p : transform().transformPoint(p);
}

Material& LineRenderer::material() {
    if (!ownCopy_) {
        // The copy leaves the old material untouched for whoever else holds it. The flag stops
        // later calls from copying again, which would lose touch with references already given
        // out.
        material_ = std::make_shared<Material>(*material_);
        ownCopy_ = true;
    }
    return *material_;
}

void LineRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    // material() dereferences material_ without a check, so it must never become null.
    if (!material) {
        throw std::invalid_argument("line renderer: a shared material cannot be null");
    }
    material_ = std::move(material);
    // Makes the next material() call copy again instead of changing the shared one.
    ownCopy_ = false;
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) {
        return Bounds(transform().position(), glm::vec3(0.f));
    }
    glm::vec3 lo = worldPosition(0), hi = lo;
    for (int i = 1; i < positionCount(); ++i) {
        const glm::vec3 p = worldPosition(i);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The ribbon turns with the view, so the box grows on all axes: widths 0.1 and 0.3 add 0.15 on
    // each side.
    const float half = std::max(startWidth, endWidth) * 0.5f;
    return Bounds::fromMinMax(lo - half, hi + half);
}

const std::vector<LineRenderer*>& LineRenderer::all() {
    return live().items();
}

void LineRenderer::onEnable() {
    live().add(this, slot_);
}

void LineRenderer::onDisable() {
    live().remove(slot_, [](LineRenderer& r) -> std::size_t& { return r.slot_; });
}

} // namespace engine
