#pragma once
// Weak references with a generation: a reference to a destroyed object reads
// as unset instead of dangling.

#include <cstdint>
#include <vector>

namespace engine {

/// Base of everything a reference can point at (scene objects, nodes,
/// components). Each live object owns one slot of the handle table; the slot's
/// generation changes when the object dies, which unsets every reference.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t handleIndex() const { return index_; }
  std::uint32_t handleGeneration() const { return generation_; }

 protected:
  // Not virtual: nodes and scene objects stay free of a vtable; components
  // bring their own virtual destructor.
  Object();
  ~Object();

 private:
  std::uint32_t index_;
  std::uint32_t generation_;
};

/// The process-wide table of live objects.
class HandleTable {
 public:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };

  static Object* resolve(std::uint32_t index, std::uint32_t generation) {
    const auto& slots = instance().slots_;
    if (index >= slots.size()) return nullptr;
    const Slot& s = slots[index];
    return s.generation == generation ? s.object : nullptr;
  }
  static std::size_t liveCount();

 private:
  friend class Object;
  // Inline: every reference read goes through it.
  static HandleTable& instance() {
    static HandleTable table;
    return table;
  }
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
};

/// A weak reference to an object of type T (a scene object, node or
/// component). Reads as null once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { reset(object); }

  void reset(T* object = nullptr) {
    if (object) {
      const Object* o = object;
      index_ = o->handleIndex();
      generation_ = o->handleGeneration();
    } else {
      index_ = 0;
      generation_ = 0;
    }
  }
  Ref& operator=(T* object) {
    reset(object);
    return *this;
  }

  T* get() const {
    // Generation 0 is never issued, so a default reference always misses.
    return static_cast<T*>(HandleTable::resolve(index_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
