// Objects that share an index switch on and off together under a master,
// without the change echoing back.

#include "hud/synch_status.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

/// Counts its object's switches, to show that each happens once.
class SwitchCounter : public Behaviour {
 public:
  int enables = 0;
  int disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  static void describe(Describer<SwitchCounter>& d) { d.name("SwitchCounter").inherits<Behaviour>(); }
};

/// Master "Hud" > "Panel" > members A1, A2, A3 (index 1) and B1, B2 (index 2).
class SynchStatusTest : public ::testing::Test {
 protected:
  // Members get an index but no masterParent here. The tests rely on the component finding the
  // master itself once Hud goes active.
  SynchStatusTest() {
    SceneObject& hud = h.scene().createObject("Hud");
    // Hud stays off while the tree is built, so isMaster and each index are in place before the
    // components are first enabled. Adding them under an active Hud would run their set-up with
    // default fields.
    hud.setActive(false);
    master = hud.addComponent<SynchStatus>();
    master->isMaster = true;
    panel = &h.scene().createObject("Panel", &hud.node());
    for (const auto& [name, index] : std::vector<std::pair<std::string, int>>{
             {"A1", 1}, {"A2", 1}, {"A3", 1}, {"B1", 2}, {"B2", 2}}) {
      SceneObject& o = h.scene().createObject(name, &panel->node());
      auto* s = o.addComponent<SynchStatus>();
      s->index = index;
      // Switching Hud on at the end already counts one enable here, so tests that expect exact
      // counts call resetCounters first.
      counters[name] = o.addComponent<SwitchCounter>();
      members[name] = s;
    }
    hud.setActive(true);
  }
  // Takes only the five names built above. For another name, operator[] would insert a null
  // pointer and this would dereference it.
  SceneObject& obj(const std::string& name) { return members[name]->object(); }
  void resetCounters() {
    for (auto& [name, c] : counters) c->enables = c->disables = 0;
  }

  Harness h;
  // These pointers and those in both maps are borrowed: the harness's scene holds the objects, so
  // they are valid only while h lives and the object has not been destroyed.
  SynchStatus* master = nullptr;
  SceneObject* panel = nullptr;
  std::map<std::string, SynchStatus*> members;
  std::map<std::string, SwitchCounter*> counters;
};

TEST_F(SynchStatusTest, TheMasterCollectsItselfAndEveryMember) {
  EXPECT_TRUE(master->synchAllIsDone);
  // Six is the master plus A1 to A3 and B1, B2. Panel has no SynchStatus and adds nothing.
  ASSERT_EQ(master->synchAll.size(), 6u);
  EXPECT_EQ(master->synchAll[0].get(), master);
  for (auto& [name, s] : members) {
    SCOPED_TRACE(name);
    // The master sits two levels up, on Hud, so the search has to pass Panel, which carries no
    // SynchStatus.
    EXPECT_EQ(s->masterParent.get(), master);
    EXPECT_TRUE(s->status);
  }
}

TEST_F(SynchStatusTest, MembersOfOneIndexSwitchTogetherOnceEach) {
  resetCounters();
  obj("A1").setActive(false);
  for (const char* name : {"A1", "A2", "A3"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(obj(name).activeSelf());
    EXPECT_FALSE(members[name]->status);
    // The test switches only A1; A2 and A3 follow through the component. One disable each means
    // the followers' own switches did not set off another round.
    EXPECT_EQ(counters[name]->disables, 1);
  }
  for (const char* name : {"B1", "B2"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(obj(name).activeSelf());
    EXPECT_TRUE(members[name]->status);
    EXPECT_EQ(counters[name]->disables, 0);
  }

  resetCounters();
  // A1 switched the group off, A2 switches it back on: the group has no fixed leader.
  obj("A2").setActive(true);
  for (const char* name : {"A1", "A2", "A3"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(obj(name).activeSelf());
    EXPECT_TRUE(members[name]->status);
    EXPECT_EQ(counters[name]->enables, 1);
  }
}

TEST_F(SynchStatusTest, SwitchingTheirCommonParentChangesNoStatus) {
  // Only Panel's own flag changes. The members go off and on with it, and that must not be taken
  // for a switch of their own.
  panel->setActive(false);
  panel->setActive(true);
  for (auto& [name, s] : members) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(s->status);
    EXPECT_TRUE(obj(name).activeSelf());
  }
  // Disabling the behaviour alone is not its object switching off either.
  members["B1"]->setEnabled(false);
  EXPECT_TRUE(members["B1"]->status);
  // Had disabling B1's behaviour counted as a switch, B2, which shares index 2, would have been
  // turned off with it.
  EXPECT_TRUE(obj("B2").activeSelf());
}

TEST_F(SynchStatusTest, SetStatusActsOnlyOnMembersOfThatIndex) {
  // B1 has index 2, so a call for index 1 must leave it alone. The call for 2 further down does
  // switch it.
  members["B1"]->setStatus(1, false);
  EXPECT_TRUE(obj("B1").activeSelf());
  // Hud is the root of the fixture, so acting on this call would take the members down too and
  // spoil the checks after it.
  master->setStatus(0, false);
  EXPECT_TRUE(master->object().activeSelf());
  members["B1"]->setStatus(2, false);
  EXPECT_FALSE(obj("B1").activeSelf());
  EXPECT_TRUE(obj("B2").activeSelf());  // set directly: nothing is sent on
}

TEST(SynchStatusMaster, AMemberBeforeItsMasterIsCreatedPropagatesNothing) {
  Harness h;
  SceneObject& hud = h.scene().createObject("Hud");
  // Hud is never switched on in this test, which is why synchAll is still empty at the end.
  hud.setActive(false);  // its master not created yet
  auto* master = hud.addComponent<SynchStatus>();
  master->isMaster = true;
  SceneObject& sleeper = h.scene().createObject("Sleeper", &hud.node());
  sleeper.addComponent<SynchStatus>()->index = 1;

  SceneObject& early = h.scene().createObject("Early");
  early.setActive(false);
  auto* member = early.addComponent<SynchStatus>();
  member->index = 1;
  // Early is not below Hud, so the link is set by hand, and before Early is enabled.
  member->masterParent = master;
  early.setActive(true);
  EXPECT_TRUE(member->status);
  EXPECT_TRUE(master->synchAll.empty());
  // Sleeper shares index 1 with Early, so a status sent on through the master would have shown up
  // here as true.
  EXPECT_FALSE(sleeper.getComponent<SynchStatus>()->status);
}

TEST(SynchStatusMaster, AMemberWithoutAnActiveMasterSaysSoAndStaysAlone) {
  Harness h;
  SceneObject& root = h.scene().createObject("Root");
  root.setActive(false);
  auto* offMaster = root.addComponent<SynchStatus>();
  offMaster->isMaster = true;
  // Set while Root is off, so the member's search for a master already sees this one as
  // unavailable.
  offMaster->isActive = false;  // not chosen
  SceneObject& lonely = h.scene().createObject("Lonely", &root.node());
  auto* member = lonely.addComponent<SynchStatus>();
  root.setActive(true);

  EXPECT_FALSE(member->masterParent);
  // Finding no master also clears the member's own isActive, and the off and on below then brings
  // no second message.
  EXPECT_FALSE(member->isActive);
  EXPECT_EQ(h.log().count("SceneObject Lonely missing SynchStatus MasterParent!"), 1);
  lonely.setActive(false);
  lonely.setActive(true);
  EXPECT_EQ(h.log().count("missing SynchStatus MasterParent!"), 1);  // once, on creation
}

TEST(SynchStatusMaster, AnInactiveMemberIsSwitchedOnWithItsIndex) {
  Harness h;
  SceneObject& hud = h.scene().createObject("Hud");
  hud.setActive(false);
  hud.addComponent<SynchStatus>()->isMaster = true;
  SceneObject& shown = h.scene().createObject("Shown", &hud.node());
  shown.addComponent<SynchStatus>()->index = 3;
  SceneObject& hidden = h.scene().createObject("Hidden", &hud.node());
  // Hidden's own flag is off, so activating Hud does not bring it up by itself. Only a status sent
  // from Shown, which has the same index 3, can.
  hidden.setActive(false);
  hidden.addComponent<SynchStatus>()->index = 3;
  hud.setActive(true);
  // The shown member's enable sent its status to the hidden one.
  EXPECT_TRUE(hidden.activeSelf());
  EXPECT_TRUE(hidden.getComponent<SynchStatus>()->status);
}

}  // namespace
