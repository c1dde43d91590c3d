#pragma once
// Pointer input to objects: each frame, before the updates, every pointer
// (the mouse's left button, or every finger while any is down) is cast into
// the scene and its press, release, click, drag, enter and exit go to the
// handlers of the object it hits.
//
// Hit order, top-most first:
//   1. UI graphics of root canvases that carry an enabled PointerRaycaster;
//      canvases by sortingOrder (high first; equal orders: the canvas enabled
//      later first); inside a canvas the graphic drawn last wins (children
//      over parents, later siblings over earlier ones). A graphic needs
//      raycastTarget, must lie inside every enabled Mask above it, and no
//      enabled CanvasGroup above it may have blocksRaycasts off. A canvas
//      whose raycaster is off is left out of the test entirely, so the
//      pointer reaches what lies behind it.
//   2. 3D colliders, through the runtime's WorldRaycaster, along the ray of
//      each camera that carries an enabled PhysicsRaycaster (nearest hit).
//
// Event rules:
//   - press: to the nearest handler of the hit object or its ancestors;
//     release: to the object that received the press;
//   - click: when the release happens over an object whose click handler is
//     the press's click handler. Leaving the object during the press and
//     coming back still clicks; releasing over another object clicks neither.
//   - drag: each frame the pressed pointer moves, to the press's drag handler;
//   - enter / exit: when the nearest enter-or-exit handler above the hit
//     changes. A lifted finger exits what it was over.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/runtime/subsystem.h"
#include "engine/runtime/world_raycast.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class Runtime;
class Canvas;

/// Lets the event system hit 3D colliders through the camera on its object.
class PhysicsRaycaster : public Behaviour {
 public:
  std::uint32_t eventMask = kDefaultRaycastMask;  ///< layers that can be hit
  /// Longest hit distance; the camera's far clip plane when that is nearer.
  float maxRayDistance = std::numeric_limits<float>::infinity();

  /// The enabled raycasters, in the order they were enabled.
  static const std::vector<PhysicsRaycaster*>& enabledRaycasters();

  ~PhysicsRaycaster() override;
  void OnEnable() override;
  void OnDisable() override;

  static void describe(Describer<PhysicsRaycaster>& d) {
    d.name("PhysicsRaycaster")
        .inherits<Behaviour>()
        .field("eventMask", &PhysicsRaycaster::eventMask)
        .field("maxRayDistance", &PhysicsRaycaster::maxRayDistance);
  }
};

/// The pointer dispatcher; one per runtime.
class EventSystem : public Subsystem {
 public:
  /// Clicks closer together than this (unscaled seconds) count up clickCount.
  static constexpr float kMultiClickInterval = 0.3f;

  EventSystem() = default;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // --- installation; the owner keeps it alive while installed ---
  /// Registers with the runtime's frame loop.
  void install(Runtime& runtime);
  void uninstall();
  Runtime* runtime() const { return runtime_; }
  /// The event system installed in `runtime`, or null.
  static EventSystem* of(Runtime& runtime);

  // --- queries ---
  /// Whether the pointer is over a UI graphic. kMousePointerId (-1) asks
  /// about the mouse, or while fingers are down about any finger; other ids
  /// name a finger.
  bool isPointerOverUI(int pointerId = kMousePointerId) const;
  /// The pointer's state as of this frame's dispatch, or null if unknown.
  const PointerEvent* pointer(int pointerId) const;
  /// The top-most hit at a pixel (UI first, then 3D); invalid on a miss.
  RaycastResult raycast(Vec2 pixels) const;
  RaycastResult raycastUI(Vec2 pixels) const;
  RaycastResult raycastWorld(Vec2 pixels) const;

  // --- frame loop ---
  void beforeUpdate() override;
  void sceneUnloading(Scene&) override;

 private:
  struct Pointer {
    PointerEvent event;
    Ref<SceneObject> hover;         // the object that received the last enter
    Ref<SceneObject> clickHandler;  // the press's click receiver
    bool known = false;             // a position was seen (deltas are real)
    bool seen = false;              // still present this frame (touches)
  };
  Pointer& pointerState(int id);
  void process(Pointer& p, Vec2 position, bool down, bool up, bool held, bool canceled);
  void updateHover(Pointer& p, SceneObject* hit);
  void press(Pointer& p);
  void release(Pointer& p, bool canceled);
  bool inCurrentScene(const Component& c) const;
  RaycastResult hitCanvas(const Canvas& canvas, Vec2 pixels) const;

  Runtime* runtime_ = nullptr;
  std::vector<Pointer> pointers_;  // the mouse and the fingers down
  // Reused each frame so the steady state allocates nothing.
  mutable std::vector<const Canvas*> canvasScratch_;
  mutable std::vector<PhysicsRaycaster*> casterScratch_;
};

}  // namespace engine
