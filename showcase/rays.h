#pragma once
// The showcase camera's rays: a tap on a selectable object (by tag and
// layer) makes it the orbit target, and the forward look finds what lies
// straight ahead.

#include <optional>
#include <string>

#include "engine/math/ray.h"
#include "engine/math/vec.h"
#include "engine/runtime/world_raycast.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"
#include "showcase/cam_rotation.h"

class MyCamera;

/// The tap selector and view ray owned by MyCamera.
struct Rays {
 private:
  engine::Ray ray;                       // the latest tap ray
  std::optional<engine::WorldHit> hit;   // the latest tap hit

 public:
  std::string EventToSend;      // not used by any operation
  int layer = 8;                // layer selectable objects must be on (0: any)
  std::string Tag = "Player";   // tag selectable objects must carry ("": any)
  engine::Ref<engine::Node> hitted;  // what the latest tap or forward look hit
  float refreshrate = 1;        // seconds between forward looks (0 or less: every physics step)
  FrameOptions Frame = FrameOptions::EveryPhysicsFrame;  // where tap selection runs

  /// Casts an unlimited ray; on a hit sets `hitted` and returns the node hit,
  /// on a miss returns null and leaves `hitted`.
  engine::Node* castray(engine::Runtime& runtime, engine::Vec3 position, engine::Vec3 direction);
  /// The tap selection step.
  void Update(MyCamera& Object);

  static void describe(engine::Describer<Rays>& d) {
    d.name("Rays")
        .field("EventToSend", &Rays::EventToSend)
        .field("layer", &Rays::layer)
        .field("Tag", &Rays::Tag)
        .field("hitted", &Rays::hitted)
        .field("refreshrate", &Rays::refreshrate)
        .field("Frame", &Rays::Frame);
  }

 private:
  bool selectable(const engine::SceneObject& candidate) const;
};
