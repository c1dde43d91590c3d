// Screenshots of the debug keys really drawn: the PNG in the user's folder at
// superSize times the screen, and a write that fails reported, not claimed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/image_io.h"
#include "tests/engine/render_test_support.h"
#include "tests/hud/hud_console_test_support.h"

namespace {

using namespace engine;

class DebugScreenshot : public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    rig = std::make_unique<hudtest::DebugRig>(h);
    rig->addHud();
    camera().backgroundColor = Color::red();
  }
  void TearDown() override {
    rig.reset();
    RenderFixture::TearDown();
  }
  std::filesystem::path expectedFile() const { return rig->folder / "Screenshot_20240307-030405-123.png"; }

  std::unique_ptr<hudtest::DebugRig> rig;
};

TEST_F(DebugScreenshot, TheScreenIsWrittenAtSuperSizeIntoAFolderMadeForIt) {
  ASSERT_FALSE(std::filesystem::exists(rig->folder));
  rig->addTools([](DebugTools& t) { t.superSize = 3; });
  rig->press({Key::Return});

  std::string error;
  const auto image = loadImage(expectedFile(), error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, kSize * 3);
  EXPECT_EQ(image->height, kSize * 3);
  const std::size_t middle = (static_cast<std::size_t>(image->height / 2) * image->width + image->width / 2) * 4;
  EXPECT_EQ(image->rgba[middle], 255);  // the camera's red background
  EXPECT_EQ(image->rgba[middle + 1], 0);
  EXPECT_EQ(h.log().count(LogLevel::Error), 0);
  EXPECT_EQ(rig->clicks(), 1);
}

TEST_F(DebugScreenshot, AFileThatCannotBeWrittenLogsOneErrorAndTheRunGoesOn) {
  // A folder already holds the file's name.
  std::filesystem::create_directories(expectedFile());
  rig->addTools();
  rig->press({Key::Return});
  EXPECT_EQ(h.log().count(LogLevel::Error), 1);
  EXPECT_TRUE(h.log().contains("not written"));
  EXPECT_FALSE(h.log().contains("screen capture written"));
  EXPECT_TRUE(std::filesystem::is_directory(expectedFile()));
  frame(3);
  EXPECT_EQ(rig->clicks(), 1);
}

}  // namespace
