// Headless runs of the program: every content scene opens with the program's
// types, failures end in a non-zero exit with a reason, pictures are checked.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/frame_pacer.h"
#include "app/register_types.h"
#include "app/runs.h"
#include "app/session.h"
#include "app/shot_queue.h"
#include "app/soak.h"
#include "app/tour.h"
#include "engine/core/log.h"
#include "engine/platform/gl_context.h"
#include "engine/scene/component.h"

namespace app {
namespace {

// Runs the program's parts in-process, from opening a scene to soak, headless, tour and window
// runs, and judges them by exit code, captured log lines and the files they leave. Tests that open
// scenes register the component types first, and a log capture has to exist before the run whose
// lines it checks. Tests that draw are skipped where no OpenGL context or display can be had. The
// screenshot queue, the choice of picture folder, the tour's plan and the frame pacing are checked
// by direct calls, without opening a scene.
const std::filesystem::path kTestContent = std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "app_content";

// Gives a test an empty folder of its own. The process id keeps test processes running side by
// side apart, and the removal clears what an earlier process with the same id may have left.
// Within one process the name must differ from test to test, or the second call would wipe the
// first one's files.
std::filesystem::path tempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("carshow_app_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(AppTypes, EveryGameplayFolderIsRegistered) {
  registerAllTypes();
  registerAllTypes();  // a second call changes nothing
  const char* types[] = {"AudioSource", "Global", "SoundManager", "MouseLock", "CameraOrbit",
                         "CarBodyColor", "ColorWheel", "RectMesh", "RingMesh", "MeshAnimManager", "BillBoard"};
  for (const char* t : types) EXPECT_NE(engine::TypeRegistry::global().find(t), nullptr) << t;
}

TEST(AppSession, EveryContentSceneOpensWithTheProgramsTypes) {
  registerAllTypes();
  engine::LogCapture log;
  // Serves only to read the scene names from the registry. Each scene is then opened in a new
  // Session, so none depends on what the one before it left in its session.
  Session probe;
  std::string error;
  ASSERT_TRUE(probe.runtime().scenes().registerContentScenes(error)) << error;
  const int count = probe.runtime().scenes().sceneCount();
  // Without this an empty registry would skip the loop and the test would pass having opened
  // nothing.
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i) {
    const std::string name = probe.runtime().scenes().sceneName(i);
    Session s;
    EXPECT_TRUE(s.open("", name)) << name;
    EXPECT_EQ(s.sceneName(), name);
    // One frame of 1/60 s is played as well, so that errors logged in a scene's first frame count
    // too, not just those from loading it.
    s.runtime().frame(1.0f / 60.0f);
  }
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST(AppSession, OpenFailsWithAReason) {
  registerAllTypes();
  struct Case {
    std::string content;
    std::string scene;
    const char* logHas;
  };
  // Kept in a named string because the table stores a bare pointer into it. The c_str() of a
  // temporary would dangle by the time the loop reads it.
  const std::string missingDir = (kTestContent / "missing").string();
  const Case cases[] = {
      {kTestContent.string(), "no_such_scene", "no scene \"no_such_scene\" in the registry"},
      {kTestContent.string(), "no_such_scene", "(it has: plain, spare)"},
      {(kTestContent / "missing").string(), "", "no scene registry"},
      {missingDir, "", missingDir.c_str()},  // names the folder it looked in
  };
  for (const Case& c : cases) {
    // A new capture for each row, so a line logged for an earlier row cannot satisfy this one.
    engine::LogCapture log;
    Session s;
    EXPECT_FALSE(s.open(c.content, c.scene)) << c.logHas;
    EXPECT_TRUE(log.contains(c.logHas)) << c.logHas;
  }
  engine::LogCapture log;
  Session s;
  EXPECT_TRUE(s.open(kTestContent.string(), ""));
  EXPECT_EQ(s.sceneName(), "plain") << "the first of the registry";
}

TEST(AppSoak, PlaysEverySceneOfTheRegistryAndReportsMemoryThreeTimes) {
  registerAllTypes();
  SoakRun soak;
  soak.content = kTestContent.string();
  soak.gameSeconds = 30;
  ::testing::internal::CaptureStdout();
  const int code = runSoak(soak);
  // Ends the capture begun before the run. The text is added to the checks below, as a failure
  // would otherwise show nothing of what the soak printed.
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0) << out;
  // 30 s of game time at 60 frames a second make 1800 frames, the total for both scenes together
  // and not for each.
  EXPECT_NE(out.find("2 scene(s), 1800 frames"), std::string::npos) << out;
  for (const char* when : {"after the warm-up (3 s)", "at the middle (15 s)", "at the end (30 s)"})
    EXPECT_NE(out.find(std::string("resident memory ") + when), std::string::npos) << when << "\n" << out;
  EXPECT_NE(out.find("0 unexpected error line(s)"), std::string::npos) << out;
  EXPECT_NE(out.find("soak: passed"), std::string::npos) << out;
}

TEST(AppSoak, ASceneThatDoesNotOpenFailsTheSoak) {
  registerAllTypes();
  SoakRun soak;
  soak.content = kTestContent.string();
  soak.scene = "no_such_scene";
  soak.gameSeconds = 1;
  engine::LogCapture log;
  EXPECT_EQ(runSoak(soak), 1);
}

TEST(AppHeadless, RunWithoutDrawingPlaysTheTimelineAndLogsTheScene) {
  registerAllTypes();
  const auto dir = tempDir("timeline");
  const auto timeline = dir / "t.json";
  // Frame 2 lies within the 5 frames played, so the run gets as far as the event.
  std::ofstream(timeline) << R"({"events": [{"frame": 2, "type": "keyTap", "key": "W"}]})";
  HeadlessRun run;
  run.content = kTestContent.string();
  run.frames = 5;
  // Without drawing the test needs no OpenGL, which is why it has no skip check like the
  // screenshot tests.
  run.draw = false;
  run.inputFile = timeline.string();
  engine::LogCapture log;
  EXPECT_EQ(runHeadless(run), 0);
  EXPECT_TRUE(log.contains("ran 5 frames")) << "frame count";
  EXPECT_TRUE(log.contains("of scene \"plain\""));
}

TEST(AppHeadless, ASingleFrameRunSaysFrameNotFrames) {
  registerAllTypes();
  HeadlessRun run;
  run.content = kTestContent.string();
  run.frames = 1;
  run.draw = false;
  engine::LogCapture log;
  EXPECT_EQ(runHeadless(run), 0);
  // The opening bracket is part of the search: "ran 1 frame" alone would also be found in "ran 1
  // frames".
  EXPECT_TRUE(log.contains("ran 1 frame (")) << "singular";
}

TEST(AppHeadless, FailuresEndWithExitCodeOne) {
  registerAllTypes();
  const auto dir = tempDir("failures");
  // Well-formed JSON with a frame below zero, so the refusal comes from the event's value and not
  // from the syntax.
  std::ofstream(dir / "bad.json") << R"({"events": [{"frame": -1, "type": "keyTap", "key": "W"}]})";
  struct Case {
    const char* what;
    std::string scene;
    std::string inputFile;
    const char* logHas;
  };
  // An absent timeline and a bad one log the same words, so the first column is what tells the two
  // rows apart when a check fails.
  const Case cases[] = {
      {"unknown scene", "nowhere", "", "no scene \"nowhere\""},
      {"missing timeline", "", (dir / "absent.json").string(), "input timeline refused"},
      {"bad timeline", "", (dir / "bad.json").string(), "input timeline refused"},
  };
  for (const Case& c : cases) {
    HeadlessRun run;
    run.content = kTestContent.string();
    run.scene = c.scene;
    run.inputFile = c.inputFile;
    run.frames = 3;
    run.draw = false;
    engine::LogCapture log;
    EXPECT_EQ(runHeadless(run), 1) << c.what;
    EXPECT_TRUE(log.contains(c.logHas)) << c.what;
  }
}

TEST(AppHeadless, OffscreenScreenshotsAreWrittenAtTheirFrames) {
  registerAllTypes();
  std::string error;
  // The small context is made only to learn whether this machine can draw offscreen, and is
  // dropped again at once. The run is not handed it.
  if (!engine::GlContext::createOffscreen(16, 16, error)) GTEST_SKIP() << "no offscreen OpenGL: " << error;
  const auto dir = tempDir("shots");
  HeadlessRun run;
  run.content = kTestContent.string();
  run.frames = 4;
  run.width = 64;
  run.height = 48;
  // One picture in the middle of the run and one on its last frame, 4, which must not be lost as
  // the run ends. The folder "sub" is not made here, so the run has to create it.
  run.shots = {{2, (dir / "a.png").string()}, {4, (dir / "sub" / "b.png").string()}};
  engine::LogCapture log;
  EXPECT_EQ(runHeadless(run), 0);
  for (const auto& f : {dir / "a.png", dir / "sub" / "b.png"}) {
    ASSERT_TRUE(std::filesystem::exists(f)) << f;
    EXPECT_GT(std::filesystem::file_size(f), 0u) << f;
  }
  // One line per picture, naming it.
  EXPECT_EQ(log.count((dir / "a.png").string()), 1);
  // Exactly one: a picture reported twice fails as surely as one not reported.
  EXPECT_EQ(log.count((dir / "sub" / "b.png").string()), 1);
  EXPECT_TRUE(log.contains("screen capture written: " + (dir / "sub" / "b.png").string()));
}

TEST(AppTour, WithoutADisplayTheTourWritesItsPicturesWhereItSays) {
  registerAllTypes();
  std::string error;
  if (!engine::GlContext::createOffscreen(16, 16, error)) GTEST_SKIP() << "no offscreen OpenGL: " << error;
  const auto dir = tempDir("tour");
  Options o;
  o.content = kTestContent.string();
  o.width = 64;
  o.height = 48;
  o.frames = 3;  // cut short: the tour still ends on a picture
  // Set by hand because these options do not come from the parser, which would otherwise mark the
  // count as given.
  o.framesGiven = true;
  o.pictures = dir.string();
  engine::LogCapture log;
  EXPECT_EQ(runTourWithoutDisplay(o), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "tour-end.png"));
  EXPECT_TRUE(log.contains("no display available"));
  EXPECT_TRUE(log.contains("the tour's pictures are in " + dir.string()));
}

TEST(AppWindow, RunsTheGivenFramesAndTakesPicturesWhenADisplayExists) {
  registerAllTypes();
  // A window needs a real display, so the offscreen check of the other tests would not do here.
  if (!engine::GlContext::displayAvailable()) GTEST_SKIP() << "no display";
  const auto dir = tempDir("window");
  Options o;
  o.content = kTestContent.string();
  o.width = 160;
  o.height = 90;
  o.frames = 3;
  o.framesGiven = true;
  o.shots = {{2, (dir / "w.png").string()}};
  engine::LogCapture log;
  EXPECT_EQ(runWindow(o), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "w.png"));
  EXPECT_TRUE(log.contains("ran 3 frames"));
}

TEST(AppShots, MissingPicturesAndFramesNeverReachedFailTheRun) {
  const auto dir = tempDir("queue");
  const auto stale = dir / "a.png";
  std::ofstream(stale) << "from an earlier run";
  // Two different failures in one queue: frame 1 is reached but yields no picture, and frame 9 is
  // never reached.
  ShotQueue q({{1, stale.string()}, {9, (dir / "b.png").string()}}, 1);
  engine::LogCapture log;
  q.beforeFrame(1);  // nothing draws here, so the request is dropped
  EXPECT_FALSE(std::filesystem::exists(stale)) << "an old file must not pass for the new picture";
  // The result is false for the whole queue, while the log names each failed picture by its frame.
  EXPECT_FALSE(q.report());
  EXPECT_TRUE(log.contains("screenshot of frame 1 failed"));
  EXPECT_TRUE(log.contains("the run ended before frame 9"));
}

TEST(AppTour, PicturesGoToTheFirstFolderTheEnvironmentNames) {
  struct Case {
    const char* pictures;
    const char* cache;
    const char* home;
    std::filesystem::path expected;
  };
  // The order is CARSHOW_PICTURES, taken as it stands, then XDG_CACHE_HOME, then .cache under
  // HOME, and last the current folder. The third row shows that a variable set to an empty text
  // counts as not set.
  const Case cases[] = {
      {"/p", "/c", "/h", "/p"},
      {nullptr, "/c", "/h", "/c/carshow/pictures"},
      {"", "/c", "/h", "/c/carshow/pictures"},
      {nullptr, nullptr, "/h", "/h/.cache/carshow/pictures"},
      {nullptr, nullptr, nullptr, std::filesystem::current_path() / "carshow-pictures"},
  };
  // A null removes the variable, while an empty text sets it to nothing, so the table can tell the
  // two apart. All three are set or removed for every row, which keeps the caller's environment
  // and the row before out of the result.
  auto set = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  for (const Case& c : cases) {
    set("CARSHOW_PICTURES", c.pictures);
    set("XDG_CACHE_HOME", c.cache);
    set("HOME", c.home);
    EXPECT_EQ(defaultPicturesFolder(), c.expected);
  }
}

TEST(AppTour, ShotsFollowTheMovesAndStayInItsFolder) {
  const Tour t = makeTour("/tmp/pics", 1280, 720);
  // Must stop the test, since back() on an empty list is undefined.
  ASSERT_FALSE(t.shots.empty());
  EXPECT_EQ(t.shots.back().frame, t.frames) << "the run ends on its last picture";
  // Strictly later than the last input event, so the last picture can show what that event did.
  EXPECT_GT(t.shots.back().frame, t.input.lastFrame()) << "every move is seen";
  for (const Shot& s : t.shots) EXPECT_EQ(std::filesystem::path(s.file).parent_path(), "/tmp/pics");
}

TEST(AppPacing, TheScenesTargetWinsOverTheFallback) {
  struct Case {
    int target, fallback, expected;
  };
  // Only a target above zero counts: 30 beats the fallback of 60, while 0 and -1 both give way to
  // it. With no rate on either side the result is 0, for which the next test expects no waiting at
  // all.
  const Case cases[] = {{30, 60, 30}, {-1, 60, 60}, {0, 75, 75}, {-1, 0, 0}, {120, 0, 120}};
  for (const Case& c : cases)
    EXPECT_EQ(FramePacer::rateFor(c.target, c.fallback), c.expected) << c.target << " / " << c.fallback;
}

TEST(AppPacing, WaitsOutTheRestOfTheFramePeriod) {
  using namespace std::chrono;
  using Clock = FramePacer::Clock;
  struct Case {
    int fps;
    milliseconds spent;
    microseconds expected;
  };
  // A frame at 60 fps lasts 16666.67 us. With 10 ms spent, about 6667 us remain; with 17 ms spent
  // the frame is already late, and the wait is 0 rather than negative. Rates of 0 and below mean
  // no wait.
  const Case cases[] = {
      {60, 0ms, 16667us}, {60, 10ms, 6667us}, {60, 17ms, 0us}, {30, 40ms, 0us}, {0, 0ms, 0us}, {-1, 0ms, 0us},
  };
  // Any fixed moment will do, because waitFor is given both times. The test neither reads a clock
  // nor sleeps, so a busy machine cannot upset it.
  const Clock::time_point start{};
  for (const Case& c : cases) {
    const auto wait = duration_cast<microseconds>(FramePacer::waitFor(start, start + c.spent, c.fps));
    // The cast cuts off fractions, turning 16666.67 into 16666 where the table has the rounded
    // 16667, hence the tolerance of 1 us.
    EXPECT_NEAR(static_cast<double>(wait.count()), static_cast<double>(c.expected.count()), 1.0)
        << c.fps << " fps after " << c.spent.count() << " ms";
  }
}

}  // namespace
}  // namespace app
