#include "showroom/event_trigger_listener.h"

EventTriggerListener& EventTriggerListener::Get(engine::SceneObject& go) {
  if (EventTriggerListener* existing = go.getComponent<EventTriggerListener>()) return *existing;
  return *go.addComponent<EventTriggerListener>();
}

void EventTriggerListener::relay(const DelegateList& list, const engine::PointerEvent& e) {
  // Handlers may append to this very list: walk the entries present now, by
  // index, calling a copy (the vector may reallocate under a running call).
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count && i < list.size(); ++i) {
    if (!list[i]) continue;
    const VoidDelegate handler = list[i];
    handler(object(), e);
  }
}

void EventTriggerListener::onPointerClick(engine::PointerEvent& e) {
  EventTrigger::onPointerClick(e);
  relay(onClick, e);
}

void EventTriggerListener::onPointerDown(engine::PointerEvent& e) {
  EventTrigger::onPointerDown(e);
  relay(onDown, e);
}

void EventTriggerListener::onPointerEnter(engine::PointerEvent& e) {
  EventTrigger::onPointerEnter(e);
  relay(onEnter, e);
}

void EventTriggerListener::onPointerExit(engine::PointerEvent& e) {
  EventTrigger::onPointerExit(e);
  relay(onExit, e);
}

void EventTriggerListener::onPointerUp(engine::PointerEvent& e) {
  EventTrigger::onPointerUp(e);
  relay(onUp, e);
}
