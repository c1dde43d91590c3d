#pragma once
// A linked GLSL program with a by-name uniform location cache.

#include "engine/gl/gl_common.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::gl {

/// A vertex + fragment program. Sources are given without a "#version" line:
/// the wrapper prepends kGlslHeader. Move-only; deletes the program when destroyed.
class Shader {
public:
    /// Compiles and links. On failure returns nothing and puts the stage name
    /// and the driver's info log in `error`. `header` is the version line
    /// (and, for GLES, default precisions) put before both sources.
    static std::optional<Shader> compile(std::string_view vertexSource, std::string_view fragmentSource,
                                         std::string& error, std::string_view header = kGlslHeader);

    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader();

    void use() const;
    GLuint id() const { return program_; }

    /// Location of a uniform, -1 when it does not exist or was optimised away
    /// (setting -1 is a harmless no-op in GL). Cached after the first lookup.
    GLint location(std::string_view name) const;

    // --- setters: the program must be in use ---
    void setFloat(std::string_view name, float v) const;
    void setInt(std::string_view name, int v) const;
    void setVec2(std::string_view name, float x, float y) const;
    void setVec3(std::string_view name, float x, float y, float z) const;
    void setVec4(std::string_view name, float x, float y, float z, float w) const;
    /// Column-major 4x4 matrix.
    void setMat4(std::string_view name, std::span<const float, 16> columnMajor) const;

private:
    explicit Shader(GLuint program) : program_(program) {}

    // Transparent hashing lets lookups by string_view skip building a std::string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    GLuint program_ = 0;
    mutable std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

}  // namespace engine::gl
