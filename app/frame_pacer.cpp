/*
 * Sleeps off what is left of a frame's time slot: pace reads the clock once, rateFor picks the cap
 * and waitFor turns both into the remaining time.
 */
#include "app/frame_pacer.h"

#include <thread>

#include "engine/core/application.h"

namespace app {

FramePacer::Clock::duration FramePacer::waitFor(Clock::time_point frameStart, Clock::time_point now, int fps) {
  if (fps <= 0) return Clock::duration::zero();
  // At 60 fps the period is about 16.67 ms, so 10 ms spent leaves about 6.67 ms.
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  const auto spent = now - frameStart;
  return spent >= period ? Clock::duration::zero() : period - spent;
}

int FramePacer::rateFor(int targetFrameRate, int fallbackFps) {
  return targetFrameRate > 0 ? targetFrameRate : fallbackFps;
}

void FramePacer::pace(Clock::time_point frameStart, int fallbackFps) {
  const auto wait = waitFor(frameStart, Clock::now(), rateFor(engine::Application::targetFrameRate(), fallbackFps));
  if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace app
