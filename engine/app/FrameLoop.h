#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// A run's frames as the platform's loop drives them (engine/app/native: a loop on this thread;
// engine/app/web: the browser's frame callback, which must return to the page every frame).
class FrameDriver {
public:
    enum class Pacing {
        None,     // as fast as it goes (a scripted or replayed run)
        RealTime, // one frame a 1/60 s, slow frames made up for (a headless run watched in its log)
        Display,  // at most 60 a second, a slow frame not made up for with a burst of quick ones
    };
    virtual ~FrameDriver() = default;
    // Runs one frame; false when the run is over (and nothing was run).
    virtual bool frame() = 0;
    virtual Pacing pacing() const = 0;
    // Frames run so far.
    virtual std::uint64_t frames() const = 0;
    // Ends the run once frame() said so: what it writes at its end, then its exit code.
    virtual int finish() = 0;
};

// Runs the frames to the end and returns the run's exit code. In the browser it returns at once
// (the page runs the frames) and the run's end is told on the console.
int runFrames(std::unique_ptr<FrameDriver> driver);

} // namespace engine
