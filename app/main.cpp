// carshow: the program. Opens the first scene of the content's registry (or
// the one named by --scene) in a window, or runs it headless.

#include <cstdio>
#include <string>

#include "app/options.h"
#include "app/register_types.h"
#include "app/runs.h"
#include "engine/platform/gl_context.h"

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
  app::registerAllTypes();
  if (opt->headless) return app::runHeadless(app::headlessRunFrom(*opt));
  if (!engine::GlContext::displayAvailable()) return app::runTourWithoutDisplay(*opt);
  return app::runWindow(*opt);
}
