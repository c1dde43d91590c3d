/*
 * Copies a rectangle of framebuffer pixels into a new vector, four bytes each.
 */
#include "engine/gl/framebuffer.h"

namespace engine::gl {

std::vector<std::uint8_t> readPixels(int x, int y, int width, int height) {
    // Checked before the casts, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0) return {};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace engine::gl
