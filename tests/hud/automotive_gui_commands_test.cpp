// The HUD's command side reached through its keys: gear read-out, turn
// signal exclusion, head lamps, map zoom bounds, panel toggles and switching
// the HUD off and on.

#include <climits>
#include <string>
#include <vector>

#include "engine/input/key.h"
#include "tests/hud/dashboard_fixture.h"

using namespace engine;

namespace {

// Operates the HUD as a driver would and checks the switches, lights, panels and map camera that
// result. A tap queues a key for the coming frame and runs that frame, so the effect can be read
// as soon as it returns. Most tests warm up first, because the HUD does not act on its controls
// before that. Direct calls and field writes stand in where several changes must fall between two
// steps or a value must start out of range.
class Commands : public Dashboard {
 protected:
  /// Taps a key in the next frame and runs that frame.
  void tap(Key key) {
    // The key has to be queued before the step runs; the other way round, the step would pass
    // without it.
    h.input().keyTap(h.nextFrame(), key);
    run(1);
  }
};

TEST_F(Commands, GearShowsNeutralInTheFirstFrameAfterWarmUp) {
  build();
  // The marker tells a text the HUD has not touched from one it has written.
  hud->gearTxt->text = "?";
  run(5);
  EXPECT_EQ(text(hud->gearTxt), "?") << "nothing happens during the warm-up";
  run(1);
  EXPECT_EQ(text(hud->gearTxt), "N");
  EXPECT_EQ(hud->gear, 1);
}

TEST_F(Commands, AutoGearFollowsTheSpeedAndOverridesTheKeys) {
  path = straightPath(-5);
  build();
  warmUp();
  run(30);
  EXPECT_EQ(text(hud->gearTxt), "R");
  // Going up from R would give N if the key counted, but the reversing car keeps the gear at index
  // 0.
  tap(Key::PageUp);
  EXPECT_EQ(text(hud->gearTxt), "R");
  EXPECT_EQ(hud->gearIndex, 0);
}

struct GearCase {
  const char* name;
  int start;
  std::vector<Key> keys;
  int setGear;  // -100: none
  const char* shown;
};

class ManualGear : public Commands, public ::testing::WithParamInterface<GearCase> {};

// The list is R, N, D at indexes 0 to 2, and steps or direct sets beyond either end stop there.
// Each key gets its own frame, so two PageDown taps are two separate steps. Adding one to INT_MAX
// would be signed overflow, which C++ leaves undefined, so that case demands a bounded result
// instead of a wrapped one.
TEST_P(ManualGear, StaysWithinTheList) {
  const GearCase& c = GetParam();
  build([&](AutomotiveGUI& g) {
    g.autoGear = false;
    g.gearIndex = c.start;
  });
  warmUp();
  run(1);
  for (Key k : c.keys) tap(k);
  if (c.setGear != -100) {
    hud->setGear(c.setGear);
    run(1);
  }
  EXPECT_EQ(text(hud->gearTxt), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ManualGear,
    ::testing::Values(GearCase{"UpFromDrive", 2, {Key::PageUp}, -100, "D"},
                      GearCase{"DownPastReverse", 1, {Key::PageDown, Key::PageDown}, -100, "R"},
                      GearCase{"DownTwiceFromDrive", 2, {Key::PageDown, Key::PageDown}, -100, "R"},
                      GearCase{"UpFromNeutral", 1, {Key::PageUp}, -100, "D"},
                      GearCase{"SetNegative", 2, {}, -3, "R"}, GearCase{"SetPastTheEnd", 0, {}, 99, "D"},
                      GearCase{"SetMiddle", 0, {}, 1, "N"},
                      // An index set in the scene anywhere in the int range steps back into the list.
                      GearCase{"UpFromTheTopOfTheIntRange", INT_MAX, {Key::PageUp}, -100, "D"},
                      GearCase{"DownFromTheBottomOfTheIntRange", INT_MIN, {Key::PageDown}, -100, "R"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, SignalsExcludeEachOther) {
  build();
  warmUp();
  tap(Key::Q);
  EXPECT_TRUE(hud->turnLeftLight->activeSelf());
  EXPECT_FALSE(hud->turnRightLight->activeSelf());
  tap(Key::E);
  EXPECT_TRUE(hud->turnRightLight->activeSelf());
  EXPECT_FALSE(hud->turnLeftLight->activeSelf()) << "the right signal switches the left off";
  EXPECT_FALSE(hud->turnLeftIsOn);
  tap(Key::E);
  EXPECT_FALSE(hud->turnRightLight->activeSelf());
  EXPECT_FALSE(hud->turnRightIsOn);
}

TEST_F(Commands, BothSignalsInOneFrameLeaveTheLeftOn) {
  build();
  warmUp();
  // Writing both flags between steps makes one step find both signals on. The left wins, and the
  // right loses its flag as well as its light.
  hud->turnLeftIsOn = true;
  hud->turnRightIsOn = true;
  run(1);
  EXPECT_TRUE(hud->turnLeftLight->activeSelf());
  EXPECT_FALSE(hud->turnRightLight->activeSelf());
  EXPECT_FALSE(hud->turnRightIsOn);
}

TEST_F(Commands, LampKeyLightsTheIndicatorAndTwiceInAFrameChangesNothing) {
  build();
  warmUp();
  tap(Key::F);
  EXPECT_TRUE(hud->lampIsOn);
  EXPECT_TRUE(hud->lampLight->activeSelf());
  // Two calls before the next step cancel out, so that step finds the lamp still on.
  hud->toogleLamp();
  hud->toogleLamp();
  run(1);
  EXPECT_TRUE(hud->lampLight->activeSelf());
}

TEST_F(Commands, MapZoomStaysWithinItsBounds) {
  build();
  EXPECT_EQ(mapCamera->orthographicSize, 30) << "a (re)start sets the map's zoom";
  warmUp();
  struct Case {
    float from;
    Key key;
    float to;
  };
  // Equals takes 5 off the size, as 30 to 25 shows, and stops at 1 where 3 - 5 would give -2.
  // Minus stops at 150, and Backspace returns to 30 from any size tried here.
  const Case cases[] = {
      {148, Key::Minus, 150}, {150, Key::Minus, 150}, {3, Key::Equals, 1},
      {1, Key::Equals, 1},    {30, Key::Equals, 25},  {77, Key::Backspace, 30},
  };
  for (const Case& c : cases) {
    mapCamera->orthographicSize = c.from;
    tap(c.key);
    EXPECT_EQ(mapCamera->orthographicSize, c.to) << c.from << " " << keyName(c.key);
  }
}

TEST_F(Commands, MapCameraFollowsTheCar) {
  path = straightPath(10, 90);
  build();
  EXPECT_EQ(mapMover->toObj.get(), &hud->car->object());
  run(30);
  // The car covers 10 * 0.02 = 0.2 units a step, so the tolerance admits a camera one step behind
  // but not two.
  EXPECT_NEAR(distance(mapCamera->node().position(), hud->car->position()), 0, 0.25);
}

TEST_F(Commands, EnablingDetachesTheMapCameraOnlyWhenAsked) {
  for (const bool unParent : {true, false}) {
    SceneObject* rig = nullptr;
    Vec3 before;
    build([&](AutomotiveGUI& g) {
      // The rig is both moved and turned, so the camera's world place differs from its local one
      // and a detach that kept the local values would show.
      rig = &h.scene().createObject("Rig");
      rig->node().setPositionAndRotation({5, 10, -3}, euler(0, 45, 0));
      g.mapCamObj->node().setParent(&rig->node(), false);
      g.mapCamObj->node().setLocalPosition({1, 2, 3});
      before = g.mapCamObj->node().position();
      g.unParentMapCam = unParent;
    });
    Node& cam = hud->mapCamObj->node();
    EXPECT_EQ(cam.parent() == nullptr, unParent);
    EXPECT_LT(distance(cam.position(), before), 1e-4) << "the world place stays";
    if (unParent) {
      EXPECT_LT(angle(cam.rotation(), euler(90, 0, 0)), 0.01f) << "looking straight down";
    } else {
      EXPECT_LT(angle(cam.rotation(), euler(0, 45, 0)), 0.01f);
    }
    hudObject->setActive(false);
  }
}

TEST_F(Commands, WithoutACarTheHudSamplesTheMainCamera) {
  SceneObject* camera = nullptr;
  build([&](AutomotiveGUI& g) {
    g.car.reset();
    camera = &h.scene().createObject("Main Camera");
    camera->tag = "MainCamera";
    camera->addComponent<Camera>();
    camera->addComponent<PathDriver>()->path = straightPath(10);
  });
  // With no car set, the HUD has taken the node of the object tagged MainCamera by the time build
  // returns.
  EXPECT_EQ(hud->car.get(), &camera->node());
  warmUp();
  run(100);
  EXPECT_EQ(text(hud->speedTxt), "  100");
}

TEST_F(Commands, PanelKeysFlipTheirPanels) {
  build();
  warmUp();
  const std::pair<Key, SceneObject*> panels[] = {{Key::M, hud->mapGUI.get()},
                                                 {Key::N, hud->mirrorGUI.get()},
                                                 {Key::V, hud->dataConsoleGUI.get()},
                                                 {Key::C, hud->compassGUI.get()}};
  for (const auto& [key, panel] : panels) {
    tap(key);
    EXPECT_FALSE(panel->activeSelf()) << keyName(key);
    tap(key);
    EXPECT_TRUE(panel->activeSelf()) << keyName(key);
  }
}

TEST_F(Commands, ResetTripKeyZeroesTheTripNotTheOffset) {
  path = straightPath(10);
  build([](AutomotiveGUI& g) { g.tripOffSet = 500; });
  warmUp();
  run(10);
  EXPECT_GT(hud->trip, 500);
  tap(Key::R);
  // The trip restarts from 0 and not from the offset of 500; the margin covers the 0.2 units the
  // car may drive in the same frame.
  EXPECT_LT(hud->trip, 1);
}

TEST_F(Commands, ToogleHudTwiceRestartsWithTheOffsetTripAndWarmUp) {
  path = straightPath(10);
  build([](AutomotiveGUI& g) { g.tripOffSet = 7; });
  warmUp();
  run(50);
  EXPECT_GT(hud->trip, 7);
  hud->toogleHud();
  EXPECT_FALSE(hud->isActive);
  EXPECT_FALSE(AutomotiveGUI::current);
  EXPECT_FALSE(hud->carPanel->object().activeSelf());
  // The car drives on for 10 steps, or 2 units, while the HUD is off. None of that may reach the
  // trip, which restarts at 7 and gains its first 0.2 in the seventh step after switching on.
  run(10);
  hud->toogleHud();
  EXPECT_TRUE(hud->isActive);
  EXPECT_EQ(AutomotiveGUI::current.get(), hud);
  EXPECT_EQ(hud->trip, 7);
  EXPECT_EQ(hud->waitInit, 6);
  run(6);
  EXPECT_EQ(hud->trip, 7) << "six steps of warm-up";
  run(1);
  EXPECT_NEAR(hud->trip, 7 + 10 * kStep, 1e-3);
}

TEST_F(Commands, EnablingAnotherHudSwitchesTheLiveOneOff) {
  build();
  SceneObject& second = h.scene().createObject("HUD2");
  // The object is inactive while the component is added, so the second HUD is enabled only by the
  // setActive(true) below, which is the moment under test.
  second.setActive(false);
  auto* other = second.addComponent<AutomotiveGUI>();
  second.setActive(true);
  EXPECT_EQ(AutomotiveGUI::current.get(), other);
  EXPECT_FALSE(hudObject->activeSelf());
}

TEST_F(Commands, KeysAreIgnoredWhenSwitchedOff) {
  build([](AutomotiveGUI& g) { g.useKeys = false; });
  warmUp();
  tap(Key::Q);
  EXPECT_FALSE(hud->turnLeftIsOn);
}

}  // namespace
