#pragma once
// Lists of live render components (cameras, lights, renderers) so the
// renderer finds them without walking the scene each frame.

#include <algorithm>
#include <vector>

namespace engine::detail {

/// Members in the order they were added; removal keeps the order.
template <class T>
class LiveList {
 public:
  void add(T* t) {
    if (std::find(items_.begin(), items_.end(), t) == items_.end()) items_.push_back(t);
  }
  void remove(T* t) {
    auto it = std::find(items_.begin(), items_.end(), t);
    if (it != items_.end()) items_.erase(it);
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine::detail
