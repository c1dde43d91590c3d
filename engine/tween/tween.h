#pragma once
// The tweening library: value animations stepped once per frame by the frame
// loop (after delayed calls). A tween reads its start value when it begins,
// after its delay, and writes its property every frame until it completes;
// on completion the property holds exactly the end value.
//
//   auto& tweens = TweenSystem::of(runtime());
//   tweens.tweenLocalScale(node(), Vec3::zero(), 0.5f)
//       .setDelay(0.2f)
//       .setEase(Ease::InBack)
//       .onComplete([this] { object().setActive(false); });
//
// Tweens live in pools of plain records; starting, stepping and finishing
// one allocates nothing once the pools are warm. Several tweens may drive
// one property: all of them write each frame, the later-started one last.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/runtime/subsystem.h"
#include "engine/scene/handle.h"
#include "engine/tween/ease.h"
#include "engine/tween/inline_function.h"

namespace engine {

class Node;
class Runtime;
class TweenSystem;

/// Names one tween. A handle outlives its tween harmlessly: once the tween
/// has finished (and its slot is reused) the handle matches nothing.
struct TweenHandle {
  std::uint32_t id = 0;
  std::uint32_t generation = 0;  ///< 0 is never issued
  bool operator==(const TweenHandle&) const = default;
};

/// A weak reference to what a tween animates or belongs to (a node,
/// component or scene object). A tween whose target is destroyed ends
/// silently, without its completion callback. Null means "no target".
class TweenTarget {
 public:
  TweenTarget() = default;
  TweenTarget(std::nullptr_t) {}
  TweenTarget(const Object* object) {
    if (object) {
      index_ = object->handleIndex();
      generation_ = object->handleGeneration();
    }
  }
  TweenTarget(const Object& object) : TweenTarget(&object) {}
  template <class T>
  TweenTarget(const Ref<T>& ref) : TweenTarget(static_cast<const Object*>(ref.get())) {}

  bool isSet() const { return generation_ != 0; }
  Object* get() const { return HandleTable::resolve(index_, generation_); }
  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

/// The value returned when a tween starts: sets its options fluently and
/// names it afterwards. Options take effect only until the tween's first
/// step; later calls, and calls through a stale handle, do nothing.
class Tween {
 public:
  Tween() = default;
  Tween(TweenSystem* system, TweenHandle handle) : system_(system), handle_(handle) {}

  /// Seconds of game time to wait before reading the start value.
  Tween& setDelay(float seconds);
  Tween& setEase(Ease ease);
  /// Plays `count` times in all (-1 or any negative: endlessly). A yoyo
  /// with an even count ends back on the start value; a zero-duration tween
  /// plays one loop per frame.
  Tween& setLoops(int count, LoopType type = LoopType::Restart);
  /// Runs once after the last loop. An endless tween, a killed one, or one
  /// whose target died never calls it.
  template <class F>
  Tween& onComplete(F&& callback);

  TweenHandle handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }
  bool isActive() const;
  void kill();

 private:
  TweenSystem* system_ = nullptr;
  TweenHandle handle_;
};

/// Owns and steps every tween of a runtime. Add it to the runtime as a
/// subsystem; behaviours reach it with `TweenSystem::of(runtime())`.
class TweenSystem : public Subsystem {
 public:
  /// Bytes of getter/setter captures kept inside the tween record; larger
  /// or non-trivial ones (std::function) go to a side slot, still pooled.
  static constexpr std::size_t kInlineAccessorSize = 16;
  /// Bytes of captures a completion callback or side accessor may hold.
  static constexpr std::size_t kCallbackSize = 48;
  static constexpr std::size_t kSideAccessorSize = 64;

  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  /// The tween system added to `runtime`. Adding one is the owner's job (the
  /// harness and the program each own one); asserts if there is none.
  static TweenSystem& of(Runtime& runtime);
  /// The most recently constructed live tween system, or null.
  static TweenSystem* current();

  // --- starting tweens ---

  /// Tweens a float read by `get()` and written by `set(float)`. `owner`
  /// (optional) ends the tween silently when destroyed.
  template <class Get, class Set>
  Tween tweenFloat(TweenTarget owner, Get&& get, Set&& set, float end, float duration);
  /// Tweens the alpha of a colour read by `get()` and written by
  /// `set(Color)`; the other channels are re-read each frame and kept.
  template <class Get, class Set>
  Tween tweenAlpha(TweenTarget owner, Get&& get, Set&& set, float endAlpha, float duration);

  /// World position, whole and per axis.
  Tween tweenPosition(Node& node, Vec3 end, float duration);
  Tween tweenPositionX(Node& node, float end, float duration);
  Tween tweenPositionY(Node& node, float end, float duration);
  Tween tweenPositionZ(Node& node, float end, float duration);
  /// Local position, whole and Y alone.
  Tween tweenLocalPosition(Node& node, Vec3 end, float duration);
  Tween tweenLocalPositionY(Node& node, float end, float duration);
  Tween tweenLocalScale(Node& node, Vec3 end, float duration);
  /// Local rotation to Euler angles in degrees, each component the short
  /// way round (350 to 10 passes through 0).
  Tween tweenLocalRotation(Node& node, Vec3 endEulerDegrees, float duration);

  // --- control ---

  /// Ends a tween at once, without its callback. The game never cancels
  /// tweens; this is for the engine's own use. A stale handle does nothing.
  void kill(TweenHandle handle);
  /// Ends every tween, without callbacks.
  void killAll();
  bool isActive(TweenHandle handle) const;
  /// Tweens started and not yet ended.
  std::size_t activeCount() const { return live_; }
  /// Grows the pools for `count` simultaneous tweens up front.
  void reserve(std::size_t count);

  // --- Subsystem ---
  void stepTweens(float deltaTime) override;
  /// Tweens never outlive their scene: the captures of owner-less ones
  /// would dangle.
  void sceneUnloading(Scene& scene) override;

 private:
  friend class Tween;

  enum class Kind : std::uint8_t {
    Accessor,  // a float, or a colour's alpha, through a getter and a setter
    Position, PositionAxis, LocalPosition, LocalPositionY, LocalScale, LocalRotation,
  };
  enum Flag : std::uint8_t {
    kStepped = 1,        // options are locked
    kRunning = 2,        // the delay is over and the start value read
    kHasTarget = 4,
    kHasCallback = 8,
    kSideAccessor = 16,  // the accessor box holds a pointer to a side slot
    kDead = 32,          // a hole in the dense array, waiting for compaction
    kBackward = 64,      // a yoyo loop playing from the end back to the start
  };
  /// Reads the property (`write` false) or writes `value` to it.
  using Access = float (*)(void* box, float value, bool write);

  struct AccessorData {
    float start, end;
    Access access;
    alignas(8) unsigned char box[kInlineAccessorSize];  // the getter/setter pair, or a pointer to it
  };
  struct NodeData {
    Vec3 start, end;  // per-axis kinds use x alone
    int axis;
  };
  union Data {
    Data() {}
    AccessorData a;
    NodeData n;
  };
  // One tween in one cache line, trivially copyable so compaction moves it
  // as bytes.
  struct Slot {
    std::uint32_t id;
    Kind kind;
    Ease ease;
    LoopType loopType;
    std::uint8_t flags;
    float progress;       // of the current loop, 0..1; while waiting, minus the delay left in seconds
    float rate;           // loops per second; 0 for a zero duration
    std::int32_t loops;   // plays left, the current one included; negative: endless
    std::uint32_t targetIndex, targetGeneration;
    std::uint32_t side;   // index of its side slot, or kNoSide
    Data data;
  };
  static_assert(std::is_trivially_copyable_v<Slot>);
  static_assert(sizeof(Slot) <= 64);

  // State that must not move with the dense array, taken only by tweens
  // that need it (a callback, a large accessor). Freed slots are reused
  // newest first, so a tween started right after another finished finds its
  // slot still in cache.
  struct Side {
    InlineFunction<void(), kCallbackSize> onComplete;
    InlineBox<kSideAccessorSize> accessor;
  };
  static constexpr std::uint32_t kNoSide = ~std::uint32_t{0};
  // Ending a tween leaves its id entry alone (it is far from the walk in
  // memory): the entry's record then reads as dead or as another id, and
  // the generation moves on when the id is issued again.
  struct IdSlot {
    std::uint32_t generation = 1;
    std::uint32_t index = 0;  // into dense_, or into pending_
    bool pending = false;
  };
  static constexpr std::size_t kSideChunk = 256;

  template <class G, class S>
  struct Pair {
    G get;
    S set;
  };
  template <class P>
  static constexpr bool inlinePair = std::is_trivially_copyable_v<P> && std::is_trivially_destructible_v<P> &&
                                     sizeof(P) <= kInlineAccessorSize && alignof(P) <= 8;
  template <class P>
  static P& pairIn(void* box) {
    if constexpr (inlinePair<P>)
      return *std::launder(static_cast<P*>(box));
    else
      return **std::launder(static_cast<P**>(box));
  }

  /// Claims an id and a fresh record (in pending_ while stepping).
  Slot& startSlot(Kind kind, TweenTarget target, float duration, TweenHandle& handle);
  Tween startNode(Kind kind, Node& node, Vec3 end, int axis, float duration);
  template <class P, class G, class S>
  void storeAccessor(Slot& slot, G&& get, S&& set);
  Side& sideAt(std::uint32_t index) { return sideChunks_[index / kSideChunk][index % kSideChunk]; }
  const Side& sideAt(std::uint32_t index) const { return sideChunks_[index / kSideChunk][index % kSideChunk]; }
  /// The side slot of `slot`, claimed on first use.
  Side& side(Slot& slot);
  /// The record a live handle names, or null.
  Slot* find(TweenHandle handle);
  const Slot* find(TweenHandle handle) const { return const_cast<TweenSystem*>(this)->find(handle); }
  /// The record whose options may still change, or null.
  Slot* configurable(TweenHandle handle);
  /// Ends the tween of `slot`: frees its id and side slot, leaves a hole.
  void release(Slot& slot);
  void begin(Slot& slot, Object* target);
  void write(Slot& slot, Object* target, float eased, bool finished);
  void compact();
  void mergePending();
  static constexpr std::size_t kCallbackLookahead = 32;
  void prefetchCallback(const Slot& s, float deltaTime) const;

  std::vector<Slot> dense_;    // in start order: the later-started writes last
  std::vector<Slot> pending_;  // started during a step, appended after it
  std::vector<IdSlot> ids_;
  std::vector<std::uint32_t> freeIds_;
  std::vector<std::unique_ptr<Side[]>> sideChunks_;
  std::vector<std::uint32_t> freeSides_;
  std::uint32_t sidesIssued_ = 0;
  std::size_t live_ = 0;
  std::size_t holes_ = 0;
  bool stepping_ = false;
};

// ---- template definitions ----

template <class P, class G, class S>
void TweenSystem::storeAccessor(Slot& slot, G&& get, S&& set) {
  if constexpr (inlinePair<P>) {
    ::new (static_cast<void*>(slot.data.a.box)) P{std::forward<G>(get), std::forward<S>(set)};
  } else {
    P& p = side(slot).accessor.template emplace<P>(P{std::forward<G>(get), std::forward<S>(set)});
    P* ptr = &p;
    ::new (static_cast<void*>(slot.data.a.box)) P*(ptr);
    slot.flags |= kSideAccessor;
  }
}

template <class Get, class Set>
Tween TweenSystem::tweenFloat(TweenTarget owner, Get&& get, Set&& set, float end, float duration) {
  using P = Pair<std::decay_t<Get>, std::decay_t<Set>>;
  static_assert(std::is_convertible_v<std::invoke_result_t<std::decay_t<Get>&>, float>, "getter must return a float");
  static_assert(std::is_invocable_v<std::decay_t<Set>&, float>, "setter must take a float");
  TweenHandle h;
  Slot& s = startSlot(Kind::Accessor, owner, duration, h);
  s.data.a.end = end;
  storeAccessor<P>(s, std::forward<Get>(get), std::forward<Set>(set));
  s.data.a.access = [](void* box, float value, bool write) -> float {
    P& p = pairIn<P>(box);
    if (!write) return static_cast<float>(p.get());
    p.set(value);
    return value;
  };
  return Tween(this, h);
}

template <class Get, class Set>
Tween TweenSystem::tweenAlpha(TweenTarget owner, Get&& get, Set&& set, float endAlpha, float duration) {
  using P = Pair<std::decay_t<Get>, std::decay_t<Set>>;
  static_assert(std::is_convertible_v<std::invoke_result_t<std::decay_t<Get>&>, Color>, "getter must return a Color");
  static_assert(std::is_invocable_v<std::decay_t<Set>&, Color>, "setter must take a Color");
  TweenHandle h;
  Slot& s = startSlot(Kind::Accessor, owner, duration, h);
  s.data.a.end = endAlpha;
  storeAccessor<P>(s, std::forward<Get>(get), std::forward<Set>(set));
  s.data.a.access = [](void* box, float value, bool write) -> float {
    P& p = pairIn<P>(box);
    Color c = p.get();  // re-read: other channels may change under the fade
    if (!write) return c.a;
    c.a = value;
    p.set(c);
    return value;
  };
  return Tween(this, h);
}

template <class F>
Tween& Tween::onComplete(F&& callback) {
  if (!system_) return *this;
  if (TweenSystem::Slot* s = system_->configurable(handle_)) {
    system_->side(*s).onComplete.assign(std::forward<F>(callback));
    s->flags |= TweenSystem::kHasCallback;
  }
  return *this;
}

}  // namespace engine
