#pragma once
// Screenshots by frame number: requested just before their frame runs, so
// the renderer writes them once that frame is drawn; checked after the run.

#include <cstddef>
#include <vector>

#include "app/options.h"

namespace app {

class ShotQueue {
 public:
  /// `shots` sorted by frame.
  ShotQueue(std::vector<Shot> shots, int sizeFactor);

  /// Requests every picture due at `frame`, the frame about to run (their
  /// folders are made and old files of the same name removed, so a missing
  /// file afterwards means the picture failed).
  void beforeFrame(int frame);
  /// Logs each picture requested so far as written or missing; false when
  /// any is missing or some were never requested (the run ended early).
  bool report() const;
  bool empty() const { return shots_.empty(); }

 private:
  std::vector<Shot> shots_;
  int sizeFactor_;
  std::size_t next_ = 0;
};

}  // namespace app
