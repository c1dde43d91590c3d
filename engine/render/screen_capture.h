#pragma once
// Screenshots: requests queue here during the frame and the renderer serves
// them after drawing it.

#include <filesystem>
#include <vector>

namespace engine {

/// One queued screenshot.
struct CaptureRequest {
  std::filesystem::path file;  // PNG to write
  int sizeFactor = 1;          // the image is this many times the screen size
};

class ScreenCapture {
 public:
  /// Queues a PNG of the next finished frame at `sizeFactor` times the screen
  /// resolution (factors below 1 count as 1).
  static void capture(std::filesystem::path file, int sizeFactor = 1);
  /// Requests not yet served, oldest first.
  static const std::vector<CaptureRequest>& pendingCaptures();
  /// The renderer calls this once it has written (or failed) every pending request.
  static void markAllDone();
  /// Tells whether something (the renderer) serves requests. Without one, a
  /// request logs one warning line and is dropped at once.
  static void setServed(bool served);
  static bool served();
};

}  // namespace engine
