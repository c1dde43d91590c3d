#pragma once
// The showroom's four event channels. Controls and scene behaviours never
// hold references to each other: they meet here.

#include <vector>

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/pointer_event.h"
#include "showroom/event_handler.h"

namespace EventCenter {

using engine::Color;
using engine::Node;
using engine::PointerEvent;
using engine::Ref;

/// Callouts of the exploded view. Its two lists are public: the billboard
/// panel reads a list, builds it with its handler added or removed, and
/// stores the result back.
class BillBoardEvent {
 public:
  struct ShowTag;
  struct TargetTag;
  using ShowBillBoardHandler = Handler<ShowTag, bool /*show*/>;
  using SetBillBoardTargetHandler = Handler<TargetTag, const std::vector<Ref<Node>>& /*targetTfs*/>;

  static inline SubscriberList<ShowBillBoardHandler> ShowBillBoardEvent;
  static inline SubscriberList<SetBillBoardTargetHandler> SetBillBoardTargetEvent;

  static void RaiseShowBillBoard(bool show) { ShowBillBoardEvent.raise(show); }
  static void RaiseSetBillBoardTarget(const std::vector<Ref<Node>>& targetTfs) {
    SetBillBoardTargetEvent.raise(targetTfs);
  }
};

/// The orbit camera's trigger ranges. A behaviour type with no instance
/// members: only its static event is used.
class CameraEvent : public engine::Behaviour {
 public:
  struct ReachTag;
  using CameraReachAngleHandler = Handler<ReachTag, int /*angleType*/, bool /*reach*/>;

  static void subscribe(const CameraReachAngleHandler& h) { CameraReachAngleEvent().subscribe(h); }
  static void unsubscribe(const CameraReachAngleHandler& h) { CameraReachAngleEvent().unsubscribe(h); }
  static void RaiseCameraReachAngle(int angleType, bool reach) { CameraReachAngleEvent().raise(angleType, reach); }

  static void describe(engine::Describer<CameraEvent>& d) { d.name("CameraEvent").inherits<engine::Behaviour>(); }

 private:
  // Constant-initialised: no guard on the raise path.
  static constinit inline EventChannel<CameraReachAngleHandler> CameraReachAngleEvent_{};
  static EventChannel<CameraReachAngleHandler>& CameraReachAngleEvent() { return CameraReachAngleEvent_; }
};

/// The paint configurator: swatch taps and body taps.
class ConfigEvent {
 public:
  struct WheelTag;
  struct BodyTag;
  using ClickColorWheelHandler = Handler<WheelTag, Color /*color*/, const PointerEvent& /*eventData*/>;
  using ClickBodyHandler = Handler<BodyTag, bool /*click*/>;

  static void subscribe(const ClickColorWheelHandler& h) { ClickColorWheelEvent().subscribe(h); }
  static void unsubscribe(const ClickColorWheelHandler& h) { ClickColorWheelEvent().unsubscribe(h); }
  static void subscribe(const ClickBodyHandler& h) { ClickBodyEvent().subscribe(h); }
  static void unsubscribe(const ClickBodyHandler& h) { ClickBodyEvent().unsubscribe(h); }

  static void RaiseClickColorWheel(Color color, const PointerEvent& eventData) {
    ClickColorWheelEvent().raise(color, eventData);
  }
  static void RaiseClickBody(bool click) { ClickBodyEvent().raise(click); }

 private:
  // Constant-initialised: no guard on the raise path.
  static constinit inline EventChannel<ClickColorWheelHandler> ClickColorWheelEvent_{};
  static EventChannel<ClickColorWheelHandler>& ClickColorWheelEvent() { return ClickColorWheelEvent_; }
  // Constant-initialised: no guard on the raise path.
  static constinit inline EventChannel<ClickBodyHandler> ClickBodyEvent_{};
  static EventChannel<ClickBodyHandler>& ClickBodyEvent() { return ClickBodyEvent_; }
};

/// The showroom's two toggle buttons.
class UIEvent {
 public:
  struct LightTag;
  struct ExplodeTag;
  using LightFlareHandler = Handler<LightTag, bool /*on*/>;
  using ExplodeHandler = Handler<ExplodeTag, bool /*on*/>;

  static void subscribe(const LightFlareHandler& h) { LightFlareEvent().subscribe(h); }
  static void unsubscribe(const LightFlareHandler& h) { LightFlareEvent().unsubscribe(h); }
  static void subscribe(const ExplodeHandler& h) { ExplodeEvent().subscribe(h); }
  static void unsubscribe(const ExplodeHandler& h) { ExplodeEvent().unsubscribe(h); }

  static void RaiseLightFlare(bool on) { LightFlareEvent().raise(on); }
  static void RaiseExplode(bool on) { ExplodeEvent().raise(on); }

 private:
  // Constant-initialised: no guard on the raise path.
  static constinit inline EventChannel<LightFlareHandler> LightFlareEvent_{};
  static EventChannel<LightFlareHandler>& LightFlareEvent() { return LightFlareEvent_; }
  // Constant-initialised: no guard on the raise path.
  static constinit inline EventChannel<ExplodeHandler> ExplodeEvent_{};
  static EventChannel<ExplodeHandler>& ExplodeEvent() { return ExplodeEvent_; }
};

}  // namespace EventCenter
