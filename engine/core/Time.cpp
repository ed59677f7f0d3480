/*
 * Gives game code static access to one shared Clock, which the getters read and the two setters
 * change after checking their input. The current time and delta are picked by the clock's
 * inFixedStep flag, so the same call answers differently inside a fixed step.
 */
#include "engine/core/Time.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Clock.h"

namespace engine {

namespace detail {
Clock& clock() {
    // Built on first use, so it is ready even for a call made during static initialisation
    // elsewhere.
    static Clock c;
    return c;
}
} // namespace detail

using detail::clock;

float Time::time() {
    // A float has 24 significant bits: at 262144 s neighbouring values are 1/32 s apart, so long
    // runs need timeAsDouble.
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return clock().inFixedStep ? clock().fixedTime : clock().gameTime;
}
float Time::deltaTime() {
    return clock().inFixedStep ? clock().fixedDeltaTime : clock().deltaTime;
}
float Time::unscaledDeltaTime() {
    return clock().unscaledDeltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(clock().realTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(clock().realTime);
}
double Time::realtimeAsDouble() {
    return clock().realTime;
}
float Time::timeScale() {
    return clock().timeScale;
}

void Time::setTimeScale(float scale) {
    // The finite test also catches NaN, which would pass the comparison with zero.
    if (!std::isfinite(scale) || scale < 0.f) {
        throw std::invalid_argument("time scale must be a finite number >= 0, got " + std::to_string(scale));
    }
    clock().timeScale = scale;
}

float Time::fixedDeltaTime() {
    return clock().fixedDeltaTime;
}

void Time::setFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.f) {
        throw std::invalid_argument("fixed delta time must be a finite number > 0, got " +
                                    std::to_string(seconds));
    }
    clock().fixedDeltaTime = seconds;
}

float Time::fixedTime() {
    return static_cast<float>(clock().fixedTime);
}
bool Time::inFixedTimeStep() {
    return clock().inFixedStep;
}
std::uint64_t Time::frameCount() {
    return clock().frameCount;
}

} // namespace engine
