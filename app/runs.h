#pragma once
// The program's ways to run a scene.

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/input/scripted_input.h"

namespace app {

/// A run of a fixed number of frames at 1/60 s, without a window.
struct HeadlessRun {
  std::string content;
  std::string scene;
  int frames = 600;
  bool draw = true;  ///< offscreen drawing; false: the scene runs and logs only
  int width = 1280;
  int height = 720;
  int sizeFactor = 1;
  std::vector<Shot> shots;
  std::string inputFile;                       ///< a timeline file, or
  std::optional<engine::ScriptedInput> input;  ///< a timeline built in code
};

/// "1 frame", "3 frames".
std::string framesText(int frames);

/// The headless run the flags ask for.
HeadlessRun headlessRunFrom(const Options& options);

/// Returns the process exit code: 0, or 1 when the scene, the timeline or a
/// requested picture failed.
int runHeadless(HeadlessRun run);

/// Opens the window and runs until it closes, the scene quits or --frames
/// frames have run.
int runWindow(const Options& options);

/// Without a display: the headless tour of the scene, pictures into the
/// --pictures folder (or the default one), whose path it prints.
int runTourWithoutDisplay(const Options& options);

}  // namespace app
