#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Fits its panel (the RectTransform on its object) to the device's safe area: the anchors
// become the safe area's fractions of the screen. It re-fits whenever the screen size or the
// safe area changes and remembers what it applied last. On the desktop the safe area is the
// whole screen unless a test or a platform sets one.
class SafeArea : public Component {
public:
    // The last safe area applied, in screen pixels, and the screen size at that time.
    UiRect lastSafeArea() const { return lastSafeArea_; }
    glm::vec2 lastScreenSize() const { return lastScreen_; }
    // Fits now (normally done on activation and when something changed).
    void apply();

    // The platform's safe area in screen pixels: the whole screen unless overridden.
    static UiRect deviceSafeArea();
    // std::nullopt returns to the whole screen.
    static void setDeviceSafeArea(std::optional<UiRect> area);

protected:
    void onEnable() override;
    void update() override;

private:
    UiRect lastSafeArea_;
    glm::vec2 lastScreen_{0.f};
    bool applied_ = false;
};

} // namespace engine
