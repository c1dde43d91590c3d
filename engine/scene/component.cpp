/*
 * Connects components to the engine and to their type descriptions. Clock, input and scheduler are
 * reached through the owning object's runtime, so those calls need a component that is attached to
 * an object. Routines and delayed calls are passed on to the runtime's scheduler with the
 * component itself as owner. Lookups by name walk from the component's own type up through its
 * bases, so a derived field or operation hides a base one of the same name.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"

namespace engine {

Component::~Component() = default;

Node& Component::node() const { return object_->node(); }
Scene& Component::scene() const { return object_->scene(); }
Runtime& Component::runtime() const { return object_->runtime(); }
const Time& Component::time() const { return runtime().time(); }
const Input& Component::input() const { return runtime().input(); }

// Setting the same value again does nothing. Outside a scene just the flag changes, and no scene
// is told.
void Component::setEnabledFlag(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_ && object_->inScene()) object_->scene().componentEnabledChanged(*this);
}

void Behaviour::startRoutine(std::string_view name, Routine routine) {
  if (!isActiveAndEnabled()) {
    // As the object is inactive there is no frame to step the routine in.
    Log::warningf("routine {} not started: {} on \"{}\" is inactive", name, type().name(), object().name);
    return;
  }
  runtime().scheduler().start(*this, name, std::move(routine));
}

void Behaviour::stopRoutine(std::string_view name) { runtime().scheduler().stop(*this, name); }
void Behaviour::stopAllRoutines() { runtime().scheduler().stopAll(*this); }
bool Behaviour::isRoutineRunning(std::string_view name) const { return runtime().scheduler().isRunning(*this, name); }

void Behaviour::invoke(std::string_view operation, float delay) {
  // The scheduler repeats only for values above zero, so -1 makes this a single call.
  runtime().scheduler().invoke(*this, operation, delay, -1.0f);
}
void Behaviour::invokeRepeating(std::string_view operation, float delay, float repeatEvery) {
  runtime().scheduler().invoke(*this, operation, delay, repeatEvery);
}
void Behaviour::cancelInvoke(std::string_view operation) { runtime().scheduler().cancelInvoke(*this, operation); }
void Behaviour::cancelInvoke() { runtime().scheduler().cancelAllInvokes(*this); }
bool Behaviour::isInvoking(std::string_view operation) const {
  return runtime().scheduler().isInvoking(*this, operation);
}

// A routine requested on a component that is not a Behaviour is dropped without running.
void detail::startNamedRoutine(Component* self, const std::string& name, Routine r) {
  if (auto* b = dynamic_cast<Behaviour*>(self)) b->startRoutine(name, std::move(r));
}

void Routine::promise_type::unhandled_exception() {
  // No exception may escape into the frame loop: the routine just ends.
  try {
    // Rethrows the exception in flight to find out its type. Once this function returns, the
    // coroutine goes to its end, where the scheduler finds it done.
    throw;
  } catch (const std::exception& e) {
    Log::errorf("timed routine ended by an exception: {}", e.what());
  } catch (...) {
    Log::error("timed routine ended by an unknown exception");
  }
}

// --- descriptions ---

std::unique_ptr<Component> TypeInfo::create() const {
  auto c = create_();
  // Set only after construction, so a component's constructor cannot use its type yet.
  c->type_ = this;
  return c;
}

bool TypeInfo::isA(const TypeInfo& other) const {
  // Types are compared by address, so each needs a single TypeInfo. A type counts as its own kind.
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& f : t->fields_)
      if (f->name() == n) return f.get();
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& op : t->operations_)
      if (op.name == n) return &op;
  return nullptr;
}

// An exact match of the argument kind wins even when it sits further up the chain. If a derived
// type has an Int version and its base a Float one, a float picks the base's; a string matches
// neither and gets the derived Int version, the first one met. The caller therefore can't take the
// returned operation's argument kind for granted.
const OperationInfo* TypeInfo::findOperation(std::string_view n, const Value& arg) const {
  const ArgKind kind = std::holds_alternative<bool>(arg)          ? ArgKind::Bool
                       : std::holds_alternative<int>(arg)         ? ArgKind::Int
                       : std::holds_alternative<float>(arg)       ? ArgKind::Float
                       : std::holds_alternative<std::string>(arg) ? ArgKind::String
                                                                  : ArgKind::None;
  const OperationInfo* first = nullptr;
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& op : t->operations_)
      if (op.name == n) {
        if (op.arg == kind) return &op;
        if (!first) first = &op;
      }
  return first;
}

TypeRegistry& TypeRegistry::global() {
  // Built on first use, so static initializers in other files can register types in any order.
  static TypeRegistry registry;
  return registry;
}

// Keeps just the address, so `info` must outlive the registry's use; a second type with the same
// name replaces the first.
void TypeRegistry::add(const TypeInfo& info) { types_[info.name()] = &info; }

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = types_.find(std::string(name));
  return it == types_.end() ? nullptr : it->second;
}

}  // namespace engine
