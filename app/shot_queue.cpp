#include "app/shot_queue.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/render/screen_capture.h"

namespace app {

ShotQueue::ShotQueue(std::vector<Shot> shots, int sizeFactor) : shots_(std::move(shots)), sizeFactor_(sizeFactor) {}

void ShotQueue::beforeFrame(int frame) {
  // Frames a run skipped over (none in practice) still get their pictures.
  while (next_ < shots_.size() && shots_[next_].frame <= frame) {
    const std::filesystem::path file = shots_[next_].file;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Only an earlier picture goes, so a failed capture is not mistaken for
    // a written one; a folder of that name stays (and the capture fails).
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(file, ec))) std::filesystem::remove(file, ec);
    engine::ScreenCapture::capture(file, sizeFactor_);
    ++next_;
  }
}

bool ShotQueue::report() const {
  bool ok = true;
  for (std::size_t i = 0; i < shots_.size(); ++i) {
    const Shot& s = shots_[i];
    std::error_code ec;
    if (i >= next_) {
      engine::Log::errorf("screenshot {} not taken: the run ended before frame {}", s.file, s.frame);
      ok = false;
    } else if (std::filesystem::exists(s.file, ec)) {
      // The renderer's "screen capture written" line already names it.
    } else {
      engine::Log::errorf("screenshot of frame {} failed: {} was not written", s.frame, s.file);
      ok = false;
    }
  }
  return ok;
}

}  // namespace app
