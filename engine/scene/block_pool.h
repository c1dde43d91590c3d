#pragma once
// Fixed-size blocks carved from large chunks, handed out in address order
// while the pool grows. Objects created one after another then sit one after
// another in memory, so a walk in creation order reads sequentially instead
// of hopping across the heap. Freed blocks are reused, newest first.
//
// Not thread-safe: like the handle table, it serves the main thread.

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class BlockPool {
 public:
  /// Every block starts on a cache-line boundary.
  static constexpr std::size_t kAlignment = 64;

  BlockPool(std::size_t blockSize, std::size_t blocksPerChunk);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  std::size_t blockSize() const { return blockSize_; }
  void* allocate();
  /// `block` must come from allocate() of this pool.
  void deallocate(void* block);
  std::size_t liveCount() const { return live_; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct ChunkDeleter {
    void operator()(unsigned char* p) const;
  };

  std::size_t blockSize_;
  std::size_t blocksPerChunk_;
  std::vector<std::unique_ptr<unsigned char, ChunkDeleter>> chunks_;
  unsigned char* bump_ = nullptr;  // next never-used block of the newest chunk
  unsigned char* bumpEnd_ = nullptr;
  FreeBlock* free_ = nullptr;
  std::size_t live_ = 0;
};

}  // namespace engine
