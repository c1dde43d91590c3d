#include "engine/tween/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/node.h"
#include "engine/tween/ease_curves.h"

namespace engine {
namespace {

// Frame deltas summed in floats fall a few ulps short of a whole loop; this
// much of a loop early still counts as its end, so a 1 s tween at 60 Hz ends
// on frame 60.
constexpr float kProgressSlack = 1e-5f;

std::vector<TweenSystem*>& liveSystems() {
  static std::vector<TweenSystem*> systems;
  return systems;
}

// The eased value between a and b, or exactly the end reached when finished.
template <class T>
T lerpOrEnd(T a, T b, float eased, bool finished, bool backward) {
  if (finished) return backward ? a : b;
  return a + (b - a) * eased;
}

}  // namespace

// ---- Tween ----

Tween& Tween::setDelay(float seconds) {
  if (system_)
    if (TweenSystem::Slot* s = system_->configurable(handle_)) s->progress = -std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::setEase(Ease ease) {
  if (system_)
    if (TweenSystem::Slot* s = system_->configurable(handle_)) s->ease = ease;
  return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
  if (system_)
    if (TweenSystem::Slot* s = system_->configurable(handle_)) {
      s->loops = count < 0 ? -1 : std::max(1, count);
      s->loopType = type;
    }
  return *this;
}

bool Tween::isActive() const { return system_ && system_->isActive(handle_); }

void Tween::kill() {
  if (system_) system_->kill(handle_);
}

// ---- TweenSystem: lifetime and lookup ----

TweenSystem::TweenSystem() { liveSystems().push_back(this); }

TweenSystem::~TweenSystem() {
  killAll();
  std::erase(liveSystems(), this);
}

TweenSystem& TweenSystem::of(Runtime& runtime) {
  if (auto* t = runtime.findSubsystem<TweenSystem>()) return *t;
  Log::error("No tween system is attached to the runtime; tweens will not run");
  assert(!"TweenSystem::of: no tween system attached");
  static TweenSystem detached;  // keeps release builds from crashing
  return detached;
}

TweenSystem* TweenSystem::current() { return liveSystems().empty() ? nullptr : liveSystems().back(); }

void TweenSystem::reserve(std::size_t count) {
  // The dense array must not move while a step walks it.
  if (!stepping_) dense_.reserve(count);
  pending_.reserve(std::min<std::size_t>(count, 1024));
  ids_.reserve(count);
  freeIds_.reserve(count);
  sideChunks_.reserve(count / kSideChunk + 1);
  freeSides_.reserve(count);
  // Side slots not issued yet, so their first use allocates nothing.
  while (sideChunks_.size() * kSideChunk < count) sideChunks_.push_back(std::make_unique<Side[]>(kSideChunk));
}

TweenSystem::Side& TweenSystem::side(Slot& slot) {
  if (slot.side == kNoSide) {
    if (!freeSides_.empty()) {
      slot.side = freeSides_.back();
      freeSides_.pop_back();
    } else {
      slot.side = sidesIssued_++;
      if (slot.side / kSideChunk >= sideChunks_.size()) sideChunks_.push_back(std::make_unique<Side[]>(kSideChunk));
    }
  }
  return sideAt(slot.side);
}

TweenSystem::Slot* TweenSystem::find(TweenHandle handle) {
  if (handle.id >= ids_.size()) return nullptr;
  const IdSlot& is = ids_[handle.id];
  if (is.generation != handle.generation) return nullptr;
  std::vector<Slot>& in = const_cast<std::vector<Slot>&>(is.pending ? pending_ : dense_);
  if (is.index >= in.size()) return nullptr;
  Slot& s = in[is.index];
  return s.id == handle.id && !(s.flags & kDead) ? &s : nullptr;
}

TweenSystem::Slot* TweenSystem::configurable(TweenHandle handle) {
  Slot* s = find(handle);
  return s && !(s->flags & kStepped) ? s : nullptr;
}

bool TweenSystem::isActive(TweenHandle handle) const { return find(handle) != nullptr; }

// ---- starting ----

TweenSystem::Slot& TweenSystem::startSlot(Kind kind, TweenTarget target, float duration, TweenHandle& handle) {
  std::uint32_t id;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
    // Handles of the id's previous tween stop matching here.
    if (++ids_[id].generation == 0) ids_[id].generation = 1;
  } else {
    id = static_cast<std::uint32_t>(ids_.size());
    ids_.emplace_back();
  }
  IdSlot& is = ids_[id];
  std::vector<Slot>& into = stepping_ ? pending_ : dense_;
  is.pending = stepping_;
  is.index = static_cast<std::uint32_t>(into.size());
  Slot& s = into.emplace_back();
  s.id = id;
  s.kind = kind;
  s.ease = Ease::OutQuad;
  s.loopType = LoopType::Restart;
  s.flags = target.isSet() ? kHasTarget : 0;
  s.progress = 0;
  s.rate = duration > 0 ? 1.0f / duration : 0;
  s.loops = 1;
  s.targetIndex = target.index();
  s.targetGeneration = target.generation();
  s.side = kNoSide;
  ++live_;
  handle = {id, is.generation};
  return s;
}

Tween TweenSystem::startNode(Kind kind, Node& node, Vec3 end, int axis, float duration) {
  TweenHandle h;
  Slot& s = startSlot(kind, TweenTarget(node), duration, h);
  s.data.n.end = end;
  s.data.n.axis = axis;
  return Tween(this, h);
}

Tween TweenSystem::tweenPosition(Node& node, Vec3 end, float d) { return startNode(Kind::Position, node, end, 0, d); }
Tween TweenSystem::tweenPositionX(Node& node, float end, float d) {
  return startNode(Kind::PositionAxis, node, {end, 0, 0}, 0, d);
}
Tween TweenSystem::tweenPositionY(Node& node, float end, float d) {
  return startNode(Kind::PositionAxis, node, {end, 0, 0}, 1, d);
}
Tween TweenSystem::tweenPositionZ(Node& node, float end, float d) {
  return startNode(Kind::PositionAxis, node, {end, 0, 0}, 2, d);
}
Tween TweenSystem::tweenLocalPosition(Node& node, Vec3 end, float d) {
  return startNode(Kind::LocalPosition, node, end, 0, d);
}
Tween TweenSystem::tweenLocalPositionY(Node& node, float end, float d) {
  return startNode(Kind::LocalPositionY, node, {end, 0, 0}, 0, d);
}
Tween TweenSystem::tweenLocalScale(Node& node, Vec3 end, float d) { return startNode(Kind::LocalScale, node, end, 0, d); }
Tween TweenSystem::tweenLocalRotation(Node& node, Vec3 endEuler, float d) {
  return startNode(Kind::LocalRotation, node, endEuler, 0, d);
}

// ---- ending ----

void TweenSystem::release(Slot& slot) {
  // Pending records are dropped when merged; only the dense array gets holes.
  const std::less<const Slot*> before;
  if (!before(&slot, dense_.data()) && before(&slot, dense_.data() + dense_.size())) ++holes_;
  if (slot.side != kNoSide) {
    Side& sd = sideAt(slot.side);
    if (slot.flags & kSideAccessor) sd.accessor.reset();
    if (slot.flags & kHasCallback) sd.onComplete.reset();
    freeSides_.push_back(slot.side);
    slot.side = kNoSide;
  }
  freeIds_.push_back(slot.id);
  // The id is issued again soon, newest first; fetching its entry now lets
  // the walk go on instead of the start waiting for memory.
  __builtin_prefetch(&ids_[slot.id], 1);
  slot.flags = kDead;
  --live_;
}

void TweenSystem::kill(TweenHandle handle) {
  if (Slot* s = find(handle)) release(*s);
}

void TweenSystem::killAll() {
  for (Slot& s : dense_)
    if (!(s.flags & kDead)) release(s);
  for (Slot& s : pending_)
    if (!(s.flags & kDead)) release(s);
  if (!stepping_) {
    dense_.clear();
    pending_.clear();
    holes_ = 0;
  }
}

void TweenSystem::sceneUnloading(Scene&) { killAll(); }

// ---- stepping ----

void TweenSystem::begin(Slot& s, Object* target) {
  Node* node = static_cast<Node*>(target);
  NodeData& n = s.data.n;
  switch (s.kind) {
    case Kind::Accessor: s.data.a.start = s.data.a.access(s.data.a.box, 0, false); break;
    case Kind::Position: n.start = node->position(); break;
    case Kind::PositionAxis: n.start.x = node->position()[n.axis]; break;
    case Kind::LocalPosition: n.start = node->localPosition(); break;
    case Kind::LocalPositionY: n.start.x = node->localPosition().y; break;
    case Kind::LocalScale: n.start = node->localScale(); break;
    case Kind::LocalRotation: {
      // An equivalent start angle from which the plain difference to the end
      // is the short way round; the end itself stays exact.
      const Vec3 from = node->localEulerAngles();
      for (int i = 0; i < 3; ++i) n.start[i] = n.end[i] - mathf::deltaAngle(from[i], n.end[i]);
      break;
    }
  }
}

void TweenSystem::write(Slot& s, Object* target, float e, bool finished) {
  const bool back = s.flags & kBackward;
  Node* node = static_cast<Node*>(target);
  const NodeData& n = s.data.n;
  AccessorData& a = s.data.a;
  switch (s.kind) {
    case Kind::Accessor: a.access(a.box, lerpOrEnd(a.start, a.end, e, finished, back), true); break;
    case Kind::Position: node->setPosition(lerpOrEnd(n.start, n.end, e, finished, back)); break;
    case Kind::PositionAxis: {
      Vec3 p = node->position();  // other tweens may move the other axes
      p[n.axis] = lerpOrEnd(n.start.x, n.end.x, e, finished, back);
      node->setPosition(p);
      break;
    }
    case Kind::LocalPosition: node->setLocalPosition(lerpOrEnd(n.start, n.end, e, finished, back)); break;
    case Kind::LocalPositionY: {
      Vec3 p = node->localPosition();
      p.y = lerpOrEnd(n.start.x, n.end.x, e, finished, back);
      node->setLocalPosition(p);
      break;
    }
    case Kind::LocalScale: node->setLocalScale(lerpOrEnd(n.start, n.end, e, finished, back)); break;
    case Kind::LocalRotation: node->setLocalEulerAngles(lerpOrEnd(n.start, n.end, e, finished, back)); break;
  }
}

// A callback's side slot was last touched when the tween started, so it is
// far out of cache when the tween ends; fetching it a few records ahead of
// the walk hides that wait.
void TweenSystem::prefetchCallback(const Slot& s, float deltaTime) const {
  if ((s.flags & (kHasCallback | kRunning | kDead)) != (kHasCallback | kRunning)) return;
  if (s.progress + deltaTime * s.rate < 1.0f - kProgressSlack || (s.loops != 1 && s.rate != 0)) return;
  // The callback straddles two cache lines.
  const auto* cb = reinterpret_cast<const char*>(&sideAt(s.side).onComplete);
  __builtin_prefetch(cb);
  __builtin_prefetch(cb + sizeof(Side::onComplete) - 1);
}

void TweenSystem::stepTweens(float deltaTime) {
  if (stepping_) return;  // a callback stepping the system again gets nothing
  stepping_ = true;
  // Records are reached by index and the dense array never grows during the
  // walk (new tweens wait in pending_), so references survive user code.
  const std::size_t count = dense_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Slot& s = dense_[i];
    if (i + kCallbackLookahead < count) prefetchCallback(dense_[i + kCallbackLookahead], deltaTime);
    if (s.flags & kDead) continue;
    Object* target = nullptr;
    if (s.flags & kHasTarget) {
      target = HandleTable::resolve(s.targetIndex, s.targetGeneration);
      if (!target) {
        release(s);  // the target died: end silently
        continue;
      }
    }
    if (s.flags & kRunning) {
      s.progress += deltaTime * s.rate;
    } else {
      s.flags |= kStepped;            // a running tween was stepped before
      s.progress += deltaTime;        // counts the delay up to 0
      if (s.progress < 0) continue;
      const float rest = s.progress;  // the part of this frame after the delay
      begin(s, target);
      if (s.flags & kDead) continue;  // the getter killed it
      s.flags |= kRunning;
      // A zero duration plays a whole loop each step.
      s.progress = s.rate == 0 ? 1.0f : rest * s.rate;
    }

    bool finished = false;
    if (s.progress >= 1.0f - kProgressSlack) {
      // One or more loops ended this frame.
      const float crossed = s.rate == 0 ? 1.0f : std::min(std::floor(s.progress + kProgressSlack), 1e9f);
      const int ended = std::max(1, static_cast<int>(crossed));
      const bool yoyo = s.loopType == LoopType::Yoyo;
      if (s.loops >= 0 && ended >= s.loops) {
        finished = true;
        if (yoyo && ((s.loops - 1) & 1)) s.flags ^= kBackward;
      } else {
        if (s.loops >= 0) s.loops -= ended;
        if (yoyo && (ended & 1)) s.flags ^= kBackward;
        s.progress = s.rate == 0 ? 1.0f : std::max(0.0f, s.progress - static_cast<float>(ended));
      }
    }
    float eased = 0;
    if (!finished) {
      const float t = std::min(s.progress, 1.0f);
      eased = easeCurve(s.ease, (s.flags & kBackward) ? 1.0f - t : t);
    }
    if (s.kind == Kind::Accessor) {
      // The common case, kept out of write() so it inlines.
      AccessorData& acc = s.data.a;
      acc.access(acc.box, lerpOrEnd(acc.start, acc.end, eased, finished, s.flags & kBackward), true);
    } else {
      write(s, target, eased, finished);
    }

    if (finished && !(s.flags & kDead)) {
      if (s.flags & kHasCallback) {
        // Released before the call: the callback may start tweens that reuse
        // this id, and the finished tween's handle already reads as stale.
        InlineFunction<void(), kCallbackSize> callback = std::move(sideAt(s.side).onComplete);
        release(s);
        callback();
      } else {
        release(s);
      }
    }
  }
  stepping_ = false;
  // Compacting when a third is holes moves each record about twice per
  // replacement, amortised, and keeps the walk over holes short.
  if (holes_ * 3 > dense_.size()) compact();
  mergePending();
}

void TweenSystem::compact() {
  // Stable, so start order (and with it write order) survives.
  std::size_t w = 0;
  const std::size_t n = dense_.size();
  for (std::size_t r = 0; r < n; ++r) {
    // Id entries are scattered; asking for them ahead overlaps the waits.
    if (r + kCallbackLookahead < n) __builtin_prefetch(&ids_[dense_[r + kCallbackLookahead].id], 1);
    if (dense_[r].flags & kDead) continue;
    if (w != r) {
      dense_[w] = dense_[r];
      ids_[dense_[w].id].index = static_cast<std::uint32_t>(w);
    }
    ++w;
  }
  dense_.erase(dense_.begin() + static_cast<std::ptrdiff_t>(w), dense_.end());
  holes_ = 0;
}

void TweenSystem::mergePending() {
  for (const Slot& p : pending_) {
    if (p.flags & kDead) continue;
    IdSlot& is = ids_[p.id];
    is.pending = false;
    is.index = static_cast<std::uint32_t>(dense_.size());
    dense_.push_back(p);
  }
  pending_.clear();
}

}  // namespace engine
