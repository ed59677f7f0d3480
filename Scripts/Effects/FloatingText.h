#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace Effects {

// A short word that rises from a point of the screen and fades out: "Foul!" over the field, the
// egg lost off the egg counter, the two animals a goal lost. It counts real time, so a window
// that opens at the same moment (and pauses the game) does not freeze it half-way.
class FloatingText : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<engine::Text> text;
    float duration = 1.2f;
    // How far it rises over its duration, as a share of the screen's height.
    float rise = 0.07f;

    // Shows `words` at `screenPoint` (pixels) and lets it rise; a new play starts it over.
    void play(glm::vec2 screenPoint, const std::string& words);
    bool isPlaying() const { return playing_; }
    const std::string& words() const;

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("text", text); }

private:
    glm::vec2 from_{0.f};
    glm::vec4 color_{1.f};
    float elapsed_ = 0.f;
    bool playing_ = false;
};

} // namespace Effects
