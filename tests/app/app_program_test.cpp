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

namespace {

// The garage's confirmed car, kept by one run of the program and read back by
// the next: the second run pages on from what it shows and confirms again.
TEST(AppProgram, TheConfirmedCarSurvivesARestart) {
  const auto dir = std::filesystem::temp_directory_path() / ("carshow_program_prefs_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto timeline = [&](const std::string& name, int rightArrows) {
    // 1280 x 720: the SELECT CAR button's middle; arrow keys page the cars.
    std::string events;
    for (int i = 0; i < rightArrows; ++i)
      events += "{\"frame\": " + std::to_string(5 + 4 * i) + ", \"type\": \"keyTap\", \"key\": \"RightArrow\"},";
    events += "{\"frame\": 30, \"type\": \"click\", \"x\": 467, \"y\": 61}";
    const auto path = dir / name;
    FILE* f = std::fopen(path.string().c_str(), "w");
    std::fputs(("{\"events\": [" + events + "]}").c_str(), f);
    std::fclose(f);
    return path.string();
  };
  const auto storedCar = [&]() -> std::string {
    FILE* f = std::fopen((dir / "preferences.json").string().c_str(), "r");
    if (f == nullptr) return "no preferences file";
    std::string text;
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), f) != nullptr) text += buf.data();
    std::fclose(f);
    return text;
  };
  const std::string env = "CARSHOW_CONFIG_DIR='" + dir.string() + "'";
  const std::string garage = "--no-graphics --scene garage --frames 40 --width 1280 --height 720 --input ";

  Result first = run(garage + "'" + timeline("first.json", 2) + "'", env);
  ASSERT_EQ(first.code, 0) << first.output;
  EXPECT_NE(storedCar().find("\"CarSelected\": 2"), std::string::npos) << storedCar();

  // Shown on opening: the stored car 2; one page on wraps round to car 0 of 3.
  Result second = run(garage + "'" + timeline("second.json", 1) + "'", env);
  ASSERT_EQ(second.code, 0) << second.output;
  EXPECT_NE(storedCar().find("\"CarSelected\": 0"), std::string::npos) << storedCar();
  std::filesystem::remove_all(dir);
}

}  // namespace
