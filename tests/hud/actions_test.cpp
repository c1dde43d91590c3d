// Action lists and the behaviours that run them: the order of a list with the
// owner's own object on it, keys and mouse buttons through real input, the
// disable hook and the entry points of ActionEvents.

#include "hud/actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "action_test_support.h"
#include "engine/scene/scene_file.h"
#include "hud/hud_action_types.h"
#include "hud/movers.h"

using namespace engine;
using namespace actiontest;
using Lines = std::vector<std::string>;

namespace {

// --- the own object in its own list ---

enum class Owner { KeyListenerByKey, ActionEventsByTrigger };

// One run of a list that has its owner's object on it. In each case disableOnComplete starts at
// the opposite of the value expected afterwards, so the test proves that the run writes the flag
// both ways: false to true when the owner goes off, true to false when it is kept.
struct OwnCase {
  const char* name;
  Owner owner;
  bool dontDisableThis;
  bool disableOnComplete;  // before the run
  Lines expected;
  bool ownStaysActive;
  bool disableOnCompleteAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure prints the parameter's raw bytes instead of the case name.
void PrintTo(const OwnCase& c, std::ostream* os) { *os << c.name; }

// ActionFixture already derives from testing::Test, so WithParamInterface is mixed in for
// GetParam; TestWithParam would bring in a second Test base.
class OwnObject : public ActionFixture, public ::testing::WithParamInterface<OwnCase> {};

TEST_P(OwnObject, OthersGoFirstMessagesNextTheOwnObjectLast) {
  const OwnCase& c = GetParam();
  SceneObject& a = journaled("A");
  SceneObject& b = journaled("B");
  SceneObject& t = journaled("T");
  SceneObject& own = journaled("Own");
  Actions* list = nullptr;
  // Points into whichever component the branch below creates, so the same checks serve both owners
  // although the components are of different types.
  bool* disableOnComplete = nullptr;
  std::function<void()> fire;
  if (c.owner == Owner::KeyListenerByKey) {
    auto* k = own.addComponent<KeyListener>();
    k->keyPressed = {Key::F};
    k->dontDisableThis = c.dontDisableThis;
    k->disableOnComplete = c.disableOnComplete;
    list = &k->actions;
    disableOnComplete = &k->disableOnComplete;
    // The tap is scheduled for the frame about to run, so it has to come before the step that
    // plays that frame.
    fire = [&] {
      h.input().keyTap(h.nextFrame(), Key::F);
      h.step();
    };
  } else {
    auto* e = own.addComponent<ActionEvents>();
    e->modeReceiver = ActionEvents::Receiver::TriggerA;  // the Journal has no TriggerA
    e->dontDisableThis = c.dontDisableThis;
    e->disableOnComplete = c.disableOnComplete;
    list = &e->actions;
    disableOnComplete = &e->disableOnComplete;
    // Delivered at once, with no frame needed. The Journal on the same object doesn't answer this
    // message, so the sending itself adds no line to the expected ones.
    fire = [&] { own.sendMessage("TriggerA"); };
  }
  // The owner stands between A and B on purpose: were the list simply run in order, "Own off"
  // would come before "B off", and the owner would be off before T got its trigger.
  list->disableObjs = {&a, &own, &b};
  list->sendTrigger = true;
  list->triggerTargets = {&t};
  h.step();
  // Drops anything written during setup, so the comparison below sees just the lines from firing.
  take();

  fire();
  EXPECT_EQ(take(), c.expected);
  EXPECT_EQ(own.activeSelf(), c.ownStaysActive);
  EXPECT_EQ(*disableOnComplete, c.disableOnCompleteAfter);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
}

// Both owners must give the same results. Without dontDisableThis the owner's line comes after T's
// trigger, and with it the line is missing while A and B still go off.
INSTANTIATE_TEST_SUITE_P(
    Owners, OwnObject,
    ::testing::Values(
        OwnCase{"KeyListenerDisablesItselfLast", Owner::KeyListenerByKey, false, false,
                Lines{"A off", "B off", "T Trigger", "Own off"}, false, true},
        OwnCase{"KeyListenerKeptByDontDisableThis", Owner::KeyListenerByKey, true, true,
                Lines{"A off", "B off", "T Trigger"}, true, false},
        OwnCase{"ActionEventsDisablesItselfLast", Owner::ActionEventsByTrigger, false, false,
                Lines{"A off", "B off", "T Trigger", "Own off"}, false, true},
        OwnCase{"ActionEventsKeptByDontDisableThis", Owner::ActionEventsByTrigger, true, true,
                Lines{"A off", "B off", "T Trigger"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the steps of a list ---

TEST_F(ActionFixture, AListRunsItsStepsInOrderAndSkipsWhatIsGone) {
  // The objects start in the state opposite to the one their step sets, because a Journal writes a
  // line when the activation changes. Lines from this setup are dropped by the later take().
  SceneObject& off = journaled("Off");
  SceneObject& on = journaled("On");
  on.setActive(false);
  SceneObject& flipOn = journaled("FlipOn");
  flipOn.setActive(false);
  SceneObject& flipOff = journaled("FlipOff");
  SceneObject& trig = journaled("Trig");
  SceneObject& msg1 = journaled("Msg1");
  SceneObject& bare = h.scene().createObject("Bare");  // no Ping to call
  SceneObject& msg2 = journaled("Msg2");
  SceneObject& gone = journaled("Gone");
  SceneObject& self = journaled("Self");
  auto* k = self.addComponent<KeyListener>();
  k->keyPressed = {Key::Space};
  Actions& a = k->actions;
  // Holes of two kinds: a null entry here, and Gone in all the lists, which is still alive now but
  // destroyed before the list runs. The entries after a hole must still be reached.
  a.disableObjs = {nullptr, &off, &gone};
  a.enableObjs = {&on, &gone};
  a.toggleObjs = {&flipOn, &flipOff};
  a.sendTrigger = true;
  a.triggerTargets = {&trig, &gone};
  a.sendMsg = true;
  a.stringMsg = "Ping";
  a.argument = "hello";
  a.sendMsgTargets = {&msg1, &bare, &gone, &msg2};
  h.scene().destroy(gone);
  h.step();  // Gone goes at the end of this frame
  take();

  h.input().keyTap(h.nextFrame(), Key::Space);
  h.step();
  // The order is disable, enable, toggle, trigger, then the named message. Bare has no Ping and
  // Gone no longer exists; both are passed over, and the next check demands that this happens
  // without a warning or an error.
  EXPECT_EQ(take(), (Lines{"Off off", "On on", "FlipOn on", "FlipOff off", "Trig Trigger", "Msg1 Ping hello",
                           "Msg2 Ping hello"}));
  EXPECT_EQ(h.log().count(LogLevel::Error) + h.log().count(LogLevel::Warning), 0u);
  EXPECT_TRUE(self.activeSelf());  // not listed: no end step

  h.input().keyTap(h.nextFrame(), Key::Space);
  h.step();  // toggles flip back; the rest repeats
  // Off and On are already in the state wanted, so they write nothing this time: five lines
  // instead of seven.
  EXPECT_EQ(take(), (Lines{"FlipOn off", "FlipOff on", "Trig Trigger", "Msg1 Ping hello", "Msg2 Ping hello"}));
}

TEST_F(ActionFixture, MessagesGoOutOnlyWhenSwitchedOnAndTargetsAreListed) {
  SceneObject& t = journaled("T");
  SceneObject& self = h.scene().createObject("Self");
  auto* e = self.addComponent<ActionEvents>();
  // sendTrigger is left off throughout, so T, though listed here, must not receive a Trigger in
  // any of the three runs.
  e->actions.triggerTargets = {&t};
  e->actions.stringMsg = "Ping";
  e->actions.argument = "x";
  e->actions.sendMsgTargets = {&t};
  // Called directly, without a message or a frame. The receiver mode keeps its default, which
  // can't be None, since in that mode the last run of this test would send nothing.
  e->TriggerAction();
  EXPECT_EQ(take(), Lines{});  // both switches off

  e->actions.sendMsg = true;
  e->actions.sendMsgTargets.clear();
  e->TriggerAction();
  EXPECT_EQ(take(), Lines{});  // switched on, nobody listed

  e->actions.sendMsgTargets = {&t};
  // The argument is still "x" from above. Poke is called all the same, and the line shows no trace
  // of the value.
  e->actions.stringMsg = "Poke";  // takes no argument: the argument is dropped
  e->TriggerAction();
  EXPECT_EQ(take(), Lines{"T Poke"});
}

// --- KeyListener through real input ---

struct InputCase {
  // One script of input with the number of list runs it should cause. An empty key list or a
  // button of None leaves that kind of input out of the case.
  const char* name;
  std::vector<Key> keys;
  KeyListener::MouseButton button;
  bool anyMouseButton;
  bool onlyDebugMode;
  std::function<void(ScriptedInput&, int frame)> script;  // from `frame` on, 20 frames are run
  int runs;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class KeyInput : public ActionFixture, public ::testing::WithParamInterface<InputCase> {};

TEST_P(KeyInput, RunsTheListOnceForEachFrameWithAPress) {
  const InputCase& c = GetParam();
  // The list's one effect is a trigger to this object, so each run writes one line and the
  // journal's length is the number of runs.
  SceneObject& counter = journaled("Counter");
  auto* k = h.scene().createObject("Listener").addComponent<KeyListener>();
  k->keyPressed = c.keys;
  k->mousePressed = c.button;
  k->anyMouseButton = c.anyMouseButton;
  k->onlyDebugMode = c.onlyDebugMode;
  k->actions.sendTrigger = true;
  k->actions.triggerTargets = {&counter};
  h.step();
  // Frame numbers in a script count from the next frame to run. The furthest event is 15 frames
  // on, the release in the held-key case, so the 20 frames stepped next cover every script.
  c.script(h.input(), h.nextFrame());
  h.step(20);
  EXPECT_EQ(take().size(), static_cast<std::size_t>(c.runs));
}

using MB = KeyListener::MouseButton;
// All clicks here land on the same point; the cases differ in button and frame. The last argument
// of click is the button: 0 left, 1 right, 2 middle.
const Vec2 kAt{100, 100};

INSTANTIATE_TEST_SUITE_P(
    Presses, KeyInput,
    ::testing::Values(
        InputCase{"ListedKey", {Key::F, Key::G}, MB::None, false, false,
                  [](ScriptedInput& in, int f) { in.keyTap(f, Key::G); }, 1},
        InputCase{"HeldKeyCountsOnlyWhenItGoesDown", {Key::F}, MB::None, false, false,
                  [](ScriptedInput& in, int f) {
                    // Down for 15 frames yet one run: the listener reacts to the press, not to the
                    // key being down.
                    in.keyDown(f, Key::F);
                    in.keyUp(f + 15, Key::F);
                  },
                  1},
        InputCase{"TwoPressesTwoRuns", {Key::F}, MB::None, false, false,
                  [](ScriptedInput& in, int f) {
                    // The taps are five frames apart, so the key has gone up in between and the
                    // second counts as a new press.
                    in.keyTap(f, Key::F);
                    in.keyTap(f + 5, Key::F);
                  },
                  2},
        InputCase{"TwoKeysAndAClickInOneFrameRunOnce", {Key::F, Key::G}, MB::LeftMouse, false, false,
                  [](ScriptedInput& in, int f) {
                    // Three matching presses fall on one frame. Any of them is enough to start the
                    // list, but they are not added up, so it runs once and not three times.
                    in.keyTap(f, Key::F);
                    in.keyTap(f, Key::G);
                    in.click(f, kAt, 0);
                  },
                  1},
        InputCase{"UnlistedKey", {Key::F}, MB::None, false, false,
                  [](ScriptedInput& in, int f) { in.keyTap(f, Key::H); }, 0},
        InputCase{"LeftButtonLeftClick", {}, MB::LeftMouse, false, false,
                  [](ScriptedInput& in, int f) { in.click(f, kAt, 0); }, 1},
        InputCase{"LeftButtonRightClick", {}, MB::LeftMouse, false, false,
                  [](ScriptedInput& in, int f) { in.click(f, kAt, 1); }, 0},
        InputCase{"LeftButtonHeldDown", {}, MB::LeftMouse, false, false,
                  [](ScriptedInput& in, int f) {
                    in.mouseDown(f, 0, kAt);
                    in.mouseUp(f + 10, 0, kAt);
                  },
                  1},
        InputCase{"LeftButtonNoClick", {}, MB::LeftMouse, false, false, [](ScriptedInput&, int) {}, 0},
        InputCase{"RightButtonRightClick", {}, MB::RightMouse, false, false,
                  [](ScriptedInput& in, int f) { in.click(f, kAt, 1); }, 1},
        InputCase{"MiddleButtonMiddleClick", {}, MB::MiddleMouse, false, false,
                  [](ScriptedInput& in, int f) { in.click(f, kAt, 2); }, 1},
        InputCase{"MiddleButtonLeftClick", {}, MB::MiddleMouse, false, false,
                  [](ScriptedInput& in, int f) { in.click(f, kAt, 0); }, 0},
        InputCase{"AnyButtonTakesTheOthers", {}, MB::LeftMouse, true, false,
                  [](ScriptedInput& in, int f) {
                    // The left button is the one chosen, yet right and middle clicks count because
                    // anyMouseButton widens the choice. The next case shows that the flag does
                    // nothing while the chosen button is None.
                    in.click(f, kAt, 1);
                    in.click(f + 3, kAt, 2);
                  },
                  2},
        InputCase{"AnyButtonNeedsAButtonChosen", {}, MB::None, true, false,
                  [](ScriptedInput& in, int f) { in.click(f, kAt, 0); }, 0},
        InputCase{"DebugModeWithoutDelete", {Key::F}, MB::LeftMouse, false, true,
                  [](ScriptedInput& in, int f) {
                    // Both the listed key and the chosen button are tried, since debug mode has to
                    // hold back keys and clicks alike.
                    in.keyTap(f, Key::F);
                    in.click(f + 2, kAt, 0);
                  },
                  0},
        InputCase{"DebugModeWhileDeleteHeld", {Key::F}, MB::None, false, true,
                  [](ScriptedInput& in, int f) {
                    // Delete is down from f to f + 5. The tap at f + 2 falls inside that span and
                    // runs the list; the one at f + 8 falls outside, which leaves one run.
                    in.keyDown(f, Key::Delete);
                    in.keyTap(f + 2, Key::F);
                    in.keyUp(f + 5, Key::Delete);
                    in.keyTap(f + 8, Key::F);  // Delete let go
                  },
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionFixture, ASwitchedOffListenerHearsNothing) {
  SceneObject& counter = journaled("Counter");
  auto* k = h.scene().createObject("Listener").addComponent<KeyListener>();
  k->keyPressed = {Key::F};
  k->mousePressed = MB::LeftMouse;
  k->actions.sendTrigger = true;
  k->actions.triggerTargets = {&counter};
  // This is the listener's own flag: the component stays enabled and its object active, so the
  // silence below comes from the flag alone. A key and a click are both tried within the five
  // frames.
  k->isActive = false;
  h.step();
  h.input().keyTap(h.nextFrame(), Key::F);
  h.input().click(h.nextFrame() + 2, kAt, 0);
  h.step(5);
  EXPECT_EQ(take(), Lines{});
}

// --- DisableEvent ---

TEST_F(ActionFixture, DisableEventRunsWhenItsObjectOrItselfIsSwitchedOff) {
  // X has to start inactive, or switching it on would change nothing and write no line.
  SceneObject& x = journaled("X");
  x.setActive(false);
  SceneObject& y = journaled("Y");
  SceneObject& self = journaled("Self");
  // Added after the Journal that journaled() put on the object. With components disabled from last
  // to first, this order is what places "Self off" at the end; the other way round it would lead.
  auto* d = self.addComponent<DisableEvent>();
  d->actions.disableObjs = {&self, &y};  // its own object is skipped
  d->actions.enableObjs = {&x};
  take();

  self.setActive(false);  // components go last to first: the list runs before the Journal hears it
  EXPECT_EQ(take(), (Lines{"Y off", "X on", "Self off"}));

  // Puts Y and X back to their starting states, so the second run again has something to change
  // and its lines can be told from silence.
  y.setActive(true);
  x.setActive(false);
  self.setActive(true);
  take();
  d->setEnabled(false);  // the behaviour alone
  // There is no "Self off" here: the object stayed active and its Journal enabled, while the list
  // ran for the behaviour alone.
  EXPECT_EQ(take(), (Lines{"Y off", "X on"}));
  EXPECT_TRUE(self.activeSelf());

  // The behaviour must be enabled again before isActive is cleared; otherwise the silence that
  // follows could come from the disabled component instead of the flag.
  d->setEnabled(true);
  y.setActive(true);
  d->isActive = false;
  take();
  self.setActive(false);
  EXPECT_EQ(take(), Lines{"Self off"});
  EXPECT_TRUE(y.activeSelf());
}

TEST_F(ActionFixture, DisableEventStaysQuietWhileItsObjectIsDestroyed) {
  SceneObject& y = journaled("Y");
  // Made without a Journal, so its own destruction writes nothing and an empty journal means that
  // Y was left alone.
  SceneObject& self = h.scene().createObject("Self");
  self.addComponent<DisableEvent>()->actions.disableObjs = {&y};
  h.step();
  h.scene().destroy(self);
  // Destruction is carried out in the frame, so the check has to wait for this step; before it, Y
  // would be active in any case.
  h.step();
  EXPECT_TRUE(y.activeSelf());
  EXPECT_EQ(take(), Lines{});
}

// --- ActionEvents entry points ---

enum class Entry { Enable, Trigger, TriggerA, TriggerB, AnimTrigger, TriggerAction };
using R = ActionEvents::Receiver;

// One receiver mode with the entry points that must run the list. The test tries all six entry
// points against it, so those left out are checked to do nothing.
struct ModeCase {
  const char* name;
  R mode;
  std::vector<Entry> runsOn;  // the entry points that run the list
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class Modes : public ActionFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, EachEntryPointActsOnlyInItsOwnMode) {
  const ModeCase& c = GetParam();
  for (Entry entry : {Entry::Enable, Entry::Trigger, Entry::TriggerA, Entry::TriggerB, Entry::AnimTrigger,
                      Entry::TriggerAction}) {
    SCOPED_TRACE(static_cast<int>(entry));
    SceneObject& counter = journaled("Counter");
    SceneObject& self = h.scene().createObject("Self");
    // Inactive while it is put together, so that OnEnable doesn't come before the mode and targets
    // are set. Activating it below is then the Enable entry point itself.
    self.setActive(false);
    auto* e = self.addComponent<ActionEvents>();
    e->modeReceiver = c.mode;
    e->actions.sendTrigger = true;
    e->actions.triggerTargets = {&counter};
    self.setActive(true);
    // In OnEnable mode the activation has already run the list, and that line must not be counted
    // for a message sent afterwards.
    if (entry != Entry::Enable) take();  // only the entry point under test counts
    switch (entry) {
      case Entry::Enable: break;
      case Entry::Trigger: self.sendMessage("Trigger"); break;
      case Entry::TriggerA: self.sendMessage("TriggerA"); break;
      case Entry::TriggerB: self.sendMessage("TriggerB"); break;
      // The one entry point here that is sent with an argument. The text doesn't reach the
      // counter, which gets the plain trigger message.
      case Entry::AnimTrigger: self.sendMessage("animTrigger", std::string("event")); break;
      case Entry::TriggerAction: self.sendMessage("TriggerAction"); break;
    }
    const bool expected = std::find(c.runsOn.begin(), c.runsOn.end(), entry) != c.runsOn.end();
    EXPECT_EQ(take(), expected ? Lines{"Counter Trigger"} : Lines{});
    // Each pass builds its own pair of objects, so the old ones are destroyed and a frame is run
    // to remove them before the next entry point is tried.
    h.scene().destroy(counter);
    h.scene().destroy(self);
    h.step();
  }
}

// TriggerAction runs the list in every mode but None. Despite its name, All answers none of the
// other five entry points.
INSTANTIATE_TEST_SUITE_P(
    Receivers, Modes,
    ::testing::Values(ModeCase{"None", R::None, {}},
                      ModeCase{"All", R::All, {Entry::TriggerAction}},
                      ModeCase{"OnEnable", R::OnEnable, {Entry::Enable, Entry::TriggerAction}},
                      ModeCase{"Trigger", R::Trigger, {Entry::Trigger, Entry::TriggerAction}},
                      ModeCase{"TriggerA", R::TriggerA, {Entry::TriggerA, Entry::TriggerAction}},
                      ModeCase{"TriggerB", R::TriggerB, {Entry::TriggerB, Entry::TriggerAction}},
                      ModeCase{"AnimTrigger", R::AnimTrigger, {Entry::AnimTrigger, Entry::TriggerAction}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionFixture, RunOnceSwitchesTheBehaviourOffSoASecondTriggerDoesNothing) {
  SceneObject& counter = journaled("Counter");
  SceneObject& self = h.scene().createObject("Self");
  auto* e = self.addComponent<ActionEvents>();
  e->modeReceiver = R::Trigger;
  e->runOnce = true;
  e->actions.sendTrigger = true;
  e->actions.triggerTargets = {&counter};
  self.sendMessage("Trigger");
  // Sent straight after the first with no frame between, so the behaviour must already be off when
  // the first run returns.
  self.sendMessage("Trigger");
  EXPECT_EQ(take(), Lines{"Counter Trigger"});
  EXPECT_FALSE(e->enabled());
  EXPECT_TRUE(self.activeSelf());
}

TEST_F(ActionFixture, ActivationsChainWithinTheFrameInListOrder) {
  // A key press activates two objects whose ActionEvents run on enabling;
  // each sends its own trigger before the listener's own trigger goes out.
  SceneObject& log = journaled("Log");
  // The return type is spelled out because a lambda would otherwise deduce a plain SceneObject and
  // try to copy it. The object is made inactive first, so that its list can't run before it is
  // filled in.
  auto chained = [&](const std::string& name) -> SceneObject& {
    SceneObject& o = h.scene().createObject(name);
    o.setActive(false);
    auto* e = o.addComponent<ActionEvents>();
    e->modeReceiver = R::OnEnable;
    e->actions.sendMsg = true;
    e->actions.stringMsg = "Ping";
    e->actions.argument = name;
    e->actions.sendMsgTargets = {&log};
    return o;
  };
  SceneObject& first = chained("First");
  SceneObject& second = chained("Second");
  auto* k = h.scene().createObject("Listener").addComponent<KeyListener>();
  k->keyPressed = {Key::Return};
  k->actions.enableObjs = {&first, &second};
  k->actions.sendMsg = true;
  k->actions.stringMsg = "Ping";
  k->actions.argument = "Listener";
  k->actions.sendMsgTargets = {&log};
  h.step();
  h.input().keyTap(h.nextFrame(), Key::Return);
  h.step();
  // Each activation runs that object's whole list before the listener goes on to the next: First
  // pings, then Second, and the listener's own message follows because its enable step comes
  // before its messages.
  EXPECT_EQ(take(), (Lines{"Log Ping First", "Log Ping Second", "Log Ping Listener"}));
}

// --- lists that come back round to their owner ---

/// Sends "Ping <name>" to `log`, then the trigger message to `triggers`.
Actions& pinging(Actions& a, SceneObject& log, const std::string& name, std::vector<Ref<SceneObject>> triggers) {
  a.sendMsg = true;
  a.stringMsg = "Ping";
  a.argument = name;
  a.sendMsgTargets = {&log};
  // Must be worked out before the move on the next line, which takes the contents. With an empty
  // list the trigger switch stays off, and a caller that adds targets later has to set it too.
  a.sendTrigger = !triggers.empty();
  a.triggerTargets = std::move(triggers);
  return a;
}

// A ring of lists described by the code that builds it. The expected lines are those of one round,
// and loggedOwner is the object whose list is asked to start again while still running.
struct LoopCase {
  const char* name;
  // Builds the loop around `log` and returns what sets it off.
  std::function<std::function<void()>(Harness&, SceneObject& log)> build;
  Lines expected;
  const char* loggedOwner;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class Loops : public ActionFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, ALoopBackRunsEachListOnceAndLogsOnce) {
  const LoopCase& c = GetParam();
  SceneObject& log = journaled("Log");
  const std::function<void()> fire = c.build(h, log);
  h.step();
  take();
  // The second round proves that the guard is lifted when a run ends, since a list still marked as
  // running would write nothing. The count after both rounds is 1, so the repeated loop isn't
  // logged again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    fire();
    EXPECT_EQ(take(), c.expected);
  }
  EXPECT_EQ(h.log().count("starts again while it runs"), 1);
  EXPECT_TRUE(h.log().contains(std::string(c.loggedOwner) + ": the "));
}

INSTANTIATE_TEST_SUITE_P(
    Owners, Loops,
    ::testing::Values(
        LoopCase{"TwoActionEventsTriggeringEachOther",
                 [](Harness& h, SceneObject& log) -> std::function<void()> {
                   SceneObject& a = h.scene().createObject("A");
                   SceneObject& b = h.scene().createObject("B");
                   auto* ea = a.addComponent<ActionEvents>();
                   auto* eb = b.addComponent<ActionEvents>();
                   ea->modeReceiver = eb->modeReceiver = ActionEvents::Receiver::Trigger;
                   // A's run triggers B, whose run triggers A again. A is still running, so that
                   // start is refused; B then sends its ping and returns, and A sends its own.
                   // That gives B before A, with A as the owner logged.
                   pinging(ea->actions, log, "A", {&b});
                   pinging(eb->actions, log, "B", {&a});
                   // The closure is used after this builder has returned. That works because the
                   // scene holds the object and the local name is just a reference to it.
                   return [&a] { a.sendMessage("Trigger"); };
                 },
                 Lines{"Log Ping B", "Log Ping A"}, "A"},  // triggers go out before named messages
        LoopCase{"ActionEventsTriggeringItsOwnObject",
                 [](Harness& h, SceneObject& log) -> std::function<void()> {
                   SceneObject& a = h.scene().createObject("A");
                   auto* e = a.addComponent<ActionEvents>();
                   e->modeReceiver = ActionEvents::Receiver::Trigger;
                   // The shortest ring: the trigger comes back to the same list, is refused, and
                   // the run carries on to its ping.
                   pinging(e->actions, log, "A", {&a});
                   return [&a] { a.sendMessage("Trigger"); };
                 },
                 Lines{"Log Ping A"}, "A"},
        LoopCase{"KeyListenerWhoseListCallsItsOwnRun",
                 [](Harness& h, SceneObject& log) -> std::function<void()> {
                   SceneObject& k = h.scene().createObject("Keys");
                   auto* listener = k.addComponent<KeyListener>();
                   listener->keyPressed = {Key::F};
                   // No triggers yet, because the relay they go to is made further down; that is
                   // why the switch and the target are set by hand at the end.
                   pinging(listener->actions, log, "Keys", {});
                   SceneObject& relay = h.scene().createObject("Relay");
                   auto* e = relay.addComponent<ActionEvents>();
                   e->modeReceiver = ActionEvents::Receiver::Trigger;
                   e->actions.sendMsg = true;
                   // Calls the listener's own run by name. The key starts the list, its trigger
                   // reaches the relay, and the relay's "run" arrives while the list is still
                   // going, so it is refused and one ping is sent.
                   e->actions.stringMsg = "run";
                   e->actions.sendMsgTargets = {&k};
                   listener->actions.sendTrigger = true;
                   listener->actions.triggerTargets = {&relay};
                   return [&h] {
                     h.input().keyTap(h.nextFrame(), Key::F);
                     h.step();
                   };
                 },
                 Lines{"Log Ping Keys"}, "Keys"},
        LoopCase{"MoverArrivalListCallingItsOwnRun",
                 [](Harness& h, SceneObject& log) -> std::function<void()> {
                   SceneObject& m = h.scene().createObject("Mover");
                   SceneObject& box = h.scene().createObject("Box");
                   auto* mover = m.addComponent<MoveObject>();
                   mover->moveObj = &box;
                   mover->smoothLook = true;
                   mover->runActionOnComplete = true;
                   mover->translateGap = mover->rotateAngle = -1;  // arrives on its first frame
                   // The message and its target are replaced straight away: "run" goes to the
                   // mover's own object, and the log hears of the run by trigger. A second "Log
                   // Trigger" in a round would mean the inner run had started.
                   pinging(mover->actions, log, "Mover", {});
                   mover->actions.stringMsg = "run";  // to itself first, then the log
                   mover->actions.sendMsgTargets = {&m};
                   mover->actions.sendTrigger = true;
                   mover->actions.triggerTargets = {&log};
                   // The mover is set to arrive on its first frame, so the step before the rounds
                   // already runs the list, and take() drops that line. Each round therefore has
                   // to bring about an arrival of its own.
                   return [&h, &m] {
                     m.setActive(false);
                     m.setActive(true);  // arrival may fire again
                     h.step();
                   };
                 },
                 Lines{"Log Trigger"}, "Mover"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- scene files ---

TEST_F(ActionFixture, AWiredSceneFileRunsThroughKeysAndClicks) {
  // Types must be registered before the file is loaded, so that the component names in it can be
  // resolved. Journal exists only in the tests, so it is added separately.
  registerHudActionTypes();
  TypeRegistry::global().add<Journal>();
  h.runtime().scenes().setContentRoot(std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "content");
  // The streamed text is evaluated only when the load fails, so reading the last log line doesn't
  // need a line to be there on success.
  ASSERT_TRUE(h.loadScene("hud_actions")) << h.log().lines().back().text;
  h.step();
  take();
  // Schedules one press for the coming frame, runs three frames and hands back just what was
  // written in them.
  auto pressed = [&](const std::function<void(int)>& press) {
    press(h.nextFrame());
    h.step(3);
    return take();
  };
  // The accepted presses flip the same lamp in turn, on, off, on, so the order of these lines
  // matters. The left click at the end is not wired to anything that writes to the journal.
  EXPECT_EQ(pressed([&](int f) { h.input().keyTap(f, Key::L); }), (Lines{"Lamp on", "Log Ping relayed"}));
  EXPECT_EQ(pressed([&](int f) { h.input().keyTap(f, Key::KeypadEnter); }), (Lines{"Lamp off", "Log Ping relayed"}));
  EXPECT_EQ(pressed([&](int f) { h.input().click(f, kAt, 1); }), (Lines{"Lamp on", "Log Ping relayed"}));
  EXPECT_EQ(pressed([&](int f) { h.input().click(f, kAt, 0); }), Lines{});

  // The mover, turned a quarter about y, puts the box 2 along its own forward (+x).
  EXPECT_TRUE(near3(h.scene().find("Box")->node().position(), {2, 0, 5}));
}

}  // namespace
