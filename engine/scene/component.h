#pragma once
// Components and behaviours: the pieces attached to scene objects, with the
// lifecycle steps the engine calls at fixed moments.

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/handle.h"
#include "engine/scene/type_info.h"

namespace engine {

class SceneObject;
class Node;
class Scene;
class Runtime;
class Collider;
struct Time;
class Input;

/// Anything attached to a scene object. Lifecycle steps are virtual and
/// public so the engine can tell at compile time which ones a type overrides;
/// a type that overrides none of the per-frame steps is never visited per frame.
class Component : public Object {
 public:
  virtual ~Component();

  SceneObject& object() const { return *object_; }
  Node& node() const;
  Scene& scene() const;
  Runtime& runtime() const;
  const Time& time() const;
  const Input& input() const;
  const TypeInfo& type() const { return *type_; }

  /// Components without an enabled switch are always enabled.
  bool enabled() const { return enabled_; }
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }
  /// True once destruction has been requested (it completes at frame end).
  bool destroying() const { return destroying_; }

  // --- lifecycle steps, in the order the engine calls them ---
  virtual void OnCreate() {}        ///< once, when its object first is active
  virtual void OnEnable() {}        ///< each time it becomes enabled and active
  virtual void OnFirstFrame() {}    ///< once, before its first per-frame update
  virtual void OnUpdate() {}        ///< each frame
  virtual void OnAfterUpdate() {}   ///< each frame, after all per-frame updates
  virtual void OnPhysicsStep() {}   ///< each fixed physics step
  virtual void OnTriggerEntry(Collider&) {}  ///< another collider entered a trigger
  virtual void OnDisable() {}       ///< each time it stops being enabled and active
  virtual void OnDestroy() {}       ///< once, when destroyed (if it was created)

  static void describe(Describer<Component>& d) { d.name("Component"); }

 protected:
  Component() = default;
  void setEnabledFlag(bool enabled);

 private:
  friend class SceneObject;
  friend class Scene;
  friend class FrameLists;
  friend class TypeInfo;
  template <class T>
  friend const TypeInfo& typeOf();

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;        // OnCreate has run
  bool live_ = false;           // enabled and active: OnEnable ran, OnDisable not yet
  bool firstFrameDone_ = false;
  bool firstFramePending_ = false;
  bool destroying_ = false;
  int listSlot_[3] = {-1, -1, -1};  // places in the per-frame step lists
};

/// A component with an enabled switch: the base of every script behaviour.
class Behaviour : public Component {
 public:
  void setEnabled(bool enabled) { setEnabledFlag(enabled); }

  // --- timed routines ---
  /// Starts a routine under a name; it runs to its first wait at once.
  void startRoutine(std::string_view name, Routine routine);
  void stopRoutine(std::string_view name);
  void stopAllRoutines();
  bool isRoutineRunning(std::string_view name) const;

  // --- delayed calls of a described operation by name ---
  void invoke(std::string_view operation, float delay);
  void invokeRepeating(std::string_view operation, float delay, float repeatEvery);
  void cancelInvoke(std::string_view operation);
  void cancelInvoke();
  bool isInvoking(std::string_view operation) const;

  static void describe(Describer<Behaviour>& d) {
    d.name("Behaviour").inherits<Component>().property("enabled", &Behaviour::enabledValue, &Behaviour::setEnabled);
  }

 private:
  bool enabledValue() const { return enabled(); }
};

template <class T>
const TypeInfo& typeOf() {
  static const TypeInfo info = [] {
    TypeInfo i;
    Describer<T> d(i);
    T::describe(d);
    if constexpr (std::is_base_of_v<Component, T>) {
      i.fromComponent_ = [](Component* c) -> void* { return static_cast<T*>(c); };
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        i.create_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
      i.steps_.update = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
      i.steps_.afterUpdate = !std::is_same_v<decltype(&T::OnAfterUpdate), void (Component::*)()>;
      i.steps_.physicsStep = !std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
    }
    return i;
  }();
  return info;
}

/// Described record types (plain structs with `describe`) nest in fields as
/// JSON objects.
template <Described R>
  requires(!std::is_base_of_v<Component, R>)
struct FieldCodec<R> {
  static bool read(const nlohmann::json& j, R& v, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected an object");
    const TypeInfo& info = typeOf<R>();
    const std::string outer = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldInfo* f = info.findField(it.key());
      ctx.field = outer + "." + it.key();
      if (!f) return ctx.fail("unknown field of " + info.name());
      if (!f->read(&v, it.value(), ctx)) return false;
    }
    ctx.field = outer;
    return true;
  }
  static void copy(const R& src, R& dst, CopyContext& cc) {
    typeOf<R>().forEachField([&](const FieldInfo& f) { f.copy(&src, &dst, cc); });
  }
  static Value get(const R&) { return {}; }
  static bool set(R&, const Value&) { return false; }
  static nlohmann::json write(const R& v) {
    nlohmann::json out = nlohmann::json::object();
    typeOf<R>().forEachField([&](const FieldInfo& f) { out[f.name()] = f.write(&v); });
    return out;
  }
};

/// Component types by name, for scene files.
class TypeRegistry {
 public:
  static TypeRegistry& global();
  template <class T>
  void add() {
    add(typeOf<T>());
  }
  void add(const TypeInfo& info);
  const TypeInfo* find(std::string_view name) const;

 private:
  std::unordered_map<std::string, const TypeInfo*> types_;
};

}  // namespace engine
