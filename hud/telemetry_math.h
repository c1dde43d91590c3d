#pragma once
// The HUD's motion arithmetic, kept free of scene objects so it can be
// checked on its own: angle smoothing, the turn rate between two sampled
// rotations and the force the driver feels in a turning car.

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace hud {

/// Moves angle a toward b by the share t (clamped to 0..1) the short way round;
/// the result is not wrapped, so it may leave 0..360.
inline float angleLerp(float a, float b, float t) {
  float d = std::fmod(b - a, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return a + d * engine::mathf::clamp01(t);
}

/// The turn from `last` to `current` as an angle (degrees, 0..180) and a unit
/// axis in world space. q and -q are the same rotation; the product of two
/// samples may come out in the far hemisphere (a yaw written through Euler
/// angles across 0/360 does this), which reads as a turn of 360 - x the long
/// way round, so the short arc is taken. Returns the turn as a rotation.
inline engine::Quat stepRotation(engine::Quat current, engine::Quat last, float& degrees, engine::Vec3& axis) {
  engine::Quat delta = current * engine::inverse(last);
  if (delta.w < 0) delta = {-delta.x, -delta.y, -delta.z, -delta.w};
  degrees = 0;
  axis = engine::Vec3::zero();
  engine::toAngleAxis(delta, degrees, axis);
  if (degrees == 0) axis = engine::Vec3::zero();
  return delta;
}

/// The force per unit mass the driver feels: the negative of the acceleration
/// seen in the turning car frame, -accel - turnRate x velocity (all in the
/// car's frame; turn rate in radians per second).
inline engine::Vec3 feltAcceleration(engine::Vec3 relativeAccel, engine::Vec3 turnRate, engine::Vec3 velocity) {
  return -relativeAccel - engine::cross(turnRate, velocity);
}

}  // namespace hud
