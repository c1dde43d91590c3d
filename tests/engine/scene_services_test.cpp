// Messages, timed routines, delayed calls and finding objects.
#include <gtest/gtest.h>

#include "engine/ui/ui_event.h"
#include "scene_test_support.h"

using namespace engine;
using enginetest::journal;
using enginetest::Recorder;

namespace {

class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    enginetest::registerTestTypes();
    journal().take();
  }
  // Frames of 0.1 s let the tests count waits and delays in whole frames.
  Harness h{0.1f};
  Scene& scene() { return h.scene(); }
};

TEST_F(Services, MessagesCallEveryBehaviourThatHasTheOperation) {
  SceneObject& o = scene().createObject("O");
  auto* a = o.addComponent<Recorder>();
  a->label = "a";
  o.addComponent<enginetest::Quiet>();
  auto* b = o.addComponent<Recorder>();
  b->label = "b";
  journal().take();
  // The result is the number of behaviours that took the call. Quiet has no such operation, so
  // three components give 2.
  EXPECT_EQ(o.sendMessage("Ping"), 2);
  EXPECT_EQ(journal().take(), (std::vector<std::string>{"a:Ping", "b:Ping"}));
  EXPECT_EQ(o.sendMessage("NoSuchOperation"), 0);
  EXPECT_EQ(h.log().lines().size(), 0u);  // skipped silently
  EXPECT_EQ(o.sendMessage("SetValue", 5), 2);
  EXPECT_EQ(a->value, 5);
  EXPECT_EQ(o.sendMessage("SetLabel", std::string("x")), 2);
  EXPECT_EQ(b->label, "x");
  // A float does not narrow to an int: nothing called, one warning each.
  EXPECT_EQ(o.sendMessage("SetValue", 2.5f), 0);
  EXPECT_EQ(h.log().count(LogLevel::Warning), 2);
}

// One operation name offered with and without an argument.
class Overloaded : public Behaviour {
 public:
  std::vector<std::string> calls;
  void Show() { calls.push_back("none"); }
  void Show(int i) { calls.push_back(std::to_string(i)); }
  // The casts pick one overload each, since the bare member name would be ambiguous. The int form
  // is registered first, which makes it the one that reports a mismatch when neither form fits.
  static void describe(Describer<Overloaded>& d) {
    d.name("Overloaded")
        .inherits<Behaviour>()
        .operation("Show", static_cast<void (Overloaded::*)(int)>(&Overloaded::Show))
        .operation("Show", static_cast<void (Overloaded::*)()>(&Overloaded::Show));
  }
};

TEST_F(Services, AnOperationNameWithAndWithoutAnArgumentTakesTheFormThatFits) {
  SceneObject& o = scene().createObject("O");
  auto* b = o.addComponent<Overloaded>();
  EXPECT_EQ(o.sendMessage("Show"), 1);
  EXPECT_EQ(o.sendMessage("Show", 3), 1);
  // A bound call without an argument picks the form that takes none, just as a plain sendMessage
  // does.
  BoundCall bound;
  bound.target = &o;
  bound.operation = "Show";
  EXPECT_EQ(bound.invoke(), 1);
  b->invoke("Show", 0.1f);
  h.step(2);
  // The entries come from the plain message, the message with 3, the bound call and the delayed
  // call, in that order.
  EXPECT_EQ(b->calls, (std::vector<std::string>{"none", "3", "none", "none"}));
  // A kind neither form takes goes to the first form, which refuses it.
  EXPECT_EQ(o.sendMessage("Show", std::string("x")), 0);
  EXPECT_EQ(h.log().count(LogLevel::Warning), 1);
}

// Logs the frame count or game time at each point it reaches, so a test can read from the log when
// a routine was resumed.
class Routines : public Behaviour {
 public:
  std::vector<std::string> log;
  Routine Counter(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("tick" + std::to_string(i) + "@" + std::to_string(time().frameCount));
      co_await nextFrame();
    }
    log.push_back("done@" + std::to_string(time().frameCount));
  }
  Routine Waiter() {
    log.push_back("start@" + std::to_string(time().time));
    co_await waitSeconds(0.25f);
    log.push_back("woke@" + std::to_string(time().time));
  }
  // Must be started under the name "Selfish", because it stops itself by that name. Stopping does
  // not cut the body short: it runs on to the next wait and is not resumed from there.
  Routine Selfish() {
    co_await nextFrame();
    stopRoutine("Selfish");  // stopping itself while it runs
    log.push_back("after stop");
    co_await nextFrame();
    log.push_back("never");
  }
  void Tick() { log.push_back("Tick@" + std::to_string(time().time)); }
  // Waiter returns a Routine, so calling it by name starts it as a routine running under the
  // operation's name.
  static void describe(Describer<Routines>& d) {
    d.name("Routines").inherits<Behaviour>().operation("Waiter", &Routines::Waiter).operation("Tick", &Routines::Tick);
  }
};

TEST_F(Services, RoutineRunsToFirstWaitAtOnceThenOncePerFrame) {
  auto* r = scene().createObject("R").addComponent<Routines>();
  h.step();
  r->startRoutine("count", r->Counter(2));
  // The first tick is logged before startRoutine returns, still in frame 1. The next two frames
  // bring the second tick and the end, and the third frame adds nothing.
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick0@1"}));
  h.step(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick0@1", "tick1@2", "done@3"}));
  EXPECT_FALSE(r->isRoutineRunning("count"));
}

TEST_F(Services, WaitSecondsUsesScaledGameTime) {
  auto* r = scene().createObject("R").addComponent<Routines>();
  h.step();  // t = 0.1
  // Started by name through the description, like a scene binding would.
  EXPECT_EQ(r->object().sendMessage("Waiter"), 1);
  EXPECT_TRUE(r->isRoutineRunning("Waiter"));
  h.step(2);  // 0.3: 0.2 passed
  EXPECT_EQ(r->log.size(), 1u);
  h.runtime().time().timeScale = 0.5f;
  h.step();  // 0.35: 0.25 passed
  ASSERT_EQ(r->log.size(), 2u);
  // std::to_string prints six decimals, so only the first two are compared and float noise after
  // them does not matter.
  EXPECT_EQ(r->log[1].substr(0, 9), "woke@0.35");
}

TEST_F(Services, StopByNameStopAllAndSelfStop) {
  auto* r = scene().createObject("R").addComponent<Routines>();
  r->startRoutine("a", r->Counter(100));
  r->startRoutine("b", r->Counter(100));
  r->startRoutine("Selfish", r->Selfish());
  h.step();
  r->stopRoutine("a");
  EXPECT_FALSE(r->isRoutineRunning("a"));
  EXPECT_TRUE(r->isRoutineRunning("b"));
  // "Selfish" stopped itself in the frame before. Two more frames would resume it and log "never"
  // if it were still scheduled.
  h.step(2);
  EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "never"), 0);
  EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "after stop"), 1);
  r->stopAllRoutines();
  EXPECT_EQ(h.runtime().scheduler().routineCount(), 0u);
}

TEST_F(Services, DestroyingTheOwnerEndsItsRoutinesAndCalls) {
  SceneObject& o = scene().createObject("R");
  auto* r = o.addComponent<Routines>();
  r->startRoutine("a", r->Counter(100));
  r->invokeRepeating("Tick", 0.1f, 0.1f);
  scene().destroy(o);
  h.step(3);
  // The component behind r is gone after the first of these frames, so the scheduler is asked
  // instead of r.
  EXPECT_EQ(h.runtime().scheduler().routineCount(), 0u);
}

TEST_F(Services, DelayedCallsOnceRepeatingAndCancel) {
  auto* r = scene().createObject("R").addComponent<Routines>();
  r->invoke("Tick", 0.25f);
  // Both calls share one name and run side by side; the second does not replace the first.
  r->invokeRepeating("Tick", 0.1f, 0.2f);
  EXPECT_TRUE(r->isInvoking("Tick"));
  h.step(6);  // to t = 0.6
  // Repeating at 0.1, 0.3, 0.5; once at 0.25 -> first frame at or after it.
  std::vector<std::string> ticks = r->log;
  // Frames fall on multiples of 0.1, so the single call due at 0.25 fires at 0.3 together with the
  // repeating one. That gives 0.1, 0.3, 0.3 and 0.5.
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[0].substr(0, 8), "Tick@0.1");
  EXPECT_EQ(ticks[1].substr(0, 8), "Tick@0.3");
  // One cancel by name ends the repetition, and five more frames add nothing.
  r->cancelInvoke("Tick");
  EXPECT_FALSE(r->isInvoking("Tick"));
  h.step(5);
  EXPECT_EQ(r->log.size(), 4u);
  r->invoke("Missing", 0);
  h.step();
  EXPECT_TRUE(h.log().contains("has no operation Missing"));
}

TEST_F(Services, LockRenewalLastsFourSecondsFromTheLatestCall) {
  // The pattern a timed UI lock is built on: cancel, then schedule again.
  auto* r = scene().createObject("R").addComponent<Routines>();
  r->invoke("Tick", 4.0f);
  h.stepSeconds(3.0f);
  r->cancelInvoke("Tick");
  // Scheduled at t = 3, so it is due at 7. Had the first call survived the cancel, it would have
  // fired at 4 and the log would not be empty at 6.9.
  r->invoke("Tick", 4.0f);
  h.stepSeconds(3.85f);  // t = 6.9
  EXPECT_TRUE(r->log.empty());
  h.stepSeconds(0.1f);
  ASSERT_EQ(r->log.size(), 1u);
  EXPECT_EQ(r->log[0].substr(0, 8), "Tick@7.0");
}

TEST_F(Services, FindingInSceneTreeOrder) {
  SceneObject& a = scene().createObject("A");
  SceneObject& a1 = scene().createObject("X", &a.node());
  SceneObject& b = scene().createObject("B");
  SceneObject& b1 = scene().createObject("X", &b.node());
  a1.tag = "T";
  b1.tag = "T";
  a1.addComponent<Recorder>();
  b1.addComponent<Recorder>();
  b.addComponent<Recorder>();
  EXPECT_EQ(scene().find("X"), &a1);
  // A path with a slash names the parent too, which reaches the second "X" although the plain name
  // finds the first.
  EXPECT_EQ(scene().find("B/X"), &b1);
  EXPECT_EQ(scene().findAllWithTag("T"), (std::vector<SceneObject*>{&a1, &b1}));
  a.setActive(false);
  // Inactive objects are skipped, so with A off the same name now leads to the one under B.
  EXPECT_EQ(scene().find("X"), &b1);
  EXPECT_EQ(scene().findObjectsOfType<Recorder>().size(), 2u);
  EXPECT_EQ(scene().findObjectsOfType<Recorder>(true).size(), 3u);
  EXPECT_EQ(scene().findObjectOfType<Recorder>(true), a1.getComponent<Recorder>());
  // The search starts at the object itself: B's own component and the one on its child make 2.
  EXPECT_EQ(b.getComponentsInChildren<Recorder>().size(), 2u);
  // The upward search also starts at the object itself, so it returns the component on b1 and not
  // the one on B.
  EXPECT_EQ(b1.getComponentInParent<Recorder>(), b1.getComponent<Recorder>());
  EXPECT_EQ(a1.getComponentInParent<Recorder>(), nullptr);  // inactive
  EXPECT_EQ(a1.getComponentInParent<Recorder>(true), a1.getComponent<Recorder>());
}

TEST_F(Services, LayersOutsideRangeAreRefused) {
  SceneObject& o = scene().createObject("O");
  o.setLayer(31);
  o.setLayer(32);
  o.setLayer(-1);
  // 31 is the highest layer accepted. A refused value leaves the earlier layer in place and logs
  // one warning.
  EXPECT_EQ(o.layer(), 31);
  EXPECT_EQ(h.log().count(LogLevel::Warning), 2);
}

}  // namespace
