/*
 * Empties the GL error state into one space-separated string, so errors raised by earlier GL
 * calls, whoever made them, are reported here.
 */
#include "engine/gl/gl_common.h"

#include <fmt/format.h>

namespace engine::gl {

std::string takeErrors() {
    std::string out;
    // Bounded: a lost context can report an error forever.
    for (int i = 0; i < 16; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (!out.empty()) out += ' ';
        switch (e) {
            case GL_INVALID_ENUM: out += "GL_INVALID_ENUM"; break;
            case GL_INVALID_VALUE: out += "GL_INVALID_VALUE"; break;
            case GL_INVALID_OPERATION: out += "GL_INVALID_OPERATION"; break;
            case GL_INVALID_FRAMEBUFFER_OPERATION: out += "GL_INVALID_FRAMEBUFFER_OPERATION"; break;
            case GL_OUT_OF_MEMORY: out += "GL_OUT_OF_MEMORY"; break;
            // A code without a case above prints in hex, padded to four digits: 1287 gives "GL
            // error 0x0507".
            default: out += fmt::format("GL error 0x{:04x}", e); break;
        }
    }
    return out;
}

}  // namespace engine::gl
