// carshow: the program. Opens the first scene of the content's registry (or
// the one named by --scene) in a window, or runs it headless.

#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/options.h"
#include "app/register_types.h"
#include "app/runs.h"
#include "app/soak.h"
#include "engine/core/user_folders.h"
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
  // Screenshots taken with the debug keys go where pictures were asked to go.
  if (!opt->pictures.empty()) engine::UserFolders::setScreenshots(opt->pictures);
  int code = 0;
  if (opt->soakSeconds > 0) {
    app::SoakRun soak;
    soak.content = opt->content;
    soak.scene = opt->scene;
    soak.gameSeconds = opt->soakSeconds;
    soak.seed = static_cast<std::uint32_t>(opt->seed);
    soak.allowedErrors = opt->allowedErrors;
    soak.width = opt->width;
    soak.height = opt->height;
    code = app::runSoak(soak);
  } else if (opt->headless) {
    code = app::runHeadless(app::headlessRunFrom(*opt));
  } else if (!engine::GlContext::displayAvailable()) {
    code = app::runTourWithoutDisplay(*opt);
  } else {
    code = app::runWindow(*opt);
  }
  SDL_Quit();
  return code;
}
