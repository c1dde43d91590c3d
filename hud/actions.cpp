/*
 * Carries out lists of effects on scene objects, started by a key, a mouse button, a disable, an
 * enable or a message. Each owner takes an ActionRunGuard on its own state, then calls
 * Actions::run, and applies its end step, if it has one, last. The guard has to live through that
 * end step too, because effects can call back into the same owner.
 */
#include "hud/actions.h"

#include "engine/core/log.h"
#include "engine/input/input.h"

using engine::SceneObject;

namespace {

/// The entry, or null when it is unset, gone or being destroyed: a dying
/// object must not be woken up again by a list.
SceneObject* live(const engine::Ref<SceneObject>& entry) {
  SceneObject* o = entry.get();
  return o && !o->destroying() ? o : nullptr;
}

}  // namespace

// --- ActionRunGuard ---

ActionRunGuard::ActionRunGuard(State& state, const engine::Behaviour& owner) : state_(state), entered_(!state.running) {
  if (entered_) {
    state_.running = true;
  } else if (!state_.reported) {
    state_.reported = true;
    engine::Log::warningf("{}: the {} action list starts again while it runs; the inner run is skipped",
                          owner.object().name, owner.type().name());
  }
}

ActionRunGuard::~ActionRunGuard() {
  // Only the guard that entered clears the flag; if a refused inner guard did so, a third run
  // could start while the outer one is still going.
  if (entered_) state_.running = false;
}

// --- Actions ---

void Actions::run(const SceneObject* own, const std::function<void()>& onOwnListed) const {
  // By index throughout: a message may run lists that reach this one again.
  for (std::size_t i = 0; i < disableObjs.size(); ++i) {
    SceneObject* o = live(disableObjs[i]);
    if (!o) continue;
    // Deactivating the owner at this point would come before the rest of its list, so the decision
    // is handed back to it.
    if (o == own) {
      if (onOwnListed) onOwnListed();
    } else {
      o->setActive(false);
    }
  }
  for (std::size_t i = 0; i < enableObjs.size(); ++i)
    if (SceneObject* o = live(enableObjs[i])) o->setActive(true);
  // The flag is read at this moment: an object also listed in enableObjs was just switched on and
  // goes off again here.
  for (std::size_t i = 0; i < toggleObjs.size(); ++i)
    if (SceneObject* o = live(toggleObjs[i])) o->setActive(!o->activeSelf());
  if (sendTrigger)
    for (std::size_t i = 0; i < triggerTargets.size(); ++i)
      if (SceneObject* o = live(triggerTargets[i])) o->sendMessage("Trigger");
  if (sendMsg && !sendMsgTargets.empty()) {
    const engine::Value arg{argument};
    for (std::size_t i = 0; i < sendMsgTargets.size(); ++i)
      if (SceneObject* o = live(sendMsgTargets[i])) o->sendMessage(stringMsg, arg);
  }
}

// --- KeyListener ---

void KeyListener::run() {
  const ActionRunGuard guard(runState_, *this);
  if (!guard) return;
  // Listing the own object overrides disableOnComplete with the opposite of dontDisableThis, and
  // the field keeps that value for later runs.
  actions.run(&object(), [this] { disableOnComplete = !dontDisableThis; });
  if (disableOnComplete) object().setActive(false);
}

bool KeyListener::mouseButtonWentDown() const {
  const engine::Input& in = input();
  // Input counts left, right, middle as 0, 1, 2, while the enum has 1, 3, 2, so the enum value
  // cannot serve as the button number.
  const bool left = in.getMouseButtonDown(0);
  const bool right = in.getMouseButtonDown(1);
  const bool middle = in.getMouseButtonDown(2);
  if (anyMouseButton && (left || right || middle)) return true;
  switch (mousePressed) {
    case MouseButton::LeftMouse: return left;
    case MouseButton::RightMouse: return right;
    case MouseButton::MiddleMouse: return middle;
    case MouseButton::None: break;
  }
  return false;
}

void KeyListener::OnUpdate() {
  const engine::Input& in = input();
  if (!isActive || (onlyDebugMode && !in.getKey(engine::Key::Delete))) return;
  for (engine::Key key : keyPressed)
    if (in.getKeyDown(key)) {
      run();
      return;
    }
  if (mousePressed == MouseButton::None) return;
  if (mouseButtonWentDown()) run();
}

// --- DisableEvent ---

void DisableEvent::OnDisable() {
  if (!isActive || object().destroying()) return;
  const ActionRunGuard guard(runState_, *this);
  if (!guard) return;
  actions.run(&object(), nullptr);  // the own object is simply skipped
}

// --- ActionEvents ---

void ActionEvents::run() {
  const ActionRunGuard guard(runState_, *this);
  if (!guard) return;
  actions.run(&object(), [this] { disableOnComplete = !dontDisableThis; });
  // Later TriggerAction calls then stop at their enabled() test; a direct run() does not check it.
  if (runOnce) setEnabled(false);
  if (disableOnComplete) object().setActive(false);
}

void ActionEvents::TriggerAction() {
  if (enabled() && modeReceiver != Receiver::None) run();
}

void ActionEvents::Trigger() {
  if (modeReceiver == Receiver::Trigger) TriggerAction();
}

void ActionEvents::TriggerA() {
  if (modeReceiver == Receiver::TriggerA) TriggerAction();
}

void ActionEvents::TriggerB() {
  if (modeReceiver == Receiver::TriggerB) TriggerAction();
}

void ActionEvents::animTrigger() {
  if (modeReceiver == Receiver::AnimTrigger) TriggerAction();
}

void ActionEvents::OnEnable() {
  const SceneObject& o = object();
  if (modeReceiver == Receiver::OnEnable && o.activeInHierarchy() && o.activeSelf() && enabled()) TriggerAction();
}
