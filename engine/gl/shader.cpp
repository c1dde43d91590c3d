/*
 * Builds a GL program from two sources and sets its uniforms by name. Both stages are compiled,
 * then linked; the first failure frees what was made so far, leaves its log in the error string
 * and yields no object. A program id belongs to one Shader at a time, and 0 marks one that owns
 * nothing. The setters find their target through a per-object location cache but write to
 * whichever program is in use, so use() has to come first.
 */
#include "engine/gl/shader.h"

#include <utility>

namespace engine::gl {
namespace {

// The length GL reports includes the terminating NUL, so the buffer has room for it and the
// trailing NULs and newlines are stripped afterwards. No log gives an empty string.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns 0 on failure with the shader object already deleted, so the caller has nothing to free
// for this stage. `error` is written only in that case.
GLuint compileStage(GLenum stage, std::string_view header, std::string_view source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // Two strings rather than one concatenation: the version line stays first
    // and the driver's line numbers are off by exactly one.
    const GLchar* parts[2] = {header.data(), source.data()};
    // Explicit lengths, because a string_view need not end in a NUL.
    const GLint lengths[2] = {static_cast<GLint>(header.size()), static_cast<GLint>(source.size())};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader failed to compile:\n" +
                shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::optional<Shader> Shader::compile(std::string_view vertexSource, std::string_view fragmentSource,
                                      std::string& error, std::string_view header) {
    const GLuint vs = compileStage(GL_VERTEX_SHADER, header, vertexSource, error);
    if (vs == 0) return std::nullopt;
    const GLuint fs = compileStage(GL_FRAGMENT_SHADER, header, fragmentSource, error);
    if (fs == 0) {
        // The vertex stage did compile and would leak if it were not deleted here.
        glDeleteShader(vs);
        return std::nullopt;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps the compiled stages alive as long as it needs them.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read while the program still exists.
        error = "shader program failed to link:\n" + programLog(program);
        glDeleteProgram(program);
        return std::nullopt;
    }
    return Shader(program);
}

// Leaving 0 behind keeps the moved-from destructor from deleting the program. The cache moves
// along because its locations hold for this program only.
Shader::Shader(Shader&& other) noexcept
    : program_(std::exchange(other.program_, 0)), locations_(std::move(other.locations_)) {}

Shader& Shader::operator=(Shader&& other) noexcept {
    if (this != &other) {
        // Frees the program held so far before its id is overwritten. Without the self-check
        // above, a self-move would delete the very program it keeps.
        if (program_ != 0) glDeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
        locations_ = std::move(other.locations_);
    }
    return *this;
}

Shader::~Shader() {
    if (program_ != 0) glDeleteProgram(program_);
}

void Shader::use() const { glUseProgram(program_); }

GLint Shader::location(std::string_view name) const {
    if (auto it = locations_.find(name); it != locations_.end()) return it->second;
    const std::string key(name);  // glGetUniformLocation needs a terminated string
    const GLint loc = glGetUniformLocation(program_, key.c_str());
    // A result of -1 is cached too, so a missing uniform asks the driver only once.
    locations_.emplace(key, loc);
    return loc;
}

void Shader::setFloat(std::string_view name, float v) const { glUniform1f(location(name), v); }
void Shader::setInt(std::string_view name, int v) const { glUniform1i(location(name), v); }
void Shader::setVec2(std::string_view name, float x, float y) const { glUniform2f(location(name), x, y); }
void Shader::setVec3(std::string_view name, float x, float y, float z) const {
    glUniform3f(location(name), x, y, z);
}
void Shader::setVec4(std::string_view name, float x, float y, float z, float w) const {
    glUniform4f(location(name), x, y, z, w);
}
// GL_FALSE means no transpose: row r of column c is read from columnMajor[c * 4 + r].
void Shader::setMat4(std::string_view name, std::span<const float, 16> columnMajor) const {
    glUniformMatrix4fv(location(name), 1, GL_FALSE, columnMajor.data());
}

}  // namespace engine::gl
