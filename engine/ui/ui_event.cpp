/*
 * Converts a bound call's constant argument to and from JSON, and carries the call out on the
 * target's components. The kind picked while reading matters later, because invoke passes the
 * stored value unchanged to the operation lookup and to the operation itself.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/log.h"

namespace engine {

bool FieldCodec<BoundArgument>::read(const nlohmann::json& j, BoundArgument& v, LoadContext& ctx) {
  if (j.is_null())
    v.value = std::monostate{};
  else if (j.is_boolean())
    v.value = j.get<bool>();
  else if (j.is_number_integer()) {
    // Integers must be tested before the general number case, which accepts them too: 3 stays an
    // int, while 3.0 becomes a float.
    int i = 0;
    if (!FieldCodec<int>::read(j, i, ctx)) return false;
    v.value = i;
  } else if (j.is_number()) {
    float f = 0;
    if (!FieldCodec<float>::read(j, f, ctx)) return false;
    v.value = f;
  }
  else if (j.is_string())
    v.value = j.get<std::string>();
  else
    return ctx.fail("expected null, true/false, a number or a string");
  return true;
}

nlohmann::json FieldCodec<BoundArgument>::write(const BoundArgument& v) {
  return std::visit(
      [](const auto& x) -> nlohmann::json {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
          return nullptr;
        else
          return x;
      },
      v.value);
}

namespace {
// Climbs from the type through its bases, so naming a base type also selects components derived
// from it.
bool typeNamed(const TypeInfo& type, std::string_view name) {
  for (const TypeInfo* t = &type; t; t = t->base())
    if (t->name() == name) return true;
  return false;
}
}  // namespace

int BoundCall::invoke(const Value& dynamicValue) const {
  SceneObject* t = target.get();
  if (!t) return 0;
  const Value& arg = dynamic ? dynamicValue : argument.value;
  int found = 0;
  int called = 0;
  // By index: an operation may add components to its object.
  const auto& components = t->components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->destroying()) continue;
    if (!component.empty() && !typeNamed(c->type(), component)) continue;
    const OperationInfo* op = c->type().findOperation(operation, arg);
    if (!op) continue;
    // Counts components that have the operation, whereas `called` counts those that accepted the
    // argument. With two matches and one refusal, found is 2 and called is 1: the refusal is
    // logged below, and the "no operation" warning stays quiet.
    ++found;
    if (op->call(c, c->type().objectOf(c), arg)) {
      ++called;
    } else {
      Log::warningf("UI binding {} on \"{}\": {} does not take a {} argument", operation, t->name, c->type().name(),
                    valueKindName(arg));
    }
  }
  if (found == 0) {
    if (component.empty())
      Log::warningf("UI binding: \"{}\" has no operation {}", t->name, operation);
    else
      Log::warningf("UI binding: \"{}\" has no {} with operation {}", t->name, component, operation);
  }
  return called;
}

}  // namespace engine
