// Controls and their listener lists: sliders dragged, toggles clicked, calls
// bound in scene files, and what a bad binding logs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ui_test_support.h"

using namespace engine;
using uitest::Target;

namespace {

// Drives sliders, toggles and buttons through scripted input or direct calls, then checks what
// reached a Target component. UiControls builds its controls in code and binds them to one shared
// object named "Logic", while UiSceneFile writes JSON to a temporary folder and loads it. Input is
// scheduled against coming frames and has no effect until h.step runs them, so expectations follow
// a step unless a control is called directly. Target records the calls it receives as text, which
// lets a test compare their order, arguments and number at once.
class UiControls : public ::testing::Test, public uitest::UiFixture {
 protected:
  // Created on first use and cached, so all bindings of one test share a single call list.
  // Destroying the object does not reset the cached pointer.
  Target* target() {
    if (!target_) target_ = h.scene().createObject("Logic").addComponent<Target>();
    return target_;
  }
  // With dynamic set, the operation receives the value the event carries; otherwise it receives
  // the constant in argument. An empty Value is the default, for operations such as Ping that are
  // bound without one.
  BoundCall bind(const std::string& operation, Value argument = {}, bool dynamic = false) {
    BoundCall c;
    c.target = &target()->object();
    c.operation = operation;
    c.argument.value = std::move(argument);
    c.dynamic = dynamic;
    return c;
  }
  Target* target_ = nullptr;
};

TEST_F(UiControls, SliderFollowsADragAndPassesItsValueToABoundCall) {
  // A 200-unit track at x 100..300, values 0..10, with a fill that shows the value.
  SceneObject& o = image("Slider", {100, 100, 200, 20});
  auto* slider = o.addComponent<Slider>();
  slider->maxValue = 10;
  auto* fill = rect("Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, &o).getComponent<UIRect>();
  slider->fillRect = fill;
  // Dynamic, so SetSteer hears the slider's current value and the empty constant goes unused.
  slider->onValueChanged.boundCalls().push_back(bind("SetSteer", {}, true));
  std::vector<float> heard;
  slider->onValueChanged.addListener([&](float v) { heard.push_back(v); });

  // The press at x 150 is 50 of 200 units along, giving 2.5; the release at x 250 is 150 of 200,
  // giving 7.5. Six steps cover the press frame through the release frame.
  h.input().drag(h.nextFrame(), h.nextFrame() + 5, {150, 110}, {250, 110});
  h.step(6);
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  EXPECT_FLOAT_EQ(target()->steer, 7.5f);
  ASSERT_FALSE(heard.empty());
  EXPECT_FLOAT_EQ(heard.front(), 2.5f);  // the press jumps to the pointer
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.75f);
  EXPECT_EQ(target()->calls.size(), heard.size());  // one bound call per change

  // Past the end clamps; whole numbers round; no change, no call.
  slider->wholeNumbers = true;
  // The press maps to 160 / 200 * 10 = 8, and the release at x 900 lies far beyond the track's end
  // at 300.
  h.input().drag(h.nextFrame(), h.nextFrame() + 3, {260, 110}, {900, 110});
  h.step(4);
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  const std::size_t calls = target()->calls.size();
  // 10.2 ends up as 10, which the slider already holds, so neither the value nor the call count
  // moves.
  slider->setValue(10.2f);
  EXPECT_EQ(target()->calls.size(), calls);
  slider->setValue(3.4f);
  EXPECT_FLOAT_EQ(target()->steer, 3.0f);
}

TEST_F(UiControls, VerticalReversedSliderMeasuresFromTheTop) {
  SceneObject& o = image("Slider", {100, 100, 20, 200});
  auto* slider = o.addComponent<Slider>();
  slider->direction = SliderDirection::TopToBottom;
  float v = -1;
  // The track spans y 100..300 with y growing upwards, so 250 lies 50 below the top: 50 / 200 =
  // 0.25. Starting v at -1 shows that the call wrote it.
  ASSERT_TRUE(slider->valueAtScreenPoint({110, 250}, v));
  EXPECT_FLOAT_EQ(v, 0.25f);
  slider->interactable = false;  // not interactable: a press changes nothing
  // On an interactable slider this point would give (300 - 150) / 200 = 0.75, so a value still at
  // 0 proves the press was ignored.
  h.input().click(h.nextFrame(), {110, 150});
  h.step(2);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

TEST_F(UiControls, ToggleClickFlipsAndPassesTheBool) {
  SceneObject& o = image("Toggle", {100, 100, 40, 40});
  auto* toggle = o.addComponent<Toggle>();
  auto* check = image("Check", {0, 0, 40, 40}, &o).getComponent<UIImage>();
  // The check mark covers the whole toggle; leaving it out of hit tests lets the pointer land on
  // the toggle's own image.
  check->raycastTarget = false;
  toggle->graphic = check;
  toggle->onValueChanged.boundCalls().push_back(bind("SetFlag", {}, true));
  // Sets the starting state silently. A notifying setter would put an extra "SetFlag true" at the
  // head of the list compared at the end.
  toggle->setIsOnWithoutNotify(true);
  h.input().click(h.nextFrame(), {120, 120});
  h.step(2);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled());
  h.input().click(h.nextFrame(), {120, 120});
  h.step(2);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->enabled());
  EXPECT_EQ(target()->calls, (std::vector<std::string>{"SetFlag false", "SetFlag true"}));
}

TEST_F(UiControls, BoundCallsPassConstantsAndNarrowByComponent) {
  auto* button = image("Button", {0, 0, 100, 100}).addComponent<Button>();
  button->onClick.boundCalls().push_back(bind("SetCount", 3));
  button->onClick.boundCalls().push_back(bind("SetSteer", 2));  // ints widen to floats
  BoundCall narrowed = bind("Ping");
  narrowed.component = "Behaviour";  // a base type name also matches
  button->onClick.boundCalls().push_back(narrowed);
  // Logic has no Slider, so this binding logs a message and makes no call, while the three bound
  // before it still run.
  BoundCall elsewhere = bind("Ping");
  elsewhere.component = "Slider";
  button->onClick.boundCalls().push_back(elsewhere);
  // Press runs the click calls directly, with no pointer or frame step, so the results can be read
  // at once.
  button->Press();
  EXPECT_EQ(target()->calls, (std::vector<std::string>{"SetCount 3", "SetSteer 2.000000", "Ping"}));
  EXPECT_EQ(h.log().count("has no Slider with operation Ping"), 1);
}

TEST_F(UiControls, BadBindingsLogOneWarningEach) {
  auto* button = image("Button", {0, 0, 100, 100}).addComponent<Button>();
  button->onClick.boundCalls().push_back(bind("Nope"));
  h.input().click(h.nextFrame(), {50, 50});
  h.step(2);
  EXPECT_EQ(h.log().count(LogLevel::Warning), 1);
  EXPECT_TRUE(h.log().contains("\"Logic\" has no operation Nope"));

  h.log().clear();
  // Here the operation exists but the argument type does not fit. The binding is invoked without
  // any event, and 0 means that no call was made.
  EXPECT_EQ(bind("SetCount", std::string("x")).invoke(), 0);
  EXPECT_EQ(h.log().count(LogLevel::Warning), 1);
  EXPECT_TRUE(h.log().contains("does not take a string argument"));

  // A destroyed target is skipped without a word.
  h.log().clear();
  BoundCall gone = bind("Ping");
  // The binding above had to be built first, because bind goes through target(), which would keep
  // handing out the cached pointer after this destroy.
  h.scene().destroy(target()->object());
  h.step();
  EXPECT_EQ(gone.invoke(), 0);
  EXPECT_EQ(h.log().count(LogLevel::Warning), 0);
}

TEST_F(UiControls, ListenersRemovedOrAddedDuringACallAreSafe) {
  UiEvent<int> event;
  std::vector<std::string> heard;
  // Declared ahead of the first listener, which captures it by reference: the real id is known
  // only once the second listener has been added.
  UiEvent<int>::ListenerId second = 0;
  event.addListener([&](int v) {
    heard.push_back("first " + std::to_string(v));
    // Runs again on the second invoke with an id that is already gone, which must leave the other
    // listeners alone.
    event.removeListener(second);
    event.addListener([&](int) { heard.push_back("late"); });
  });
  second = event.addListener([&](int) { heard.push_back("second"); });
  event.invoke(1);
  event.invoke(2);
  // In round one, "second" is removed before its turn and the new "late" waits for the next round.
  // Round two adds another "late", but just the one from round one is heard.
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "first 2", "late"}));
}

// --- scene files ---

class UiSceneFile : public ::testing::Test {
 protected:
  // The 960 x 540 screen is half the reference resolution used below, so canvas units and pixels
  // differ. The process id in the folder name keeps test processes running side by side apart.
  void SetUp() override {
    uitest::registerTypes();
    Screen::setSize(960, 540);
    dir = std::filesystem::temp_directory_path() / ("ui_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // The screen size is global state and would otherwise carry over into later tests in the same
    // process.
    Screen::setSize(1920, 1080);
    std::filesystem::remove_all(dir);
  }
  bool load(const std::string& text) {
    const auto file = dir / "ui.json";
    // The temporary stream closes at the end of this statement, so the text is fully written
    // before loadFile reads it.
    std::ofstream(file) << text;
    return h.loadFile(file);
  }
  std::filesystem::path dir;
  Harness h;
};

TEST_F(UiSceneFile, BindingsAndLayoutComeFromTheFile) {
  // The last log line is fetched only if the load fails, and then gives the reason in the test
  // output.
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Logic", "components": [{"component": "UiTestTarget"}]},
    {"name": "Canvas", "components": [
        {"component": "Canvas"},
        {"component": "CanvasScaler", "referenceResolution": [1920, 1080]},
        {"component": "PointerRaycaster"}],
     "children": [
       {"name": "Close", "components": [
          {"component": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
           "sizeDelta": [200, 100], "anchoredPosition": [-20, -20]},
          {"component": "Image", "color": "#FF000080", "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5},
          {"component": "Button", "onClick": [
             {"target": "Logic", "operation": "Ping"},
             {"target": "Logic", "component": "UiTestTarget", "operation": "SetCount", "argument": 3}]}]},
       {"name": "Steer", "components": [
          {"component": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "sizeDelta": [400, 40], "anchoredPosition": [0, 0]},
          {"component": "Image"},
          {"component": "Slider", "minValue": -1, "maxValue": 1, "value": 0.25,
           "onValueChanged": [{"target": "Logic", "operation": "SetSteer", "dynamic": true}]}]}]}
  ]})"))
      << h.log().lines().back().text;
  auto* logic = h.scene().find("Logic")->getComponent<Target>();
  auto* slider = h.scene().find("Steer")->getComponent<Slider>();
  auto* image = h.scene().find("Close")->getComponent<UIImage>();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_TRUE(logic->calls.empty());  // values set by the file call no listener
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
  // The last two hex digits of #FF000080 are the alpha: 0x80 is 128, out of 255.
  EXPECT_FLOAT_EQ(image->alpha(), 128 / 255.0f);
  EXPECT_EQ(image->type, ImageType::Filled);

  // Close: canvas (1700..1900, 960..1060) on a 960 x 540 screen, factor 0.5.
  h.input().click(h.nextFrame(), {900, 500});
  h.step(2);
  // Calls run in the order the file lists them, and SetCount gets its constant 3.
  EXPECT_EQ(logic->calls, (std::vector<std::string>{"Ping", "SetCount 3"}));
  // The range is -1..1, so three quarters along gives -1 + 0.75 * 2 = 0.5. The click at x 50
  // further down is one quarter along and gives -0.5.
  h.input().click(h.nextFrame(), {150, 10});  // 3/4 along the 200-pixel track
  h.step(2);
  EXPECT_FLOAT_EQ(logic->steer, 0.5f);
  h.input().click(h.nextFrame(), {50, 10});
  h.step(2);
  EXPECT_FLOAT_EQ(logic->steer, -0.5f);
}

TEST_F(UiSceneFile, CopiesRemapBoundTargetsInsideTheTree) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Outside", "components": [{"component": "UiTestTarget"}]},
    {"name": "Panel", "children": [
       {"name": "Inside", "components": [{"component": "UiTestTarget"}]},
       {"name": "Button", "components": [{"component": "Button", "onClick": [
          {"target": "Panel/Inside", "operation": "Ping"}, {"target": "Outside", "operation": "Ping"}]}]}]}
  ]})"));
  SceneObject* copy = h.scene().instantiate(*h.scene().find("Panel"));
  ASSERT_NE(copy, nullptr);
  // Pressing the copy's button must reach the copy's own Inside. Outside is not part of the copied
  // tree, so that binding keeps pointing at the one original object.
  copy->node().find("Button")->object().getComponent<Button>()->Press();
  EXPECT_EQ(copy->node().find("Inside")->object().getComponent<Target>()->calls.size(), 1u);
  EXPECT_TRUE(h.scene().find("Panel/Inside")->getComponent<Target>()->calls.empty());
  EXPECT_EQ(h.scene().find("Outside")->getComponent<Target>()->calls.size(), 1u);
}

TEST_F(UiSceneFile, BadArgumentRefusesTheFile) {
  // An array cannot serve as an argument, and this is caught at load time, unlike a mistyped
  // constant, which is reported when the call is invoked.
  EXPECT_FALSE(load(R"({"objects": [{"name": "B", "components": [{"component": "Button",
      "onClick": [{"target": "B", "operation": "Ping", "argument": [1, 2]}]}]}]})"));
  // The message gives the path to the faulty entry, including its index in the list.
  EXPECT_TRUE(h.log().contains("onClick[0].argument"));
}

}  // namespace
