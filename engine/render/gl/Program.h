#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl/GlFunctions.h"

namespace engine::gl {

// The current context is OpenGL ES (WebGL2 in the browser, a phone's GLES), not desktop GL.
bool esContext();

// A linked shader program. Sources are GLSL "#version 330 core" kept to what GLSL ES 3.00 also
// has (no uniform locations in layouts, no geometry stages, explicit float literals), so that a
// GLES build only swaps the version line.
class Program {
public:
    Program() = default;
    // Compiles and links; std::runtime_error with the driver's log on failure.
    Program(const char* name, const char* vertexSource, const char* fragmentSource);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    ~Program();

    GLuint id() const { return id_; }
    void use() const { UseProgram(id_); }
    // -1 for a uniform the compiler dropped; setting -1 is a no-op in GL.
    GLint uniform(const char* name) const { return GetUniformLocation(id_, name); }

    static void set(GLint loc, int v) { Uniform1i(loc, v); }
    static void set(GLint loc, float v) { Uniform1f(loc, v); }
    static void set(GLint loc, glm::vec2 v) { Uniform2f(loc, v.x, v.y); }
    static void set(GLint loc, glm::vec3 v) { Uniform3f(loc, v.x, v.y, v.z); }
    static void set(GLint loc, glm::vec4 v) { Uniform4f(loc, v.x, v.y, v.z, v.w); }
    static void set(GLint loc, const glm::mat3& m) { UniformMatrix3fv(loc, 1, GL_FALSE, &m[0][0]); }
    static void set(GLint loc, const glm::mat4& m) { UniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }

private:
    GLuint id_ = 0;
};

} // namespace engine::gl
