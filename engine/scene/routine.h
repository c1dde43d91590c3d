#pragma once
// Timed routines on C++20 coroutines. A routine is written as a member
// function returning `Routine` that suspends with `co_await nextFrame()` or
// `co_await waitSeconds(s)`; the engine resumes it once per frame at the
// routine step of the frame order.

#include <coroutine>
#include <utility>

namespace engine {

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { Frame, Seconds };
  Kind kind = Kind::Frame;
  float seconds = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    // Routines start suspended; the scheduler runs them to their first wait
    // at once when they are started.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  /// Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct RoutineAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes the routine at the routine step of the next frame.
inline detail::RoutineAwaiter nextFrame() { return {{RoutineWait::Kind::Frame, 0}}; }

/// Resumes the routine at the first routine step at which `seconds` of scaled
/// game time have passed since the wait began.
inline detail::RoutineAwaiter waitSeconds(float seconds) {
  return {{RoutineWait::Kind::Seconds, seconds}};
}

}  // namespace engine
