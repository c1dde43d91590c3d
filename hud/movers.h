#pragma once
// Movers wired in the scenes.
//
//   MoveObject  snaps or glides an object onto a target's position and
//               rotation, notices arrival and can then run its action list
//   Spinning    a constant spin about the node's own axes
//   LookAtt     keeps its node facing a target

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "hud/actions.h"

class MoveObject : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> moveObj;  // the object that is moved
  engine::Ref<engine::SceneObject> toObj;    // the target followed; unset means the own object
  bool translate = true;                     // follow the position
  bool rotate = true;                        // follow the rotation
  bool isMoving = true;
  bool hasFinished = false;                  // arrival has been handled
  bool smoothLook = false;                   // glide instead of snapping; also detects arrival
  bool clampRotateFactor = false;            // turning fraction (t * 50) held within 0.2..0.8
  float translateFactor = 2;                 // blend rate per second; -1 snaps, 0 leaves the position
  float rotateFactor = 10;                   // blend rate per second; -1 snaps, 0 leaves the rotation
  engine::Vec3 positionOffSet;               // along this node's own right, up and forward axes
  bool disableOnComplete = false;            // deactivate the own object on arrival
  bool runActionOnComplete = false;          // run the list on arrival
  float translateGap = 0.025f;               // arrival distance; negative ignores the distance
  float rotateAngle = 0.05f;                 // arrival angle in degrees; negative ignores the angle
  bool snapGap = false;                      // on arrival, land exactly on the target
  float gap = 0;                             // last measured distance
  float angle = 0;                           // last measured angle, degrees
  Actions actions;                           // run on arrival

  void run();

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

  static void describe(engine::Describer<MoveObject>& d) {
    d.name("MoveObject")
        .inherits<engine::Behaviour>()
        .field("moveObj", &MoveObject::moveObj)
        .field("toObj", &MoveObject::toObj)
        .field("translate", &MoveObject::translate)
        .field("rotate", &MoveObject::rotate)
        .field("isMoving", &MoveObject::isMoving)
        .field("hasFinished", &MoveObject::hasFinished)
        .field("smoothLook", &MoveObject::smoothLook)
        .field("clampRotateFactor", &MoveObject::clampRotateFactor)
        .field("translateFactor", &MoveObject::translateFactor)
        .field("rotateFactor", &MoveObject::rotateFactor)
        .field("positionOffSet", &MoveObject::positionOffSet)
        .field("disableOnComplete", &MoveObject::disableOnComplete)
        .field("runActionOnComplete", &MoveObject::runActionOnComplete)
        .field("translateGap", &MoveObject::translateGap)
        .field("rotateAngle", &MoveObject::rotateAngle)
        .field("snapGap", &MoveObject::snapGap)
        .field("gap", &MoveObject::gap)
        .field("angle", &MoveObject::angle)
        .field("actions", &MoveObject::actions)
        .operation("run", &MoveObject::run);
  }

 private:
  /// The target's position plus the offset along this node's own axes.
  engine::Vec3 targetPoint(const engine::SceneObject& to) const;
  void glide(engine::Node& moved, const engine::SceneObject& to);
  void detectArrival(engine::Node& moved, const engine::SceneObject& to);

  ActionRunGuard::State runState_;
};

/// Turns its node about its own axes at `factor` x `angularSpeed` degrees
/// per second.
class Spinning : public engine::Behaviour {
 public:
  bool isActive = true;
  float factor = 1;
  engine::Vec3 angularSpeed;  // degrees per second about local x, y, z

  void OnUpdate() override;

  static void describe(engine::Describer<Spinning>& d) {
    d.name("Spinning")
        .inherits<engine::Behaviour>()
        .field("isActive", &Spinning::isActive)
        .field("factor", &Spinning::factor)
        .field("angularSpeed", &Spinning::angularSpeed);
  }
};

/// Points its node's forward axis at `target` after all per-frame updates,
/// with the world up as up.
class LookAtt : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;

  void OnAfterUpdate() override;

  static void describe(engine::Describer<LookAtt>& d) {
    d.name("LookAtt").inherits<engine::Behaviour>().field("target", &LookAtt::target);
  }

 private:
  bool reported = false;  // the missing target was logged; once until it is set again
};
