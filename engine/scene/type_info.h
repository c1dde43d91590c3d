#pragma once
// Descriptions of public fields and operations. Each behaviour (and each
// record type held in fields) describes itself once, next to the class:
//
//   static void describe(engine::Describer<CameraOrbit>& d) {
//     d.name("CameraOrbit").inherits<engine::Behaviour>()
//      .field("zoomSpeed", &CameraOrbit::zoomSpeed)
//      .operation("Zoom", &CameraOrbit::Zoom);
//   }
//
// That one table serves messages, delayed calls, scene files, UI bindings and
// copies of objects.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/scene/field_codec.h"
#include "engine/scene/routine.h"
#include "engine/scene/value.h"

namespace engine {

class Component;
class Behaviour;
class TypeInfo;

template <class T>
const TypeInfo& typeOf();

/// One described field; works on a pointer to the described object.
class FieldInfo {
 public:
  explicit FieldInfo(std::string name) : name_(std::move(name)) {}
  virtual ~FieldInfo() = default;
  const std::string& name() const { return name_; }

  virtual bool read(void* object, const nlohmann::json& j, LoadContext& ctx) const = 0;
  virtual void copy(const void* src, void* dst, CopyContext& cc) const = 0;
  virtual Value get(const void* object) const = 0;
  virtual bool set(void* object, const Value& v) const = 0;
  virtual nlohmann::json write(const void* object) const = 0;

 private:
  std::string name_;
};

/// The kind of argument an operation takes.
enum class ArgKind { None, Bool, Int, Float, String };

/// One described public operation.
struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool startsRoutine = false;  ///< calling it starts a timed routine of the same name
  /// Calls the operation; false (nothing called) when the argument does not fit.
  std::function<bool(Component* self, void* object, const Value& arg)> call;
};

/// Which per-frame steps a component type overrides; the others cost nothing.
struct StepMask {
  bool update = false;
  bool afterUpdate = false;
  bool physicsStep = false;
};

class TypeInfo {
 public:
  const std::string& name() const { return name_; }
  const TypeInfo* base() const { return base_; }
  const StepMask& steps() const { return steps_; }
  bool isComponent() const { return create_ != nullptr || fromComponent_ != nullptr; }
  bool canCreate() const { return create_ != nullptr; }

  /// Creates a component of this type (component types only).
  std::unique_ptr<Component> create() const;
  /// The described object inside a component of this type.
  void* objectOf(Component* c) const { return fromComponent_(c); }
  const void* objectOf(const Component* c) const { return fromComponent_(const_cast<Component*>(c)); }

  /// True when this type is `other` or derives from it.
  bool isA(const TypeInfo& other) const;
  const FieldInfo* findField(std::string_view name) const;
  const OperationInfo* findOperation(std::string_view name) const;
  /// The operation of that name whose argument kind is the kind of `arg`, so
  /// that a type may offer one name with and without an argument; else the
  /// first of that name (which may still take the value, an int as a float).
  const OperationInfo* findOperation(std::string_view name, const Value& arg) const;

  /// Visits the fields of the base types first, then this type's own.
  template <class F>
  void forEachField(F&& f) const {
    if (base_) base_->forEachField(f);
    for (const auto& field : fields_) f(*field);
  }

 private:
  template <class T>
  friend class Describer;
  template <class T>
  friend const TypeInfo& typeOf();

  std::string name_;
  const TypeInfo* base_ = nullptr;
  std::vector<std::unique_ptr<FieldInfo>> fields_;
  std::vector<OperationInfo> operations_;
  StepMask steps_;
  std::unique_ptr<Component> (*create_)() = nullptr;
  void* (*fromComponent_)(Component*) = nullptr;
};

template <class C, class F>
class MemberField final : public FieldInfo {
 public:
  MemberField(std::string name, F C::*member) : FieldInfo(std::move(name)), member_(member) {}
  bool read(void* o, const nlohmann::json& j, LoadContext& ctx) const override {
    return FieldCodec<F>::read(j, static_cast<C*>(o)->*member_, ctx);
  }
  void copy(const void* src, void* dst, CopyContext& cc) const override {
    FieldCodec<F>::copy(static_cast<const C*>(src)->*member_, static_cast<C*>(dst)->*member_, cc);
  }
  Value get(const void* o) const override { return FieldCodec<F>::get(static_cast<const C*>(o)->*member_); }
  bool set(void* o, const Value& v) const override { return FieldCodec<F>::set(static_cast<C*>(o)->*member_, v); }
  nlohmann::json write(const void* o) const override {
    return FieldCodec<F>::write(static_cast<const C*>(o)->*member_);
  }

 private:
  F C::*member_;
};

/// A field read and written through a getter and a setter.
template <class C, class F>
class PropertyField final : public FieldInfo {
 public:
  using Getter = F (C::*)() const;
  using Setter = void (C::*)(F);
  PropertyField(std::string name, Getter g, Setter s) : FieldInfo(std::move(name)), get_(g), set_(s) {}
  bool read(void* o, const nlohmann::json& j, LoadContext& ctx) const override {
    F v = (static_cast<C*>(o)->*get_)();
    if (!FieldCodec<F>::read(j, v, ctx)) return false;
    (static_cast<C*>(o)->*set_)(v);
    return true;
  }
  void copy(const void* src, void* dst, CopyContext& cc) const override {
    F v = (static_cast<C*>(dst)->*get_)();
    FieldCodec<F>::copy((static_cast<const C*>(src)->*get_)(), v, cc);
    (static_cast<C*>(dst)->*set_)(v);
  }
  Value get(const void* o) const override { return FieldCodec<F>::get((static_cast<const C*>(o)->*get_)()); }
  bool set(void* o, const Value& v) const override {
    F x = (static_cast<C*>(o)->*get_)();
    if (!FieldCodec<F>::set(x, v)) return false;
    (static_cast<C*>(o)->*set_)(x);
    return true;
  }
  nlohmann::json write(const void* o) const override {
    return FieldCodec<F>::write((static_cast<const C*>(o)->*get_)());
  }

 private:
  Getter get_;
  Setter set_;
};

namespace detail {
template <class A>
constexpr ArgKind argKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
  else {
    static_assert(std::is_same_v<D, std::string>, "operations take no argument or one bool, int, float or string");
    return ArgKind::String;
  }
}
void startNamedRoutine(Component* self, const std::string& name, Routine r);
}  // namespace detail

/// Builds the description of T; passed to `T::describe`.
template <class T>
class Describer {
 public:
  explicit Describer(TypeInfo& info) : info_(info) {}

  Describer& name(std::string n) {
    info_.name_ = std::move(n);
    return *this;
  }
  template <class B>
  Describer& inherits() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base_ = &typeOf<B>();
    return *this;
  }
  template <class F>
  Describer& field(std::string n, F T::*member) {
    info_.fields_.push_back(std::make_unique<MemberField<T, F>>(std::move(n), member));
    return *this;
  }
  template <class F>
  Describer& property(std::string n, F (T::*getter)() const, void (T::*setter)(F)) {
    info_.fields_.push_back(std::make_unique<PropertyField<T, F>>(std::move(n), getter, setter));
    return *this;
  }

  Describer& operation(std::string n, void (T::*fn)()) {
    info_.operations_.push_back({std::move(n), ArgKind::None, false,
                                 [fn](Component*, void* o, const Value&) {
                                   (static_cast<T*>(o)->*fn)();
                                   return true;
                                 }});
    return *this;
  }
  template <class A>
  Describer& operation(std::string n, void (T::*fn)(A)) {
    info_.operations_.push_back({std::move(n), detail::argKindOf<A>(), false,
                                 [fn](Component*, void* o, const Value& v) {
                                   auto a = valueAs<A>(v);
                                   if (!a) return false;
                                   (static_cast<T*>(o)->*fn)(*a);
                                   return true;
                                 }});
    return *this;
  }
  /// An operation that starts the timed routine it returns, named like it.
  Describer& operation(std::string n, Routine (T::*fn)()) {
    std::string routineName = n;
    info_.operations_.push_back({std::move(n), ArgKind::None, true,
                                 [fn, routineName](Component* self, void* o, const Value&) {
                                   detail::startNamedRoutine(self, routineName, (static_cast<T*>(o)->*fn)());
                                   return true;
                                 }});
    return *this;
  }
  template <class A>
  Describer& operation(std::string n, Routine (T::*fn)(A)) {
    std::string routineName = n;
    info_.operations_.push_back({std::move(n), detail::argKindOf<A>(), true,
                                 [fn, routineName](Component* self, void* o, const Value& v) {
                                   auto a = valueAs<A>(v);
                                   if (!a) return false;
                                   detail::startNamedRoutine(self, routineName, (static_cast<T*>(o)->*fn)(*a));
                                   return true;
                                 }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
concept Described = requires(Describer<T>& d) { T::describe(d); };

}  // namespace engine
