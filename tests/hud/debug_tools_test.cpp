// The debug keys: the table's checks in order (several in one frame), the
// frame-rate cycle, the measured rate, screenshot names and folder, the
// cursor lock, scene reloads, the editor console request and start-up.

#include "hud/debug_tools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen_capture.h"
#include "tests/hud/hud_console_test_support.h"

using namespace engine;

namespace {

// Each test gets a new harness and a rig with the HUD already added, then calls addTools itself,
// so it can set fields through the callback or put a camera in the scene first. Keys go in through
// the input queue, and results are read back from the log, the HUD message, the click count and
// the application state.
class DebugToolsTest : public ::testing::Test {
 protected:
  // A quarter second is exact in binary, so the measured rate is exactly 1 / 0.25 = 4 and five
  // seconds are 20 whole frames.
  static constexpr float kFrame = 0.25f;
  DebugToolsTest() : h(kFrame), rig(h) { rig.addHud(); }

  /// Index of the first log line containing `text` (-1 when none).
  int lineOf(const std::string& text) {
    // The match is on part of a line, so a search for "FPS = 4" would also stop at "Current FPS =
    // 4". Callers need a text specific enough to hit the line they mean.
    const auto& lines = h.log().lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  // Must stay declared before the rig, which is built from it and has to be destroyed first.
  Harness h;
  hudtest::DebugRig rig;
};

// --- start-up ---

TEST_F(DebugToolsTest, CreationSetsTheFrameRateAndOrthographicSortingOfTheMainCamera) {
  // The camera and its tag are in place before the tools are added, because the sort mode is set
  // at start-up and checked without a further step here.
  SceneObject& cam = h.scene().createObject("Main Camera");
  cam.tag = "MainCamera";
  auto* camera = cam.addComponent<Camera>();
  rig.addTools([](DebugTools& t) { t.awakeFrameRate = 50; });
  EXPECT_EQ(Application::targetFrameRate(), 50);
  EXPECT_EQ(camera->transparencySortMode, TransparencySortMode::Orthographic);
}

// The -1 is the target rate left untouched: neither start-up nor Delete+M may change it. Enabled
// is checked only after the key press, since the component switches itself off during its first
// frame.
TEST_F(DebugToolsTest, SwitchedOffItChangesNothingAndStopsAfterItsFirstFrame) {
  SceneObject& cam = h.scene().createObject("Main Camera");
  cam.tag = "MainCamera";
  auto* camera = cam.addComponent<Camera>();
  DebugTools& tools = rig.addTools([](DebugTools& t) { t.isActive = false; });
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_EQ(camera->transparencySortMode, TransparencySortMode::Default);
  rig.press({Key::F1, Key::M});
  EXPECT_FALSE(tools.enabled());
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(Application::targetFrameRate(), -1);
}

// --- the table ---

TEST_F(DebugToolsTest, EveryCheckThatHoldsActsInTableOrderInOneFrame) {
  // Counts how often the scene is built, which shows that the reload happens once and that neither
  // it nor the quit request cuts the later checks short.
  int loads = 0;
  h.runtime().scenes().registerScene("first", [&](Scene&) { ++loads; });
  rig.addTools([](DebugTools& t) { t.useTabCursor = true; });
  rig.press({Key::F1, Key::F7, Key::Tab, Key::M, Key::N, Key::Return, Key::Insert});

  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(h.scene().name(), "first");
  EXPECT_TRUE(h.runtime().input().cursorLocked());
  EXPECT_EQ(Application::targetFrameRate(), 120);
  EXPECT_EQ(rig.clicks(), 2);  // the frame rate's and the screenshot's

  // Positions in the log stand in for the order of the actions. The measured rate is 4, from the
  // 0.25 s frame, although the target has just become 120. Quit and reload have no line in this
  // list, so their place in the order is not checked.
  const std::vector<std::string> order = {"Cursor = Locked", "FPS = 120", "Current FPS = 4",
                                          "Screenshot_20240307-030405-3S-123.png", "ClearConsole"};
  int previous = -1;
  for (const std::string& text : order) {
    SCOPED_TRACE(text);
    const int at = lineOf(text);
    ASSERT_GE(at, 0);
    EXPECT_GT(at, previous);
    previous = at;
  }
}

TEST_F(DebugToolsTest, TheDeleteKeysNeedDeleteHeld) {
  rig.addTools();
  // The false leaves Delete up. The rate then stays at the 60 set at start-up, and the error count
  // covers Insert, which would log an error if it acted.
  rig.press({Key::M, Key::N, Key::Return, Key::Insert}, false);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(rig.shown(), "");
  EXPECT_EQ(rig.clicks(), 0);
  EXPECT_EQ(h.log().count(LogLevel::Error), 0);
}

// --- frame rate ---

TEST_F(DebugToolsTest, DeleteMCyclesTheFrameRateWithAClickAndAMessage) {
  rig.addTools();
  ASSERT_EQ(Application::targetFrameRate(), 60);
  // Start-up leaves 60, so the first press gives 120. The list runs one past 60 to show the cycle
  // wrapping round.
  const std::vector<int> cycle = {120, -1, 15, 30, 60, 120};
  for (std::size_t i = 0; i < cycle.size(); ++i) {
    const std::string text = "FPS = " + std::to_string(cycle[i]);
    SCOPED_TRACE(text);
    rig.press({Key::M});
    EXPECT_EQ(Application::targetFrameRate(), cycle[i]);
    EXPECT_EQ(rig.shown(), text);
    EXPECT_EQ(rig.clicks(), static_cast<int>(i) + 1);
    EXPECT_EQ(h.log().count(text), 1);
    // 120 comes up twice in the cycle, so without clearing, the last pass would count two lines
    // instead of one.
    h.log().clear();
  }
}

TEST_F(DebugToolsTest, ARateOutsideTheCycleStaysAndIsStillShownForFiveSeconds) {
  rig.addTools();
  Application::setTargetFrameRate(45);
  rig.press({Key::M});
  EXPECT_EQ(Application::targetFrameRate(), 45);
  EXPECT_EQ(rig.shown(), "FPS = 45");
  EXPECT_EQ(rig.clicks(), 1);
  EXPECT_TRUE(h.log().contains("FPS = 45"));
  // Pressed in the frame that ended at 0.25 s: cleared at 5.25 s.
  while (h.runtime().time().time + 1e-6 < 5.0) h.step();
  EXPECT_EQ(rig.shown(), "FPS = 45");
  // The clock goes from 5.0 s, 4.75 s after the message appeared, to 5.25 s, when its five seconds
  // are up.
  h.step();
  EXPECT_EQ(rig.shown(), "");
}

TEST_F(DebugToolsTest, TheMeasuredRateIsOneOverTheFrameDelta) {
  struct Case {
    float delta;
    float timeScale;
    std::string text;
  };
  // The rate is 1 / (delta x timeScale): 0.25 x 0.5 = 0.125 gives 8. In the last row 1 / 3e-8 is
  // about 33333333, which keeps seven digits and is filled up with a zero.
  const std::vector<Case> cases = {
      {0.25f, 1, "Current FPS = 4"},
      {0.125f, 1, "Current FPS = 8"},
      {0.3f, 1, "Current FPS = 3.333333"},   // seven significant digits
      {0.25f, 0.5f, "Current FPS = 8"},      // game time, not real time
      {0.25f, 0, "Current FPS = 0"},         // paused: no rate rather than infinity
      {3e-8f, 1, "Current FPS = 33333330"},  // written out in full, not as 3.333333e+07
  };
  rig.addTools();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    h.setFrameDelta(c.delta);
    h.runtime().time().timeScale = c.timeScale;
    // Two rows expect "Current FPS = 8", so each pass needs an empty log for its count of one.
    h.log().clear();
    rig.press({Key::N});
    EXPECT_EQ(rig.shown(), c.text);
    EXPECT_EQ(h.log().count(c.text), 1);
  }
  h.runtime().time().timeScale = 1;
}

TEST(DebugToolsNames, MeasuredRatesAreDecimalsOfSevenSignificantDigits) {
  struct Case {
    float rate;
    std::string text;
  };
  // Leading zeros do not count as significant: 1.2345679e-5 rounds to 1.234568e-5 and is written
  // with all its zeros. 12345678 rounds to 1234568 followed by a zero, and trailing zeros after
  // the point are dropped, as in 0.000025.
  const std::vector<Case> cases = {
      {60, "60"},
      {59.99999f, "59.99999"},
      {12345678, "12345680"},
      {1e7f, "10000000"},
      {2.5e-5f, "0.000025"},
      {1.2345679e-5f, "0.00001234568"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DebugTools::rateText(c.rate), c.text);
  }
}

// --- screenshots ---

TEST(DebugToolsNames, ScreenshotNamesUseTheTwelveHourClock) {
  struct Case {
    LocalDateTime at;
    std::string name;
    std::string logName;
  };
  // Hours 15, 0, 12 and 23 become 03, 12, 12 and 11. In the log name the number before the S
  // equals the month without padding, 3 or 12; it is not superSize, since the function is given
  // only the time.
  const std::vector<Case> cases = {
      {{2024, 3, 7, 15, 4, 5, 123}, "Screenshot_20240307-030405-123.png", "Screenshot_20240307-030405-3S-123.png"},
      {{2024, 3, 7, 0, 30, 0, 0}, "Screenshot_20240307-123000-000.png", "Screenshot_20240307-123000-3S-000.png"},
      {{2024, 3, 7, 12, 0, 0, 7}, "Screenshot_20240307-120000-007.png", "Screenshot_20240307-120000-3S-007.png"},
      {{1999, 12, 31, 23, 59, 59, 999}, "Screenshot_19991231-115959-999.png",
       "Screenshot_19991231-115959-12S-999.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DebugTools::screenshotName(c.at), c.name);
    EXPECT_EQ(DebugTools::screenshotLogName(c.at), c.logName);
  }
}

TEST_F(DebugToolsTest, AScreenshotIsAskedOfTheRendererInTheUsersFolderAtSuperSize) {
  rig.addTools([](DebugTools& t) { t.superSize = 3; });
  rig.clock = {2024, 3, 7, 0, 30, 0, 0};
  rig.millisecondsPerRead = 4;  // the log line reads the clock again
  ScreenCapture::setServed(true);  // as when a renderer draws
  // Taken once so that both keys land in the same frame and Delete is down when Return is checked.
  const int f = h.nextFrame();
  h.input().keyDown(f, Key::Delete);
  h.input().keyTap(f, Key::Return);
  h.step();
  // An assertion rather than an expectation, because the next lines index the first element.
  ASSERT_EQ(ScreenCapture::pendingCaptures().size(), 1u);
  EXPECT_EQ(ScreenCapture::pendingCaptures()[0].file, rig.folder / "Screenshot_20240307-123000-000.png");
  EXPECT_EQ(ScreenCapture::pendingCaptures()[0].sizeFactor, 3);
  // Set through a static call rather than on this harness, so it is put back for the tests that
  // follow.
  ScreenCapture::setServed(false);
  EXPECT_TRUE(std::filesystem::is_directory(rig.folder));  // made when missing
  // The file name used the first clock read, millisecond 0; the log line uses the second, 4 ms
  // later, hence 004.
  EXPECT_TRUE(h.log().contains("Screenshot_20240307-123000-3S-004.png"));
  EXPECT_EQ(rig.clicks(), 1);
}

TEST_F(DebugToolsTest, AFolderThatCannotBeMadeLogsOneErrorAndPlayGoesOn) {
  // Only the parent is made, so the stream below can create a plain file at the folder's own path
  // and block it.
  std::filesystem::create_directories(rig.folder.parent_path());
  std::ofstream(rig.folder) << "a file where the folder should be";
  rig.addTools();
  ScreenCapture::setServed(true);
  rig.press({Key::Return});
  // Captures are served here, as in the test above, so the empty queue comes from the folder
  // failing before a request was made. The click still sounds.
  EXPECT_TRUE(ScreenCapture::pendingCaptures().empty());
  ScreenCapture::setServed(false);
  EXPECT_EQ(h.log().count(LogLevel::Error), 1);
  EXPECT_TRUE(h.log().contains("Screenshot_20240307-030405-123.png not taken"));
  EXPECT_EQ(rig.clicks(), 1);
  rig.press({Key::M});  // still running
  EXPECT_EQ(Application::targetFrameRate(), 120);
  std::filesystem::remove(rig.folder);
}

// --- the other keys ---

TEST(DebugToolsKeys, TabTogglesTheCursorLockOnlyWhenAsked) {
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked" : "not asked");
    // A new harness and rig for each pass, so the cursor state and log lines of one cannot satisfy
    // the checks of the other.
    Harness h(0.25f);
    hudtest::DebugRig rig(h);
    rig.addTools([&](DebugTools& t) { t.useTabCursor = asked; });
    const Input& in = h.runtime().input();
    rig.press({Key::Tab}, false);
    EXPECT_EQ(in.cursorLocked(), asked);
    EXPECT_EQ(in.cursorVisible(), !asked);
    EXPECT_EQ(h.log().contains("Cursor = Locked"), asked);
    rig.press({Key::Tab}, false);
    EXPECT_FALSE(in.cursorLocked());
    EXPECT_TRUE(in.cursorVisible());
    EXPECT_EQ(h.log().contains("Cursor = None"), asked);
  }
}

TEST(DebugToolsKeys, FiveTouchesReloadTheFirstSceneOnlyWhenAsked) {
  struct Case {
    bool restart5Touchs;
    int touches;
    bool reloads;
  };
  // Five is a minimum, not an exact count: six fingers reload as well, four do not.
  const std::vector<Case> cases = {{true, 5, true}, {true, 6, true}, {true, 4, false}, {false, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.touches) + (c.restart5Touchs ? " touches, asked" : " touches, not asked"));
    Harness h(0.25f);
    hudtest::DebugRig rig(h);
    int loads = 0;
    h.runtime().scenes().registerScene("first", [&](Scene&) { ++loads; });
    rig.addTools([&](DebugTools& t) { t.restart5Touchs = c.restart5Touchs; });
    // No step runs inside the loop, so all the fingers touch down in the same frame.
    for (int finger = 0; finger < c.touches; ++finger)
      h.input().touchBegin(h.nextFrame(), finger, {100.0f + 50.0f * static_cast<float>(finger), 100});
    h.step();
    EXPECT_EQ(loads, c.reloads ? 1 : 0);
  }
}

// The request leaves only its error line, with no HUD message and no click, unlike the frame rate
// key.
TEST_F(DebugToolsTest, ClearingTheEditorConsoleIsDroppedWithAnErrorLine) {
  rig.addTools();
  rig.press({Key::Insert});
  EXPECT_EQ(h.log().count(LogLevel::Error), 1);
  EXPECT_TRUE(h.log().contains("ClearConsole"));
  EXPECT_EQ(rig.shown(), "");
  EXPECT_EQ(rig.clicks(), 0);
}

}  // namespace
