/*
 * Keeps the list of known scenes and swaps the current one. loadScene only notes an index, which
 * loadPending turns into a build later, while loadNow builds at once and loadFile bypasses the
 * registry. A content scene is parsed and built completely beside the current one, and replace
 * runs only after that succeeded, so a refused file leaves the current scene in place. A scene
 * built by code has nothing to check first: the old scene goes, then the builder fills the new
 * one.
 */
#include "engine/runtime/scene_manager.h"

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/content_path.h"
#include "engine/scene/scene_file.h"

namespace engine {

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(&runtime), assets_(defaultContentRoot()), current_(std::make_unique<Scene>(runtime, "empty")) {}

SceneManager::~SceneManager() = default;

void SceneManager::setContentRoot(std::filesystem::path root) { assets_ = AssetCache(std::move(root)); }

void SceneManager::registerSceneFile(std::string name) { entries_.push_back({std::move(name), {}}); }

void SceneManager::registerScene(std::string name, Builder builder) {
  entries_.push_back({std::move(name), std::move(builder)});
}

bool SceneManager::registerContentScenes(std::string& error) {
  auto path = resolveContentPath(contentRoot(), "scenes", "index", ".json", error);
  if (!path) return false;
  nlohmann::json j;
  if (!readJsonFile(*path, j, error)) return false;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    error = path->string() + ": expected {\"scenes\": [names]}";
    return false;
  }
  for (const auto& n : j["scenes"]) {
    if (!n.is_string()) {
      error = path->string() + ": scene names must be strings";
      return false;
    }
    registerSceneFile(n.get<std::string>());
  }
  return true;
}

std::string SceneManager::sceneName(int index) const {
  return index >= 0 && index < sceneCount() ? entries_[static_cast<std::size_t>(index)].name : std::string();
}

// With duplicate names the first registered wins; a later one can be reached only by its index.
int SceneManager::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool SceneManager::loadScene(std::string_view name) {
  const int index = buildIndexOf(name);
  if (index < 0) {
    Log::errorf("load scene: no scene named \"{}\"", name);
    return false;
  }
  // A later request in the same frame overwrites this one, so the last one wins.
  pending_ = index;
  return true;
}

bool SceneManager::loadScene(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::errorf("load scene: no scene with build index {}", index);
    return false;
  }
  pending_ = index;
  return true;
}

bool SceneManager::loadNow(std::string_view name) {
  const int index = buildIndexOf(name);
  if (index < 0) {
    Log::errorf("load scene: no scene named \"{}\"", name);
    return false;
  }
  return build(index);
}

bool SceneManager::loadNow(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::errorf("load scene: no scene with build index {}", index);
    return false;
  }
  return build(index);
}

void SceneManager::loadPending() {
  if (pending_ < 0) return;
  const int index = pending_;
  // Reset before building, so that a loadScene call made by the builder stays noted for the next
  // loadPending.
  pending_ = -1;
  build(index);
}

// `tree` holds the objects read from a file, or is null for a scene that its builder fills
// afterwards; subsystems then hear sceneLoaded while that scene is still empty.
void SceneManager::replace(std::unique_ptr<Scene> next, BuiltTree* tree) {
  unloadCurrent();
  current_ = std::move(next);
  if (tree) current_->adopt(std::move(tree->objects), tree->roots, nullptr);
  for (Subsystem* s : runtime_->subsystems_) s->sceneLoaded(*current_);
}

void SceneManager::unloadCurrent() {
  if (!current_) return;
  // Subsystems are told while the scene's objects still exist, so they can let go of them.
  for (Subsystem* s : runtime_->subsystems_) s->sceneUnloading(*current_);
  current_->destroyAll();
  // The scheduler belongs to the runtime, not to a scene, so leftover routines and calls must be
  // dropped here.
  runtime_->scheduler().clear();
  current_ = std::make_unique<Scene>(*runtime_, "empty");
}

bool SceneManager::build(int index) {
  const Entry& e = entries_[static_cast<std::size_t>(index)];
  if (e.builder) {
    auto next = std::make_unique<Scene>(*runtime_, e.name, index);
    // Copied because `e` points into entries_: a builder that registers a scene may reallocate the
    // vector and destroy the function being run.
    Builder builder = e.builder;
    replace(std::move(next), nullptr);
    builder(*current_);
    return true;
  }
  std::string error;
  auto path = resolveContentPath(contentRoot(), "scenes", e.name, ".json", error);
  if (!path) {
    Log::errorf("load scene \"{}\": {}", e.name, error);
    return false;
  }
  nlohmann::json j;
  if (!readJsonFile(*path, j, error)) {
    Log::errorf("load scene \"{}\": {}", e.name, error);
    return false;
  }
  return buildFromJson(j, "scenes/" + e.name + ".json", e.name, index);
}

bool SceneManager::loadFile(const std::filesystem::path& file, std::string name) {
  nlohmann::json j;
  std::string error;
  if (!readJsonFile(file, j, error)) {
    Log::error(error);
    return false;
  }
  return buildFromJson(j, file.string(), std::move(name), -1);
}

bool SceneManager::buildFromJson(const nlohmann::json& j, const std::string& file, std::string name, int index) {
  auto next = std::make_unique<Scene>(*runtime_, std::move(name), index);
  LoadContext ctx;
  ctx.file = file;
  ctx.assets = &assets_;
  ctx.scene = next.get();
  // Declared after `next`, so on refusal the half-built objects are destroyed before their scene.
  BuiltTree tree;
  bool ok = true;
  if (!j.is_object()) {
    ok = ctx.fail("a scene file must be a JSON object");
  } else {
    // Stops at the first key other than "objects": {"objects": [], "name": "x"} is refused.
    for (auto it = j.begin(); it != j.end() && ok; ++it)
      if (it.key() != "objects") ok = ctx.fail("unknown key \"" + it.key() + "\" of a scene");
    if (ok) {
      auto objects = j.find("objects");
      ok = objects != j.end() ? buildObjects(*objects, *next, ctx, tree) : ctx.fail("a scene needs \"objects\"");
    }
  }
  if (!ok) {
    Log::errorf("scene refused: {}", ctx.error());
    return false;
  }
  replace(std::move(next), &tree);
  return true;
}

}  // namespace engine
