/*
 * Turns hex colour text into a Color, rejecting malformed text as a whole instead of returning a
 * partial colour.
 */
#include "engine/math/color.h"

namespace engine {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::fromHex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the six-digit form, which fills three bytes, comes out opaque.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    std::size_t count = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        int hi = hexDigit(text[1 + 2 * i]);
        int lo = hexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "8F" gives 8 * 16 + 15 = 143.
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return fromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

}  // namespace engine
