#pragma once
// Readable names for parameterised cases, so test lists and ctest lines stay
// short: gtest prints a case without a PrintTo as a dump of its bytes.

#include <cctype>
#include <string>

namespace testnames {

/// A number as part of a case name: "0_5", "Minus2", "960".
inline std::string number(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  std::string out;
  for (char c : s) {
    if (c == '-')
      out += "Minus";
    else if (c == '.')
      out += '_';
    else
      out += c;
  }
  return out;
}

/// A free text as part of a case name: letters and digits kept, the rest '_'.
inline std::string identifier(const std::string& text) {
  std::string out;
  for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return out;
}

}  // namespace testnames
