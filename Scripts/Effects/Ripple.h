#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Effects {

// Rings on water: every mesh of its object (flat rings) spreads from its own size to `growTo`
// times it and fades out, each ring starting `stagger` seconds after the one before, in game
// time. Starts over whenever its object is activated.
class Ripple : public engine::Component {
public:
    // The fields below come with the template.
    float duration = 1.f;
    float growTo = 3.f;
    float stagger = 0.2f;

    float elapsed() const { return elapsed_; }

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    struct Ring {
        engine::Ref<engine::MeshRenderer> mesh;
        glm::vec3 scale{1.f};
        float alpha = 1.f;
    };
    void apply();

    std::vector<Ring> rings_;
    float elapsed_ = 0.f;
};

} // namespace Effects
