/*
 * Poses scene nodes once per frame. MoveObject either copies its target's pose or glides towards
 * it, and only a glide with a completion option set goes on to measure arrival. Arrival is latched
 * in hasFinished until the next enable, and leads to run() or to deactivating the own object.
 * LookAtt aims after the normal updates, so it sees where targets ended up that frame.
 */
#include "hud/movers.h"

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/math/quat.h"
#include "engine/runtime/time.h"

using engine::Node;
using engine::SceneObject;
using engine::Vec3;

// --- MoveObject ---

void MoveObject::OnCreate() {
  if (!toObj) toObj = &object();
}

void MoveObject::OnEnable() {
  // Arrival may fire again after each re-activation.
  if (object().activeInHierarchy() && object().activeSelf()) hasFinished = false;
}

void MoveObject::run() {
  const ActionRunGuard guard(runState_, *this);
  if (!guard) return;
  SceneObject* to = toObj.get();
  // The callback's request persists: disableOnComplete stays set for later runs too.
  actions.run(to, [this] { disableOnComplete = true; });
  // The target goes last, after everything else on the list has been done.
  if (disableOnComplete)
    if (SceneObject* target = toObj.get()) target->setActive(false);
}

Vec3 MoveObject::targetPoint(const SceneObject& to) const {
  const Node& self = node();
  return to.node().position() + self.right() * positionOffSet.x + self.up() * positionOffSet.y +
         self.forward() * positionOffSet.z;
}

void MoveObject::OnUpdate() {
  SceneObject* moved = moveObj.get();
  if (!moved) {
    // OnEnable does not restore isMoving, so re-activating the object alone will not resume the
    // motion.
    isMoving = false;
    hasFinished = false;
    object().setActive(false);
    return;
  }
  if (!toObj) toObj = &object();
  if (!isMoving) return;
  SceneObject& to = *toObj;
  Node& m = moved->node();
  if (!smoothLook) {
    // Position goes first: if the moved object is this one, the offset uses its axes from before
    // the turn.
    if (translate) m.setPosition(targetPoint(to));
    if (rotate) m.setRotation(to.node().rotation());
    return;
  }
  glide(m, to);
  if (!disableOnComplete && !runActionOnComplete) return;
  detectArrival(m, to);
}

void MoveObject::glide(Node& m, const SceneObject& to) {
  const float dt = time().deltaTime;
  if (translate) {
    if (translateFactor == -1) {
      m.setPosition(targetPoint(to));
    } else if (translateFactor != 0) {
      m.setPosition(engine::lerp(m.position(), targetPoint(to), translateFactor * dt));
    }
  }
  if (rotate) {
    if (rotateFactor == -1) {
      m.setRotation(to.node().rotation());
    } else if (rotateFactor != 0) {
      float t = rotateFactor * dt;
      // With rotateFactor 10 and a 0.02 s frame, t is 0.2, scaled to 10 and held at 0.8.
      if (clampRotateFactor) t = engine::mathf::clamp(t * 50, 0.2f, 0.8f);
      m.setRotation(engine::slerp(m.rotation(), to.node().rotation(), engine::mathf::clamp01(t)));
    }
  }
}

void MoveObject::detectArrival(Node& m, const SceneObject& to) {
  // Measured against this node, the mover's own place.
  const Node& self = node();
  // A negative limit leaves its measure at 0, which the tests below accept as reached.
  gap = translateGap >= 0 ? engine::distance(m.position(), self.position()) : 0;
  angle = rotateAngle >= 0 ? engine::angle(m.forward(), self.forward()) : 0;
  if (hasFinished) return;
  const bool close = gap == 0 || gap <= translateGap;
  const bool aligned = angle == 0 || angle <= rotateAngle;
  if (!close || !aligned) return;
  if (snapGap) {
    if (translateFactor > 0) m.setPosition(targetPoint(to));
    if (rotateFactor > 0) m.setRotation(to.node().rotation());
  }
  // Set before run(), so that a re-enable caused by the list can clear it without being
  // overwritten.
  hasFinished = true;
  if (runActionOnComplete) {
    run();
  } else if (disableOnComplete) {
    object().setActive(false);
  }
}

// --- Spinning ---

void Spinning::OnUpdate() {
  if (isActive) node().rotate(angularSpeed * (factor * time().deltaTime), engine::Space::Self);
}

// --- LookAtt ---

void LookAtt::OnAfterUpdate() {
  SceneObject* t = target.get();
  if (!t) {
    if (!reported) engine::Log::errorf("LookAtt on \"{}\": no target to look at", object().name);
    reported = true;
    return;
  }
  reported = false;
  node().lookAt(t->node().position(), Vec3::up());
}
