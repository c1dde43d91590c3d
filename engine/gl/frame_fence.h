#pragma once
// Keeps the driver at most a fixed number of frames behind the CPU.
//
// Nothing else waits for the GPU when drawing offscreen (no swap blocks), so
// without this the driver queues every frame's commands and the memory they
// hold: a long headless run grows by hundreds of megabytes on a
// many-threaded software rasterizer.

#include <array>
#include <cstddef>

struct __GLsync;

namespace engine::gl {

class FrameFence {
 public:
  /// At most two frames in flight: the one just submitted and the one before.
  static constexpr std::size_t kFramesInFlight = 2;

  FrameFence() = default;
  ~FrameFence();
  FrameFence(const FrameFence&) = delete;
  FrameFence& operator=(const FrameFence&) = delete;

  /// After a frame's commands: fences them, then waits until the frame
  /// kFramesInFlight back has finished. Needs the frame's context current.
  void endFrame();

 private:
  std::array<__GLsync*, kFramesInFlight> fences_{};
  std::size_t next_ = 0;
};

}  // namespace engine::gl
