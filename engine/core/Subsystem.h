#pragma once

#include <array>

namespace engine {

// The phases of one frame, World::tick(realDelta), in the order they run:
//   Input       the clocks advance, then every service's beforeFrame (the frame's input)
//   FixedSteps  as many fixed steps as scaled time owes: start for new components, every
//               fixedUpdate, then every service's fixedStep (physics)
//   Update      start for new components, then every update
//   Routines    routines whose wait is over
//   Render      every service's render
//   EndOfFrame  destructions, then a pending scene switch (and its sceneLoaded)
enum class FramePhase { Input, FixedSteps, Update, Routines, Render, EndOfFrame };
inline constexpr std::array<FramePhase, 6> FRAME_ORDER{FramePhase::Input,  FramePhase::FixedSteps,
                                                       FramePhase::Update, FramePhase::Routines,
                                                       FramePhase::Render, FramePhase::EndOfFrame};

// Where a service runs among the others in each phase: lower ranks first, equal ranks in the
// order they were added. The input state of a frame has to be started before anything feeds it,
// and fed before the UI reads it.
enum class ServiceRank {
    InputSource = 0, // starts the frame's input state (scripted input)
    Window = 10,     // the display's events into the input state; draws and presents the frame
    Physics = 20,    // steps the simulation after each fixedUpdate pass
    UiEvents = 30,   // turns the frame's input into presses and clicks
    Default = 100,
};

// An engine service that takes part in the frame (input, physics, rendering, audio). The world
// does not own it; a service removes itself (World::removeSubsystem) before it goes away.
struct Subsystem {
    virtual ~Subsystem() = default;
    virtual void beforeFrame() {}           // FramePhase::Input
    virtual void fixedStep(float /*dt*/) {} // FramePhase::FixedSteps, after every fixedUpdate pass
    virtual void render() {}                // FramePhase::Render
    virtual void sceneUnloading() {} // before the active scene's objects are torn down (still activeScene())
    virtual void worldReset() {}     // World::reset() drops every subsystem after this
};

} // namespace engine
