// The carshow program run as a process: flag errors, help, and what it does
// with and without a display.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/gl_context.h"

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

}  // namespace
