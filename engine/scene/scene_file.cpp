/*
 * Turns the JSON of scenes and templates into trees of SceneObjects. buildObjects walks the array,
 * readObject recurses into children, and readComponent fills a component through its TypeInfo
 * fields. One LoadContext travels through the build, carrying the location for error messages, the
 * objects by path and the references put off until the end. Templates take the same route in a
 * trial build in loadTemplate and again in instantiate, which then hands the tree to the scene.
 */
#include "engine/scene/scene_file.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/content_path.h"

namespace engine {

namespace {

bool readComponent(const nlohmann::json& j, SceneObject& o, LoadContext& ctx) {
  ctx.component.clear();
  ctx.field.clear();
  if (!j.is_object()) return ctx.fail("a component must be an object");
  auto typeIt = j.find("component");
  if (typeIt == j.end() || !typeIt->is_string()) return ctx.fail("a component needs \"component\": its type name");
  const std::string typeName = typeIt->get<std::string>();
  ctx.component = typeName;
  const TypeInfo* type = TypeRegistry::global().find(typeName);
  if (!type || !type->canCreate()) return ctx.fail("unknown component type");
  auto owned = type->create();
  Component* c = owned.get();
  void* target = type->objectOf(c);
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "component") continue;
    ctx.field = it.key();
    const FieldInfo* f = type->findField(it.key());
    if (!f) return ctx.fail("unknown field");
    if (!f->read(target, it.value(), ctx)) return false;
  }
  ctx.field.clear();
  // Attached only once its fields have all been read; a component refused halfway is freed with
  // `owned` and never reaches the object.
  o.addComponent(std::move(owned));
  return true;
}

bool readObject(const nlohmann::json& j, Scene& scene, const std::string& parentPath, int depth, LoadContext& ctx,
                BuiltTree& out, SceneObject*& built) {
  ctx.component.clear();
  ctx.field.clear();
  if (!j.is_object()) return ctx.fail("an object must be a JSON object");
  // A root has depth 1, so with the limit of 64 a 64th level still loads and a 65th is refused
  // before its object is created.
  if (depth > kMaxObjectDepth)
    return ctx.fail(fmt::format("objects nested deeper than {} levels", kMaxObjectDepth));
  std::string name = "Object";
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) {
      ctx.field = "name";
      return ctx.fail("expected a string");
    }
    name = it->get<std::string>();
  }
  // Child "Body_Hood" of root "Car" gets "Car/Body_Hood", the form in which references are
  // written. Siblings of one name share a path.
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  ctx.objectPath = path;
  auto owned = std::make_unique<SceneObject>(scene, name);
  SceneObject& o = *owned;
  // Ownership moves to `out` before the children are read, so parents precede their children
  // there. The reference `o` stays good when the vector grows, since only the pointers move.
  out.objects.push_back(std::move(owned));
  ctx.addObject(path, &o);
  built = &o;

  // Collected first and applied after the loop: nlohmann::json sorts keys by default, so
  // "children" and "components" come up before "layer" or "position", whatever the file's order.
  Vec3 pos, scale{1, 1, 1}, rot;
  const nlohmann::json* components = nullptr;
  const nlohmann::json* children = nullptr;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    ctx.field = k;
    const auto& v = it.value();
    if (k == "name") continue;
    if (k == "tag") {
      if (!FieldCodec<std::string>::read(v, o.tag, ctx)) return false;
    } else if (k == "layer") {
      int layer = 0;
      if (!FieldCodec<int>::read(v, layer, ctx)) return false;
      // Checked here because setLayer would only log and keep the old layer, while a file must be
      // refused.
      if (layer < 0 || layer > 31) return ctx.fail("layer must be 0..31");
      o.setLayer(layer);
    } else if (k == "active") {
      bool a = true;
      if (!FieldCodec<bool>::read(v, a, ctx)) return false;
      o.setActive(a);
    } else if (k == "position") {
      if (!FieldCodec<Vec3>::read(v, pos, ctx)) return false;
    } else if (k == "rotation") {
      if (!FieldCodec<Vec3>::read(v, rot, ctx)) return false;
    } else if (k == "scale") {
      if (!FieldCodec<Vec3>::read(v, scale, ctx)) return false;
    } else if (k == "components") {
      if (!v.is_array()) return ctx.fail("expected an array of components");
      components = &v;
    } else if (k == "children") {
      if (!v.is_array()) return ctx.fail("expected an array of objects");
      children = &v;
    } else {
      return ctx.fail("unknown key of an object");
    }
  }
  ctx.field.clear();
  o.node().setLocalScale(scale);
  o.node().setLocalPositionAndRotation(pos, euler(rot));
  if (components)
    for (const auto& c : *components) {
      ctx.objectPath = path;
      if (!readComponent(c, o, ctx)) return false;
    }
  if (children)
    for (const auto& c : *children) {
      SceneObject* child = nullptr;
      if (!readObject(c, scene, path, depth + 1, ctx, out, child)) return false;
      child->node().setParent(&o.node(), false);
    }
  return true;
}

}  // namespace

bool buildObjects(const nlohmann::json& objects, Scene& scene, LoadContext& ctx, BuiltTree& out) {
  if (!objects.is_array()) return ctx.fail("\"objects\" must be an array");
  // A field reader or setter that lets a library exception through still
  // refuses the file instead of ending the program.
  try {
    for (const auto& j : objects) {
      SceneObject* root = nullptr;
      if (!readObject(j, scene, "", 1, ctx, out, root)) return false;
      out.roots.push_back(root);
    }
    // References resolve only now, when all objects are registered, so one may name an object
    // further down the file. The location is cleared first, as it still points at the last object
    // read.
    ctx.objectPath.clear();
    ctx.component.clear();
    ctx.field.clear();
    return ctx.resolveReferences();
  } catch (const std::exception& e) {
    return ctx.fail(fmt::format("unreadable value: {}", e.what()));
  }
}

namespace {
struct TemplateData {
  nlohmann::json object;
  bool checked = false;
};
}  // namespace

// Without a scene the template is returned unchecked; a later call that brings one runs the check
// on the cached data.
std::optional<Template> loadTemplate(AssetCache& assets, Scene* scene, const std::string& name, std::string& error) {
  auto data = assets.find<TemplateData>(name);
  if (!data) {
    auto path = resolveContentPath(assets.contentRoot(), "templates", name, ".json", error);
    if (!path) return std::nullopt;
    nlohmann::json j;
    if (!readJsonFile(*path, j, error)) return std::nullopt;
    if (!j.is_object() || !j.contains("object") || j.size() != 1) {
      error = path->string() + ": a template holds exactly one \"object\"";
      return std::nullopt;
    }
    data = std::make_shared<TemplateData>();
    data->object = std::move(j["object"]);
    // Cached before the check, so that a template naming itself finds this entry, already marked,
    // in the nested call.
    assets.put(name, data);
  }
  if (!data->checked && scene) {
    // Checked once by building a throwaway copy; nothing of its lifecycle
    // runs. Marked first, so a template that names itself does not recurse;
    // a long chain of templates naming the next one is bounded instead.
    static int depth = 0;
    constexpr int kMaxTemplateChain = 32;
    // The first template is checked at depth 0 and the 32nd at 31; a 33rd in the chain is refused.
    if (depth >= kMaxTemplateChain) {
      error = fmt::format("templates name each other more than {} deep at \"{}\"", kMaxTemplateChain, name);
      return std::nullopt;
    }
    struct Nested {
      Nested() { ++depth; }
      ~Nested() { --depth; }
    } nested;
    data->checked = true;
    LoadContext sub;
    sub.file = "templates/" + name + ".json";
    sub.assets = &assets;
    sub.scene = scene;
    BuiltTree tree;
    if (!buildObjects(nlohmann::json::array({data->object}), *scene, sub, tree)) {
      // Clearing the mark makes the next load check again and report the error, rather than return
      // the refused template from the cache.
      data->checked = false;
      error = sub.error();
      return std::nullopt;
    }
  }
  // Points at the JSON but shares ownership of the whole TemplateData, so a Template keeps its
  // object alive independently of the cache.
  return Template{name, std::shared_ptr<const nlohmann::json>(data, &data->object)};
}

bool FieldCodec<Template>::read(const nlohmann::json& j, Template& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = Template{};
    return true;
  }
  if (!j.is_string()) return ctx.fail("expected a template name or null");
  if (!ctx.assets) return ctx.fail("no templates can be loaded here");
  std::string error;
  auto t = loadTemplate(*ctx.assets, ctx.scene, j.get<std::string>(), error);
  if (!t) return ctx.fail("template: " + error);
  v = *t;
  return true;
}

SceneObject* instantiate(const Template& t, Scene& scene, Vec3 position, Quat rotation, Node* parent) {
  if (!t.valid()) {
    Log::error("instantiate: the template is not set");
    return nullptr;
  }
  LoadContext ctx;
  ctx.file = "templates/" + t.name + ".json";
  ctx.scene = &scene;
  ctx.assets = &scene.runtime().scenes().assets();
  BuiltTree tree;
  if (!buildObjects(nlohmann::json::array({*t.object}), scene, ctx, tree)) {
    Log::error(ctx.error());
    return nullptr;
  }
  SceneObject* root = tree.roots.front();
  if (parent) {
    // Local values are derived from the world ones: under an unrotated, unscaled parent at x = 10,
    // a world x of 12 becomes 2.
    root->node().setLocalPositionAndRotation(parent->inverseTransformPoint(position),
                                             inverse(parent->rotation()) * rotation);
  } else {
    root->node().setLocalPositionAndRotation(position, rotation);
  }
  // Adopted only after it is placed, because adoption starts the lifecycle.
  scene.adopt(std::move(tree.objects), tree.roots, parent);
  return root;
}

}  // namespace engine
