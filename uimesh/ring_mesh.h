#pragma once
// A flat arc of a ring in the local XZ plane (0 degrees on local +X, 90 on
// local +Z) between a begin and an end angle; the end angle can be tweened.

#include "engine/tween/tween.h"
#include "uimesh/primitive_base.h"

class RingMesh : public PrimitiveBase {
 public:
  // ---- Set in the scene ----
  int segment = 1;         // quads along the arc; raised to at least 1 by InitMesh
  float ringWidth = 0;     // radial thickness
  float _ringRadius = 0;   // radius of the centre line
  float _angleBegin = 0;   // degrees
  float _angleEnd = 0;     // degrees

  /// The begin angle in degrees; writing it rebuilds the vertices.
  float AngleBegin() const { return _angleBegin; }
  void setAngleBegin(float degrees);
  /// The end angle in degrees; writing it rebuilds the vertices.
  float AngleEnd() const { return _angleEnd; }
  void setAngleEnd(float degrees);

  /// Tweens `AngleEnd` to `endValue` over `duration` seconds after `delay`
  /// seconds (OutQuad). The ring owns the tween: destroying it ends the tween.
  engine::Tween DoEndAngle(float endValue, float duration, float delay);

  static void describe(engine::Describer<RingMesh>& d) {
    d.name("RingMesh")
        .inherits<PrimitiveBase>()
        .field("segment", &RingMesh::segment)
        .field("ringWidth", &RingMesh::ringWidth)
        .field("_ringRadius", &RingMesh::_ringRadius)
        .field("_angleBegin", &RingMesh::_angleBegin)
        .field("_angleEnd", &RingMesh::_angleEnd)
        .property("AngleBegin", &RingMesh::AngleBegin, &RingMesh::setAngleBegin)
        .property("AngleEnd", &RingMesh::AngleEnd, &RingMesh::setAngleEnd);
  }

 protected:
  void InitMesh() override;
  void UpdateShape() override;

 private:
  // The quad count the triangles and texture coordinates were built for.
  // Vertices follow it rather than `segment`, so a `segment` edited since
  // the last InitMesh cannot outgrow the other arrays; 0 until InitMesh.
  int builtSegments_ = 0;
};
