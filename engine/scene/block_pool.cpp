/*
 * Hands out blocks from a free list first, then from the unused rest of the newest chunk, and
 * allocates another chunk when both are empty. Chunks are freed only with the pool, so blocks must
 * not be used after it is gone.
 */
#include "engine/scene/block_pool.h"

#include <algorithm>
#include <cassert>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CARSHOW_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CARSHOW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CARSHOW_POISON(p, n) ((void)(p), (void)(n))
#define CARSHOW_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

// Rounds up to a multiple of 64 with room for the link: 100 becomes 128, and 1 becomes 64.
BlockPool::BlockPool(std::size_t blockSize, std::size_t blocksPerChunk)
    : blockSize_((std::max(blockSize, sizeof(FreeBlock)) + kAlignment - 1) / kAlignment * kAlignment),
      blocksPerChunk_(blocksPerChunk) {
  assert(blocksPerChunk > 0);
}

// Memory from aligned new must go back through the delete with the same alignment.
void BlockPool::ChunkDeleter::operator()(unsigned char* p) const {
  ::operator delete(p, std::align_val_t{kAlignment});
}

void* BlockPool::allocate() {
  void* block;
  if (free_) {
    CARSHOW_UNPOISON(free_, blockSize_);
    block = free_;
    free_ = free_->next;
  } else {
    // Both pointers start null, so the first allocation comes here too.
    if (bump_ == bumpEnd_) {
      const std::size_t bytes = blockSize_ * blocksPerChunk_;
      auto* chunk = static_cast<unsigned char*>(::operator new(bytes, std::align_val_t{kAlignment}));
      chunks_.emplace_back(chunk);
      bump_ = chunk;
      bumpEnd_ = chunk + bytes;
      // Blocks not yet handed out are off limits to the sanitizer.
      CARSHOW_POISON(chunk, bytes);
    }
    block = bump_;
    bump_ += blockSize_;
    CARSHOW_UNPOISON(block, blockSize_);
  }
  ++live_;
  return block;
}

void BlockPool::deallocate(void* block) {
  if (!block) return;
  auto* f = static_cast<FreeBlock*>(block);
  // The link overwrites the block's first bytes, so the object in it must be destroyed already.
  f->next = free_;
  free_ = f;
  // A freed block keeps only its link readable, so a use after free still
  // trips the address sanitizer.
  CARSHOW_POISON(reinterpret_cast<unsigned char*>(block) + sizeof(FreeBlock), blockSize_ - sizeof(FreeBlock));
  --live_;
}

}  // namespace engine
