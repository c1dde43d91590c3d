#pragma once
// Scene glue: a list of things to do to other scene objects, and the
// behaviours that run such a list on keys, when disabled, or on enabling and
// messages.
//
//   Actions       the list itself, held by value by each owner
//   KeyListener   runs it on a key press or a mouse button
//   DisableEvent  runs it when it is disabled
//   ActionEvents  runs it when enabled, on a trigger message or an animation event

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/key.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

/// What to do to other objects, run in this order: deactivate, activate,
/// toggle, send the trigger message, send the named message; then the
/// owner's own end step.
struct Actions {
  std::vector<engine::Ref<engine::SceneObject>> disableObjs;    // deactivated
  std::vector<engine::Ref<engine::SceneObject>> enableObjs;     // activated
  std::vector<engine::Ref<engine::SceneObject>> toggleObjs;     // each flipped against its own flag
  bool sendTrigger = false;                                     // send "Trigger" to triggerTargets
  std::vector<engine::Ref<engine::SceneObject>> triggerTargets;
  bool sendMsg = false;                                         // send stringMsg(argument) to sendMsgTargets
  std::string stringMsg;                                        // the operation the named message calls
  std::string argument;                                         // passed with the named message
  std::vector<engine::Ref<engine::SceneObject>> sendMsgTargets;

  /// Runs the list up to the owner's end step. `own` is the owner's own
  /// object: listed in `disableObjs`, it is left active and `onOwnListed` is
  /// called in its place, so the owner can apply its own rule. Unset,
  /// destroyed and dying entries are skipped.
  void run(const engine::SceneObject* own, const std::function<void()>& onOwnListed) const;

  static void describe(engine::Describer<Actions>& d) {
    d.name("Actions")
        .field("disableObjs", &Actions::disableObjs)
        .field("enableObjs", &Actions::enableObjs)
        .field("toggleObjs", &Actions::toggleObjs)
        .field("sendTrigger", &Actions::sendTrigger)
        .field("triggerTargets", &Actions::triggerTargets)
        .field("sendMsg", &Actions::sendMsg)
        .field("stringMsg", &Actions::stringMsg)
        .field("argument", &Actions::argument)
        .field("sendMsgTargets", &Actions::sendMsgTargets);
  }
};

/// Owner-side guard against a list that starts again while it runs: a
/// message or an activation that comes back round to its owner (two lists
/// that trigger each other, say) would recurse until the stack runs out.
/// The inner run is refused and one log line, once per owner, names it.
class ActionRunGuard {
 public:
  struct State {
    bool running = false;
    bool reported = false;
  };

  ActionRunGuard(State& state, const engine::Behaviour& owner);
  ~ActionRunGuard();
  ActionRunGuard(const ActionRunGuard&) = delete;
  ActionRunGuard& operator=(const ActionRunGuard&) = delete;

  /// False when the owner's list was already running: skip the run.
  explicit operator bool() const { return entered_; }

 private:
  State& state_;
  bool entered_;
};

/// Runs its list when one of its keys or its mouse button goes down; at most
/// once per frame.
class KeyListener : public engine::Behaviour {
 public:
  enum class MouseButton : std::int32_t { None = 0, LeftMouse = 1, MiddleMouse = 2, RightMouse = 3 };

  bool isActive = true;
  bool onlyDebugMode = false;           // listen only while Delete is held
  std::vector<engine::Key> keyPressed;  // any of them pressed runs the list
  MouseButton mousePressed = MouseButton::None;
  bool anyMouseButton = false;          // any button counts (only while mousePressed is not None)
  Actions actions;
  bool disableOnComplete = false;       // deactivate the own object after the list
  bool dontDisableThis = false;         // keep the own object active when listed in disableObjs

  void run();

  void OnUpdate() override;

  static void describe(engine::Describer<KeyListener>& d) {
    d.name("KeyListener")
        .inherits<engine::Behaviour>()
        .field("isActive", &KeyListener::isActive)
        .field("onlyDebugMode", &KeyListener::onlyDebugMode)
        .field("keyPressed", &KeyListener::keyPressed)
        .field("mousePressed", &KeyListener::mousePressed)
        .field("anyMouseButton", &KeyListener::anyMouseButton)
        .field("actions", &KeyListener::actions)
        .field("disableOnComplete", &KeyListener::disableOnComplete)
        .field("dontDisableThis", &KeyListener::dontDisableThis)
        .operation("run", &KeyListener::run);
  }

 private:
  bool mouseButtonWentDown() const;

  ActionRunGuard::State runState_;
};

template <>
struct engine::EnumNames<KeyListener::MouseButton> {
  static constexpr std::array<std::pair<std::string_view, KeyListener::MouseButton>, 4> values{{
      {"None", KeyListener::MouseButton::None},
      {"LeftMouse", KeyListener::MouseButton::LeftMouse},
      {"MiddleMouse", KeyListener::MouseButton::MiddleMouse},
      {"RightMouse", KeyListener::MouseButton::RightMouse},
  }};
};

/// Runs its list each time it is disabled, also when its object is
/// deactivated; not while its object is being destroyed, when the objects
/// the list names may be going too.
class DisableEvent : public engine::Behaviour {
 public:
  bool isActive = true;
  Actions actions;

  void OnDisable() override;

  static void describe(engine::Describer<DisableEvent>& d) {
    d.name("DisableEvent")
        .inherits<engine::Behaviour>()
        .field("isActive", &DisableEvent::isActive)
        .field("actions", &DisableEvent::actions);
  }

 private:
  ActionRunGuard::State runState_;
};

/// Runs its list from one chosen entry point: on enabling, on one of the
/// trigger messages or on an animation event. `TriggerAction` runs it in
/// any mode but None.
class ActionEvents : public engine::Behaviour {
 public:
  enum class Receiver : std::int32_t {
    None = 0,
    All = 1,
    OnEnable = 2,
    Trigger = 3,
    TriggerA = 4,
    TriggerB = 5,
    AnimTrigger = 6
  };

  Receiver modeReceiver = Receiver::All;
  bool disableOnComplete = false;  // deactivate the own object after the list
  bool dontDisableThis = false;    // keep the own object active when listed in disableObjs
  bool runOnce = false;            // switch this behaviour off after the list
  Actions actions;

  void run();
  void TriggerAction();
  void Trigger();
  void TriggerA();
  void TriggerB();
  /// Receives an animation event; its content is not read.
  void animTrigger();

  void OnEnable() override;

  static void describe(engine::Describer<ActionEvents>& d) {
    d.name("ActionEvents")
        .inherits<engine::Behaviour>()
        .field("modeReceiver", &ActionEvents::modeReceiver)
        .field("disableOnComplete", &ActionEvents::disableOnComplete)
        .field("dontDisableThis", &ActionEvents::dontDisableThis)
        .field("runOnce", &ActionEvents::runOnce)
        .field("actions", &ActionEvents::actions)
        .operation("run", &ActionEvents::run)
        .operation("TriggerAction", &ActionEvents::TriggerAction)
        .operation("Trigger", &ActionEvents::Trigger)
        .operation("TriggerA", &ActionEvents::TriggerA)
        .operation("TriggerB", &ActionEvents::TriggerB)
        .operation("animTrigger", &ActionEvents::animTrigger);
  }

 private:
  ActionRunGuard::State runState_;
};

template <>
struct engine::EnumNames<ActionEvents::Receiver> {
  static constexpr std::array<std::pair<std::string_view, ActionEvents::Receiver>, 7> values{{
      {"None", ActionEvents::Receiver::None},
      {"All", ActionEvents::Receiver::All},
      {"OnEnable", ActionEvents::Receiver::OnEnable},
      {"Trigger", ActionEvents::Receiver::Trigger},
      {"TriggerA", ActionEvents::Receiver::TriggerA},
      {"TriggerB", ActionEvents::Receiver::TriggerB},
      {"AnimTrigger", ActionEvents::Receiver::AnimTrigger},
  }};
};
