#include "engine/gl/frame_fence.h"

#include <cstdint>

#include "engine/gl/gl_common.h"

namespace engine::gl {

FrameFence::~FrameFence() {
  // Deleting an unsignalled fence is allowed; it needs only a current context,
  // which the owner keeps for as long as it draws.
  for (GLsync& f : fences_)
    if (f != nullptr) glDeleteSync(f);
}

void FrameFence::endFrame() {
  GLsync& slot = fences_[next_];
  if (slot != nullptr) {
    // The oldest frame must finish before another is queued behind it.
    // GL_SYNC_FLUSH_COMMANDS_BIT: its commands surely reach the driver.
    glClientWaitSync(slot, GL_SYNC_FLUSH_COMMANDS_BIT, UINT64_MAX);
    glDeleteSync(slot);
  }
  slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  next_ = (next_ + 1) % kFramesInFlight;
}

}  // namespace engine::gl
