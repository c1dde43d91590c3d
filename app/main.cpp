// carshow: the program. Opens the first scene of the content's registry (or
// the one named by --scene) and runs it.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/options.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/runtime/harness.h"

namespace {

void printTree(const engine::SceneObject& o, int depth) {
  const engine::Vec3 p = o.node().position();
  std::string comps;
  for (const auto& c : o.components()) comps += (comps.empty() ? "" : ", ") + c->type().name();
  engine::Log::infof("{:{}}{} at ({:.2f}, {:.2f}, {:.2f}){}{}", "", depth * 2, o.name, p.x, p.y, p.z,
                     o.activeSelf() ? "" : " [inactive]", comps.empty() ? "" : " {" + comps + "}");
  for (const engine::Node* c : o.node().children()) printTree(c->object(), depth + 1);
}

int runHeadless(const app::Options& opt) {
  engine::registerEngineTypes();
  engine::Runtime rt;
  if (!opt.content.empty()) rt.scenes().setContentRoot(opt.content);
  std::string error;
  if (!rt.scenes().registerContentScenes(error)) {
    engine::Log::errorf("no scene registry: {}", error);
    return 1;
  }
  const std::string scene = opt.scene.empty() ? rt.scenes().sceneName(0) : opt.scene;
  std::optional<engine::ScriptedInput> input;
  if (!opt.inputFile.empty()) {
    input = engine::ScriptedInput::loadFile(opt.inputFile, error);
    if (!input) {
      engine::Log::errorf("input timeline refused: {}", error);
      return 1;
    }
    rt.setInputSource(&*input);
  }
  if (!rt.scenes().loadNow(scene)) return 1;
  engine::Log::infof("scene \"{}\" loaded: {} objects", scene, rt.scene().objectCount());
  const float delta = 1.0f / 60.0f;
  for (int f = 0; f < opt.frames; ++f) {
    rt.frame(delta);
    if (engine::Application::quitRequested()) {
      engine::Log::infof("quit requested at frame {}", rt.time().frameCount);
      break;
    }
  }
  engine::Log::infof("ran {} frames ({:.2f} s of game time) of scene \"{}\"", rt.time().frameCount, rt.time().time,
                     rt.scene().name());
  for (const engine::SceneObject* r : rt.scene().roots()) printTree(*r, 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto opt = app::parseOptions(argc, argv, error);
  if (!opt) {
    std::fprintf(stderr, "carshow: %s\n%s", error.c_str(), app::usage().c_str());
    return 2;
  }
  if (opt->help) {
    std::fputs(app::usage().c_str(), stdout);
    return 0;
  }
  if (!opt->headless || !opt->noGraphics)
    engine::Log::info("this build draws nothing yet: running the scene headless and logging what happens");
  return runHeadless(*opt);
}
