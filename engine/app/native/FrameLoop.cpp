#include "engine/app/FrameLoop.h"

#include <chrono>
#include <thread>

namespace engine {

int runFrames(std::unique_ptr<FrameDriver> driver) {
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    auto nextFrame = Clock::now();
    while (driver->frame()) {
        switch (driver->pacing()) {
        case FrameDriver::Pacing::Display: {
            // A fixed delta must not outrun the clock on a fast monitor, and without vsync (Xvfb)
            // the loop would spin.
            nextFrame += frame;
            const auto now = Clock::now();
            if (nextFrame < now) {
                nextFrame = now;
            } else {
                std::this_thread::sleep_until(nextFrame);
            }
            break;
        }
        case FrameDriver::Pacing::RealTime:
            nextFrame += frame;
            std::this_thread::sleep_until(nextFrame);
            break;
        case FrameDriver::Pacing::None:
            break;
        }
    }
    return driver->finish();
}

} // namespace engine
