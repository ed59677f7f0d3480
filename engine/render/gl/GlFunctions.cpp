#include "engine/render/gl/GlFunctions.h"

#include <stdexcept>
#include <string>

#include <SDL2/SDL_video.h>

namespace engine::gl {

#define BARNFLING_GL_DEFINE(type, name) type name = nullptr;
BARNFLING_GL_FUNCTIONS(BARNFLING_GL_DEFINE)
#undef BARNFLING_GL_DEFINE

void load() {
#define BARNFLING_GL_LOAD(type, name)                                                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (!name) {                                                                                             \
        throw std::runtime_error("OpenGL function gl" #name " is not available");                            \
    }
    BARNFLING_GL_FUNCTIONS(BARNFLING_GL_LOAD)
#undef BARNFLING_GL_LOAD
}

} // namespace engine::gl
