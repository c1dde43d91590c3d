#pragma once
// What the program shows when it has no display to open a window on: a short
// scripted look around the scene, with pictures along the way.

#include <filesystem>
#include <vector>

#include "app/options.h"
#include "engine/input/scripted_input.h"

namespace app {

struct Tour {
  engine::ScriptedInput input;
  std::vector<Shot> shots;  ///< sorted by frame, files inside the tour's folder
  int frames = 0;
};

/// Settles, drags the view one way, zooms in with the wheel, drags back;
/// a picture after each step. `width` and `height` are the screen's pixels.
Tour makeTour(const std::filesystem::path& folder, int width, int height);

/// Where tour pictures go unless --pictures says otherwise:
/// $CARSHOW_PICTURES, else $XDG_CACHE_HOME/carshow/pictures, else
/// ~/.cache/carshow/pictures, else carshow-pictures in the working folder.
std::filesystem::path defaultPicturesFolder();

}  // namespace app
