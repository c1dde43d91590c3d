// The carshow program run as a process: flag errors, help, and what it does
// with and without a display, and where its debug screenshots go.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/gl_context.h"
#include "engine/platform/image_io.h"

namespace {

const std::string kContent = (std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "app_content").string();

struct Result {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Runs the program through the shell with `env` prefixed (e.g. "DISPLAY=").
Result run(const std::string& args, const std::string& env = "") {
  const std::string command = env + " '" + std::string(CARSHOW_BINARY) + "' " + args + " 2>&1";
  Result r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe) != nullptr) r.output += buf.data();
  const int status = ::pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(AppProgram, HelpListsTheFlagsAndBadFlagsExitWithTwo) {
  Result help = run("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("--screenshot"), std::string::npos) << help.output;

  Result bad = run("--bogus");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("carshow: unknown flag --bogus"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("usage: carshow"), std::string::npos);
}

TEST(AppProgram, DrawFreeRunExitsWithTheSceneResult) {
  Result ok = run("--no-graphics --frames 3 --content '" + kContent + "'");
  EXPECT_EQ(ok.code, 0) << ok.output;
  EXPECT_NE(ok.output.find("ran 3 frames"), std::string::npos) << ok.output;

  Result missing = run("--no-graphics --frames 3 --scene nowhere --content '" + kContent + "'");
  EXPECT_EQ(missing.code, 1) << missing.output;
}

TEST(AppProgram, WithoutADisplayItRunsTheTourAndSaysWhereThePicturesAre) {
  std::string error;
  if (!engine::GlContext::createOffscreen(16, 16, error)) GTEST_SKIP() << "no offscreen OpenGL: " << error;
  const auto dir = std::filesystem::temp_directory_path() / ("carshow_program_tour_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  Result r = run("--frames 2 --width 64 --height 48 --pictures '" + dir.string() + "' --content '" + kContent + "'",
                 "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("no display available"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the tour's pictures are in " + dir.string()), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "tour-end.png"));
}

TEST(AppProgram, TheScreenshotKeyWritesIntoThePicturesFolderAtTheScenesSuperSize) {
  std::string error;
  if (!engine::GlContext::createOffscreen(16, 16, error)) GTEST_SKIP() << "no offscreen OpenGL: " << error;
  const auto root = std::filesystem::temp_directory_path() / ("carshow_program_debug_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  const auto pictures = root / "pictures";
  const auto home = root / "home";  // where the user's own pictures folder would be
  const auto timeline = root / "keys.json";
  std::ofstream(timeline) << R"({"events": [
      {"frame": 2, "type": "keyDown", "key": "Delete"},
      {"frame": 3, "type": "keyTap", "key": "Return"},
      {"frame": 5, "type": "keyUp", "key": "Delete"}]})";

  // The scene's DebugTools takes its screenshots at superSize 3.
  const std::string content = (std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "app_debug_content").string();
  Result r = run("--headless --frames 8 --width 64 --height 48 --input '" + timeline.string() + "' --pictures '" +
                     pictures.string() + "' --content '" + content + "'",
                 "env -u XDG_PICTURES_DIR -u XDG_CONFIG_HOME HOME='" + home.string() + "'");
  EXPECT_EQ(r.code, 0) << r.output;

  std::vector<std::filesystem::path> shots;
  if (std::filesystem::is_directory(pictures))
    for (const auto& e : std::filesystem::directory_iterator(pictures)) shots.push_back(e.path());
  ASSERT_EQ(shots.size(), 1u) << r.output;
  const std::string name = shots[0].filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(Screenshot_\d{8}-(0[1-9]|1[0-2])\d{4}-\d{3}\.png)"))) << name;
  const auto image = engine::loadImage(shots[0], error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 64 * 3);
  EXPECT_EQ(image->height, 48 * 3);
  const std::size_t middle = (static_cast<std::size_t>(image->height / 2) * image->width + image->width / 2) * 4;
  EXPECT_EQ(image->rgba[middle + 2], 255) << "the scene's blue background";
  EXPECT_EQ(image->rgba[middle], 0);
  EXPECT_FALSE(std::filesystem::exists(home / "Pictures")) << "nothing goes to the default folder";
  // The log names the shot with the month and an S after the seconds.
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(Screenshot_\d{8}-\d{6}-\d{1,2}S-\d{3}\.png)"))) << r.output;
  std::filesystem::remove_all(root);
}

}  // namespace
