#pragma once

#include "Scripts/GameSystem/SingletonPrefab.h"

#include "engine/core/Event.h"

#include <glm/vec2.hpp>

#include <string>

namespace GameSystem {

// Turns the first touch (or the primary mouse button) into touch-down and touch-up signals and a
// swipe distance. Made from its template on first use and lives as long as that scene.
class TouchController : public SingletonPrefab<TouchController> {
public:
    static inline const std::string RESOURCE_PATH_TO_PREFAB = "Singletons/TouchController";

    // Registers the controller's template under RESOURCE_PATH_TO_PREFAB (replacing an earlier
    // one), so that the first getInstanceOnScene() of a scene can make it. Harmless to repeat.
    static void registerTemplate();

    engine::Event<> onTouchDown;
    engine::Event<> onTouchUp;

    // Where the current touch began and where it is now, in pixels; (0, 0) between touches.
    glm::vec2 touchStart{0.f};
    glm::vec2 currentTouchPos{0.f};
    // Taken once, when the controller is made.
    glm::vec2 screenSize{0.f};

    float getHorizontalDistance() const;
    float getVerticalDistance() const;
    // Fractions of the screen's width and height (1 is the whole screen).
    float getHorizontalDistanceScreenPercent() const;
    float getVerticalDistanceScreenPercent() const;

    bool isTouching() const { return m_isTouching; }

protected:
    void awake() override;
    void update() override;

private:
    static bool isAnyPointerOverUi();

    bool m_isTouching = false;
};

} // namespace GameSystem
