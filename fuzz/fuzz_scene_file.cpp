// Scene files, with every type of the program known: a refused file logs
// exactly one error and leaves the current scene as it was; a file that
// loads gives a scene that runs a frame.

#include <cstddef>
#include <cstdint>

#include "app/register_types.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Harness* h = [] {
    app::registerAllTypes();
    auto* harness = new engine::Harness();
    harness->runtime().scenes().setContentRoot(CARSHOW_CONTENT_DIR);
    return harness;
  }();
  const auto file = fuzz::scratch() / "fuzz.json";
  fuzz::writeFile(file, data, size);

  const std::string before = h->scene().name();
  const std::size_t objects = h->scene().objectCount();
  h->log().clear();
  if (!h->loadFile(file)) {
    fuzz::expect(fuzz::errorCount(h->log()) == 1, "a refused scene file logs exactly one error", fuzz::allLines(h->log()));
    fuzz::expect(h->scene().name() == before && h->scene().objectCount() == objects,
                 "a refused scene file leaves the current scene as it was");
    return 0;
  }
  fuzz::expect(h->scene().name() == "fuzz", "a scene file that loads becomes the current scene");
  h->step(1);
  return 0;
}
