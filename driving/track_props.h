#pragma once
// Props placed along the tracks; each acts on its own schedule.
//
//   LookAt        faces a target every frame (with its odd Euler write-back)
//   LookTarget    turns smoothly toward a target every physics step
//   TATEWF        carries its rigid body from waypoint to waypoint, in a loop
//   unattachBump  a bumper that comes off when something enters its trigger

#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

/// Points the node's forward at `target` with the world up, then writes its
/// Euler angles back as (x, |(x, y, z)|, z). For a target level with the prop
/// (x and z both 0) that is the turn itself; above or below it the yaw is off,
/// as the track scenes were built with.
class LookAt : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> target;

  void OnUpdate() override;

  static void describe(engine::Describer<LookAt>& d) {
    d.name("LookAt").inherits<engine::Behaviour>().field("target", &LookAt::target);
  }

 private:
  bool reported = false;  // the missing target was logged; once until it is set again
};

/// Each physics step, turns along the shortest arc toward looking at
/// `Target` by the fraction SmoothTime x step length.
class LookTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> Target;
  float SmoothTime = 3;  // fraction of the remaining turn per second

  void OnPhysicsStep() override;

  static void describe(engine::Describer<LookTarget>& d) {
    d.name("LookTarget")
        .inherits<engine::Behaviour>()
        .field("Target", &LookTarget::Target)
        .field("SmoothTime", &LookTarget::SmoothTime);
  }

 private:
  bool reported = false;
};

/// Moves the prop's rigid body toward waypoint `current` at `speed`, never
/// past it, and on reaching it takes the next one, from the last back to the
/// first. The prop only translates.
class TATEWF : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> target;  // the waypoints, in visiting order
  float speed = 0;                                // world units per second
  int current = 0;                                // the waypoint being approached

  void OnUpdate() override;

  static void describe(engine::Describer<TATEWF>& d) {
    d.name("TATEWF")
        .inherits<engine::Behaviour>()
        .field("target", &TATEWF::target)
        .field("speed", &TATEWF::speed)
        .field("current", &TATEWF::current);
  }

 private:
  // The body takes a requested position only at its next physics step; a
  // frame without one continues from the request, so the speed holds at any
  // frame rate.
  engine::Vec3 requested;
  double requestedAtStep = -1;  // fixedTime when `requested` was asked for
};

/// A bumper that comes off: the first collider to enter its trigger gives
/// its object a rigid body and detaches `bump` from its parent, and dents the
/// bumper's mesh where it was hit. Every entry logs "hit detcted".
class unattachBump : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> bump;  // the part detached from its parent
  float mass = 0;                         // of the rigid body given to the bumper
  float force = 10;                       // strength of the dent on release

  /// Pushes the bumper's own mesh copy in around a world point: vertices
  /// within kDentRadius (mesh units) move toward the mesh's centre by up to
  /// `force` x kDentPerForce, never more than kMaxDent in all.
  void DeformForce(engine::Vec3 point, float force);

  void OnFirstFrame() override;
  void OnTriggerEntry(engine::Collider& other) override;

  static constexpr float kDentRadius = 0.3f;
  static constexpr float kDentPerForce = 0.005f;
  static constexpr float kMaxDent = 0.1f;

  static void describe(engine::Describer<unattachBump>& d) {
    d.name("unattachBump")
        .inherits<engine::Behaviour>()
        .field("bump", &unattachBump::bump)
        .field("mass", &unattachBump::mass)
        .field("force", &unattachBump::force);
  }

  /// The bumper's own mesh copy (null without a mesh), taken on the first frame.
  const std::shared_ptr<engine::Mesh>& deformedMesh() const { return deformed; }

 private:
  std::shared_ptr<engine::Mesh> deformed;
  std::vector<engine::Vec3> originalVertices;
  bool released = false;
};
