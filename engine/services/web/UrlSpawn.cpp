#include "engine/services/UrlOpener.h"

#include <cerrno>

#include <emscripten.h>

namespace engine {

// In the browser the link (the last argument; the first names the desktop's opener) opens in a new
// tab that gets no handle back to the game's page. The link has passed the allow-list already.
int UrlOpener::spawnDetached(const std::vector<std::string>& argv) {
    if (argv.size() < 2) {
        return EINVAL;
    }
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, argv.back().c_str());
    return 0;
}

} // namespace engine
