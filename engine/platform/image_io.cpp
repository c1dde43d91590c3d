/*
 * Encodes RGBA pixels to PNG files and decodes image files to RGBA through stb, and can reverse
 * the row order of a buffer in place. The pixels to write come bottom-up, while decoded pixels
 * stay top-down, so a caller mixing the two has to flip one of them. Failures come back as a
 * return value with text in `error`, which is left as it was on success.
 */
#include "engine/platform/image_io.h"

// Debian's libstb already carries the implementations; only declarations here.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

#include <fmt/format.h>

namespace engine {

// Swaps the outermost pair of rows and works inwards. With 5 rows it swaps 0 with 4 and 1 with 3,
// and row 2 stays where it is.
void flipRows(std::vector<std::uint8_t>& rgba, int width, int height) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // A buffer too short for the stated size is left unchanged rather than partly flipped.
    if (height <= 1 || rgba.size() < stride * static_cast<std::size_t>(height)) return;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(top)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(top + 1)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(bottom)));
    }
}

bool writePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp,
              std::string& error) {
    if (width <= 0 || height <= 0) {
        error = fmt::format("cannot write an empty {}x{} image", width, height);
        return false;
    }
    // Widened before multiplying, so a large size is not computed in int.
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgbaBottomUp.size() != expected) {
        error = fmt::format("image {}x{} needs {} bytes, got {}", width, height, expected, rgbaBottomUp.size());
        return false;
    }
    // Writing from the last row with a negative stride flips without a copy.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // For a 2 x 3 image the stride is 8, so this points at byte 16 and stb then reads the rows at
    // 16, 8 and 0.
    const std::uint8_t* lastRow = rgbaBottomUp.data() + stride * static_cast<std::size_t>(height - 1);
    if (stbi_write_png(path.c_str(), width, height, 4, lastRow, -static_cast<int>(stride)) == 0) {
        error = fmt::format("could not write PNG {}", path.string());
        return false;
    }
    return true;
}

std::optional<Image> loadImage(const std::filesystem::path& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The header's size is checked before any pixel is decoded: a small
    // file may claim a picture of gigabytes.
    constexpr long long kMaxPixels = 16ll << 20;  // 4096 x 4096
    // Exactly 4096 x 4096 still passes. If the header cannot be read the check is skipped, and
    // stbi_load below fails and supplies the reason.
    if (stbi_info(path.c_str(), &w, &h, &channels) && static_cast<long long>(w) * h > kMaxPixels) {
        error = fmt::format("could not load image {}: {} x {} pixels is more than {} in all", path.string(), w, h,
                            kMaxPixels);
        return std::nullopt;
    }
    // The final 4 asks for four channels whatever the file holds; `channels` receives the file's
    // own count and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        const char* reason = stbi_failure_reason();
        error = fmt::format("could not load image {}: {}", path.string(), reason != nullptr ? reason : "unknown");
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace engine
