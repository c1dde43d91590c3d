/*
 * Queues screenshot requests in one static list that capture() fills and the renderer reads, then
 * clears. Requests are accepted only while served is on.
 */
#include "engine/render/screen_capture.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {
struct CaptureState {
  std::vector<CaptureRequest> pending;
  bool served = false;
};
CaptureState& state() {
  static CaptureState s;
  return s;
}
}  // namespace

void ScreenCapture::capture(std::filesystem::path file, int sizeFactor) {
  auto& s = state();
  if (!s.served) {
    Log::warningf("screen capture {} not taken: nothing draws frames in this run", file.string());
    return;
  }
  s.pending.push_back({std::move(file), std::max(sizeFactor, 1)});
}

// This refers to the live list, so don't call capture() or markAllDone() while looping over it.
const std::vector<CaptureRequest>& ScreenCapture::pendingCaptures() { return state().pending; }
void ScreenCapture::markAllDone() { state().pending.clear(); }
// Turning service off also empties the queue.
void ScreenCapture::setServed(bool served) {
  state().served = served;
  if (!served) state().pending.clear();
}
bool ScreenCapture::served() { return state().served; }

}  // namespace engine
