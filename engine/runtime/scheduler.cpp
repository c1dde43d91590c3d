/*
 * Keeps suspended coroutines and delayed calls by name, and runs those that are due when stepped.
 * Each entry holds a Ref that tells whether its owner still exists, plus the raw address for
 * matching. Stopping or cancelling sets a flag; entries are removed once no routine is being
 * resumed and no loop is walking the list, because destroying a running coroutine or shifting the
 * list under the loop would break it. clear is the exception and frees everything at once.
 */
#include "engine/runtime/scheduler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace engine {

Scheduler::~Scheduler() { clear(); }

void Scheduler::schedule(RoutineEntry& e) {
  const RoutineWait& w = e.handle.promise().wait;
  if (w.kind == RoutineWait::Kind::Frame) {
    e.resumeFrame = frame_ + 1;
    e.resumeTime = 0;
  } else {
    e.resumeFrame = frame_ + 1;  // never within the frame that waited
    // Asked at frame 10, time 2.0, a wait of 0.5 gives frame 11 and time 2.5; stepRoutines needs
    // both reached, so a wait of 0 still ends one frame later.
    e.resumeTime = time_ + static_cast<double>(w.seconds);
  }
}

// The coroutine must be suspended here. Clearing the handle keeps a second call from destroying it
// twice.
void Scheduler::finish(RoutineEntry& e) {
  if (e.handle) e.handle.destroy();
  e.handle = {};
  e.stopped = true;
}

void Scheduler::start(Component& owner, std::string_view name, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  // Run to the first wait before keeping it, as a routine starts at once.
  ++running_;
  h.resume();
  --running_;
  if (h.done()) {
    h.destroy();
    return;
  }
  if (!owner.isActiveAndEnabled() || owner.destroying()) {
    // It stopped its own behaviour on the way.
    h.destroy();
    return;
  }
  RoutineEntry e{Ref<Component>(&owner), &owner, std::string(name), h};
  schedule(e);
  routines_.push_back(std::move(e));
}

void Scheduler::stop(const Component& owner, std::string_view name) {
  // The Ref check rules out a new component that was created at a dead owner's address.
  for (auto& e : routines_)
    if (!e.stopped && e.ownerAddress == &owner && e.owner.get() == &owner && e.name == name) {
      e.stopped = true;  // freed after the current step: it may be the one running
    }
  if (!stepping_ && running_ == 0) compactRoutines();
}

void Scheduler::stopAll(const Component& owner) {
  for (auto& e : routines_)
    if (e.ownerAddress == &owner) e.stopped = true;
  if (!stepping_ && running_ == 0) compactRoutines();
}

bool Scheduler::isRunning(const Component& owner, std::string_view name) const {
  return std::any_of(routines_.begin(), routines_.end(), [&](const RoutineEntry& e) {
    return !e.stopped && e.ownerAddress == &owner && e.name == name && e.owner.get() == &owner;
  });
}

// Closes the gaps in place and keeps the order: of A, B (stopped) and C, C moves to slot 1 and the
// size becomes 2.
void Scheduler::compactRoutines() {
  std::size_t w = 0;
  for (std::size_t r = 0; r < routines_.size(); ++r) {
    if (routines_[r].stopped || !routines_[r].owner) {
      finish(routines_[r]);
      continue;
    }
    if (w != r) routines_[w] = std::move(routines_[r]);
    ++w;
  }
  routines_.resize(w);
}

void Scheduler::stepRoutines(int frame, double time) {
  setClock(frame, time);
  stepping_ = true;
  const std::size_t n = routines_.size();  // started during the step: next frame
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry* e = &routines_[i];
    if (e->stopped || !e->owner) {
      e->stopped = true;
      continue;
    }
    if (frame < e->resumeFrame || time < e->resumeTime) continue;
    // Copied out, since a start() inside the routine can reallocate the vector and leave `e`
    // dangling.
    Routine::Handle h = e->handle;
    ++running_;
    h.resume();
    --running_;
    e = &routines_[i];  // the vector may have grown while it ran
    if (h.done()) {
      e->stopped = true;
    } else if (!e->stopped) {
      schedule(*e);
    }
  }
  stepping_ = false;
  compactRoutines();
}

void Scheduler::invoke(Component& owner, std::string_view operation, float delay, float repeatEvery) {
  calls_.push_back({Ref<Component>(&owner), &owner, std::string(operation),
                    time_ + static_cast<double>(std::max(0.0f, delay)), repeatEvery, false});
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view operation) {
  for (auto& c : calls_)
    if (c.ownerAddress == &owner && c.operation == operation) c.cancelled = true;
}

void Scheduler::cancelAllInvokes(const Component& owner) {
  for (auto& c : calls_)
    if (c.ownerAddress == &owner) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view operation) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
    return !c.cancelled && c.ownerAddress == &owner && c.operation == operation && c.owner.get() == &owner;
  });
}

void Scheduler::stepDelayedCalls(double time) {
  time_ = time;
  const std::size_t n = calls_.size();  // scheduled during the step: checked next frame
  for (std::size_t i = 0; i < n; ++i) {
    if (calls_[i].cancelled || time < calls_[i].due) continue;
    Component* owner = calls_[i].owner.get();
    if (!owner || owner->destroying()) {
      calls_[i].cancelled = true;
      continue;
    }
    if (calls_[i].repeat > 0) {
      // Counts from the due time, not from now, so lateness does not add up: due 1.0, repeat 0.5,
      // run at 1.02 gives 1.5. After a long frame it catches up by one call per frame.
      calls_[i].due += calls_[i].repeat;
    } else {
      // Marked before the call, so isInvoking is already false inside the operation and an invoke
      // there adds a new entry.
      calls_[i].cancelled = true;
    }
    const std::string op = calls_[i].operation;
    const OperationInfo* info = owner->type().findOperation(op, Value{});
    if (!info) {
      Log::warningf("delayed call: {} on \"{}\" has no operation {}", owner->type().name(), owner->object().name, op);
      // Ends a repeating call too, so the warning comes once.
      calls_[i].cancelled = true;
      continue;
    }
    info->call(owner, owner->type().objectOf(owner), Value{});
  }
  std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
}

void Scheduler::forget(const Component& owner) {
  for (auto& e : routines_)
    if (e.ownerAddress == &owner) e.stopped = true;
  for (auto& c : calls_)
    if (c.ownerAddress == &owner) c.cancelled = true;
  if (!stepping_ && running_ == 0) compactRoutines();
}

// Destroys coroutine frames immediately, so no routine may be in the middle of running.
void Scheduler::clear() {
  for (auto& e : routines_) finish(e);
  routines_.clear();
  calls_.clear();
}

}  // namespace engine
