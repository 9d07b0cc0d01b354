#pragma once
// ShaderProgram: one compiled and linked GLSL program. Sources are written
// once in GLSL ES 3.0 form without a version line; Build() puts the line the
// context needs in front ("#version 300 es" with default precisions on
// phones and ES contexts, "#version 330 core" on desktop GL), which is all
// that differs between the two for what we use.

#include <epoxy/gl.h>

#include <string>

namespace engine {

/// The full source for a body written in the common subset.
std::string ShaderSource(const char* body, bool gles);

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; false with `error` holding the driver's log.
    bool Build(const char* name, const char* vertexBody, const char* fragmentBody, bool gles,
               std::string& error);
    void Use() const { glUseProgram(program_); }
    /// Uniform location, -1 when the program has no such (active) uniform.
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint id() const { return program_; }

private:
    GLuint program_ = 0;
};

}  // namespace engine
