#pragma once

namespace engine {

// Lays a text box of the page over the reachable text field, so that a phone's keyboard opens for
// it and types into it; once per run, with the window attached.
void attachPageTextField();

} // namespace engine
