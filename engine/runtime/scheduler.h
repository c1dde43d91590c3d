#pragma once
// Timed routines and delayed calls of every behaviour, stepped once per
// frame at their places in the frame order.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {

class Scheduler {
 public:
  ~Scheduler();

  // --- timed routines ---
  /// Runs the routine at once up to its first wait, then keeps it.
  void start(Component& owner, std::string_view name, Routine routine);
  void stop(const Component& owner, std::string_view name);
  void stopAll(const Component& owner);
  bool isRunning(const Component& owner, std::string_view name) const;
  /// Resumes every routine whose wait is over.
  void stepRoutines(int frame, double time);
  std::size_t routineCount() const { return routines_.size(); }

  // --- delayed calls ---
  /// Calls `operation` after `delay` seconds of game time, then every
  /// `repeatEvery` seconds when that is above zero.
  void invoke(Component& owner, std::string_view operation, float delay, float repeatEvery);
  void cancelInvoke(const Component& owner, std::string_view operation);
  void cancelAllInvokes(const Component& owner);
  bool isInvoking(const Component& owner, std::string_view operation) const;
  void stepDelayedCalls(double time);

  /// Drops everything of a component being destroyed.
  void forget(const Component& owner);
  void clear();

  /// The clock the scheduler reads when routines start or wait.
  void setClock(int frame, double time) {
    frame_ = frame;
    time_ = time;
  }

 private:
  struct RoutineEntry {
    Ref<Component> owner;
    const Component* ownerAddress;
    std::string name;
    Routine::Handle handle;
    int resumeFrame = 0;
    double resumeTime = 0;
    bool stopped = false;
  };
  struct DelayedCall {
    Ref<Component> owner;
    const Component* ownerAddress;
    std::string operation;
    double due = 0;
    float repeat = -1;
    bool cancelled = false;
  };
  void schedule(RoutineEntry& e);
  void finish(RoutineEntry& e);
  void compactRoutines();

  std::vector<RoutineEntry> routines_;
  std::vector<DelayedCall> calls_;
  int frame_ = 0;
  double time_ = 0;
  int running_ = 0;  // nesting depth of routine resumption
  bool stepping_ = false;
};

}  // namespace engine
