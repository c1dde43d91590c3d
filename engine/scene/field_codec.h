/*
 * Maps each supported field type to JSON, and some of them to a simple Value, through
 * specialisations chosen at compile time. PlainCodec supplies defaults for everything but read,
 * and a codec replaces the ones its type can do better. A read that fails reports through the
 * LoadContext and returns false, which callers pass straight up. Vector codecs call the codec of
 * their element type, so nested types work without further code.
 */
#pragma once
// How each kind of described field is read from a scene file, copied into a
// copy of its object, and read or written as a simple value.
//
// A codec is a specialisation of FieldCodec<T> with
//   static bool read(const nlohmann::json&, T&, LoadContext&);
//   static void copy(const T& src, T& dst, CopyContext&);
//   static Value get(const T&);            // monostate when not simple
//   static bool set(T&, const Value&);     // false when not simple
//   static nlohmann::json write(const T&); // null when not writable

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/input/key.h"
#include "engine/math/color.h"
#include "engine/math/quat.h"
#include "engine/math/rect.h"
#include "engine/math/vec.h"
#include "engine/scene/load_context.h"
#include "engine/scene/value.h"

namespace engine {

// The primary template has no body, so a field of an unsupported type fails to compile. The Enable
// parameter lets whole families of types, such as the integers, be matched with enable_if.
template <class T, class Enable = void>
struct FieldCodec;

/// Names for an enum's values in scene files; specialise with
///   static constexpr std::array<std::pair<std::string_view, E>, N> values{...};
template <class E>
struct EnumNames;

// An enum without an EnumNames table does not satisfy this and gets no codec from the enum
// specialisation below.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

/// Shared defaults for codecs of plain values.
template <class T>
struct PlainCodec {
  // Ignores the CopyContext. A type whose parts need it has to define its own copy, as the vector
  // codec does to hand it to each element.
  static void copy(const T& src, T& dst, CopyContext&) { dst = src; }
  static Value get(const T&) { return {}; }
  static bool set(T&, const Value&) { return false; }
  static nlohmann::json write(const T&) { return nullptr; }
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
  // Only JSON true and false are accepted; the numbers 0 and 1 are refused.
  static bool read(const nlohmann::json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.fail("expected true or false");
    v = j.get<bool>();
    return true;
  }
  static Value get(const bool& v) { return v; }
  static bool set(bool& v, const Value& x) {
    auto b = valueAs<bool>(x);
    // A value that does not convert leaves the field as it was, and the caller learns of it from
    // the false result. The other set methods follow the same rule.
    if (b) v = *b;
    return b.has_value();
  }
  static nlohmann::json write(const bool& v) { return v; }
};

// bool is an integral type as well, but it has its own codec above and is left out here.
template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>>
    : PlainCodec<I> {
  static bool read(const nlohmann::json& j, I& v, LoadContext& ctx) {
    if (!j.is_number_integer()) return ctx.fail("expected a whole number");
    // The JSON library keeps unsigned numbers apart from signed ones. Reading them as 64-bit
    // unsigned stops values above the signed maximum from turning negative. For an 8-bit unsigned
    // field, 300 exceeds 255 and fails.
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
        return ctx.fail("number out of range");
      v = static_cast<I>(u);
      return true;
    }
    const auto s = j.get<std::int64_t>();
    // An unsigned field has a minimum of 0, so -1 fails the first test. The s > 0 guard matters
    // for negatives: cast to unsigned, -5 would become a huge number and be refused even for a
    // signed field.
    if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<I>::max())))
      return ctx.fail("number out of range");
    v = static_cast<I>(s);
    return true;
  }
  static Value get(const I& v) { return static_cast<int>(v); }
  static bool set(I& v, const Value& x) {
    auto i = valueAs<int>(x);
    if (i) v = static_cast<I>(*i);
    return i.has_value();
  }
  static nlohmann::json write(const I& v) { return v; }
};

namespace detail {
/// `j` as an F when it is a number that F holds as a finite value (1e39 is
/// no 32-bit float: it would read as infinity).
template <class F>
std::optional<F> finiteNumber(const nlohmann::json& j) {
  // Whole numbers count too, so 1 is as good as 1.0 for a float field.
  if (!j.is_number()) return std::nullopt;
  const F v = static_cast<F>(j.get<double>());
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace detail

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> : PlainCodec<F> {
  static bool read(const nlohmann::json& j, F& v, LoadContext& ctx) {
    const auto f = detail::finiteNumber<F>(j);
    // Tells the two causes of an empty result apart: 1e39 for a float is out of range, while "1"
    // in quotes is not a number at all.
    if (!f) return ctx.fail(j.is_number() ? "number out of range" : "expected a number");
    v = *f;
    return true;
  }
  static Value get(const F& v) { return static_cast<float>(v); }
  static bool set(F& v, const Value& x) {
    auto f = valueAs<float>(x);
    if (f) v = static_cast<F>(*f);
    return f.has_value();
  }
  static nlohmann::json write(const F& v) { return v; }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
  static bool read(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) return ctx.fail("expected a string");
    v = j.get<std::string>();
    return true;
  }
  static Value get(const std::string& v) { return v; }
  static bool set(std::string& v, const Value& x) {
    auto s = valueAs<std::string>(x);
    if (s) v = *s;
    return s.has_value();
  }
  static nlohmann::json write(const std::string& v) { return v; }
};

namespace detail {
/// Reads an array of exactly N numbers (or between Min and N, the rest kept).
template <std::size_t N>
bool readFloats(const nlohmann::json& j, float* out, LoadContext& ctx, std::size_t min = N) {
  // With N = 4 and min = 3, arrays of three or four numbers pass, while two or five fail.
  if (!j.is_array() || j.size() < min || j.size() > N)
    return ctx.fail(min == N ? "expected an array of " + std::to_string(N) + " numbers"
                             : "expected an array of " + std::to_string(min) + " to " +
                                   std::to_string(N) + " numbers");
  for (std::size_t i = 0; i < j.size(); ++i) {
    const auto f = finiteNumber<float>(j[i]);
    if (!f) return ctx.fail(j[i].is_number() ? "number out of range in the array" : "expected only numbers in the array");
    // Entries past the end of a shorter array are not touched, so a caller that passes a smaller
    // min must fill them beforehand. Entries before a bad one are already written when this fails.
    out[i] = *f;
  }
  return true;
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> : PlainCodec<Vec2> {
  static bool read(const nlohmann::json& j, Vec2& v, LoadContext& ctx) {
    // Read into a local array first, so a bad element leaves v unchanged. The other fixed-size
    // types here do the same.
    float f[2];
    if (!detail::readFloats<2>(j, f, ctx)) return false;
    v = Vec2{f[0], f[1]};
    return true;
  }
  static nlohmann::json write(const Vec2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vec3> : PlainCodec<Vec3> {
  static bool read(const nlohmann::json& j, Vec3& v, LoadContext& ctx) {
    float f[3];
    if (!detail::readFloats<3>(j, f, ctx)) return false;
    v = Vec3{f[0], f[1], f[2]};
    return true;
  }
  static nlohmann::json write(const Vec3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vec4> : PlainCodec<Vec4> {
  static bool read(const nlohmann::json& j, Vec4& v, LoadContext& ctx) {
    float f[4];
    if (!detail::readFloats<4>(j, f, ctx)) return false;
    v = Vec4{f[0], f[1], f[2], f[3]};
    return true;
  }
  static nlohmann::json write(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

/// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<Quat> : PlainCodec<Quat> {
  // Only reading is defined for rotations: write falls back to PlainCodec and gives null.
  static bool read(const nlohmann::json& j, Quat& v, LoadContext& ctx) {
    float f[3];
    if (!detail::readFloats<3>(j, f, ctx)) return false;
    v = euler(Vec3{f[0], f[1], f[2]});
    return true;
  }
};

/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> : PlainCodec<Color> {
  static bool read(const nlohmann::json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
      auto c = Color::fromHex(j.get<std::string>());
      if (!c) return ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      v = *c;
      return true;
    }
    // Alpha is preset to 1 for the three-number form: [1, 0.5, 0] becomes red 1, green 0.5, blue
    // 0, alpha 1.
    float f[4] = {0, 0, 0, 1};
    if (!detail::readFloats<4>(j, f, ctx, 3)) return false;
    v = Color{f[0], f[1], f[2], f[3]};
    return true;
  }
  static nlohmann::json write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

template <>
struct FieldCodec<Rect> : PlainCodec<Rect> {
  // The four numbers go to Rect's members in order. As with rotations, write gives null.
  static bool read(const nlohmann::json& j, Rect& v, LoadContext& ctx) {
    float f[4];
    if (!detail::readFloats<4>(j, f, ctx)) return false;
    v = Rect{f[0], f[1], f[2], f[3]};
    return true;
  }
};

template <NamedEnum E>
struct FieldCodec<E> : PlainCodec<E> {
  // Accepts a name from the table or the number behind one.
  static bool read(const nlohmann::json& j, E& v, LoadContext& ctx) {
    if (j.is_string()) {
      const auto s = j.get<std::string>();
      // Names match exactly, including case: "blend" does not match "Blend", and the error then
      // lists the known names.
      for (const auto& [name, value] : EnumNames<E>::values)
        if (name == s) {
          v = value;
          return true;
        }
      std::string known;
      for (const auto& [name, value] : EnumNames<E>::values) known += (known.empty() ? "" : ", ") + std::string(name);
      return ctx.fail("unknown value \"" + s + "\" (one of: " + known + ")");
    }
    if (j.is_number_integer()) {
      const auto i = j.get<std::int64_t>();
      // The number is looked up in the table instead of being cast, so a file cannot set a value
      // that has no name.
      for (const auto& [name, value] : EnumNames<E>::values)
        if (static_cast<std::int64_t>(value) == i) {
          v = value;
          return true;
        }
      return ctx.fail("no such value " + std::to_string(i));
    }
    return ctx.fail("expected a name of a value");
  }
  static Value get(const E& v) { return static_cast<int>(v); }
  static bool set(E& v, const Value& x) {
    auto i = valueAs<int>(x);
    if (i) v = static_cast<E>(*i);
    return i.has_value();
  }
  static nlohmann::json write(const E& v) {
    // The first matching entry wins if two names share a value. A value without a name is written
    // as its number.
    for (const auto& [name, value] : EnumNames<E>::values)
      if (value == v) return std::string(name);
    return static_cast<int>(v);
  }
};

/// Keys are named as in the key table ("F", "LeftArrow", "BackQuote").
template <>
struct FieldCodec<Key> : PlainCodec<Key> {
  static bool read(const nlohmann::json& j, Key& v, LoadContext& ctx) {
    if (!j.is_string()) return ctx.fail("expected a key name");
    const auto s = j.get<std::string>();
    const auto key = keyFromName(s);
    if (!key) return ctx.fail("unknown key \"" + s + "\"");
    v = *key;
    return true;
  }
  // A key's simple value is its name, not its number as for other enums.
  static Value get(const Key& v) { return std::string(keyName(v)); }
  static bool set(Key& v, const Value& x) {
    // The Value must already hold a string; nothing is converted from other kinds. An unknown name
    // returns false and leaves the key alone.
    const auto* s = std::get_if<std::string>(&x);
    if (!s) return false;
    const auto key = keyFromName(*s);
    if (key) v = *key;
    return key.has_value();
  }
  static nlohmann::json write(const Key& v) { return std::string(keyName(v)); }
};

template <class T>
struct FieldCodec<std::vector<T>> : PlainCodec<std::vector<T>> {
  static bool read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) return ctx.fail("expected an array");
    // Sized once: deferred references keep pointers to the elements.
    v.clear();
    // After the clear, each element is built afresh, so one that reads only some of its parts
    // keeps defaults for the rest, not leftovers from the old contents.
    v.resize(j.size());
    const std::string fieldName = ctx.field;
    for (std::size_t i = 0; i < j.size(); ++i) {
      // Puts the index into error messages: element 2 of "points" is reported as "points[2]", and
      // a vector inside it adds its own index after that.
      ctx.field = fieldName + "[" + std::to_string(i) + "]";
      if (!FieldCodec<T>::read(j[i], v[i], ctx)) return false;
    }
    ctx.field = fieldName;
    return true;
  }
  static void copy(const std::vector<T>& src, std::vector<T>& dst, CopyContext& cc) {
    // Each element is copied by its own codec, with the context passed along, since plain
    // assignment of the whole vector would skip any special copying the elements need.
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) FieldCodec<T>::copy(src[i], dst[i], cc);
  }
};

/// Arrays of flags: std::vector<bool> hands out proxies, not bool&.
template <>
struct FieldCodec<std::vector<bool>> : PlainCodec<std::vector<bool>> {
  static bool read(const nlohmann::json& j, std::vector<bool>& v, LoadContext& ctx) {
    if (!j.is_array()) return ctx.fail("expected an array");
    // Built aside and moved in at the end, so a bad entry leaves v unchanged, whereas the general
    // vector codec clears its target first.
    std::vector<bool> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_boolean()) return ctx.fail("expected true or false at [" + std::to_string(i) + "]");
      out[i] = j[i].get<bool>();
    }
    v = std::move(out);
    return true;
  }
  // The general vector codec inherits the null-giving write; arrays of flags can be written.
  static nlohmann::json write(const std::vector<bool>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (bool b : v) out.push_back(b);
    return out;
  }
};

}  // namespace engine
