#pragma once

#include "Scripts/Aspects/Aspect.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Ui {

// Tells the player, over whatever is on screen, that progress cannot be saved and why, once when
// saving starts to fail and once when it works again. The game goes on either way: the state is
// kept and the next save point writes it. Every scene has one; a notice still showing when the
// scene changes goes on showing in the next scene for the rest of its time.
class SaveNotice : public engine::Component {
public:
    // Real seconds a notice stays on screen; the last half second fades it out.
    static constexpr double SHOW_SECONDS = 6.0;

    // The panel that is shown and hidden, its background and its text.
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> label;

    // The words for a save problem ("disk full"), or for its end (empty).
    static std::string messageFor(const std::string& problem);

    // The notice on screen now, or empty; for tests and the log.
    static const std::string& current();

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("panel", panel);
        wiring.need("background", background);
        wiring.need("label", label);
    }

private:
    void processSaveProblem(Aspects::Aspect<std::string>& aspect, std::string oldValue, std::string newValue);
    void show();
};

} // namespace Ui
