/*
 * Reports a wheel's place from the simulated pose once one exists, and from its node until then.
 */
#include "engine/vehicle/wheel_collider.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
  if (posed_) {
    position = posePosition_;
    rotation = poseRotation_;
    return;
  }
  position = node().transformPoint(center);
  rotation = node().rotation();
}

Bounds WheelCollider::bounds() const {
  Vec3 p;
  Quat q;
  getWorldPose(p, q);
  // A negative radius still gives non-negative extents.
  const float r = std::fabs(radius);
  return Bounds{p, Vec3{r, r, r}};
}

}  // namespace engine
