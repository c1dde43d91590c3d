#include "hud/number_text.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/ui/graphic.h"

namespace hud {

namespace {

constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
// Below this a scaled value fits a 64-bit integer exactly.
constexpr double kIntegerLimit = 9.2e18;

std::size_t written(fmt::format_to_n_result<char*> r, std::size_t room) { return r.size < room ? r.size : room; }

/// The digits and sign of `value`, without padding.
std::size_t formatBare(char* out, std::size_t room, float value, const NumberPattern& p) {
  if (std::isnan(value)) return written(fmt::format_to_n(out, room, "NaN"), room);
  if (std::isinf(value)) return written(fmt::format_to_n(out, room, "{}", value < 0 ? "-Infinity" : "Infinity"), room);

  const double scaled = std::round(std::fabs(static_cast<double>(value)) * kPowersOfTen[p.decimals]);
  const bool negative = value < 0 && scaled != 0;
  std::size_t n = 0;
  if (negative) out[n++] = '-';
  if (scaled < kIntegerLimit) {
    // All shown digits as one integer, zero-padded so the point has at
    // least wholeDigits digits before it (a bare ".5" never appears).
    const int minDigits = (p.wholeDigits > 0 ? p.wholeDigits : 1) + p.decimals;
    n += written(fmt::format_to_n(out + n, room - n, "{:0{}}", static_cast<std::uint64_t>(scaled), minDigits), room - n);
    if (p.decimals > 0 && n < room) {
      char* point = out + n - p.decimals;
      std::memmove(point + 1, point, static_cast<std::size_t>(p.decimals));
      *point = '.';
      ++n;
    }
  } else {
    // Floats this large are whole numbers already: nothing to round.
    n += written(fmt::format_to_n(out + n, room - n, "{:.{}f}", std::fabs(static_cast<double>(value)), p.decimals), room - n);
  }
  return n;
}

}  // namespace

std::string_view formatNumber(NumberBuffer& buffer, float value, NumberPattern pattern) {
  // The digits go to the back half so the padding can go in front without a copy.
  constexpr std::size_t kHalf = NumberPattern::kMaxWidth;
  char* bare = buffer.data() + kHalf;
  const std::size_t n = formatBare(bare, buffer.size() - kHalf, value, pattern);
  std::size_t start = kHalf;
  const auto width = static_cast<std::size_t>(pattern.width);
  while (n + (kHalf - start) < width) buffer[--start] = ' ';
  return {buffer.data() + start, n + (kHalf - start)};
}

void writeNumber(std::string& out, float value, NumberPattern pattern) {
  NumberBuffer buffer;
  const std::string_view s = formatNumber(buffer, value, pattern);
  out.assign(s.data(), s.size());
}

void showNumber(engine::Text* text, float value, NumberPattern pattern) {
  if (text) writeNumber(text->text, value, pattern);
}

}  // namespace hud
