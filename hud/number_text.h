#pragma once
// Number read-outs of the HUD: the patterns "000", "0", "##0", "0.0" and
// "##0.0", optionally padded on the left with spaces to a fixed width.
//
// One rounding rule for every read-out: the value is rounded half away from
// zero at the last shown decimal (2.5 -> 3, -2.5 -> -3, 0.25 -> 0.3), and a
// value that rounds to zero is written without a sign (-0.4 -> "000", never
// "-000"). Formatting writes into a fixed buffer, so the read-outs fed every
// physics step never touch the heap.

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace hud {

/// How a number is written.
struct NumberPattern {
  int wholeDigits = 1;  // digits before the point at least (zeros in front)
  int decimals = 0;     // digits after the point, exactly
  int width = 0;        // spaces in front up to this many characters

  /// Reads a pattern such as "000" or "##0.0": each '0' before the point is
  /// a required digit, '#' an optional one, each '0' after it a decimal.
  /// Decimals are capped at 6 and the width at 32.
  static constexpr NumberPattern parse(std::string_view pattern, int width = 0) {
    NumberPattern p;
    p.wholeDigits = 0;
    bool afterPoint = false;
    for (char c : pattern) {
      if (c == '.') afterPoint = true;
      else if (c == '0' && afterPoint) ++p.decimals;
      else if (c == '0') ++p.wholeDigits;
    }
    if (p.decimals > kMaxDecimals) p.decimals = kMaxDecimals;
    p.width = width < 0 ? 0 : (width > kMaxWidth ? kMaxWidth : width);
    return p;
  }

  static constexpr int kMaxDecimals = 6;
  static constexpr int kMaxWidth = 32;
};

/// The gauges' read-out: a whole number of at least three digits.
inline constexpr NumberPattern kThreeDigits = NumberPattern::parse("000");

/// Room for any float in any pattern: the padding in front, then up to 39
/// digits, a sign, a point and 6 decimals.
using NumberBuffer = std::array<char, NumberPattern::kMaxWidth + 64>;

/// Writes `value` into `buffer` and returns the written characters. Not a
/// number writes "NaN", infinities "Infinity" and "-Infinity".
std::string_view formatNumber(NumberBuffer& buffer, float value, NumberPattern pattern);

/// Replaces `out` with the formatted value, reusing its storage.
void writeNumber(std::string& out, float value, NumberPattern pattern);

/// Shows the formatted value on `text`; does nothing when it is null.
void showNumber(engine::Text* text, float value, NumberPattern pattern = kThreeDigits);

}  // namespace hud
