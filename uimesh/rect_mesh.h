#pragma once
// A flat rectangle in the local XZ plane whose width (X) and length (Z) grow
// from a chosen pivot; the length can be tweened.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "engine/tween/tween.h"
#include "uimesh/primitive_base.h"

class RectMesh : public PrimitiveBase {
 public:
  /// Where an extent lies relative to the pivot along its axis.
  enum class PivotAlign : std::int32_t { Left = 0, Center = 1, Right = 2 };

  // ---- Set in the scene ----
  float m_Width = 0;   // extent along local X
  float m_Length = 0;  // extent along local Z
  PivotAlign widthAlign = PivotAlign::Center;
  PivotAlign lengthAlign = PivotAlign::Center;

  /// The length; writing it rebuilds the vertices.
  float length() const { return m_Length; }
  void setLength(float value);

  /// Tweens `length` to `endValue` over `duration` seconds after `delay`
  /// seconds (OutQuad), rebuilding the shape at every step. The rectangle
  /// owns the tween: destroying it ends the tween.
  engine::Tween DoLength(float endValue, float duration, float delay);

  static void describe(engine::Describer<RectMesh>& d) {
    d.name("RectMesh")
        .inherits<PrimitiveBase>()
        .field("m_Width", &RectMesh::m_Width)
        .field("m_Length", &RectMesh::m_Length)
        .field("widthAlign", &RectMesh::widthAlign)
        .field("lengthAlign", &RectMesh::lengthAlign)
        .property("length", &RectMesh::length, &RectMesh::setLength);
  }

 protected:
  void InitMesh() override;
  void UpdateShape() override;
};

template <>
struct engine::EnumNames<RectMesh::PivotAlign> {
  static constexpr std::array<std::pair<std::string_view, RectMesh::PivotAlign>, 3> values{{
      {"Left", RectMesh::PivotAlign::Left},
      {"Center", RectMesh::PivotAlign::Center},
      {"Right", RectMesh::PivotAlign::Right},
  }};
};

/// Scene files may hold an alignment as a name or as its number. Any 32-bit
/// number is kept, not refused: one outside the three gives a zero extent on
/// its axis, as a value set from code does.
template <>
struct engine::FieldCodec<RectMesh::PivotAlign> : engine::PlainCodec<RectMesh::PivotAlign> {
  using Align = RectMesh::PivotAlign;
  using Names = engine::EnumNames<Align>;

  static bool read(const nlohmann::json& j, Align& v, engine::LoadContext& ctx) {
    if (j.is_number_integer()) {
      const auto i = j.get<std::int64_t>();
      if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
        return ctx.fail("alignment " + std::to_string(i) + " is not a 32-bit number");
      v = static_cast<Align>(i);
      return true;
    }
    if (j.is_string()) {
      const auto s = j.get<std::string>();
      for (const auto& [name, value] : Names::values)
        if (name == s) {
          v = value;
          return true;
        }
      return ctx.fail("unknown value \"" + s + "\" (one of: Left, Center, Right)");
    }
    return ctx.fail("expected a name of a value or a number");
  }
  static engine::Value get(const Align& v) { return static_cast<int>(v); }
  static bool set(Align& v, const engine::Value& x) {
    auto i = engine::valueAs<int>(x);
    if (i) v = static_cast<Align>(*i);
    return i.has_value();
  }
  static nlohmann::json write(const Align& v) {
    for (const auto& [name, value] : Names::values)
      if (value == v) return std::string(name);
    return static_cast<int>(v);
  }
};
