#pragma once
// Scene and template files (JSON).
//
//   { "objects": [ <object>, ... ] }            a scene
//   { "object": <object> }                      a template
//   <object> = { "name": "Car", "tag": "Player", "layer": 0, "active": true,
//                "position": [x,y,z], "rotation": [x,y,z] (Euler degrees),
//                "scale": [x,y,z],
//                "components": [ { "component": "CameraOrbit", "enabled": true,
//                                  "<field>": <value>, ... } ],
//                "children": [ <object>, ... ] }
//
// Every key is checked: an unknown key, component or field, a value of the
// wrong kind or a reference that finds nothing refuses the whole file with
// one error naming the file, the object path, the component and the field.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_file.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/asset_cache.h"
#include "engine/scene/scene.h"

namespace engine {

/// Objects built from a file but not yet in their scene: nothing of their
/// lifecycle has run, so a failed build is simply dropped.
struct BuiltTree {
  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<SceneObject*> roots;
};

/// Builds the objects of `objects` (a JSON array of objects) for `scene`.
/// On failure returns false with the error in `ctx`.
bool buildObjects(const nlohmann::json& objects, Scene& scene, LoadContext& ctx, BuiltTree& out);

/// Deepest nesting of objects (a root is depth 1) that a scene or template
/// file may have; no real scene comes near it.
inline constexpr int kMaxObjectDepth = 64;

/// A template file of the content folder, for copies placed at run time.
/// Written in scene files as the template's content name (templates/NAME.json).
struct Template {
  std::string name;
  std::shared_ptr<const nlohmann::json> object;  ///< the template's root object
  bool valid() const { return object != nullptr; }
};

/// Builds a copy of a template into `scene` at a world position and rotation,
/// optionally under `parent`; its lifecycle starts at once. Null, with one
/// error line, when the template does not build.
SceneObject* instantiate(const Template& t, Scene& scene, Vec3 position, Quat rotation, Node* parent = nullptr);

/// Loads a template by content name (cached).
std::optional<Template> loadTemplate(AssetCache& assets, Scene* scene, const std::string& name, std::string& error);

template <>
struct FieldCodec<Template> : PlainCodec<Template> {
  static bool read(const nlohmann::json& j, Template& v, LoadContext& ctx);
  static void copy(const Template& src, Template& dst, CopyContext&) { dst = src; }
  static nlohmann::json write(const Template& v) { return v.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.name); }
};

}  // namespace engine
