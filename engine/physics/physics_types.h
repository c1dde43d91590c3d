#pragma once
// Small value types shared by the physics components and the physics world:
// force modes, movement constraints and raycast results.

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/math/vec.h"
#include "engine/runtime/world_raycast.h"
#include "engine/scene/field_codec.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
class Node;

/// How addForce / addTorque interpret their vector.
enum class ForceMode {
  Force,           ///< newtons, spread over the physics step (mass matters)
  Acceleration,    ///< metres per second squared over the step (mass ignored)
  Impulse,         ///< newton seconds, at once (mass matters)
  VelocityChange,  ///< metres per second, at once (mass ignored)
};

template <>
struct EnumNames<ForceMode> {
  static constexpr std::array<std::pair<std::string_view, ForceMode>, 4> values{{
      {"Force", ForceMode::Force},
      {"Acceleration", ForceMode::Acceleration},
      {"Impulse", ForceMode::Impulse},
      {"VelocityChange", ForceMode::VelocityChange},
  }};
};

/// Axes of a rigid body that the simulation may not move or turn (flags).
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) &
                                           static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}
/// True when every flag of `flags` is set in `set`.
constexpr bool hasAll(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

template <>
struct EnumNames<RigidbodyConstraints> {
  static constexpr std::array<std::pair<std::string_view, RigidbodyConstraints>, 10> values{{
      {"None", RigidbodyConstraints::None},
      {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
      {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
      {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
      {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
      {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
      {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
      {"FreezePosition", RigidbodyConstraints::FreezePosition},
      {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
      {"FreezeAll", RigidbodyConstraints::FreezeAll},
  }};
};

/// Constraints are flags: a scene file writes one name, a number, or an array
/// of names that are combined ("constraints": ["FreezePositionX", "FreezeRotationY"]).
template <>
struct FieldCodec<RigidbodyConstraints> : PlainCodec<RigidbodyConstraints> {
  static bool readOne(const nlohmann::json& j, RigidbodyConstraints& v, LoadContext& ctx) {
    if (j.is_number_integer()) {
      const auto i = j.get<std::int64_t>();
      if (i < 0 || (static_cast<std::uint64_t>(i) & ~static_cast<std::uint64_t>(RigidbodyConstraints::FreezeAll)))
        return ctx.fail("no such constraint flags " + std::to_string(i));
      v = static_cast<RigidbodyConstraints>(i);
      return true;
    }
    if (!j.is_string()) return ctx.fail("expected a constraint name, a number or an array of names");
    const auto s = j.get<std::string>();
    for (const auto& [name, value] : EnumNames<RigidbodyConstraints>::values)
      if (name == s) {
        v = value;
        return true;
      }
    return ctx.fail("unknown constraint \"" + s + "\"");
  }
  static bool read(const nlohmann::json& j, RigidbodyConstraints& v, LoadContext& ctx) {
    if (!j.is_array()) return readOne(j, v, ctx);
    RigidbodyConstraints all = RigidbodyConstraints::None;
    for (const auto& e : j) {
      RigidbodyConstraints one{};
      if (!readOne(e, one, ctx)) return false;
      all = all | one;
    }
    v = all;
    return true;
  }
  static Value get(const RigidbodyConstraints& v) { return static_cast<int>(v); }
  static bool set(RigidbodyConstraints& v, const Value& x) {
    auto i = valueAs<int>(x);
    if (i) v = static_cast<RigidbodyConstraints>(*i) & RigidbodyConstraints::FreezeAll;
    return i.has_value();
  }
  static nlohmann::json write(const RigidbodyConstraints& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [name, value] : EnumNames<RigidbodyConstraints>::values) {
      const auto bits = static_cast<std::uint32_t>(value);
      // Single-bit names only, so the array reads back to the same flags.
      if (bits && !(bits & (bits - 1)) && hasAll(v, value)) out.push_back(std::string(name));
    }
    return out;
  }
};

/// Which way a capsule's length runs in its object's local space.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

template <>
struct EnumNames<CapsuleDirection> {
  static constexpr std::array<std::pair<std::string_view, CapsuleDirection>, 3> values{{
      {"X", CapsuleDirection::X},
      {"Y", CapsuleDirection::Y},
      {"Z", CapsuleDirection::Z},
  }};
};

/// One hit of a raycast. The pointers stay valid until the end of the frame.
struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;   ///< the collider's object
  Node* node = nullptr;            ///< the collider's node
  RigidBody* rigidBody = nullptr;  ///< the body the collider moves with, if any
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace engine
