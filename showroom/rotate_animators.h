#pragma once
// Decorative animators that run by themselves, without any input.
//
//   RotateChildren  spins each child of its node at its own random speed
//   RotateYoyo      swings its node to a target rotation and back, forever

#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"

/// Turns each direct child about its own local Y axis by a fixed number of
/// degrees every frame. The turn is per frame, not per second, so the spin
/// rate follows the frame rate. Children and speeds are taken once.
class RotateChildren : public engine::Behaviour {
 public:
  float minSpeed = 0.1f;  // degrees per frame
  float maxSpeed = 0.3f;  // degrees per frame

 private:
  std::vector<engine::Ref<engine::Node>> children;  // direct children on the first frame, in child order
  std::vector<float> speeds;                        // one per child
  int count = 0;

 public:
  void OnFirstFrame() override;
  void OnUpdate() override;

  static void describe(engine::Describer<RotateChildren>& d) {
    d.name("RotateChildren")
        .inherits<engine::Behaviour>()
        .field("minSpeed", &RotateChildren::minSpeed)
        .field("maxSpeed", &RotateChildren::maxSpeed);
  }
};

/// Swings its node to `targetAngle` over `duration` seconds and back again
/// (InOutSine), then starts over, for as long as the node lives.
class RotateYoyo : public engine::Behaviour {
 public:
  float duration = 4;        // seconds of one swing out; the swing back takes as long
  engine::Vec3 targetAngle;  // local Euler angles in degrees, reached the short way

 private:
  engine::Ref<engine::Node> cacheTransform;  // own node

 public:
  /// Starts one out-and-back swing; re-arms itself when it ends.
  void Rotate();

  void OnFirstFrame() override;

  static void describe(engine::Describer<RotateYoyo>& d) {
    d.name("RotateYoyo")
        .inherits<engine::Behaviour>()
        .field("duration", &RotateYoyo::duration)
        .field("targetAngle", &RotateYoyo::targetAngle)
        .operation("Rotate", &RotateYoyo::Rotate);
  }
};
