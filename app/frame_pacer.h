#pragma once
// Holds the loop to the engine's target frame rate when the display does not
// (vsync off or refused).

#include <chrono>

namespace app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  /// How long to wait after a frame that began at `frameStart`, at `now`, so
  /// frames start 1/fps apart. Zero for fps <= 0 (no cap) or when the frame
  /// already took that long.
  static Clock::duration waitFor(Clock::time_point frameStart, Clock::time_point now, int fps);

  /// The rate to hold: the engine's target frame rate when one is set, else
  /// `fallbackFps` (0: unlimited).
  static int rateFor(int targetFrameRate, int fallbackFps);

  /// Sleeps out waitFor for rateFor(the engine's target, fallbackFps).
  static void pace(Clock::time_point frameStart, int fallbackFps);
};

}  // namespace app
