#pragma once
// Vehicle lamps: a lamp is lit by switching the "_EMISSION" keyword on its
// material, so every surface sharing that material glows or goes dark at once.

#include <string_view>

namespace engine {
class Material;
class SceneObject;
}  // namespace engine

/// Lights or darkens `lamp`. A lamp that is not set is a scene fault: it is
/// logged, naming the owner and the field, and false comes back.
bool setLamp(engine::Material* lamp, bool lit, const engine::SceneObject& owner, std::string_view field);
