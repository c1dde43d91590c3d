#pragma once
// UTF-8 decoding for text drawing.

#include <string>
#include <string_view>

namespace engine {

/// Stands in for every malformed or truncated sequence.
inline constexpr char32_t kReplacementChar = U'\uFFFD';

/// Decodes UTF-8. Malformed bytes, overlong forms, surrogates and code points
/// above U+10FFFF each become one kReplacementChar; decoding never fails.
std::u32string decodeUtf8(std::string_view text);

}  // namespace engine
