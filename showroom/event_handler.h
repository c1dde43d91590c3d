#pragma once
// Handlers and immutable subscriber lists for the showroom's event channels.
//
// A handler is bound to one object and one of its operations, and two
// handlers are equal when both are the same: a handler built afresh for the
// same object and operation unsubscribes the one subscribed earlier. Lists
// are never edited in place; a change builds a new list, so a raise that has
// taken a list calls exactly that list.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace EventCenter {

/// A handler of the event tagged `Tag`, taking `Args`. The tag keeps
/// handlers of different events apart even when their parameters agree.
template <class Tag, class... Args>
class Handler {
 public:
  using Thunk = void (*)(void* object, Args... args);

  /// Binds operation `Method` of `object`.
  template <auto Method, class C>
  static Handler of(C* object) {
    return Handler(object, &callMethod<C, Method>);
  }
  /// Binds a free function.
  template <auto Function>
  static Handler of() {
    return Handler(nullptr, &callFunction<Function>);
  }

  void operator()(Args... args) const { thunk_(object_, args...); }
  bool operator==(const Handler& o) const { return object_ == o.object_ && thunk_ == o.thunk_; }

 private:
  Handler(void* object, Thunk thunk) : object_(object), thunk_(thunk) {}
  // One thunk per (class, operation): its address names the operation.
  template <class C, auto Method>
  static void callMethod(void* object, Args... args) {
    (static_cast<C*>(object)->*Method)(args...);
  }
  template <auto Function>
  static void callFunction(void*, Args... args) {
    Function(args...);
  }

  void* object_;
  Thunk thunk_;
};

/// An immutable list of handlers with value semantics: adding or removing
/// gives a new list and leaves this one as it was. An empty list and an
/// unset one are the same.
template <class H>
class SubscriberList {
 public:
  SubscriberList() = default;

  bool empty() const { return !list_ || list_->empty(); }
  std::size_t size() const { return list_ ? list_->size() : 0; }
  auto begin() const { return list_ ? list_->begin() : typename std::vector<H>::const_iterator{}; }
  auto end() const { return list_ ? list_->end() : typename std::vector<H>::const_iterator{}; }

  /// This list with `h` appended.
  SubscriberList with(const H& h) const {
    auto next = list_ ? std::make_shared<std::vector<H>>(*list_) : std::make_shared<std::vector<H>>();
    next->push_back(h);
    return SubscriberList(std::move(next));
  }
  /// This list without its last entry equal to `h` (unchanged when none is).
  SubscriberList without(const H& h) const {
    if (!list_) return *this;
    for (std::size_t i = list_->size(); i-- > 0;) {
      if (!((*list_)[i] == h)) continue;
      if (list_->size() == 1) return SubscriberList();
      auto next = std::make_shared<std::vector<H>>(*list_);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      return SubscriberList(std::move(next));
    }
    return *this;
  }
  friend SubscriberList operator+(const SubscriberList& l, const H& h) { return l.with(h); }
  friend SubscriberList operator-(const SubscriberList& l, const H& h) { return l.without(h); }

  /// Calls every handler in order. The list is held for the whole raise, so
  /// changes made by a handler apply to later raises only.
  template <class... A>
  void raise(A&&... args) const {
    if (!list_) return;
    const std::shared_ptr<const std::vector<H>> held = list_;
    for (const H& h : *held) h(args...);
  }

 private:
  explicit SubscriberList(std::shared_ptr<const std::vector<H>> l) : list_(std::move(l)) {}
  std::shared_ptr<const std::vector<H>> list_;
};

namespace detail {
/// Raises in progress on this thread. A list replaced while one is under way
/// is freed only after it, so a raise never walks a freed list.
inline thread_local int raiseDepth = 0;
/// The thread that raises: the main thread, which runs static
/// initialisation. Only it frees replaced lists, so a change made on another
/// thread never frees a list that a raise on the main thread is walking.
inline const std::thread::id raisingThread = std::this_thread::get_id();
}  // namespace detail

/// A private subscriber list changed only by subscribe and unsubscribe, each
/// a compare-and-swap loop on the list pointer. Raises come from the main
/// thread; subscribe and unsubscribe are safe from any thread.
template <class H>
class EventChannel {
  struct List {
    std::vector<H> handlers;
    List* nextRetired = nullptr;
  };

 public:
  constexpr EventChannel() = default;
  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;
  ~EventChannel() {
    delete current_.load();
    freeChain(retired_.exchange(nullptr));
  }

  /// Appends `h` to the end of the list.
  void subscribe(const H& h) {
    change([&](const List* now) -> List* {
      auto* next = new List{now ? now->handlers : std::vector<H>{}};
      next->handlers.push_back(h);
      return next;
    });
  }

  /// Removes the last entry equal to `h`; no change when there is none.
  void unsubscribe(const H& h) {
    change([&](const List* now) -> List* {
      if (!now) return nullptr;
      for (std::size_t i = now->handlers.size(); i-- > 0;) {
        if (!(now->handlers[i] == h)) continue;
        auto* next = new List{now->handlers};
        next->handlers.erase(next->handlers.begin() + static_cast<std::ptrdiff_t>(i));
        return next;
      }
      return const_cast<List*>(now);
    });
  }

  /// Calls every handler of the list as it is now, first subscribed first.
  template <class... A>
  void raise(A&&... args) const {
    const List* list = current_.load(std::memory_order_acquire);
    if (!list) return;
    const H* h = list->handlers.data();
    const H* last = h + list->handlers.size() - 1;
    if (h != last) {
      // Later entries are read after a handler returns: keep the list alive.
      ++detail::raiseDepth;
      for (; h != last; ++h) (*h)(args...);
      --detail::raiseDepth;
    }
    // Nothing of the list is read after the last call, so it may go meanwhile;
    // the one-handler case pays no bookkeeping at all.
    const H final = *last;
    final(args...);
  }

  std::size_t size() const {
    const List* l = current_.load();
    return l ? l->handlers.size() : 0;
  }

 private:
  template <class Build>
  void change(Build build) {
    changing_.fetch_add(1);  // seq_cst, paired with the check in reclaim()
    List* seen = current_.load(std::memory_order_acquire);
    List* replaced = nullptr;
    for (;;) {
      List* next = build(seen);
      if (next == seen) break;  // nothing to remove
      if (next && next->handlers.empty()) {
        delete next;
        next = nullptr;  // an empty list and an unset one are the same
      }
      if (current_.compare_exchange_weak(seen, next, std::memory_order_acq_rel, std::memory_order_acquire)) {
        replaced = seen;
        break;
      }
      delete next;  // another change came first: rebuild from what it left
    }
    if (replaced) push(replaced, replaced);
    changing_.fetch_sub(1);
    if (replaced) reclaim();
  }

  /// Frees the replaced lists when no raise on this thread and no change on
  /// any thread can still be reading one of them.
  void reclaim() {
    if (detail::raiseDepth != 0 || std::this_thread::get_id() != detail::raisingThread) return;
    List* taken = retired_.exchange(nullptr);
    if (!taken) return;
    // A change that began before the exchange may hold one of the taken
    // lists; one that begins after it can only see lists that are not taken.
    if (changing_.load() != 0) {
      List* tail = taken;
      while (tail->nextRetired) tail = tail->nextRetired;
      push(taken, tail);
      return;
    }
    freeChain(taken);
  }

  /// Pushes the chain first..last onto the retired lists.
  void push(List* first, List* last) {
    List* head = retired_.load(std::memory_order_relaxed);
    do {
      last->nextRetired = head;
    } while (!retired_.compare_exchange_weak(head, first, std::memory_order_release, std::memory_order_relaxed));
  }

  static void freeChain(List* l) {
    while (l) {
      List* next = l->nextRetired;
      delete l;
      l = next;
    }
  }

  std::atomic<List*> current_{nullptr};
  std::atomic<List*> retired_{nullptr};
  std::atomic<int> changing_{0};  // subscribes and unsubscribes under way, on any thread
};

}  // namespace EventCenter
