/*
 * Defines the function pointers declared in the header and fills them through SDL; they stay null
 * until load() runs.
 */
#include "engine/render/gl/GlFunctions.h"

#include <stdexcept>
#include <string>

#include <SDL2/SDL_video.h>

namespace engine::gl {

#define ENGINE_GL_DEFINE(type, name) type name = nullptr;
ENGINE_GL_FUNCTIONS(ENGINE_GL_DEFINE)
#undef ENGINE_GL_DEFINE

void load() {
// Entries load in list order, so a throw leaves the earlier pointers set and the later ones
// untouched.
#define ENGINE_GL_LOAD(type, name)                                                                           \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (!name) {                                                                                             \
        throw std::runtime_error("OpenGL function gl" #name " is not available");                            \
    }
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
}

} // namespace engine::gl
