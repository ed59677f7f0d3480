#pragma once

#include "Scripts/GameSystem/SingletonPrefab.h"

#include "engine/core/Event.h"

#include <glm/vec2.hpp>

#include <string>

namespace GameSystem {

// Turns the first touch (or the primary mouse button) into touch-down and touch-up signals and a
// swipe distance. Made from its template on first use and lives as long as that scene. A press
// that begins over the UI is left to the UI until it is lifted; one that begins elsewhere is a
// swipe to its end, wherever the finger goes.
//
// The keyboard plays the same gesture: Left or Right held begins a touch and swipes it sideways
// while held, and Space ends it (the kick; Space alone is a tap that kicks straight on). The
// keys' touch stays between presses, so the aim is kept until the kick; a finger or the mouse
// pressed meanwhile takes the touch over where the keys left it.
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
    // The screen's size in pixels, read again every frame so that a resized window's swipes
    // are fractions of its new size.
    glm::vec2 screenSize{0.f};

    float getHorizontalDistance() const;
    float getVerticalDistance() const;
    // Fractions of the screen's width and height (1 is the whole screen).
    float getHorizontalDistanceScreenPercent() const;
    float getVerticalDistanceScreenPercent() const;

    bool isTouching() const { return m_isTouching; }
    bool isTouchingByKeys() const { return byKeys_; }

    // Keyboard swipe speed and reach, in screen widths (per game second; either way from where the
    // keys' touch began). With the level launcher's 200 degrees per width, 0.6 spans its whole
    // -60 .. 60 range from either end, and a held key turns it 50 degrees a second.
    float keySwipeSpeed = 0.25f;
    float keySwipeReach = 0.6f;

protected:
    void awake() override;
    void update() override;

private:
    void readScreenSize();
    // The keyboard's part of the frame; true when it has taken the whole frame.
    bool updateKeys();
    void beginTouch(glm::vec2 at);
    void endTouch();

    bool m_isTouching = false;
    bool byKeys_ = false;
    // The press going on began over the UI: it is not the controller's until it is lifted.
    bool pressOnUi_ = false;
};

} // namespace GameSystem
