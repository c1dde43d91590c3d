// Drawn frames of small known scenes, probed pixel by pixel: materials and
// their shaders, 3D drawing order, and screenshots.
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "engine/platform/image_io.h"
#include "engine/render/screen_capture.h"
#include "render_test_support.h"
#include "tests/test_names.h"

namespace rendertest {
namespace {

// ---- Standard: emission ----

TEST_F(RenderFixture, EmissionKeywordLightsALampAndSwitchesItOffAgain) {
  // Three frames of one scene, with only the keyword changed in between. The emission colour is
  // set before the first frame, so the dark result shows that the colour has no effect until the
  // keyword is on.
  camera();
  auto lamp = std::make_shared<Material>("Standard");
  lamp->setColor(Color{0.2f, 0.2f, 0.2f, 1});
  lamp->setColor("_EmissionColor", Color{1, 0.8f, 0, 1});
  meshObject("Lamp", Mesh::box(), lamp);

  frame();
  const Rgba dark = centre();
  // The object shares this material, so the change shows in the next frame without rebuilding
  // anything.
  lamp->enableKeyword("_EMISSION");
  frame();
  const Rgba lit = centre();
  lamp->disableKeyword("_EMISSION");
  frame();
  const Rgba darkAgain = centre();

  EXPECT_LT(dark.sum(), 30) << dark;
  EXPECT_GE(lit.r, 250) << lit;
  // The green part of the emission is 0.8, and 0.8 x 255 = 204; the margin of 6 allows for
  // rounding and the little the base colour adds.
  EXPECT_NEAR(lit.g, 204, 6) << lit;
  EXPECT_LT(lit.b, 20) << lit;
  EXPECT_LT(darkAgain.sum(), 30) << darkAgain;
}

// ---- CarPaint: the colour wave ----

class RenderPaint : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A skip inside the base SetUp() only returns from that function, so without this check the
    // set-up would go on with a fixture that was never finished.
    if (IsSkipped()) return;
    camera();
    RenderSettings::ambientLight = Color{0.3f, 0.3f, 0.3f, 1};
    // From above and to the side, so its highlight on the flat face misses the camera.
    SceneObject& sun = h.scene().createObject("Sun");
    sun.node().setEulerAngles({35, 30, 0});
    sun.addComponent<Light>();
    paint = std::make_shared<Material>("CarPaint");
    paint->setColor("_MainColor", Color::red());
    paint->setColor("_TargetColor", Color::green());
    paint->setVector("_StartPos", Vec4{-2, 0, 0, 0});  // the car's left end
    meshObject("Body", Mesh::box({4, 1.5f, 1.5f}), paint);
  }

  /// Along the middle row across the car, left to right: +1 where the target
  /// colour shows, -1 where the main colour does.
  std::vector<int> rowColours() {
    // Samples 11 pixels, x = 12 to 52 in steps of 4. One channel must lead by more than 20 to
    // count, so a pixel where red and green are close, such as on the bright front, gives 0. The
    // raw colours stay in row for failure messages and are cleared at each call.
    std::vector<int> out;
    row.clear();
    for (int x = 12; x <= 52; x += 4) {
      const Rgba c = pixel(x, kSize / 2);
      row.push_back(c);
      out.push_back(c.g > c.r + 20 ? 1 : (c.r > c.g + 20 ? -1 : 0));
    }
    return out;
  }
  // Describes the latest rowColours() call, so that must run first.
  std::string rowText() const {
    std::ostringstream s;
    for (const Rgba& c : row) s << ' ' << c;
    return s.str();
  }

  // Shared with the body's mesh object, so tests move the wave by setting "_WaveOffset" here
  // before they draw.
  std::shared_ptr<Material> paint;
  std::vector<Rgba> row;
};

TEST_F(RenderPaint, RestingOffsetShowsTheMainColourEverywhere) {
  paint->setFloat("_WaveOffset", -5.5f);
  frame();
  // A 0 fails as well as a 1, so no part of the front may be visible either.
  for (int c : rowColours()) EXPECT_EQ(c, -1) << rowText();
}

TEST_F(RenderPaint, FinalOffsetShowsTheTargetColourEverywhere) {
  paint->setFloat("_WaveOffset", 50.0f);
  frame();
  for (int c : rowColours()) EXPECT_EQ(c, 1) << rowText();
}

TEST_F(RenderPaint, MidwayTheWaveHasReachedOnlyTheSideNearItsStart) {
  // Lies between the resting -5.5 and the final 50, so the front stops part of the way along the
  // body.
  paint->setFloat("_WaveOffset", 4.5f);
  frame();
  const std::vector<int> colours = rowColours();
  EXPECT_EQ(colours.front(), 1) << rowText();
  EXPECT_EQ(colours.back(), -1) << rowText();
  // One front: once the main colour shows, the target does not come back.
  const auto firstMain = std::find(colours.begin(), colours.end(), -1);
  // Samples of 0 at the front are allowed: 1 1 0 -1 -1 passes, while 1 -1 1 -1 fails. If no main
  // colour was found, the search covers an empty range and the check on the last sample reports
  // the problem.
  EXPECT_EQ(std::find(firstMain, colours.end(), 1), colours.end()) << rowText();
}

TEST_F(RenderPaint, WaveFrontIsAThinBrightLine) {
  paint->setFloat("_WaveOffset", 4.5f);
  const auto file = std::filesystem::temp_directory_path() / ("carshow_front_" + std::to_string(::getpid()) + ".png");
  // Only a request; the file is written by the frame drawn next, so it has to come before frame()
  // and the load after it.
  ScreenCapture::capture(file, 4);  // fine enough to resolve the line
  frame();
  std::string error;
  const auto image = loadImage(file, error);
  // Deleted before the assertion, which would otherwise leave the file behind when loading fails.
  std::filesystem::remove(file);
  ASSERT_TRUE(image) << error;
  const int y = image->height / 2;
  int bright = 0, firstBright = -1, lastBright = -1;
  for (int x = 0; x < image->width; ++x) {
    // Four bytes per pixel, row after row. The cast makes the whole index calculation run in
    // size_t.
    const std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4];
    if (p[0] + p[1] + p[2] > 400) {  // both paints alone stay near 210
      ++bright;
      if (firstBright < 0) firstBright = x;
      lastBright = x;
    }
  }
  // Needed beside the next check: with no bright pixel both ends stay -1, their distance is 0, and
  // a missing line would pass as a thin one.
  EXPECT_GE(bright, 1);
  // Measures between the outermost bright pixels, so a second bright spot elsewhere fails too. At
  // factor 4, a distance of 8 is two pixels on the screen.
  EXPECT_LE(lastBright - firstBright, 8) << "one thin line, not a band";
}

// ---- Fade: "_Transparency" ----

struct TransparencyCase {
  float transparency;
  // Bounds, both included, on the sum of the three colour channels, which runs from 0 to 765.
  int minSum, maxSum;
};

// Serves both the test name and the failure text, so the two agree.
std::string nameOf(const TransparencyCase& c) { return "Transparency" + testnames::number(c.transparency); }
void PrintTo(const TransparencyCase& c, std::ostream* os) { *os << nameOf(c); }

class RenderFade : public RenderFixture, public ::testing::WithParamInterface<TransparencyCase> {};

TEST_P(RenderFade, TransparencyScalesHowMuchOfTheObjectShows) {
  camera();
  RenderSettings::ambientLight = Color::white();
  auto fade = std::make_shared<Material>("Fade");
  fade->setFloat("_Transparency", GetParam().transparency);
  meshObject("Obstacle", Mesh::box(), fade);
  frame();
  const Rgba c = centre();
  EXPECT_GE(c.sum(), GetParam().minSum) << c;
  EXPECT_LE(c.sum(), GetParam().maxSum) << c;
}

// At 0 the dark background must show through almost untouched. At 0.5 about half of 765 remains,
// roughly 382, inside 300 to 450; at 1 the object is close to full white.
INSTANTIATE_TEST_SUITE_P(Values, RenderFade,
                         ::testing::Values(TransparencyCase{0.0f, 0, 6}, TransparencyCase{0.5f, 300, 450},
                                           TransparencyCase{1.0f, 700, 765}),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(RenderFixture, TransparentObjectsBlendBackToFront) {
  camera();
  RenderSettings::ambientLight = Color::white();
  auto glass = [](Color c) {
    auto m = std::make_shared<Material>("Fade");
    m->setColor(Color{c.r, c.g, c.b, 0.6f});
    return m;
  };
  // Created near first: drawing in creation order would let the far one cover it.
  meshObject("Near red", Mesh::quad({4, 4}), glass(Color::red()), {0, 0, 0});
  meshObject("Far blue", Mesh::quad({4, 4}), glass(Color::blue()), {0, 0, 2});
  frame();
  const Rgba c = centre();
  // With plain blending at 0.6, blue drawn first gives 153, and red over it leaves red 153 and
  // blue 0.4 x 153, about 61. The wrong order swaps the two numbers.
  EXPECT_GT(c.r, c.b) << c;
  // Without this, a far pane that was never drawn, or was hidden by the near one's depth, would
  // pass the check above.
  EXPECT_GT(c.b, 30) << c;
}

// ---- Screenshots ----

class RenderCaptureSize : public RenderFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RenderCaptureSize, ScreenshotIsTheScreenTimesTheFactor) {
  Camera& cam = camera();
  cam.backgroundColor = Color::red();
  const int factor = GetParam();
  const auto file = std::filesystem::temp_directory_path() /
                    ("carshow_capture_" + std::to_string(::getpid()) + "_" + std::to_string(factor) + ".png");
  // Clears any file left by an earlier run, so the image loaded below can only come from this
  // capture.
  std::filesystem::remove(file);
  ScreenCapture::capture(file, factor);
  frame();
  // The request must leave the queue once its frame is drawn, or later frames would write the file
  // again.
  EXPECT_TRUE(ScreenCapture::pendingCaptures().empty());

  std::string error;
  const auto image = loadImage(file, error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, kSize * factor);
  EXPECT_EQ(image->height, kSize * factor);
  // Byte offset of the centre pixel; the scene has no objects, so it holds the red background.
  // Offsets 1 and 3 from here are green and alpha.
  const std::size_t middle = (static_cast<std::size_t>(image->height / 2) * image->width + image->width / 2) * 4;
  EXPECT_EQ(image->rgba[middle], 255);
  EXPECT_EQ(image->rgba[middle + 1], 0);
  EXPECT_EQ(image->rgba[middle + 3], 255);
  std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Factors, RenderCaptureSize, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Factor" + std::to_string(info.param); });

TEST_F(RenderFixture, ScreenshotThatCannotBeWrittenIsReportedNotClaimed) {
  camera();
  ScreenCapture::capture("/nonexistent-folder/shot.png", 1);
  frame();
  // Both log checks are needed: the failure has to be reported, and the success message must not
  // appear beside it.
  EXPECT_TRUE(h.log().contains("not written"));
  EXPECT_FALSE(h.log().contains("screen capture written"));
}

TEST_F(RenderFixture, ScreenshotsAreServedWhileAnyRendererLives) {
  EXPECT_TRUE(ScreenCapture::served());
  std::string error;
  auto second = Renderer::create(*context_, error);
  ASSERT_TRUE(second) << error;
  // The fixture's own renderer is still alive, so destroying the second one must not switch the
  // service off.
  second.reset();
  EXPECT_TRUE(ScreenCapture::served());
  // Has to come before the reset, since renderer_ is empty afterwards and could no longer be
  // dereferenced to name the subsystem.
  h.runtime().removeSubsystem(*renderer_);
  renderer_.reset();
  EXPECT_FALSE(ScreenCapture::served());
}

}  // namespace
}  // namespace rendertest
