/*
 * Converts animation curves and gradients between JSON and their engine types. Each read checks
 * the shape and size of a key list, collects the keys in local vectors and changes the target only
 * after the whole input has passed. Colours and the gradient mode go through their own codecs, so
 * they accept the same forms here as in any other field. The writers produce forms that the
 * readers accept.
 */
#pragma once
// Scene-file forms of animation curves and colour gradients.
//
//   curve:    [[time, value], [time, value, inTangent, outTangent], ...]
//   gradient: {"colorKeys": [[time, colour], ...],
//              "alphaKeys": [[time, alpha], ...],     (optional)
//              "mode": "Blend" | "Fixed"}              (optional)
// Colours take every form a colour field does. Every number must be finite;
// a curve or gradient holds at most kMaxCurveKeys keys per list.

#include <cmath>
#include <string>

#include "engine/core/curve.h"
#include "engine/scene/field_codec.h"

namespace engine {

/// Far more keys than any hand-made curve has; bounds what a file can allocate.
inline constexpr std::size_t kMaxCurveKeys = 256;

namespace detail {
// The number is tested as a double before it is narrowed: 1e39 is finite as a double but has no
// finite float, so it fails here. The bound 3.4e38 sits just below the largest float.
inline bool readFiniteNumber(const nlohmann::json& j, float& out, LoadContext& ctx) {
  if (!j.is_number()) return ctx.fail("expected a number");
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 3.4e38) return ctx.fail("number out of range");
  out = static_cast<float>(d);
  return true;
}

// Callers run this before they reserve or fill a vector, so an oversized list is refused before
// memory is set aside for its keys.
inline bool checkKeyList(const nlohmann::json& j, LoadContext& ctx, const char* what) {
  if (!j.is_array()) return ctx.fail(std::string("expected an array of ") + what);
  if (j.size() > kMaxCurveKeys)
    return ctx.fail(std::string("too many ") + what + " (at most " + std::to_string(kMaxCurveKeys) + ")");
  return true;
}
}  // namespace detail

// PlainCodec supplies the rest: copying is plain assignment, and a curve has no simple value, so
// get gives an empty Value and set returns false.
template <>
struct FieldCodec<AnimationCurve> : PlainCodec<AnimationCurve> {
  static bool read(const nlohmann::json& j, AnimationCurve& v, LoadContext& ctx) {
    if (!detail::checkKeyList(j, ctx, "curve keys")) return false;
    std::vector<Keyframe> keys;
    keys.reserve(j.size());
    for (const auto& k : j) {
      if (!k.is_array() || (k.size() != 2 && k.size() != 4))
        return ctx.fail("expected a curve key [time, value] or [time, value, inTangent, outTangent]");
      // Tangents stay 0 when a key has only two numbers: [0.5, 2] becomes time 0.5, value 2 and
      // both tangents 0.
      float f[4] = {0, 0, 0, 0};
      for (std::size_t i = 0; i < k.size(); ++i)
        if (!detail::readFiniteNumber(k[i], f[i], ctx)) return false;
      keys.push_back({f[0], f[1], f[2], f[3]});
    }
    v = AnimationCurve(std::move(keys));
    return true;
  }
  static nlohmann::json write(const AnimationCurve& v) {
    nlohmann::json out = nlohmann::json::array();
    // Writes the four-number form even for keys that were read from two numbers.
    for (const Keyframe& k : v.keys()) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return out;
  }
};

// Having this table makes GradientMode a NamedEnum, which selects the enum codec for it. It must
// stay above the gradient codec, which uses that codec.
template <>
struct EnumNames<GradientMode> {
  static constexpr std::array<std::pair<std::string_view, GradientMode>, 2> values{{
      {"Blend", GradientMode::Blend},
      {"Fixed", GradientMode::Fixed},
  }};
};

template <>
struct FieldCodec<Gradient> : PlainCodec<Gradient> {
  static bool read(const nlohmann::json& j, Gradient& v, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected a gradient {\"colorKeys\": [[time, colour], ...]}");
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    // Used when the object has no "mode" key. In the same way, an absent "alphaKeys" reaches
    // setKeys as an empty list.
    GradientMode mode = GradientMode::Blend;
    for (const auto& [key, value] : j.items()) {
      if (key == "colorKeys") {
        if (!detail::checkKeyList(value, ctx, "colour keys")) return false;
        for (const auto& k : value) {
          if (!k.is_array() || k.size() != 2) return ctx.fail("expected a colour key [time, colour]");
          GradientColorKey c;
          if (!detail::readFiniteNumber(k[0], c.time, ctx) || !FieldCodec<Color>::read(k[1], c.color, ctx))
            return false;
          colors.push_back(c);
        }
      } else if (key == "alphaKeys") {
        if (!detail::checkKeyList(value, ctx, "alpha keys")) return false;
        for (const auto& k : value) {
          if (!k.is_array() || k.size() != 2) return ctx.fail("expected an alpha key [time, alpha]");
          GradientAlphaKey a;
          if (!detail::readFiniteNumber(k[0], a.time, ctx) || !detail::readFiniteNumber(k[1], a.alpha, ctx))
            return false;
          alphas.push_back(a);
        }
      } else if (key == "mode") {
        if (!FieldCodec<GradientMode>::read(value, mode, ctx)) return false;
      } else {
        // A misspelt key fails the load instead of being dropped silently.
        return ctx.fail("unknown key \"" + key + "\" of a gradient");
      }
    }
    v.setKeys(std::move(colors), std::move(alphas));
    v.setMode(mode);
    return true;
  }
  static nlohmann::json write(const Gradient& v) {
    nlohmann::json colors = nlohmann::json::array(), alphas = nlohmann::json::array();
    for (const auto& c : v.colorKeys()) colors.push_back({c.time, FieldCodec<Color>::write(c.color)});
    for (const auto& a : v.alphaKeys()) alphas.push_back({a.time, a.alpha});
    // Each inner pair starts with a string, so the JSON library builds an object from this list,
    // not an array of arrays.
    return {{"colorKeys", colors}, {"alphaKeys", alphas}, {"mode", FieldCodec<GradientMode>::write(v.mode())}};
  }
};

}  // namespace engine
