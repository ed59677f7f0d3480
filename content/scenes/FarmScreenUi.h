#pragma once

namespace engine {
class Text;
}

namespace Farm {
class FarmManager;
}

namespace content {

// The farm screen over the farm: the counters at the top, the sound button, the play button at
// the bottom with the build button above it, and the windows (the name prompt, the wish panel, the egg shop,
// the notice that there is no further level). The manager's prompt and wish-panel hooks open these windows.
// Returns the line that tells the player a section is finished (hidden until then).
engine::Text& buildFarmScreenUi(Farm::FarmManager& manager);

} // namespace content
