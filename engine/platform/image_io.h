#pragma once
// PNG writing (screenshots) and image loading (textures), via stb.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// 8-bit RGBA pixels, rows top-down as stored in image files.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

/// Writes a PNG. The pixels come bottom-up, as gl::readPixels returns them; the
/// file gets them top-down. False with the reason in `error`.
bool writePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp,
              std::string& error);

/// Loads PNG, JPEG, TGA, BMP and the other formats stb_image reads, converted
/// to RGBA. Nothing with the reason in `error` on failure.
std::optional<Image> loadImage(const std::filesystem::path& path, std::string& error);

/// Reverses the row order of a tightly packed RGBA image in place (top-down <-> bottom-up).
void flipRows(std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace engine
