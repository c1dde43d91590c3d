// The program's flags: what each combination sets, and what is refused.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/options.h"

namespace app {
namespace {

// Feeds argument lists to the command-line parser and checks either the options it fills or the
// text with which it refuses. The parse helper puts a program name in front, so the list has the
// shape of main's argv, and passes on the optional result: empty means refused, with the reason in
// error. Screenshot requests get the closest look, because their frame may depend on the length of
// the run and on the kind of run. The last test skips the flags and calls the screenshot list
// parser directly with a last frame of its own.
std::optional<Options> parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "carshow");
  return parseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(AppOptions, DefaultsOpenAVsyncedWindowOnTheFirstScene) {
  std::string error;
  auto o = parse({}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_FALSE(o->headless);
  EXPECT_FALSE(o->noGraphics);
  EXPECT_TRUE(o->vsync);
  EXPECT_FALSE(o->fullscreen);
  EXPECT_TRUE(o->scene.empty());
  EXPECT_EQ(o->frames, 600);
  // The count of 600 is there although no one asked for it, so this field is what tells a default
  // from a given --frames. A window run depends on the difference: without the flag it is
  // open-ended.
  EXPECT_FALSE(o->framesGiven);
  EXPECT_EQ(o->width, 1280);
  EXPECT_EQ(o->height, 720);
  EXPECT_EQ(o->sizeFactor, 1);
  EXPECT_TRUE(o->shots.empty());
}

TEST(AppOptions, FlagsSetTheirFields) {
  std::string error;
  auto o = parse({"--scene", "garage", "--headless", "--frames", "90", "--input", "t.json", "--content", "c",
                  "--width", "640", "--height", "360", "--size-factor", "2", "--fullscreen", "--no-vsync",
                  "--pictures", "pics", "--screenshot", "30:a.png,b.png", "--screenshot", "10:c.png"},
                 error);
  // An assertion rather than an expectation, because the lines below dereference the optional,
  // which is undefined when the parse was refused.
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scene, "garage");
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 90);
  EXPECT_TRUE(o->framesGiven);
  EXPECT_EQ(o->inputFile, "t.json");
  EXPECT_EQ(o->content, "c");
  EXPECT_EQ(o->width, 640);
  EXPECT_EQ(o->height, 360);
  EXPECT_EQ(o->sizeFactor, 2);
  EXPECT_TRUE(o->fullscreen);
  EXPECT_FALSE(o->vsync);
  EXPECT_EQ(o->pictures, "pics");
  // Sorted by frame; the bare file is taken at the last frame, although
  // --frames came first only by chance.
  const std::vector<Shot> expected = {{10, "c.png"}, {30, "a.png"}, {90, "b.png"}};
  // The first item gives a.png frame 30, but the 30 does not carry over to b.png after the comma,
  // which lands on the last frame, 90. The later flag's c.png at frame 10 sorts to the front.
  EXPECT_EQ(o->shots, expected);
}

TEST(AppOptions, BareScreenshotFollowsFramesWhereverItStands) {
  std::string error;
  // The bare picture is read before --frames, so its frame can only be settled once all arguments
  // are known. Settling it on the spot would use the default of 600 instead of 12.
  auto o = parse({"--headless", "--screenshot", "end.png", "--frames", "12"}, error);
  ASSERT_TRUE(o) << error;
  ASSERT_EQ(o->shots.size(), 1u);
  EXPECT_EQ(o->shots[0], (Shot{12, "end.png"}));
}

TEST(AppOptions, NoGraphicsImpliesHeadlessAndHelpWinsOverEverythingElse) {
  std::string error;
  auto o = parse({"--no-graphics"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);

  // The pair --no-graphics and --screenshot is refused on its own, as the table of refusals below
  // has it. Success here shows that asking for help sets that check aside.
  o = parse({"--help", "--no-graphics", "--screenshot", "x.png"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->help);
  EXPECT_NE(usage().find("--screenshot"), std::string::npos);
}

TEST(AppOptions, UsageNamesEveryFlag) {
  const char* flags[] = {"--scene",      "--headless", "--no-graphics", "--frames",   "--input",
                         "--screenshot", "--size-factor", "--width",    "--height",   "--fullscreen",
                         "--no-vsync",   "--pictures", "--content",     "--help"};
  // A plain substring search in the usage text. The list above is written by hand and not taken
  // from the parser, so a new flag is only looked for once its name is added there.
  for (const char* f : flags) EXPECT_NE(usage().find(f), std::string::npos) << f;
}

TEST(AppOptions, RefusesBadFlagsValuesAndMixes) {
  struct Case {
    std::vector<const char*> args;
    // A fragment of the message, not the whole, so the wording around it may change without
    // breaking the case.
    const char* errorHas;
  };
  // Numbers must fit as a whole: "12x" and an empty value fail like a word would, and 99999999999,
  // too large for a 32-bit int, is refused rather than wrapped. Some rows hold values that are
  // fine alone but not together: width 4096 and size factor 5 each pass their own limit, yet the
  // picture would be 4096 * 5 = 20480 wide, above 16384.
  const Case cases[] = {
      {{"--bogus"}, "unknown flag --bogus"},
      {{"--scene"}, "--scene needs a value"},
      {{"--frames", "-1"}, "--frames needs a whole number of at least 0"},
      {{"--frames", "12x"}, "--frames needs a whole number"},
      {{"--frames", ""}, "--frames needs a whole number"},
      {{"--width", "0"}, "--width needs a whole number of at least 1"},
      {{"--size-factor", "0"}, "--size-factor needs a whole number of at least 1"},
      {{"--headless", "--screenshot", "0:a.png"}, "frames start at 1"},
      {{"--headless", "--screenshot", "5:"}, "without a file name"},
      {{"--headless", "--screenshot", "a.png,,b.png"}, "without a file name"},
      {{"--headless", "--frames", "10", "--screenshot", "11:a.png"}, "comes after the last frame (10)"},
      {{"--headless", "--frames", "0", "--screenshot", "a.png"}, "this run has none"},
      {{"--screenshot", "a.png"}, "this run has none"},  // a window run has no last frame
      {{"--no-graphics", "--screenshot", "a.png"}, "cannot go with --no-graphics"},
      {{"--input", "t.json"}, "add --headless"},
      {{"--scene", ""}, "--scene needs a name"},
      {{"--frames", "10000001"}, "at most 10000000"},
      {{"--frames", "99999999999"}, "--frames needs a whole number"},
      {{"--width", "16385"}, "--width needs a whole number of at least 1 and at most 16384"},
      {{"--height", "-5"}, "--height needs a whole number of at least 1"},
      {{"--size-factor", "9"}, "at most 8"},
      {{"--headless", "--width", "4096", "--size-factor", "5", "--screenshot", "a.png"}, "larger than 16384"},
      // A frame that is not a number is a typing mistake, not a folder "x:".
      {{"--headless", "--screenshot", "x:out.png"}, "needs a whole number before the colon"},
      {{"--headless", "--screenshot", "1x:out.png"}, "needs a whole number before the colon"},
      // A picture path that names a folder would have the folder replaced.
      {{"--headless", "--screenshot", "5:pics/"}, "names a folder"},
      {{"--headless", "--screenshot", CARSHOW_TEST_DATA_DIR}, "names a folder"},
      {{"--soak", "0"}, "--soak needs a whole number of at least 1"},
      {{"--soak", "60", "--headless", "--screenshot", "a.png"}, "cannot go with --screenshot or --input"},
      {{"--soak", "60", "--input", "t.json"}, "cannot go with --screenshot or --input"},
      {{"--seed", "-1"}, "--seed needs a whole number of at least 0"},
      {{"--allow-error", ""}, "--allow-error needs a name"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a message left by an earlier row cannot satisfy this one.
    std::string error;
    EXPECT_FALSE(parse(c.args, error)) << c.errorHas;
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << "got: " << error;
  }
}

TEST(AppOptions, ASoakRunsWithoutDrawing) {
  std::string error;
  auto o = parse({"--soak", "90", "--seed", "7", "--allow-error", "no audio", "--allow-error", "x"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->soakSeconds, 90);
  EXPECT_EQ(o->seed, 7);
  // Neither --headless nor --no-graphics was given; --soak alone turns both on.
  EXPECT_TRUE(o->headless);
  EXPECT_TRUE(o->noGraphics);
  // Repeating --allow-error adds to the list in the order given instead of replacing the earlier
  // name.
  EXPECT_EQ(o->allowedErrors, (std::vector<std::string>{"no audio", "x"}));
}

TEST(AppOptions, WindowRunsTakeNumberedScreenshotsAndStopAfterGivenFrames) {
  std::string error;
  // A bare file is refused in a window run without --frames, since such a run has no last frame.
  // Here --frames supplies one, so b.png is taken at 100.
  auto o = parse({"--frames", "100", "--screenshot", "50:a.png,b.png"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_FALSE(o->headless);
  const std::vector<Shot> expected = {{50, "a.png"}, {100, "b.png"}};
  EXPECT_EQ(o->shots, expected);

  // Frame 5000 lies beyond the default count of 600 and is still accepted: the default is no limit
  // for a window run.
  o = parse({"--screenshot", "5000:late.png"}, error);  // an open-ended window run reaches any frame
  ASSERT_TRUE(o) << error;
}

TEST(AppOptions, FileNamesMayContainColonsAfterTheFrame) {
  std::vector<Shot> shots;
  std::string error;
  // Only the first colon splits an item, so "7:dir:b.png" gives frame 7 and the file "dir:b.png".
  // The 40 is the last frame, which the bare a.png receives.
  ASSERT_TRUE(parseShots("7:dir:b.png,a.png", 40, shots, error)) << error;
  const std::vector<Shot> expected = {{7, "dir:b.png"}, {40, "a.png"}};
  EXPECT_EQ(shots, expected);
  // Before the first colon stands a frame, or the item is refused.
  EXPECT_FALSE(parseShots("C:pics/a.png", 40, shots, error));
  // The refused call leaves the list as the first call filled it.
  EXPECT_EQ(shots, expected);
}

}  // namespace
}  // namespace app
