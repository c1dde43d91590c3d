#pragma once
// Shared bits of the GL wrappers: the loader include, the GLSL version line and
// error reporting.

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace engine::gl {

/// Prepended to every shader source. A GLES 3.0 port changes only this line
/// (to "#version 300 es" plus default precisions).
inline constexpr std::string_view kGlslHeader = "#version 330 core\n";
/// The header of the same sources on GLES 3.0.
inline constexpr std::string_view kGlslEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

/// Drains the GL error queue; returns "" when there was none, else the names
/// of the errors, e.g. "GL_INVALID_ENUM GL_INVALID_OPERATION".
std::string takeErrors();

}  // namespace engine::gl
