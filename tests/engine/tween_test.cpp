/*
 * Checks tweens for their timing, ease curves, loops, handles and the end of their targets. Most
 * tests start a tween with a getter and a setter, advance the harness by frames and compare the
 * value with one worked out by hand. The start value is read through the getter when the delay is
 * over, the setter receives the new values, and options count only until the first step. Frames
 * last 1/60 s unless a test sets another length; 0.25 s is chosen where frame times have to meet a
 * boundary exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

/// A float property that logs who wrote it, in order.
struct Prop {
  float value = 0;
  std::vector<std::string> writers;
};

class TweenFixture : public ::testing::Test {
 protected:
  Harness h;
  // Bound to the system inside the harness, so h must be declared first: members are initialized
  // in order of declaration.
  TweenSystem& tw = h.tweens();
  float v = 0;
  int calls = 0;

  // Animates the fixture's own float from whatever it holds when the tween begins. The null owner
  // ties it to no object, so it runs until it completes or is killed. The returned Tween takes the
  // options in a chain.
  Tween tweenV(float end, float duration) {
    return tw.tweenFloat(nullptr, [this] { return v; }, [this](float x) { v = x; }, end, duration);
  }
  /// Values of `v` after each of `frames` frames.
  std::vector<float> record(int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      h.step();
      out.push_back(v);
    }
    return out;
  }
  Node& make(const char* name, Node* parent = nullptr) { return h.scene().createObject(name, parent).node(); }
};

void expectValues(const std::vector<float>& got, const std::vector<float>& want) {
  // A failed ASSERT returns from this helper only. That prevents reading past the shorter list,
  // but the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "frame " << i + 1;
}

// ---- timing ----

using TweenTiming = TweenFixture;

TEST_F(TweenTiming, LinearIsHalfWayAtHalfDurationAndExactAtTheEnd) {
  v = 0.1f;
  tweenV(0.7f, 1.0f).setEase(Ease::Linear).onComplete([this] { ++calls; });
  h.step(30);
  EXPECT_NEAR(v, 0.4f, 1e-5f);
  // After 59 frames the tween must still be running, which pins the completion to frame 60 and not
  // to one before it.
  h.step(29);
  EXPECT_EQ(calls, 0);
  h.step();  // 60 frames of 1/60 s end a 1 s tween despite float sums
  EXPECT_EQ(v, 0.7f);  // exactly, not 0.1 + 0.6 * 1
  EXPECT_EQ(calls, 1);
  // An outside write after the end shows whether the tween still touches the value: if it did, 3
  // would be overwritten.
  v = 3;
  h.step(5);
  EXPECT_EQ(v, 3);  // a finished tween writes no more
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(TweenTiming, OutQuadIsTheDefaultEase) {
  tweenV(8, 1.0f);
  h.step(30);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so the value is 6 of 8. A linear default would
  // give 4.
  EXPECT_NEAR(v, 8 * 0.75f, 1e-4f);
}

TEST_F(TweenTiming, StartValueIsReadWhenTheDelayEnds) {
  h.setFrameDelta(0.25f);  // exact in binary: frame times land on the boundaries
  int writes = 0;
  tw.tweenFloat(nullptr, [this] { return v; },
                [&](float x) {
                  v = x;
                  ++writes;
                },
                10.0f, 1.0f)
      .setDelay(0.5f)
      .setEase(Ease::Linear);
  h.step();
  EXPECT_EQ(writes, 0);  // nothing is written during the delay
  v = 4;                 // changed while waiting: the tween must start from here
  h.step();              // the delay ends at 0.5 s with no time left over
  EXPECT_FLOAT_EQ(v, 4);
  // Two frames are 0.5 s, half of the way from 4 to 10, which is 7. Starting from the old value 0
  // would give 5.
  h.step(2);
  EXPECT_FLOAT_EQ(v, 7);
  h.step(2);
  EXPECT_EQ(v, 10);
  // One write of the start value when the delay ends, then one for each of the four frames of the
  // tween itself.
  EXPECT_EQ(writes, 5);
}

TEST_F(TweenTiming, TimeLeftOverFromTheDelayCountsTowardsTheTween) {
  h.setFrameDelta(0.25f);
  tweenV(1, 1.0f).setDelay(0.125f).setEase(Ease::Linear);
  // The first frame lasts 0.25 s and the delay takes 0.125 of it, so the tween is already at
  // 0.125. The fifth frame would reach 1.125 and is held at the end value.
  expectValues(record(5), {0.125f, 0.375f, 0.625f, 0.875f, 1});
}

TEST_F(TweenTiming, ZeroDurationCompletesAtTheFirstStep) {
  v = 2;
  tweenV(5, 0).onComplete([this] { ++calls; });
  EXPECT_EQ(v, 2);  // starting writes nothing
  h.step();
  EXPECT_EQ(v, 5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(TweenTiming, TimeScaleZeroPausesAndResumes) {
  tweenV(1, 1.0f).setEase(Ease::Linear);
  h.step(15);
  const float before = v;
  h.runtime().time().timeScale = 0;
  h.step(100);
  EXPECT_EQ(v, before);
  h.runtime().time().timeScale = 1;
  // The 15 frames before the pause and these 45 make the full 60. The 100 frames at scale 0 add no
  // time, so the tween ends exactly here.
  h.step(45);
  EXPECT_EQ(v, 1);
}

TEST_F(TweenTiming, OptionsAreLockedOnceTheTweenHasStepped) {
  Tween t = tweenV(1, 1.0f).setEase(Ease::Linear);
  h.step(30);
  // Each of these would show if it took effect: the delay or the endless loops would keep the
  // tween active, and the callback would raise calls.
  t.setDelay(5).setEase(Ease::InQuad).setLoops(-1).onComplete([this] { ++calls; });
  h.step(30);
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(t.isActive());
  EXPECT_EQ(calls, 0);
}

// ---- eases ----

struct EaseCase {
  Ease ease;
  float at[5];  // at t = 0.1, 0.3, 0.5, 0.7, 0.9
};

TEST(TweenEase, EveryEaseMatchesItsPublishedCurve) {
  // Reference values of the Penner equations, evaluated in double precision.
  const EaseCase cases[] = {
      {Ease::Linear, {0.1000000f, 0.3000000f, 0.5000000f, 0.7000000f, 0.9000000f}},
      {Ease::InSine, {0.0123117f, 0.1089935f, 0.2928932f, 0.5460095f, 0.8435655f}},
      {Ease::OutSine, {0.1564345f, 0.4539905f, 0.7071068f, 0.8910065f, 0.9876883f}},
      {Ease::InOutSine, {0.0244717f, 0.2061074f, 0.5000000f, 0.7938926f, 0.9755283f}},
      {Ease::InQuad, {0.0100000f, 0.0900000f, 0.2500000f, 0.4900000f, 0.8100000f}},
      {Ease::OutQuad, {0.1900000f, 0.5100000f, 0.7500000f, 0.9100000f, 0.9900000f}},
      {Ease::InOutQuad, {0.0200000f, 0.1800000f, 0.5000000f, 0.8200000f, 0.9800000f}},
      {Ease::InCubic, {0.0010000f, 0.0270000f, 0.1250000f, 0.3430000f, 0.7290000f}},
      {Ease::OutCubic, {0.2710000f, 0.6570000f, 0.8750000f, 0.9730000f, 0.9990000f}},
      {Ease::InOutCubic, {0.0040000f, 0.1080000f, 0.5000000f, 0.8920000f, 0.9960000f}},
      {Ease::InQuart, {0.0001000f, 0.0081000f, 0.0625000f, 0.2401000f, 0.6561000f}},
      {Ease::OutQuart, {0.3439000f, 0.7599000f, 0.9375000f, 0.9919000f, 0.9999000f}},
      {Ease::InOutQuart, {0.0008000f, 0.0648000f, 0.5000000f, 0.9352000f, 0.9992000f}},
      {Ease::InQuint, {0.0000100f, 0.0024300f, 0.0312500f, 0.1680700f, 0.5904900f}},
      {Ease::OutQuint, {0.4095100f, 0.8319300f, 0.9687500f, 0.9975700f, 0.9999900f}},
      {Ease::InOutQuint, {0.0001600f, 0.0388800f, 0.5000000f, 0.9611200f, 0.9998400f}},
      {Ease::InExpo, {0.0019531f, 0.0078125f, 0.0312500f, 0.1250000f, 0.5000000f}},
      {Ease::OutExpo, {0.5000000f, 0.8750000f, 0.9687500f, 0.9921875f, 0.9980469f}},
      {Ease::InOutExpo, {0.0019531f, 0.0312500f, 0.5000000f, 0.9687500f, 0.9980469f}},
      {Ease::InCirc, {0.0050126f, 0.0460608f, 0.1339746f, 0.2858572f, 0.5641101f}},
      {Ease::OutCirc, {0.4358899f, 0.7141428f, 0.8660254f, 0.9539392f, 0.9949874f}},
      {Ease::InOutCirc, {0.0101021f, 0.1000000f, 0.5000000f, 0.9000000f, 0.9898979f}},
      {Ease::InBack, {-0.0143142f, -0.0801995f, -0.0876975f, 0.0928677f, 0.5911720f}},
      {Ease::OutBack, {0.4088280f, 0.9071323f, 1.0876975f, 1.0801995f, 1.0143142f}},
      {Ease::InOutBack, {-0.0375186f, -0.0788335f, 0.5000000f, 1.0788335f, 1.0375186f}},
      {Ease::InElastic, {0.0019531f, -0.0039062f, -0.0156250f, 0.1250000f, -0.2500000f}},
      {Ease::OutElastic, {1.2500000f, 0.8750000f, 1.0156250f, 1.0039062f, 0.9980469f}},
      {Ease::InOutElastic, {0.0003392f, 0.0239389f, 0.5000000f, 0.9760611f, 0.9996608f}},
      {Ease::InBounce, {0.0118750f, 0.0693750f, 0.2343750f, 0.3193750f, 0.9243750f}},
      {Ease::OutBounce, {0.0756250f, 0.6806250f, 0.7656250f, 0.9306250f, 0.9881250f}},
      {Ease::InOutBounce, {0.0300000f, 0.0450000f, 0.5000000f, 0.9550000f, 0.9700000f}},
  };
  // The comparison with the enum's list of names makes this test fail when an ease is added
  // without reference values.
  ASSERT_EQ(std::size(cases), EnumNames<Ease>::values.size());  // every ease has a row
  const float ts[5] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(evaluateEase(c.ease, ts[i]), c.at[i], 2e-6f) << "t = " << ts[i];
    // The ends are compared exactly because some formulas miss them. InExpo, for example, is 2^(10
    // * (t - 1)), which gives about 0.00098 at 0 and not 0.
    EXPECT_EQ(evaluateEase(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(evaluateEase(c.ease, 1.0f), 1.0f);
    EXPECT_EQ(evaluateEase(c.ease, -0.5f), 0.0f);  // clamped
    EXPECT_EQ(evaluateEase(c.ease, 1.5f), 1.0f);
  }
}

TEST(TweenEase, ScenesNameEasesAndLoopTypes) {
  Ease e = Ease::Linear;
  LoadContext ctx;
  ASSERT_TRUE(FieldCodec<Ease>::read(nlohmann::json("InOutBounce"), e, ctx));
  EXPECT_EQ(e, Ease::InOutBounce);
  // The refused name begins with the valid name OutQuad, so this also rules out matching by
  // prefix.
  EXPECT_FALSE(FieldCodec<Ease>::read(nlohmann::json("OutQuadratic"), e, ctx));
  LoopType l = LoopType::Restart;
  ASSERT_TRUE(FieldCodec<LoopType>::read(nlohmann::json("Yoyo"), l, ctx));
  EXPECT_EQ(l, LoopType::Yoyo);
}

// ---- loops ----

using TweenLoops = TweenFixture;

TEST_F(TweenLoops, RestartAndYoyoValuesAndOneCallbackAfterTheLastLoop) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> values;  // one per 0.25 s frame, of a 1 s tween 0 -> 1
  };
  // When a frame lands on the end of an inner loop, Restart already shows the start of the next
  // loop, 0, while Yoyo shows the turning point that both loops share. The last loop keeps its own
  // end: 1 for Restart and for an odd number of Yoyo loops, 0 for an even number.
  const Case cases[] = {
      {"restart x3", 3, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
      {"yoyo x2", 2, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
      {"yoyo x3", 3, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1}},
  };
  h.setFrameDelta(0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v = 0;
    calls = 0;
    std::vector<int> callsAt;
    tweenV(1, 1.0f).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete([&] { ++calls; });
    std::vector<float> got;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      h.step();
      got.push_back(v);
      callsAt.push_back(calls);
    }
    expectValues(got, c.values);
    EXPECT_EQ(got.back(), c.values.back());  // the last loop's end, exactly
    // The callback has not run one frame before the last, so it belongs to the frame that writes
    // the final value.
    EXPECT_EQ(callsAt[callsAt.size() - 2], 0);
    EXPECT_EQ(calls, 1);
    // Two more seconds would be enough for further loops if the tween were still running.
    h.step(8);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(TweenLoops, EndlessLoopsNeverComplete) {
  h.setFrameDelta(0.25f);
  Tween t = tweenV(1, 0.5f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo).onComplete([this] { ++calls; });
  const std::vector<float> got = record(400);
  // A loop of 0.5 s takes two frames of 0.25 s, so the value turns at every second frame.
  expectValues({got.begin(), got.begin() + 5}, {0.5f, 1, 0.5f, 0, 0.5f});
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(t.isActive());
  // 400 frames are 100 s or 200 loops, enough to show an error that builds up from loop to loop
  // and leaves the range.
  for (float x : got) EXPECT_TRUE(x >= 0 && x <= 1);
}

TEST_F(TweenLoops, LongFrameSpanningSeveralLoopsKeepsThePhase) {
  h.setFrameDelta(0.3f);
  // Each frame of 0.3 s covers three loops of 0.1 s, so a step has to advance by several loops at
  // once.
  tweenV(1, 0.1f).setEase(Ease::Linear).setLoops(10).onComplete([this] { ++calls; });
  h.step(3);  // 0.9 s of a 1 s run
  EXPECT_EQ(calls, 0);
  // The fourth frame reaches 1.2 s, past the full run of 1 s. The value stops at the end of the
  // last loop and the callback runs once, however much time is left over.
  h.step();
  EXPECT_EQ(v, 1);
  EXPECT_EQ(calls, 1);
}

// ---- several tweens, handles, lifetime ----

using TweenHandles = TweenFixture;

TEST_F(TweenHandles, OverlappingTweensAllWriteAndTheLaterStartedLast) {
  Prop p;
  auto start = [&](const char* who, float end, float duration) {
    return tw.tweenFloat(nullptr, [&p] { return p.value; },
                         [&p, who](float x) {
                           p.value = x;
                           p.writers.push_back(who);
                         },
                         end, duration);
  };
  // 0.05 s is three frames of 1/60 s, so this tween is finished when the log of writers is
  // cleared.
  start("short", 1, 0.05f);
  Tween q = start("Q", 5, 1.0f);
  h.step(3);  // "short" ends and frees its id
  p.writers.clear();
  Tween a = start("A", -5, 1.0f);  // reuses the freed id, but started after Q
  EXPECT_LT(a.handle().id, q.handle().id);
  h.step(2);
  // The later tween has the lower id, so a walk in id order would log A before Q. The expected
  // order follows the starts, which decides whose value remains when both write the same property.
  EXPECT_EQ(p.writers, (std::vector<std::string>{"Q", "A", "Q", "A"}));
  EXPECT_TRUE(q.isActive());  // starting A stopped nothing
}

TEST_F(TweenHandles, StaleHandleDoesNothing) {
  Tween old = tweenV(1, 0.0f);
  h.step();
  EXPECT_FALSE(old.isActive());
  Tween fresh = tweenV(2, 1.0f).setEase(Ease::Linear);
  ASSERT_EQ(fresh.handle().id, old.handle().id);  // the slot was reused
  // The ids are equal, so a handle must carry something besides the id that tells the two tweens
  // apart.
  EXPECT_NE(fresh.handle(), old.handle());
  // If one of these options reached the new tween, it would miss the values below: a delay of 10 s
  // alone would keep it at 1.
  old.setDelay(10).setEase(Ease::InExpo).setLoops(-1).onComplete([this] { ++calls; });
  old.kill();
  tw.kill(old);
  EXPECT_TRUE(fresh.isActive());
  h.step(30);
  EXPECT_NEAR(v, 1.5f, 1e-4f);  // from 1 to 2, linear, no delay
  h.step(30);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(Tween().isActive());  // a default handle names nothing
  tw.kill(TweenHandle{});
}

TEST_F(TweenHandles, EndedHandlesStayStaleWhenRecordsMoveAndIdsWait) {
  // Ending most tweens compacts the others into the ended ones' places;
  // the ended handles, whose ids are not reissued yet, must not find them.
  float vals[9] = {};
  std::vector<Tween> ts;
  // Each tween works on its own array element by reference. The array does not move, so the
  // references hold while the tweens run.
  for (float& x : vals)
    ts.push_back(tw.tweenFloat(nullptr, [&x] { return x; }, [&x](float y) { x = y; }, 1, 0.5f).onComplete([this] { ++calls; }));
  for (int i = 0; i < 6; ++i) ts[static_cast<std::size_t>(i)].kill();
  h.step();
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(ts[static_cast<std::size_t>(i)].isActive()) << i;
    // Killing again through an ended handle must not hit a running tween that now sits in the old
    // place.
    tw.kill(ts[static_cast<std::size_t>(i)]);
  }
  for (int i = 6; i < 9; ++i) EXPECT_TRUE(ts[static_cast<std::size_t>(i)].isActive()) << i;
  h.step(30);
  // The killed tweens ended before their first step, so they wrote nothing and their elements are
  // still 0.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(vals[i], i < 6 ? 0.0f : 1.0f) << i;
  EXPECT_EQ(calls, 3);  // only the three that ran to the end called back

  // A tween started and killed inside a step never joins the walk; one
  // started beside it does, and the first handle stays stale afterwards.
  calls = 0;
  // Declared outside the callback that assigns them, so both handles can still be checked after
  // the step.
  Tween killedEarly, kept;
  // A zero duration makes the callback run in the very next step, which puts the starts and the
  // kill inside that step.
  tweenV(1, 0).onComplete([&] {
    // Adds 10 where the other callback adds 1, so the final count shows which of them ran.
    killedEarly = tweenV(5, 0.1f).onComplete([this] { calls += 10; });
    killedEarly.kill();
    kept = tweenV(2, 0.1f).onComplete([this] { ++calls; });
  });
  h.step();
  EXPECT_FALSE(killedEarly.isActive());
  EXPECT_TRUE(kept.isActive());
  killedEarly.kill();
  h.step(10);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenHandles, KillEndsWithoutCallbackAndFreesCaptures) {
  auto token = std::make_shared<int>(0);
  // std::function is not trivially copyable: it takes the side slot.
  std::function<float()> get = [this, token] { return v; };
  std::function<void(float)> set = [this, token](float x) { v = x; };
  Tween t = tw.tweenFloat(nullptr, get, set, 1, 1.0f).onComplete([this, token] { ++calls; });
  // The local functions hold copies of the token too, and clearing them leaves only the copies
  // inside the tween system to be counted.
  get = nullptr;
  set = nullptr;
  // The token itself, the getter, the setter and the callback make 4.
  EXPECT_EQ(token.use_count(), 4);
  h.step(10);
  EXPECT_GT(v, 0);
  t.kill();
  // The captures are released by the kill itself; no frame passes in between.
  EXPECT_EQ(token.use_count(), 1);
  h.step(60);
  EXPECT_EQ(calls, 0);

  // The same captures are freed when a tween completes.
  tw.tweenFloat(nullptr, [token] { return 0.0f; }, [this, token](float x) { v = x; }, 3, 0.1f)
      .onComplete([this, token] { ++calls; });
  h.step(10);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(token.use_count(), 1);
}

TEST_F(TweenHandles, CallbackMayStartTheNextTween) {
  tweenV(1, 0.1f).onComplete([this] {
    ++calls;
    tweenV(0, 0.1f).setEase(Ease::Linear).onComplete([this] { ++calls; });
  });
  h.step(6);
  // The value is still 1, so the tween started in the callback wrote nothing in the frame that
  // started it.
  EXPECT_EQ(v, 1);
  EXPECT_EQ(calls, 1);
  h.step(3);
  // Three of its six frames have passed, so the second tween is half way from 1 to 0.
  EXPECT_NEAR(v, 0.5f, 1e-4f);
  h.step(3);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(calls, 2);
}

TEST_F(TweenHandles, SystemIsReachableFromTheRuntime) {
  EXPECT_EQ(&TweenSystem::of(h.runtime()), &tw);
  EXPECT_EQ(TweenSystem::current(), &tw);
}

/// A behaviour that fades itself out, owner of its tween.
class Fader : public Behaviour {
 public:
  float alpha = 1;
  int done = 0;
  // The lambdas capture a raw this pointer, so the component is also passed as the owner. That
  // link ends the tween when the component is destroyed.
  void OnFirstFrame() override {
    TweenSystem::of(runtime())
        .tweenFloat(this, [this] { return alpha; }, [this](float a) { alpha = a; }, 0, 1.0f)
        .onComplete([this] { ++done; });
  }
  static void describe(Describer<Fader>& d) { d.name("Fader").inherits<Behaviour>(); }
};

using TweenTargets = TweenFixture;

TEST_F(TweenTargets, DestroyedOwnerEndsTheTweenSilently) {
  SceneObject& o = h.scene().createObject("F");
  Fader* f = o.addComponent<Fader>();
  h.step(10);
  EXPECT_LT(f->alpha, 1);
  EXPECT_EQ(tw.activeCount(), 1u);
  // Once the fader is gone its setter must never run again: it would write
  // freed memory (the sanitizer build catches that).
  h.scene().destroy(*f);
  h.step();  // destroyed at the end of this frame
  // A tween that had outlived its owner would call the setter in this frame.
  h.step();
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(TweenTargets, DestroyedNodeEndsWithoutCallbackEvenWhileDelayed) {
  SceneObject& a = h.scene().createObject("A");
  SceneObject& b = h.scene().createObject("B");
  tw.tweenPositionX(a.node(), 5, 1.0f).onComplete([this] { ++calls; });
  // The target is destroyed after 11 frames, about 0.18 s, while this tween is still in its 2 s
  // delay and has not read a start value.
  tw.tweenLocalScale(b.node(), Vec3::zero(), 1.0f).setDelay(2).onComplete([this] { ++calls; });
  h.step(10);
  h.scene().destroy(a);
  h.scene().destroy(b);
  // With the frames before it this is about 2.17 s. The first tween would have completed and the
  // second would have left its delay, so survivors would show in the callback count or the active
  // count.
  h.step(120);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(TweenTargets, WorldPositionPerAxisUnderAParent) {
  Node& parent = make("P");
  parent.setLocalPosition({10, 5, 0});
  parent.setLocalScale({2, 2, 2});
  Node& child = make("C", &parent);
  child.setLocalPosition({1, 1, 1});  // world (12, 7, 2)
  tw.tweenPositionX(child, 20, 1.0f).setEase(Ease::Linear);
  // Both tweens write the same position in one frame, so each has to keep the axis the other one
  // has just set.
  tw.tweenPositionZ(child, -2, 1.0f).setEase(Ease::Linear);  // both axes move at once
  h.step(30);
  // Half way from 12 to 20 is 16, and from 2 to -2 is 0, while y stays at 7.
  EXPECT_NEAR(child.position().x, 16, 1e-3f);
  EXPECT_NEAR(child.position().y, 7, 1e-4f);
  EXPECT_NEAR(child.position().z, 0, 1e-3f);
  h.step(30);
  EXPECT_NEAR(child.position().x, 20, 1e-4f);
  EXPECT_NEAR(child.position().z, -2, 1e-4f);
  EXPECT_NEAR(child.localPosition().x, 5, 1e-4f);  // (20 - 10) / 2

  // The two axis tweens have ended by now, so nothing else writes the position while the whole
  // vector moves.
  tw.tweenPosition(child, {0, 0, 0}, 0.5f);
  h.step(30);
  EXPECT_EQ(child.position(), Vec3::zero());
}

TEST_F(TweenTargets, LocalPositionYAndScaleKinds) {
  Node& parent = make("P");
  // The offset would expose a mix-up of spaces: the node's y is 2 locally but 102 in the world.
  parent.setLocalPosition({0, 100, 0});
  Node& n = make("N", &parent);
  n.setLocalPosition({1, 2, 3});
  tw.tweenLocalPositionY(n, 4, 1.0f).setEase(Ease::Linear);
  tw.tweenLocalScale(n, {3, 3, 3}, 1.0f).setEase(Ease::Linear);
  h.step(30);
  // Half way from 2 to 4 is 3 for y, and from 1 to 3 is 2 for each axis of the scale. The local x
  // and z keep their values.
  EXPECT_EQ(n.localPosition(), (Vec3{1, 3, 3}));
  EXPECT_EQ(n.localScale(), (Vec3{2, 2, 2}));
  h.step(30);
  EXPECT_EQ(n.localPosition().y, 4);
  EXPECT_EQ(n.localScale().x, 3);
  tw.tweenLocalPosition(n, {0, 0, 0}, 0.5f);
  h.step(30);
  EXPECT_EQ(n.localPosition(), Vec3::zero());
}

TEST_F(TweenTargets, LocalRotationTakesTheShortWayThroughZero) {
  Node& n = make("N");
  n.setLocalEulerAngles({0, 350, 0});
  // From 350 to 10 the short way is 20 degrees forward through 0; plain interpolation of the
  // numbers would run 340 degrees backward.
  tw.tweenLocalRotation(n, {0, 10, 0}, 1.0f).setEase(Ease::Linear);
  std::vector<float> yaw;
  for (int i = 0; i < 60; ++i) {
    h.step();
    yaw.push_back(n.localEulerAngles().y);
  }
  // Index 14 is the 15th frame, a quarter of the way: 350 + 5 = 355. deltaAngle compares around
  // the circle, so a yaw read as 359.99 or as 0.01 is equally close to 0.
  EXPECT_NEAR(mathf::deltaAngle(yaw[14], 355), 0, 1e-2f);
  EXPECT_NEAR(mathf::deltaAngle(yaw[29], 0), 0, 1e-2f);
  EXPECT_NEAR(mathf::deltaAngle(yaw[44], 5), 0, 1e-2f);
  EXPECT_NEAR(yaw.back(), 10, 1e-3f);
  // Never the long way round past 180.
  for (float y : yaw) EXPECT_LE(std::fabs(mathf::deltaAngle(y, 0)), 10.01f);
}

TEST_F(TweenTargets, AlphaKeepsTheOtherChannels) {
  Color c{0.2f, 0.4f, 0.6f, 1};
  tw.tweenAlpha(nullptr, [&c] { return c; }, [&c](Color x) { c = x; }, 0, 1.0f).setEase(Ease::Linear);
  h.step(15);
  // The fade has to read the colour afresh at each step; a copy kept from the start would write
  // the old red of 0.2 back.
  c.r = 0.9f;  // another writer changes red mid-fade: the fade keeps it
  h.step(15);
  // 30 of 60 frames have passed, so alpha is half way from 1 to 0.
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);
  EXPECT_EQ(c.r, 0.9f);
  EXPECT_EQ(c.g, 0.4f);
  h.step(30);
  EXPECT_EQ(c.a, 0);
}

}  // namespace
