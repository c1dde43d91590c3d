/*
 * Drives a scene frame by frame through a Harness and checks the order in which objects are
 * created, enabled, updated, disabled and destroyed. Recorder components write the callbacks they
 * receive as "name:Step" into one shared journal, and take() returns and empties it. A test
 * therefore takes once to discard the setup entries and again to read only what the tested action
 * caused. The journal outlives a single test, so the fixture empties it in SetUp.
 */
#include <gtest/gtest.h>

#include "scene_test_support.h"

using namespace engine;
using enginetest::journal;
using enginetest::Recorder;
using Entries = std::vector<std::string>;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    enginetest::registerTestTypes();
    journal().take();
  }
  Harness h;
  Scene& scene() { return h.scene(); }
  // The label is set after addComponent returns, so on an active object OnCreate and OnEnable are
  // already journaled under the object's name. A label shows only in later entries.
  Recorder* add(SceneObject& o, const std::string& label = "") {
    auto* r = o.addComponent<Recorder>();
    r->label = label;
    return r;
  }
};

TEST_F(Lifecycle, CreateAndFirstFrameOrderAcrossAScene) {
  // Two objects built inactive, then attached together: every OnCreate and
  // OnEnable runs before any OnFirstFrame, and those before any update.
  SceneObject& a = scene().createObject("A");
  SceneObject& b = scene().createObject("B");
  add(a);
  add(b);
  EXPECT_EQ(journal().take(), (Entries{"A:OnCreate", "A:OnEnable", "B:OnCreate", "B:OnEnable"}));
  h.runtime().time().fixedDeltaTime = 1.0f;  // no physics step in a 1/60 s frame
  h.step();
  EXPECT_EQ(journal().take(), (Entries{"A:OnFirstFrame", "B:OnFirstFrame", "A:OnUpdate", "B:OnUpdate",
                                       "A:OnAfterUpdate", "B:OnAfterUpdate"}));
}

TEST_F(Lifecycle, PhysicsStepsInterleaveAtTheFixedStep) {
  h.setFrameDelta(0.05f);  // 2.5 physics steps of 0.02 per frame
  SceneObject& a = scene().createObject("A");
  add(a);
  journal().take();
  h.step(2);
  int physics = 0;
  for (auto& e : journal().take()) physics += e == "A:OnPhysicsStep";
  // Two frames give 0.10 s, which holds five steps of 0.02 s. A count of 4 would mean that the
  // half step left after the first frame was dropped.
  EXPECT_EQ(physics, 5);
}

TEST_F(Lifecycle, InactiveObjectIsCreatedWhenFirstActivated) {
  SceneObject& parent = scene().createObject("P");
  parent.setActive(false);
  // The child's own flag is on, but the inactive parent keeps it inactive in the hierarchy, so
  // even OnCreate is held back.
  SceneObject& child = scene().createObject("C", &parent.node());
  add(child);
  EXPECT_TRUE(journal().take().empty());
  EXPECT_FALSE(child.activeInHierarchy());
  h.step();
  EXPECT_TRUE(journal().take().empty());
  // Activation runs the pending callbacks inside the call; no frame has to pass.
  parent.setActive(true);
  EXPECT_EQ(journal().take(), (Entries{"C:OnCreate", "C:OnEnable"}));
}

TEST_F(Lifecycle, DeactivationDisablesSubtreeChildrenFirstAndStopsRoutines) {
  SceneObject& p = scene().createObject("P");
  SceneObject& c = scene().createObject("C", &p.node());
  add(p);
  auto* rc = add(c);
  int ticks = 0;
  // The counter is a parameter because a coroutine stores its parameters in its own frame. A
  // capture would live in the temporary lambda, which is gone after this statement. The reference
  // still needs ticks to outlive the routine.
  rc->startRoutine("tick", [](int& t) -> Routine {
    for (;;) {
      ++t;
      co_await nextFrame();
    }
  }(ticks));
  h.step(2);
  journal().take();
  p.setActive(false);
  EXPECT_EQ(journal().take(), (Entries{"C:OnDisable", "P:OnDisable"}));
  const int before = ticks;
  h.step(3);
  EXPECT_EQ(ticks, before);
  EXPECT_FALSE(rc->isRoutineRunning("tick"));
  p.setActive(true);
  // Re-enabled without a second OnCreate or OnFirstFrame.
  EXPECT_EQ(journal().take(), (Entries{"P:OnEnable", "C:OnEnable"}));
  h.step();
  auto e = journal().take();
  EXPECT_EQ(std::count(e.begin(), e.end(), "C:OnFirstFrame"), 0);
  EXPECT_EQ(std::count(e.begin(), e.end(), "C:OnUpdate"), 1);
}

TEST_F(Lifecycle, DisabledBehaviourIsCreatedButNotEnabled) {
  SceneObject& a = scene().createObject("A");
  a.setActive(false);
  auto* r = add(a);
  // OnCreate depends on the object becoming active, while OnEnable and the frame steps also wait
  // for the component's own flag.
  r->setEnabled(false);
  a.setActive(true);
  EXPECT_EQ(journal().take(), (Entries{"A:OnCreate"}));
  h.step();
  EXPECT_TRUE(journal().take().empty());
  r->setEnabled(true);
  h.step();
  auto e = journal().take();
  EXPECT_EQ(e.front(), "A:OnEnable");
  EXPECT_EQ(e[1], "A:OnFirstFrame");
}

TEST_F(Lifecycle, DestructionIsDeferredTakesChildrenAndUnsetsReferences) {
  SceneObject& p = scene().createObject("P");
  SceneObject& c = scene().createObject("C", &p.node());
  add(p);
  auto* rc = add(c);
  h.step();
  journal().take();
  Ref<SceneObject> refP(&p);
  Ref<Recorder> refC(rc);
  Ref<Node> refNode(&c.node());
  auto* killer = add(scene().createObject("K"));
  h.step();
  journal().take();
  // The lambda runs in the middle of the update walk, so the objects must survive until the walk
  // and the after-update pass are over.
  killer->onUpdate = [&](Recorder&) { scene().destroy(p); };
  h.step();
  auto e = journal().take();
  // Still updated in the frame of the request, destroyed at its end.
  auto pos = [&](const std::string& s) { return std::find(e.begin(), e.end(), s) - e.begin(); };
  // A missing entry gets the position e.size(), so the left side of each check also proves that
  // its entry exists.
  EXPECT_LT(pos("P:OnAfterUpdate"), pos("C:OnDisable"));
  EXPECT_LT(pos("C:OnDisable"), pos("P:OnDisable"));
  EXPECT_LT(pos("P:OnDisable"), pos("C:OnDestroy"));
  EXPECT_LT(pos("C:OnDestroy"), pos("P:OnDestroy"));
  EXPECT_FALSE(refP);
  EXPECT_FALSE(refC);
  EXPECT_FALSE(refNode);
  EXPECT_EQ(scene().find("P"), nullptr);
  // The killer is still alive and would ask for the destruction of p again, through a reference to
  // an object that is gone.
  killer->onUpdate = nullptr;
  h.step();
}

TEST_F(Lifecycle, ChangesDuringAnUpdateDoNotDisturbTheWalk) {
  SceneObject& a = scene().createObject("A");
  auto* ra = add(a);
  SceneObject& b = scene().createObject("B");
  add(b);
  h.step();
  journal().take();
  ra->onUpdate = [&](Recorder& self) {
    b.setActive(false);                       // later entry leaves the list
    add(scene().createObject("New"));         // joins; first frame next frame
    // Without this the second frame would create another "New" and spoil its counts.
    self.onUpdate = nullptr;
  };
  h.step();
  auto e = journal().take();
  EXPECT_EQ(std::count(e.begin(), e.end(), "B:OnUpdate"), 0);
  EXPECT_EQ(std::count(e.begin(), e.end(), "New:OnUpdate"), 0);
  h.step();
  e = journal().take();
  EXPECT_EQ(e.front(), "New:OnFirstFrame");
  EXPECT_EQ(std::count(e.begin(), e.end(), "New:OnUpdate"), 1);
}

TEST_F(Lifecycle, ComponentsWithoutStepsAreNotInFrameLists) {
  SceneObject& a = scene().createObject("A");
  a.addComponent<enginetest::Quiet>();
  add(a);
  h.step();
  EXPECT_EQ(scene().frameLists().size(FrameLists::Update), 1u);
  EXPECT_EQ(scene().frameLists().size(FrameLists::Physics), 1u);
}

TEST_F(Lifecycle, ReparentUnderInactiveParentDisables) {
  SceneObject& off = scene().createObject("Off");
  off.setActive(false);
  SceneObject& a = scene().createObject("A");
  add(a);
  journal().take();
  // Reparenting runs OnDisable at once but leaves the object's own flag on, so only the hierarchy
  // state changes.
  a.node().setParent(&off.node());
  EXPECT_EQ(journal().take(), (Entries{"A:OnDisable"}));
  EXPECT_FALSE(a.activeInHierarchy());
  EXPECT_TRUE(a.activeSelf());
}

TEST_F(Lifecycle, SceneLoadReplacesAtFrameEnd) {
  h.runtime().scenes().registerScene("one", [](Scene& s) {
    s.createObject("First").addComponent<Recorder>();
  });
  h.runtime().scenes().registerScene("two", [](Scene& s) {
    s.createObject("Second").addComponent<Recorder>();
  });
  ASSERT_TRUE(h.runtime().scenes().loadNow("one"));
  h.step();
  journal().take();
  // Scenes are numbered from 0 in the order of registration, so 1 is "two". Unlike loadNow, this
  // call only queues the change.
  ASSERT_TRUE(h.runtime().scenes().loadScene(1));
  EXPECT_EQ(h.scene().name(), "one");  // not before the end of the frame
  h.step();
  auto e = journal().take();
  EXPECT_EQ(h.scene().name(), "two");
  EXPECT_EQ(h.scene().buildIndex(), 1);
  auto pos = [&](const std::string& s) { return std::find(e.begin(), e.end(), s) - e.begin(); };
  EXPECT_LT(pos("First:OnAfterUpdate"), pos("First:OnDestroy"));
  // The old scene is destroyed before the new one is built, so their objects do not exist side by
  // side.
  EXPECT_LT(pos("First:OnDestroy"), pos("Second:OnCreate"));
  EXPECT_FALSE(h.runtime().scenes().loadScene("missing"));
  EXPECT_TRUE(h.log().contains("no scene named \"missing\""));
}

}  // namespace
