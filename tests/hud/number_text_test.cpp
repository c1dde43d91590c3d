// The HUD's number read-outs: rounding half away from zero, no "-0", zero
// padding to the pattern's digits and space padding to a width.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "hud/number_text.h"

using hud::NumberPattern;

namespace {

// A row pairs an input with the exact text expected for it. The width is a minimum length, with 0
// for no padding, so 3 in "##0" at width 5 gains four leading spaces while 12345 at width 3 keeps
// its five digits.
struct Case {
  float value;
  const char* pattern;
  int width;
  const char* expected;
};

TEST(NumberText, FormatsEveryPatternTheHudUses) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {7.4f, "000", 0, "007"},
      {123.6f, "000", 0, "124"},
      {-5, "000", 0, "-005"},
      {0, "000", 0, "000"},
      {1234.4f, "000", 0, "1234"},
      {2.5f, "000", 0, "003"},        // ties away from zero
      {-2.5f, "000", 0, "-003"},
      {-0.4f, "000", 0, "000"},       // rounds to zero: no sign
      {-0.0f, "0", 0, "0"},
      {0.5f, "0", 0, "1"},
      {42.49f, "##0", 0, "42"},
      {3, "##0", 5, "    3"},
      {-3, "##0", 5, "   -3"},
      {12345, "##0", 3, "12345"},     // never cut
      {12.25f, "0.0", 0, "12.3"},     // an exact tie in binary
      {0.04f, "0.0", 0, "0.0"},
      {-0.04f, "0.0", 0, "0.0"},
      {-0.06f, "0.0", 0, "-0.1"},
      {7, "0.0", 0, "7.0"},
      {45.67f, "##0.0", 6, "  45.7"},
      {0.05f, "##0.0", 0, "0.1"},
      {99.96f, "##0.0", 5, "100.0"},
      {1.5f, "00.00", 0, "01.50"},
      {16777216, "000", 0, "16777216"},
      {1e20f, "000", 0, "100000002004087734272"},  // the float's exact value
      {-3.4e38f, "0.0", 0, "-339999995214436424907732413799364296704.0"},
      {std::numeric_limits<float>::quiet_NaN(), "000", 0, "NaN"},
      {kInf, "000", 0, "Infinity"},
      {-kInf, "##0.0", 10, " -Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " of " + std::to_string(c.value));
    const NumberPattern p = NumberPattern::parse(c.pattern, c.width);
    hud::NumberBuffer buffer;
    EXPECT_EQ(hud::formatNumber(buffer, c.value, p), c.expected);
    // The string starts with text in it, so the comparison below holds only if writeNumber
    // replaces the old content instead of appending to it.
    std::string out = "previous text";
    hud::writeNumber(out, c.value, p);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(NumberText, ReadsPatterns) {
  struct PatternCase {
    const char* pattern;
    int width;
    int wholeDigits, decimals, expectedWidth;
  };
  // The rows pin how parse counts and limits. A '0' before the point counts as a whole digit and a
  // '#' does not, so "##0" gives 1. Nine zeros after the point are held to 6 decimals, a width of
  // -2 becomes 0 and a width of 99 becomes 32.
  for (const PatternCase c : {PatternCase{"000", 0, 3, 0, 0}, PatternCase{"##0", 4, 1, 0, 4},
                              PatternCase{"##0.0", 6, 1, 1, 6}, PatternCase{"0.000000000", -2, 1, 6, 0},
                              PatternCase{"0", 99, 1, 0, 32}}) {
    SCOPED_TRACE(c.pattern);
    const NumberPattern p = NumberPattern::parse(c.pattern, c.width);
    EXPECT_EQ(p.wholeDigits, c.wholeDigits);
    EXPECT_EQ(p.decimals, c.decimals);
    EXPECT_EQ(p.width, c.expectedWidth);
  }
}

TEST(NumberText, WidestFloatFitsWithFullPadding) {
  hud::NumberBuffer buffer;
  // The 47 characters already exceed the requested width of 32, so no spaces are added. This
  // pattern asks for the 6 decimals and the width of 32 at which parse stops.
  const auto s = hud::formatNumber(buffer, -3.4e38f, NumberPattern::parse("0.000000", 32));
  EXPECT_EQ(s.size(), 47u);  // sign, 39 digits, point, 6 decimals
  EXPECT_EQ(s.substr(s.size() - 7), ".000000");
}

}  // namespace
