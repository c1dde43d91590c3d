// The carshow program run as a process: flag errors, help, and what it does
// with and without a display, and where its debug screenshots go.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/gl_context.h"
#include "engine/platform/image_io.h"

namespace {

/// Whether `text` fits `shape`, where '9' stands for any digit and every
/// other character for itself. (No std::regex: its inlined code sets off a
/// false uninitialised-use warning in the sanitizer build.)
bool fitsShape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == '9' ? !digit : text[i] != shape[i]) return false;
  }
  return true;
}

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
  EXPECT_TRUE(fitsShape(name, "Screenshot_99999999-999999-999.png")) << name;
  const int hour = std::stoi(name.substr(20, 2));  // on the 12-hour clock
  EXPECT_GE(hour, 1) << name;
  EXPECT_LE(hour, 12) << name;
  const auto image = engine::loadImage(shots[0], error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 64 * 3);
  EXPECT_EQ(image->height, 48 * 3);
  const std::size_t middle = (static_cast<std::size_t>(image->height / 2) * image->width + image->width / 2) * 4;
  EXPECT_EQ(image->rgba[middle + 2], 255) << "the scene's blue background";
  EXPECT_EQ(image->rgba[middle], 0);
  EXPECT_FALSE(std::filesystem::exists(home / "Pictures")) << "nothing goes to the default folder";
  // The log names the shot with the month and an S after the seconds.
  bool logged = false;
  for (std::size_t at = r.output.find("Screenshot_"); at != std::string::npos && !logged;
       at = r.output.find("Screenshot_", at + 1))
    logged = fitsShape(std::string_view(r.output).substr(at, 37), "Screenshot_99999999-999999-9S-999.png") ||
             fitsShape(std::string_view(r.output).substr(at, 38), "Screenshot_99999999-999999-99S-999.png");
  EXPECT_TRUE(logged) << r.output;
  std::filesystem::remove_all(root);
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
