#pragma once
// A relay that turns the UI toolkit's pointer events on any scene object
// (UI graphics, or 3D objects with a collider) into plain callbacks.
// Users append to a list, never replace it, so several can share one relay:
//
//   EventTriggerListener::Get(panel).onClick.push_back(
//       [this](engine::SceneObject& go, const engine::PointerEvent& e) { ... });

#include <functional>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/pointer_event.h"

class EventTriggerListener : public engine::EventTrigger {
 public:
  /// One handler: the relay's scene object and the pointer event.
  using VoidDelegate = std::function<void(engine::SceneObject& go, const engine::PointerEvent& eventData)>;
  /// Called in the order appended; a handler appended while the list is
  /// being called runs from the next event on.
  using DelegateList = std::vector<VoidDelegate>;

  DelegateList onClick;         // pointer click on the object
  DelegateList onDown;          // pointer pressed on the object
  DelegateList onEnter;         // pointer entered the object
  DelegateList onExit;          // pointer left the object
  DelegateList onUp;            // pointer released after a press on the object
  DelegateList onSelect;        // declared; no event calls it
  DelegateList onUpdateSelect;  // declared; no event calls it

  /// The relay of `go`, added first if it has none; the same one each time.
  static EventTriggerListener& Get(engine::SceneObject& go);

  void onPointerClick(engine::PointerEvent& e) override;
  void onPointerDown(engine::PointerEvent& e) override;
  void onPointerEnter(engine::PointerEvent& e) override;
  void onPointerExit(engine::PointerEvent& e) override;
  void onPointerUp(engine::PointerEvent& e) override;

  // The lists are code hooks (std::function), so scene files do not set them;
  // the base's scene-bound lists still work.
  static void describe(engine::Describer<EventTriggerListener>& d) {
    d.name("EventTriggerListener").inherits<engine::EventTrigger>();
  }

 private:
  void relay(const DelegateList& list, const engine::PointerEvent& e);
};
