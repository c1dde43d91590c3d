/*
 * Gives every Object a table slot for its lifetime, reusing freed slots before adding new ones.
 */
#include "engine/scene/handle.h"

namespace engine {

std::size_t HandleTable::liveCount() { return instance().live_; }

Object::Object() {
  HandleTable& t = HandleTable::instance();
  if (!t.free_.empty()) {
    index_ = t.free_.back();
    t.free_.pop_back();
  } else {
    index_ = static_cast<std::uint32_t>(t.slots_.size());
    t.slots_.push_back({});
  }
  HandleTable::Slot& s = t.slots_[index_];
  s.object = this;
  generation_ = s.generation;
  ++t.live_;
}

Object::~Object() {
  HandleTable& t = HandleTable::instance();
  HandleTable::Slot& s = t.slots_[index_];
  s.object = nullptr;
  // Old references to this slot now miss. On wrap-around 0 is skipped, because unset references
  // carry it.
  if (++s.generation == 0) s.generation = 1;
  t.free_.push_back(index_);
  --t.live_;
}

}  // namespace engine
