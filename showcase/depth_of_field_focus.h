#pragma once
// Behaviours that drive the focal distance of the camera's depth-of-field
// effect on the same object: AutoDOF focuses on what lies straight ahead,
// lerpDOF sweeps between two distances. A camera uses one of them.

#include "engine/render/post_effects.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"

/// Keeps the focus on whatever lies straight ahead; the effect runs exactly
/// while this behaviour is enabled.
class AutoDOF : public engine::Behaviour {
 public:
  float delay = 1;  // 0.1..10: focus speed; per physics step the focus closes step × delay of the way

 private:
  engine::Ref<engine::Node> cameraTransform;  // its own node
  engine::Ref<engine::DepthOfField> dof;      // the effect on its own object

 public:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPhysicsStep() override;

  static void describe(engine::Describer<AutoDOF>& d) {
    d.name("AutoDOF").inherits<engine::Behaviour>().field("delay", &AutoDOF::delay);
  }

 private:
  engine::DepthOfField* effect();
};

/// Sweeps the focus toward `lerpTo`; on arrival heads back (PingPong) or stops.
class lerpDOF : public engine::Behaviour {
 public:
  float startFL = 0;    // the sweep's other end; 0: the effect's focal distance on creation
  float lerpTo = 8;     // the focal distance the sweep heads for
  float damping = 0.25f;  // sweep speed
  float Optimizer = 0.25f;  // arrival tolerance
  bool PingPong = true;     // sweep back and forth instead of stopping

 private:
  engine::Ref<engine::DepthOfField> dof;  // the effect on its own object

 public:
  /// One sweep step.
  void lerp();

  void OnCreate() override;
  void OnUpdate() override;

  static void describe(engine::Describer<lerpDOF>& d) {
    d.name("lerpDOF")
        .inherits<engine::Behaviour>()
        .field("startFL", &lerpDOF::startFL)
        .field("lerpTo", &lerpDOF::lerpTo)
        .field("damping", &lerpDOF::damping)
        .field("Optimizer", &lerpDOF::Optimizer)
        .field("PingPong", &lerpDOF::PingPong)
        .operation("lerp", &lerpDOF::lerp);
  }
};
