/*
 * Compiles a vertex and a fragment body, links them into a program and reports failures as text.
 * Build puts the version header in front of each body through ShaderSource, and Compile and
 * InfoLog supply the shaders and the driver's messages. Shaders and programs that fail are deleted
 * on the way out.
 */
#include "engine/render/GlShader.h"

#include <vector>

namespace engine {

std::string ShaderSource(const char* body, bool gles) {
    // GLSL wants #version ahead of everything else, so bodies must not carry their own. ES
    // fragment shaders have no default float precision, hence the precision lines.
    std::string s = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                         : "#version 330 core\n";
    s += body;
    return s;
}

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero. At least one zeroed byte is kept, so an empty log still
    // reads as an empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const char* name, const char* vertexBody, const char* fragmentBody,
                          bool gles, std::string& error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, ShaderSource(vertexBody, gles), log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderSource(fragmentBody, gles), log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = std::string(name) + " link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    // The old program is replaced only after a successful link, so a failed rebuild keeps it
    // usable. After a success, stored uniform locations must be looked up again.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    return true;
}

}  // namespace engine
