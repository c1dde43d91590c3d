#pragma once
// Listener lists of UI controls: callbacks added by code, and calls bound in
// the scene file to public operations of other objects.
//
//   "onClick": [{"target": "Panel/Exit", "operation": "Btn_Close"},
//               {"target": "Hud", "component": "Gauge", "operation": "setValue", "argument": 3}],
//   "onValueChanged": [{"target": "Car", "operation": "SetSteer", "dynamic": true}]
//
// A bound call goes through the target's described operations, like a
// message; "dynamic" passes the control's own value (a slider's float, a
// toggle's bool) instead of the constant "argument".

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/value.h"

namespace engine {

/// The constant argument of a bound call: nothing, a bool, an int, a float
/// or a string (written in scene files as a plain JSON value).
struct BoundArgument {
  Value value;
};

template <>
struct FieldCodec<BoundArgument> : PlainCodec<BoundArgument> {
  static bool read(const nlohmann::json& j, BoundArgument& v, LoadContext& ctx);
  static nlohmann::json write(const BoundArgument& v);
};

/// One call bound in a scene: operation `operation` on the components of
/// `target` (only those of type `component`, or a type derived from it, when
/// that is set).
struct BoundCall {
  Ref<SceneObject> target;
  std::string component;  ///< optional type name that narrows the call
  std::string operation;
  BoundArgument argument;  ///< passed when not dynamic
  bool dynamic = false;    ///< pass the control's own value instead

  /// Calls the operation with `dynamicValue` (when dynamic) or the constant
  /// argument. An unset or destroyed target is skipped silently; a target
  /// without the operation, or whose operation refuses the argument, logs
  /// one warning line. Returns the number of components called.
  int invoke(const Value& dynamicValue = {}) const;

  static void describe(Describer<BoundCall>& d) {
    d.name("BoundCall")
        .field("target", &BoundCall::target)
        .field("component", &BoundCall::component)
        .field("operation", &BoundCall::operation)
        .field("argument", &BoundCall::argument)
        .field("dynamic", &BoundCall::dynamic);
  }
};

namespace detail {
/// The value a dynamic bound call passes for an event argument; nothing for
/// kinds that no operation can take (pointer events and the like).
template <class A>
Value boundValueOf(const A& a) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return a;
  else if constexpr (std::is_floating_point_v<D>)
    return static_cast<float>(a);
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
    return static_cast<int>(a);
  else if constexpr (std::is_convertible_v<const D&, std::string>)
    return std::string(a);
  else
    return Value{};
}
}  // namespace detail

/// A control's event: code listeners (called first, in the order added) and
/// the calls bound in the scene (in file order). Copies of an object keep the
/// bound calls, with targets inside the copied tree remapped, but not the
/// code listeners.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::size_t;

  /// Adds a code listener; the id removes it again.
  ListenerId addListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void removeListener(ListenerId id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;  // cleared, not erased: we may be inside invoke()
  }
  /// Removes the code listeners; the bound calls stay (as they are content).
  void removeAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const auto& l : listeners_) n += l.fn != nullptr;
    return n;
  }

  std::vector<BoundCall>& boundCalls() { return calls_; }
  const std::vector<BoundCall>& boundCalls() const { return calls_; }

  /// Calls every listener, then every bound call. Listeners added during the
  /// call wait for the next one; listeners removed during it are skipped.
  void invoke(Args... args) {
    const std::size_t n = listeners_.size();
    ++depth_;
    for (std::size_t i = 0; i < n; ++i) {
      if (!listeners_[i].fn) continue;
      Listener fn = listeners_[i].fn;  // the vector may grow inside the call
      fn(args...);
    }
    if (!calls_.empty()) {
      Value dynamicValue;
      if constexpr (sizeof...(Args) > 0)
        dynamicValue = detail::boundValueOf(std::get<0>(std::forward_as_tuple(args...)));
      for (std::size_t i = 0; i < calls_.size(); ++i) calls_[i].invoke(dynamicValue);
    }
    if (--depth_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  std::vector<BoundCall> calls_;
  ListenerId nextId_ = 1;
  int depth_ = 0;
};

/// Scene files write an event as the array of its bound calls.
template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
  using Calls = std::vector<BoundCall>;
  static bool read(const nlohmann::json& j, UiEvent<Args...>& v, LoadContext& ctx) {
    return FieldCodec<Calls>::read(j, v.boundCalls(), ctx);
  }
  static void copy(const UiEvent<Args...>& src, UiEvent<Args...>& dst, CopyContext& cc) {
    FieldCodec<Calls>::copy(src.boundCalls(), dst.boundCalls(), cc);
  }
  static Value get(const UiEvent<Args...>&) { return {}; }
  static bool set(UiEvent<Args...>&, const Value&) { return false; }
  static nlohmann::json write(const UiEvent<Args...>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& c : v.boundCalls()) out.push_back(FieldCodec<BoundCall>::write(c));
    return out;
  }
};

}  // namespace engine
