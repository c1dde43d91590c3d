/*
 * Ties a runtime, its systems, an optional input timeline and one loaded scene together for a run.
 * The constructor installs the systems; open then points the scene manager at a content folder,
 * reads its registry and loads a scene, logging the reason when a step before the load fails. The
 * caller drives frames through runtime().
 */
#include "app/session.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace app {
namespace {

void logTree(const engine::SceneObject& o, int depth) {
  const engine::Vec3 p = o.node().position();
  std::string comps;
  for (const auto& c : o.components()) comps += (comps.empty() ? "" : ", ") + c->type().name();
  // The empty text padded to depth * 2 makes the indent: depth 2 gives four spaces.
  engine::Log::infof("{:{}}{} at ({:.2f}, {:.2f}, {:.2f}){}{}", "", depth * 2, o.name, p.x, p.y, p.z,
                     o.activeSelf() ? "" : " [inactive]", comps.empty() ? "" : " {" + comps + "}");
  for (const engine::Node* c : o.node().children()) logTree(c->object(), depth + 1);
}

}  // namespace

Session::Session() : runtime_(std::make_unique<engine::Runtime>()) { systems_.install(*runtime_); }

// The runtime goes first by hand. Members die in reverse order, so timeline_ would otherwise be
// destroyed while the runtime still points at it.
Session::~Session() { runtime_.reset(); }

bool Session::open(const std::string& contentDir, const std::string& scene) {
  engine::SceneManager& scenes = runtime_->scenes();
  if (!contentDir.empty()) scenes.setContentRoot(contentDir);
  std::string error;
  if (!scenes.registerContentScenes(error)) {
    engine::Log::errorf("no scene registry in the content folder {}: {}", scenes.contentRoot().string(), error);
    return false;
  }
  if (scenes.sceneCount() == 0) {
    engine::Log::errorf("the scene registry of {} lists no scenes", scenes.contentRoot().string());
    return false;
  }
  const std::string name = scene.empty() ? scenes.sceneName(0) : scene;
  // Looked up before loading so that the error can list the names the registry does have.
  if (scenes.buildIndexOf(name) < 0) {
    std::string known;
    for (int i = 0; i < scenes.sceneCount(); ++i) known += (i == 0 ? "" : ", ") + scenes.sceneName(i);
    engine::Log::errorf("no scene \"{}\" in the registry of {} (it has: {})", name, scenes.contentRoot().string(),
                        known);
    return false;
  }
  if (!scenes.loadNow(name)) return false;
  sceneName_ = name;
  engine::Log::infof("scene \"{}\" loaded: {} objects", name, runtime_->scene().objectCount());
  return true;
}

void Session::play(engine::ScriptedInput timeline) {
  timeline_ = std::move(timeline);
  // The runtime gets a pointer into timeline_, so the timeline is stored first and has to stay in
  // the session.
  runtime_->setInputSource(&*timeline_);
}

bool Session::playFile(const std::string& file) {
  std::string error;
  auto timeline = engine::ScriptedInput::loadFile(file, error);
  if (!timeline) {
    engine::Log::errorf("input timeline refused: {}", error);
    return false;
  }
  play(std::move(*timeline));
  return true;
}

void Session::logSceneTree() const {
  for (const engine::SceneObject* r : runtime_->scene().roots()) logTree(*r, 1);
}

}  // namespace app
