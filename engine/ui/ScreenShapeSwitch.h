#pragma once

#include <functional>
#include <optional>

#include "engine/core/Component.h"

namespace engine {

// For a layout that differs between wide screens and the others (a column beside the field in
// place of a bar above it): calls `apply` with whether the screen is wide when the component
// wakes, and again in the first frame after the screen's shape crossed the line, so that a
// resized window gets the layout of its new shape.
class ScreenShapeSwitch : public Component {
public:
    // Wide from this width / height on.
    float wideAspect = 1.6f;
    std::function<void(bool wide)> apply;

    bool isWide() const;
    // Calls `apply` now, whatever was applied before.
    void reapply();

protected:
    void awake() override;
    void update() override;

private:
    std::optional<bool> applied_;
};

} // namespace engine
