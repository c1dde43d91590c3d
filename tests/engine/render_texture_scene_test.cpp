// A camera drawing into a render texture and a raw image showing it, wired
// in a scene file through one render texture file they both name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/camera.h"
#include "engine/render/render_assets.h"
#include "engine/runtime/harness.h"
#include "engine/ui/graphic.h"

using namespace engine;

namespace {

class RenderTextureScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene text names its components by string, so the types are registered before anything
    // is loaded.
    registerEngineTypes();
    registerRenderAssets();
    // The process id keeps test binaries running side by side out of each other's folder.
    // Leftovers under the same name are removed first, so each test starts with an empty content
    // root.
    dir = std::filesystem::temp_directory_path() / ("carshow_rt_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    h.runtime().scenes().setContentRoot(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Both streams are temporaries, closed and flushed at the end of their statements, so the files
  // are complete before loadFile reads them. Returns whether the scene was accepted.
  bool load(const std::string& texture) {
    std::ofstream(dir / "view.json") << texture;
    std::ofstream(dir / "s.json") << R"({"objects": [
        {"name": "MapCam", "components": [{"component": "Camera", "orthographic": true, "targetTexture": "view.json"}]},
        {"name": "Panel", "components": [{"component": "RawImage", "renderTexture": "view.json"}]}]})";
    return h.loadFile(dir / "s.json");
  }

  Harness h;
  std::filesystem::path dir;
};

TEST_F(RenderTextureScene, CameraAndRawImageShareOneTexture) {
  ASSERT_TRUE(load(R"({"width": 320, "height": 200})"));
  auto* cam = h.scene().find("MapCam")->getComponent<Camera>();
  auto* raw = h.scene().find("Panel")->getComponent<RawImage>();
  ASSERT_TRUE(cam->targetTexture);
  // The two handles are compared with each other, not just their sizes: what the camera draws must
  // be what the panel shows.
  EXPECT_EQ(cam->targetTexture, raw->renderTexture);
  EXPECT_EQ(cam->targetTexture->width(), 320);
  EXPECT_EQ(cam->pixelWidth(), 320);
  EXPECT_EQ(cam->pixelHeight(), 200);
}

TEST_F(RenderTextureScene, BadSizesAreRefusedWithOneLine) {
  // In turn: a zero side, an oversized side, a missing height, an unknown key, an array instead of
  // an object, and a fractional width.
  for (const char* bad : {R"({"width": 0, "height": 200})", R"({"width": 100000, "height": 2})",
                          R"({"width": 64})", R"({"width": 64, "height": 64, "depth": 1})", R"([64, 64])",
                          R"({"width": 6.5, "height": 64})"}) {
    // Cleared on each pass, so a message from an earlier case cannot satisfy the check below.
    h.log().clear();
    EXPECT_FALSE(load(bad)) << bad;
    EXPECT_TRUE(h.log().contains("render texture")) << bad;
  }
}

}  // namespace
