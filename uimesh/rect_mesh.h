#pragma once
// A flat rectangle in the local XZ plane whose width (X) and length (Z) grow
// from a chosen pivot; the length can be tweened.

#include <array>
#include <cstdint>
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
