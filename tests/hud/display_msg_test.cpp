// The message console: timed and untimed messages and their clears, the
// current console, posting to every console (inactive ones too).

#include "hud/display_msg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"

using namespace engine;

namespace {

// Frames of 0.25 s keep game time exact, so a clear falls on a known frame.
constexpr float kFrame = 0.25f;

/// A console object with its text element as a child.
DisplayMsg& addConsole(Scene& scene, const std::string& name, bool active = true) {
  SceneObject& o = scene.createObject(name);
  if (!active) o.setActive(false);
  SceneObject& line = scene.createObject(name + " Line", &o.node());
  auto* msg = o.addComponent<DisplayMsg>();
  msg->msgTxt = line.addComponent<Text>();
  return *msg;
}

/// Runs frames until game time reaches `seconds`.
void runTo(Harness& h, float seconds) {
  while (h.runtime().time().time + 1e-6 < seconds) h.step();
}

std::string shown(const DisplayMsg& console) { return console.msgTxt->text; }

// --- timing ---

struct Post {
  float at;
  std::string msg;
  float timed;
};
struct Shown {
  float at;
  std::string text;
};
struct TimingCase {
  std::string name;
  std::vector<Post> posts;
  std::vector<Shown> checks;
};

TEST(DisplayMsgTiming, MessagesClearAsTheirTimesSay) {
  const std::vector<TimingCase> cases = {
      {"an untimed message stays", {{0, "A", 0}}, {{0, "A"}, {60, "A"}}},
      {"a timed message clears when its time runs out", {{0, "A", 5}}, {{4.75f, "A"}, {5, ""}}},
      {"an untimed message outlives the timed one it replaced",
       {{0, "A", 5}, {2, "B", 0}},
       {{2, "B"}, {5, "B"}, {10, "B"}}},
      {"a timed message posted again restarts its full time",
       {{0, "A", 5}, {3, "A", 5}},
       {{5, "A"}, {7.75f, "A"}, {8, ""}}},
      {"an untimed message with the timed one's text clears with it",
       {{0, "A", 5}, {2, "A", 0}},
       {{4.75f, "A"}, {5, ""}}},
      {"a later timed message cancels the earlier one's clear",
       {{0, "A", 5}, {1, "B", 10}},
       {{5, "B"}, {10.75f, "B"}, {11, ""}}},
      {"an empty message clears at once and cancels the pending clear",
       {{0, "A", 5}, {2, "", 0}, {3, "A", 5}},
       {{2, ""}, {3, "A"}, {5, "A"}, {7.75f, "A"}, {8, ""}}},
      {"a timed message of no time is untimed", {{0, "A", 0}, {1, "B", -1}}, {{1, "B"}, {30, "B"}}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(kFrame);
    DisplayMsg& console = addConsole(h.scene(), "Console");
    std::size_t post = 0;
    for (const Shown& check : c.checks) {
      // Posts come between frames, as from a behaviour's update.
      for (; post < c.posts.size() && c.posts[post].at <= check.at; ++post) {
        runTo(h, c.posts[post].at);
        console.displayMsg(c.posts[post].msg, c.posts[post].timed);
      }
      runTo(h, check.at);
      EXPECT_EQ(shown(console), check.text) << "at " << check.at << " s";
    }
  }
}

TEST(DisplayMsgTiming, QuickMessagesLastFiveSecondsWhenPostedByName) {
  Harness h(kFrame);
  DisplayMsg& console = addConsole(h.scene(), "Console");
  ASSERT_EQ(console.object().sendMessage("displayQuickMsg", std::string("Low fuel")), 1);
  runTo(h, 4.75f);
  EXPECT_EQ(shown(console), "Low fuel");
  runTo(h, 5);
  EXPECT_EQ(shown(console), "");
  EXPECT_EQ(console.lastTimedMsg, "");
}

// --- the text element ---

TEST(DisplayMsgText, AMessageActivatesTheTextAndAnEmptyOneLeavesItActive) {
  Harness h(kFrame);
  DisplayMsg& console = addConsole(h.scene(), "Console");
  SceneObject& line = console.msgTxt->object();
  line.setActive(false);
  console.displayMsg("Gear 3");
  EXPECT_TRUE(line.activeSelf());
  console.displayMsg("");
  EXPECT_TRUE(line.activeSelf());
  EXPECT_EQ(shown(console), "");
}

TEST(DisplayMsgText, AConsoleWithoutATextLogsTheSceneError) {
  Harness h(kFrame);
  SceneObject& o = h.scene().createObject("Bare");
  auto* console = o.addComponent<DisplayMsg>();
  console->displayMsg("hello", 5);
  EXPECT_EQ(h.log().count(LogLevel::Error), 1);
  EXPECT_TRUE(h.log().contains("Bare"));
  h.step(30);  // nothing pending blows up later
}

// --- current console and posting to all ---

TEST(DisplayMsgCurrent, ShowReachesOnlyTheConsoleEnabledLast) {
  Harness h(kFrame);
  DisplayMsg& first = addConsole(h.scene(), "First");
  DisplayMsg& second = addConsole(h.scene(), "Second");
  DisplayMsg::show("one", 0);
  EXPECT_EQ(shown(first), "");
  EXPECT_EQ(shown(second), "one");

  // Enabled again, the first one wins current back.
  first.setEnabled(false);
  first.setEnabled(true);
  DisplayMsg::show("two", 0);
  EXPECT_EQ(shown(first), "two");
  EXPECT_EQ(shown(second), "one");

  // Once it is gone nothing takes its place: show does nothing.
  h.scene().destroy(first.object());
  h.step();
  EXPECT_FALSE(DisplayMsg::current);
  DisplayMsg::show("three", 0);
  EXPECT_EQ(shown(second), "one");
}

TEST(DisplayMsgCurrent, ShowAllReachesInactiveConsolesAndActivatesTheirText) {
  Harness h(kFrame);
  DisplayMsg& live = addConsole(h.scene(), "Live");
  DisplayMsg& hidden = addConsole(h.scene(), "Hidden", false);
  SceneObject& hiddenLine = hidden.msgTxt->object();
  hiddenLine.setActive(false);

  DisplayMsg::showAll("FPS = 30", 5);
  EXPECT_EQ(shown(live), "FPS = 30");
  EXPECT_EQ(shown(hidden), "FPS = 30");
  EXPECT_TRUE(hiddenLine.activeSelf());
  EXPECT_FALSE(hidden.object().activeSelf());  // only the text element is switched on
  // The inactive console's timed clear runs too.
  runTo(h, 5);
  EXPECT_EQ(shown(live), "");
  EXPECT_EQ(shown(hidden), "");
}

TEST(DisplayMsgCurrent, ShowAllSkipsConsolesOfObjectsOutsideTheScene) {
  Harness h(kFrame);
  DisplayMsg& live = addConsole(h.scene(), "Live");
  // A copy in the making: its console exists but is not in the scene yet.
  auto outside = std::make_unique<SceneObject>(h.scene(), "Outside");
  outside->addComponent<DisplayMsg>();
  DisplayMsg::showAll("hi", 0);
  EXPECT_EQ(shown(live), "hi");
  EXPECT_EQ(h.log().count(LogLevel::Error), 0);  // the outside one, without a text, was not asked
}

}  // namespace
