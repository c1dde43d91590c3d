#pragma once
// The simple argument a message, a delayed call or a UI binding passes to a
// public operation.

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace engine {

/// No argument, or one bool, int, float or string.
using Value = std::variant<std::monostate, bool, int, float, std::string>;

/// Reads `v` as an argument of type A: ints widen to floats, nothing else
/// converts. Empty when the kinds do not fit.
template <class A>
std::optional<std::decay_t<A>> valueAs(const Value& v) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
  } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
    if (auto* f = std::get_if<float>(&v)) return static_cast<D>(*f);
    if (auto* i = std::get_if<int>(&v)) return static_cast<D>(*i);
  } else if constexpr (std::is_integral_v<D>) {
    if (auto* i = std::get_if<int>(&v)) return static_cast<D>(*i);
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
  } else if constexpr (std::is_enum_v<D>) {
    if (auto* i = std::get_if<int>(&v)) return static_cast<D>(*i);
  }
  return std::nullopt;
}

/// A readable name of the value's kind, for log lines.
inline const char* valueKindName(const Value& v) {
  switch (v.index()) {
    case 0: return "none";
    case 1: return "bool";
    case 2: return "int";
    case 3: return "float";
    default: return "string";
  }
}

}  // namespace engine
