// Template files, with every type of the program known: a refused template
// comes back with one line of reason, logs no error of its own and builds
// nothing; one that loads places a copy whose root is new.

#include <cstddef>
#include <cstdint>

#include "app/register_types.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Harness* h = [] {
    app::registerAllTypes();
    auto* harness = new engine::Harness();
    harness->runtime().scenes().setContentRoot(fuzz::contentCopy());
    std::filesystem::create_directories(fuzz::contentCopy() / "templates");
    return harness;
  }();
  fuzz::writeFile(fuzz::contentCopy() / "templates" / "fuzz.json", data, size);
  engine::AssetCache& assets = h->runtime().scenes().assets();
  assets.forget("fuzz");  // read the new file, not the last one's cached copy

  engine::Scene& scene = h->scene();
  const std::size_t objects = scene.objectCount();
  h->log().clear();
  std::string error;
  const auto t = engine::loadTemplate(assets, &scene, "fuzz", error);
  if (!t) {
    fuzz::expectOneLine(error, "a refused template gives one line of reason");
    fuzz::expect(fuzz::errorCount(h->log()) == 0, "loading a template logs no error of its own", fuzz::allLines(h->log()));
    fuzz::expect(scene.objectCount() == objects, "a refused template builds nothing");
    return 0;
  }
  engine::SceneObject* copy = engine::instantiate(*t, scene, {0, 0, 0}, engine::Quat::identity());
  fuzz::expect(copy != nullptr, "a template that loads can be placed", fuzz::allLines(h->log()));
  fuzz::expect(scene.objectCount() > objects, "a placed template adds its objects");
  // Keep the scene small: the copies go at the end of the next frame.
  scene.destroyAll();
  h->step(1);
  return 0;
}
