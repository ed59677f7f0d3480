/*
 * Turns a pair of GLSL sources into a linked program owned by a move-only object. The constructor
 * compiles both stages, links them and drops the shader objects, and each failure path frees what
 * was created before throwing with the driver's log. It needs a current context and a finished
 * load().
 */
#include "engine/render/gl/Program.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::gl {

bool esContext() {
    static const bool es = [] {
        // Asked once, on the first call, and kept for the process, so that call must come after
        // load() with a context current. A null version string counts as desktop.
        const auto* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
        return version && std::strstr(version, "OpenGL ES") != nullptr;
    }();
    return es;
}

namespace {

// The driver's message for a shader or program that failed (GetShaderiv/GetShaderInfoLog or
// GetProgramiv/GetProgramInfoLog).
template <class GetParameter, class GetLog>
std::string infoLog(GLuint id, GetParameter getParameter, GetLog getLog) {
    GLint length = 0;
    getParameter(id, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator and is 0 without a log; one zeroed byte then
    // still yields an empty string.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    getLog(id, length, nullptr, log.data());
    return log.data();
}

// The sources say "#version 330 core" and keep to what GLSL ES 3.00 has as well; an ES context
// (WebGL2) is given the same text under its own version line.
GLuint compile(const char* name, GLenum type, const char* source) {
    const GLuint shader = CreateShader(type);
    std::string text = source;
    constexpr std::string_view desktop = "#version 330 core";
    // The match is at position 0 only, so a source with a leading newline would keep its desktop
    // version line and fail on ES.
    if (esContext() && text.starts_with(desktop)) {
        text.replace(0, desktop.size(), "#version 300 es");
    }
    const char* sources[] = {text.c_str()};
    ShaderSource(shader, 1, sources, nullptr);
    CompileShader(shader);
    GLint ok = 0;
    GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = infoLog(shader, GetShaderiv, GetShaderInfoLog);
        DeleteShader(shader);
        throw std::runtime_error(std::string("shader ") + name +
                                 (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log);
    }
    return shader;
}

} // namespace

Program::Program(const char* name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        DeleteShader(vs);
        throw;
    }
    id_ = CreateProgram();
    AttachShader(id_, vs);
    AttachShader(id_, fs);
    LinkProgram(id_);
    // Still attached, the shaders are only marked for deletion here and go away with the program.
    DeleteShader(vs);
    DeleteShader(fs);
    GLint ok = 0;
    GetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = infoLog(id_, GetProgramiv, GetProgramInfoLog);
        // A throwing constructor never reaches the destructor, so the program is deleted by hand.
        DeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
    }
}

Program::Program(Program&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
    // Self-assignment would otherwise delete the program and keep its dead id.
    if (this != &other) {
        if (id_) {
            DeleteProgram(id_);
        }
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Program::~Program() {
    if (id_ && DeleteProgram) {
        DeleteProgram(id_);
    }
}

} // namespace engine::gl
