#pragma once
// Type-erased callables stored in place, never on the heap: the tween pools
// keep callbacks and accessors in fixed-size slots so that starting and
// finishing a tween allocates nothing once the pools are warm.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

/// One object of any movable type of at most `Size` bytes, stored in place.
template <std::size_t Size>
class InlineBox {
 public:
  template <class T>
  static constexpr bool fits = sizeof(T) <= Size && alignof(T) <= alignof(std::max_align_t) &&
                               std::is_nothrow_move_constructible_v<T>;

  InlineBox() = default;
  InlineBox(const InlineBox&) = delete;
  InlineBox& operator=(const InlineBox&) = delete;
  InlineBox(InlineBox&& o) noexcept { moveFrom(o); }
  InlineBox& operator=(InlineBox&& o) noexcept {
    if (this != &o) {
      reset();
      moveFrom(o);
    }
    return *this;
  }
  ~InlineBox() { reset(); }

  /// Replaces the content with a T built from `args`.
  template <class T, class... A>
  T& emplace(A&&... args) {
    static_assert(fits<T>, "callable too large for its inline slot: capture a pointer instead");
    reset();
    T* t = ::new (static_cast<void*>(storage_)) T(std::forward<A>(args)...);
    if constexpr (!std::is_trivially_copyable_v<T> || !std::is_trivially_destructible_v<T>) ops_ = &opsOf<T>;
    full_ = true;
    return *t;
  }
  void reset() {
    if (ops_) ops_(Op::Destroy, this, nullptr);
    ops_ = nullptr;
    full_ = false;
  }
  bool empty() const { return !full_; }
  void* data() { return storage_; }
  const void* data() const { return storage_; }

 private:
  enum class Op { Destroy, Move };
  using Ops = void (*)(Op, InlineBox* self, InlineBox* from);

  template <class T>
  static void opsOf(Op op, InlineBox* self, InlineBox* from) {
    if (op == Op::Destroy) {
      std::launder(reinterpret_cast<T*>(self->storage_))->~T();
    } else {
      T* src = std::launder(reinterpret_cast<T*>(from->storage_));
      ::new (static_cast<void*>(self->storage_)) T(std::move(*src));
      src->~T();
    }
  }
  void moveFrom(InlineBox& o) {
    if (o.ops_) {
      o.ops_(Op::Move, this, &o);
    } else if (o.full_) {
      // Trivially copyable content moves as bytes.
      for (std::size_t i = 0; i < Size; ++i) storage_[i] = o.storage_[i];
    }
    ops_ = o.ops_;
    full_ = o.full_;
    o.ops_ = nullptr;
    o.full_ = false;
  }

  alignas(std::max_align_t) unsigned char storage_[Size];
  Ops ops_ = nullptr;  // null for trivially copyable content
  bool full_ = false;
};

template <class Signature, std::size_t Size = 48>
class InlineFunction;

/// A move-only callable with its target stored in place (std::function
/// without the heap). Targets larger than `Size` bytes are refused at
/// compile time.
template <class R, class... Args, std::size_t Size>
class InlineFunction<R(Args...), Size> {
 public:
  InlineFunction() = default;
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
  InlineFunction(F&& f) {
    assign(std::forward<F>(f));
  }
  InlineFunction(InlineFunction&& o) noexcept : box_(std::move(o.box_)), call_(o.call_) { o.call_ = nullptr; }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    box_ = std::move(o.box_);
    call_ = o.call_;
    o.call_ = nullptr;
    return *this;
  }

  template <class F>
  void assign(F&& f) {
    using T = std::decay_t<F>;
    box_.template emplace<T>(std::forward<F>(f));
    call_ = [](void* p, Args... args) -> R { return (*std::launder(static_cast<T*>(p)))(std::forward<Args>(args)...); };
  }
  void reset() {
    box_.reset();
    call_ = nullptr;
  }
  explicit operator bool() const { return call_ != nullptr; }
  R operator()(Args... args) { return call_(box_.data(), std::forward<Args>(args)...); }

 private:
  InlineBox<Size> box_;
  R (*call_)(void*, Args...) = nullptr;
};

}  // namespace engine
