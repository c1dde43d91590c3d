#pragma once
// What the event system tells pointer handlers, and the handler interfaces a
// component implements to hear about presses, releases, clicks, drags and
// the pointer entering or leaving its object.

#include "engine/math/vec.h"
#include "engine/scene/handle.h"

namespace engine {

class SceneObject;
class Component;

/// The mouse pointer's id; touches use their finger id (0 and up).
inline constexpr int kMousePointerId = -1;

/// The top-most object under a pointer.
struct RaycastResult {
  Ref<SceneObject> object;  ///< the graphic's or the collider's object; unset on a miss
  Ref<Component> collider;  ///< the collider hit (3D hits, when the caster knows it)
  bool isUI = false;        ///< a UI graphic rather than a 3D collider
  Vec3 worldPosition;       ///< 3D: the hit point; UI: the screen point on the graphic's plane
  Vec3 worldNormal;
  float distance = 0;   ///< along the camera ray (3D); 0 for UI
  Vec2 screenPosition;  ///< pixels from the lower-left corner

  bool valid() const { return static_cast<bool>(object); }
};

/// One pointer's state as handlers see it. The same record is passed to every
/// event of one press, so handlers may compare the press and current values.
struct PointerEvent {
  int pointerId = kMousePointerId;  ///< kMousePointerId, or the touch's finger id
  Vec2 position;                    ///< now, pixels from the lower-left corner
  Vec2 pressPosition;               ///< where the current (or last) press began
  Vec2 delta;                       ///< movement since the previous frame

  Ref<SceneObject> pointerEnter;     ///< the object the pointer is over (the raycast hit)
  Ref<SceneObject> pointerPress;     ///< the object that received the press
  Ref<SceneObject> rawPointerPress;  ///< the raycast hit when the press began
  Ref<SceneObject> pointerDrag;      ///< the object receiving drags of this press
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool pressed = false;           ///< the button or finger is down
  bool eligibleForClick = false;  ///< a release over the press's click target will click
  bool dragging = false;          ///< moved while pressed
  float pressTime = 0;            ///< unscaled seconds when the press began
  int clickCount = 0;             ///< clicks in a row (within 0.3 s of each other)
  float clickTime = 0;            ///< unscaled seconds of the last click
};

// --- handler interfaces; a component may implement any of them ---
// A pointer event goes to the hit object or, failing that, to the nearest
// ancestor with a handler for that event; every enabled handler component of
// that one object receives it.

class PointerDownHandler {
 public:
  virtual void onPointerDown(PointerEvent& e) = 0;

 protected:
  ~PointerDownHandler() = default;
};
class PointerUpHandler {
 public:
  virtual void onPointerUp(PointerEvent& e) = 0;

 protected:
  ~PointerUpHandler() = default;
};
class PointerClickHandler {
 public:
  virtual void onPointerClick(PointerEvent& e) = 0;

 protected:
  ~PointerClickHandler() = default;
};
class PointerEnterHandler {
 public:
  virtual void onPointerEnter(PointerEvent& e) = 0;

 protected:
  ~PointerEnterHandler() = default;
};
class PointerExitHandler {
 public:
  virtual void onPointerExit(PointerEvent& e) = 0;

 protected:
  ~PointerExitHandler() = default;
};
/// Each frame the pressed pointer moves, to the press's drag target.
class DragHandler {
 public:
  virtual void onDrag(PointerEvent& e) = 0;

 protected:
  ~DragHandler() = default;
};

/// All six at once, with empty defaults: derive and override what you need.
class PointerHandler : public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public PointerEnterHandler,
                       public PointerExitHandler,
                       public DragHandler {
 public:
  void onPointerDown(PointerEvent&) override {}
  void onPointerUp(PointerEvent&) override {}
  void onPointerClick(PointerEvent&) override {}
  void onPointerEnter(PointerEvent&) override {}
  void onPointerExit(PointerEvent&) override {}
  void onDrag(PointerEvent&) override {}

 protected:
  ~PointerHandler() = default;
};

}  // namespace engine
