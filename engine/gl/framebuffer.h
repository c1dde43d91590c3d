#pragma once
// Reading pixels back from the bound framebuffer. Render targets themselves are
// the renderer's (engine/renderer/gpu_resources.h: RenderTarget).

#include "engine/gl/gl_common.h"

#include <cstdint>
#include <vector>

namespace engine::gl {

/// Reads RGBA8 pixels from the bound read framebuffer; row 0 is the bottom row.
std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

}  // namespace engine::gl
