// What the HUD tells the driver: console messages and UI sounds of starts,
// gears, lamps, signals, warnings and panel toggles, reached through keys.

#include <string>

#include "engine/input/key.h"
#include "hud/state_widgets.h"
#include "tests/hud/dashboard_fixture.h"

using namespace engine;

namespace {

// Counts UI sounds and reads the console line after each thing the driver does or the HUD notices.
// The numbers here are the sound indexes handed to played, whose counts run on through a test, so
// several tests take a baseline first and check the difference. Key taps need a frame to act,
// while direct calls such as toogleLamp change the message at once. Warnings are checked over many
// further steps, to show that they sound on the change and not in each step.
constexpr int kStart = 3, kWarning = 4, kSignal = 5, kTick = 6, kClick = 7;

class Notices : public Dashboard {
 protected:
  void tap(Key key) {
    h.input().keyTap(h.nextFrame(), key);
    run(1);
  }
};

TEST_F(Notices, StartShowsTheActiveMessageAndPlaysTheStartSound) {
  build();
  EXPECT_EQ(message(), "Engine On");
  EXPECT_EQ(DisplayMsg::current.get(), console);
  EXPECT_EQ(played(kStart), 1);
}

TEST_F(Notices, EmptyActiveMessageShowsNothing) {
  build([](AutomotiveGUI& g) { g.activeMsg = ""; });
  EXPECT_EQ(message(), "");
  EXPECT_EQ(played(kStart), 1);
}

TEST_F(Notices, FirstGearShownPlaysTheClickOnce) {
  build();
  run(5);
  EXPECT_EQ(played(kClick), 0);
  run(1);  // the sixth step ends the warm-up; the same frame shows the gear
  EXPECT_EQ(text(hud->gearTxt), "N");
  // The gear stays at N for these steps, so the click must belong to the change and not to each
  // frame that shows it.
  run(20);
  EXPECT_EQ(played(kClick), 1);
}

TEST_F(Notices, SignalsTickWhileOnAndSoundEachChange) {
  build();
  warmUp();
  run(1);
  tap(Key::Q);
  EXPECT_EQ(played(kSignal), 1);
  ASSERT_TRUE(playerSource->clip());
  EXPECT_EQ(playerSource->clip()->name(), "clip6");
  EXPECT_TRUE(playerSource->isPlaying());
  // Changing from left to right switches one signal off and the other on, yet it counts as a
  // single change and sounds once.
  tap(Key::E);
  EXPECT_TRUE(hud->turnRightLight->activeSelf());
  EXPECT_FALSE(hud->turnLeftLight->activeSelf());
  EXPECT_EQ(played(kSignal), 2);
  run(30);
  EXPECT_EQ(played(kTick), 1) << "the tick clip is set once and stays";
  tap(Key::E);
  EXPECT_EQ(played(kSignal), 3);
  EXPECT_FALSE(playerSource->clip()) << "both off removes the tick";
  EXPECT_FALSE(playerSource->isPlaying());
}

TEST_F(Notices, LampTwiceInOneFrameShowsBothMessagesAndChangesNothing) {
  build();
  warmUp();
  run(1);
  // The lamp sound belongs to the step and the message to the call. Two calls therefore show both
  // messages, but the next step finds the lamp unchanged and plays nothing.
  const int warnings = played(kWarning);
  hud->toogleLamp();
  EXPECT_EQ(message(), "Lights ON");
  hud->toogleLamp();
  EXPECT_EQ(message(), "Lights OFF");
  run(5);
  EXPECT_FALSE(hud->lampLight->activeSelf());
  EXPECT_EQ(played(kWarning), warnings);
}

TEST_F(Notices, LampKeySoundsOnBothChangesAndSwitchesTheDashboardColours) {
  ColorImg* dial = nullptr;
  ColorImg* hidden = nullptr;
  build([&](AutomotiveGUI&) {
    auto colourSet = [&](const char* name, bool active) {
      SceneObject& o = h.scene().createObject(name);
      o.setActive(active);
      o.addComponent<UIImage>();
      auto* c = o.addComponent<ColorImg>();
      c->colors = {Color{1, 1, 1, 1}, Color{0.2f, 0.6f, 1, 1}};
      return c;
    };
    dial = colourSet("Dial", true);
    hidden = colourSet("Hidden", false);
  });
  warmUp();
  tap(Key::F);
  EXPECT_EQ(message(), "Lights ON");
  EXPECT_EQ(played(kWarning), 1);
  EXPECT_EQ(dial->indexColor, 1);
  EXPECT_EQ(hidden->indexColor, 0) << "only active colour sets follow";
  tap(Key::F);
  EXPECT_EQ(dial->indexColor, 0);
  EXPECT_EQ(message(), "Lights OFF");
  EXPECT_EQ(played(kWarning), 2);
  EXPECT_FALSE(hud->lampLight->activeSelf());
}

TEST_F(Notices, FuelWarningShowsOnceAndClearsSilently) {
  build([](AutomotiveGUI& g) { g.fuelTarget = 0.1f; });  // below the critical 12.5 of 100
  warmUp();
  run(200);
  EXPECT_TRUE(hud->fuelIsOn);
  EXPECT_TRUE(hud->fuelLight->activeSelf());
  EXPECT_EQ(message(), "Bingo Fuel");
  EXPECT_EQ(played(kWarning), 1);

  // The console is emptied so that a message shown when the warning clears could not be mistaken
  // for the old one.
  console->displayMsg("", 0);
  hud->fuelTarget = 0.9f;  // refuelled by another behaviour
  run(400);
  EXPECT_FALSE(hud->fuelIsOn);
  EXPECT_FALSE(hud->fuelLight->activeSelf());
  EXPECT_EQ(message(), "");
  EXPECT_EQ(played(kWarning), 1);
}

TEST_F(Notices, OverheatingShowsOnce) {
  // The path callback serves as a hook that sets the engine target again in each step; the car
  // itself does not move.
  path = [this](int, Node&) { hud->engineTarget = 0.9f; };
  build([](AutomotiveGUI& g) {
    g.autoRPM = false;
    g.useFuel = false;  // no fuel warning on the way
  });
  warmUp();
  int steps = 0;
  // The limit ends the loop if the light never comes on, and the assertion after it then fails
  // instead of the test hanging.
  while (!hud->temperatureLight->activeSelf() && steps < 5000) {
    run(1);
    ++steps;
  }
  ASSERT_TRUE(hud->temperatureIsOn);
  EXPECT_EQ(message(), "Engine Overheating");
  run(100);
  EXPECT_EQ(played(kWarning), 1);
}

TEST_F(Notices, PanelTogglesNameTheirNewState) {
  build();
  warmUp();
  run(1);
  struct Case {
    Key key;
    const char* off;
    const char* on;
  };
  const Case cases[] = {{Key::M, "GPS Map OFF", "GPS Map ON"},
                        {Key::N, "Rear Mirror OFF", "Rear Mirror ON"},
                        {Key::V, "DataConsole OFF", "DataConsole ON"},
                        {Key::C, "Compass OFF", "Compass ON"}};
  // The baseline is taken one step after the warm-up, when the first gear has already made its
  // click. Each panel then adds two clicks, eight over the whole table.
  int clicks = played(kClick);
  for (const Case& c : cases) {
    tap(c.key);
    EXPECT_EQ(message(), c.off);
    tap(c.key);
    EXPECT_EQ(message(), c.on);
    clicks += 2;
    EXPECT_EQ(played(kClick), clicks) << keyName(c.key);
  }
}

TEST_F(Notices, MissingPanelsStillClickForMapAndMirrorOnly) {
  build([](AutomotiveGUI& g) {
    g.mapGUI.reset();
    g.mirrorGUI.reset();
    g.dataConsoleGUI.reset();
    g.compassGUI.reset();
  });
  warmUp();
  run(1);
  const int clicks = played(kClick);
  // With no panel to flip, the map and mirror keys still click, while the data console and compass
  // keys stay silent. None of the four shows a message, so the start message remains.
  for (Key k : {Key::M, Key::N, Key::V, Key::C}) tap(k);
  EXPECT_EQ(played(kClick), clicks + 2);
  EXPECT_EQ(message(), "Engine On");
}

TEST_F(Notices, ResetTripSaysSo) {
  build();
  warmUp();
  run(1);
  const int clicks = played(kClick);
  tap(Key::R);
  EXPECT_EQ(message(), "Trip Reset");
  EXPECT_EQ(played(kClick), clicks + 1);
}

TEST_F(Notices, ToogleHudTwiceSaysDisabledThenStartsAgain) {
  build();
  warmUp();
  run(1);
  hud->toogleHud();
  EXPECT_EQ(message(), "Hud Disabled");
  EXPECT_EQ(played(1), 1) << "the click";
  hud->toogleHud();
  // Switching on again is a full start: its message replaces the disabled one and the start sound
  // plays a second time.
  EXPECT_EQ(message(), "Engine On");
  EXPECT_EQ(played(1), 2);
  EXPECT_EQ(played(kStart), 2);
}

}  // namespace
