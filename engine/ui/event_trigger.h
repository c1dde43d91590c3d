#pragma once
// A component that hears every pointer event of its object and hands each to
// a list of callbacks (code listeners and calls bound in the scene). Derive
// from it to turn pointer events into your own callbacks.

#include "engine/scene/component.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// Receives press, release, click, enter, exit and drag of its object (and
/// of children without handlers of their own), so it also keeps them from
/// reaching handlers further up.
class EventTrigger : public Behaviour, public PointerHandler {
 public:
  using Callbacks = UiEvent<PointerEvent&>;

  Callbacks pointerDown;
  Callbacks pointerUp;
  Callbacks pointerClick;
  Callbacks pointerEnter;
  Callbacks pointerExit;
  Callbacks drag;

  // Derived relays override these; call the base to keep the lists working.
  void onPointerDown(PointerEvent& e) override { pointerDown.invoke(e); }
  void onPointerUp(PointerEvent& e) override { pointerUp.invoke(e); }
  void onPointerClick(PointerEvent& e) override { pointerClick.invoke(e); }
  void onPointerEnter(PointerEvent& e) override { pointerEnter.invoke(e); }
  void onPointerExit(PointerEvent& e) override { pointerExit.invoke(e); }
  void onDrag(PointerEvent& e) override { drag.invoke(e); }

  static void describe(Describer<EventTrigger>& d) {
    d.name("EventTrigger")
        .inherits<Behaviour>()
        .field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp)
        .field("pointerClick", &EventTrigger::pointerClick)
        .field("pointerEnter", &EventTrigger::pointerEnter)
        .field("pointerExit", &EventTrigger::pointerExit)
        .field("drag", &EventTrigger::drag);
  }
};

}  // namespace engine
