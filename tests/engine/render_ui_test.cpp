// Drawn canvases probed pixel by pixel: raw images through their UV rects,
// texts, filled images, masks and canvas-group alpha.

#include "render_test_support.h"
#include "tests/test_names.h"

namespace rendertest {
namespace {

// The margins tolerate rounding but not blending: red at half strength over black is about 128 and
// fails, and so does white, because its green and blue are too high.
bool isRed(const Rgba& c) { return c.r > 200 && c.g < 50 && c.b < 50; }
bool isGreen(const Rgba& c) { return c.g > 200 && c.r < 50 && c.b < 50; }

// ---- Raw images: a repeating strip scrolled through the UV rect ----

struct StripCase {
  // Offset in texture heights, so 0.5 moves the strip by one of its two texels.
  float uvY;
  bool lowerHalfGreen;  // else red
};

std::string nameOf(const StripCase& c) { return "Offset" + testnames::number(c.uvY); }
void PrintTo(const StripCase& c, std::ostream* os) { *os << nameOf(c); }

class RenderRawImageStrip : public RenderFixture, public ::testing::WithParamInterface<StripCase> {};

// The image fills the 64-pixel canvas, so row 16 samples v of about 0.26 plus the offset and row
// 48 about 0.76 plus the offset. With offset 0.5 the lower probe reads 0.76, the red texel, and
// the upper one reads 1.26, which wraps to 0.26, the green one. Offset -0.5 wraps to the same
// picture, and 1.0 looks like 0.
TEST_P(RenderRawImageStrip, UvOffsetScrollsARepeatingStrip) {
  // Two texels: red on top, green below (rows are stored top-down).
  auto strip = std::make_shared<Texture>(1, 2);
  strip->setPixel(0, 0, Color::red());
  strip->setPixel(0, 1, Color::green());
  // Point filtering keeps a hard edge between the two texels instead of a red-green blend.
  strip->setFilter(TextureFilter::Point);
  strip->apply();
  SceneObject& root = canvas();
  auto* raw = uiRect(root, "Digits").addComponent<RawImage>();
  raw->texture = strip;
  raw->uvRect = Rect{0, GetParam().uvY, 1, 1};
  frame();
  const Rgba lower = pixel(32, 16), upper = pixel(32, 48);
  if (GetParam().lowerHalfGreen) {
    EXPECT_TRUE(isGreen(lower)) << lower;
    EXPECT_TRUE(isRed(upper)) << upper;
  } else {
    EXPECT_TRUE(isRed(lower)) << lower;
    EXPECT_TRUE(isGreen(upper)) << upper;
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, RenderRawImageStrip,
                         ::testing::Values(StripCase{0.0f, true}, StripCase{0.5f, false}, StripCase{1.0f, true},
                                           StripCase{-0.5f, false}),
                         [](const auto& info) { return nameOf(info.param); });

// ---- Texts ----

struct TextCase {
  const char* text;
  bool inks;
};

// The empty check has to come first: find_first_not_of also returns npos for an empty string,
// which would then be named Blanks and collide with the case made of spaces.
std::string nameOf(const TextCase& c) {
  const std::string text = c.text;
  if (text.empty()) return "Empty";
  if (text.find_first_not_of(' ') == std::string::npos) return "Blanks";
  return "Text_" + testnames::identifier(text);
}
void PrintTo(const TextCase& c, std::ostream* os) { *os << nameOf(c); }

class RenderCanvasText : public RenderFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RenderCanvasText, GlyphsInkTheirPlaceAndNothingElse) {
  SceneObject& root = canvas();
  // The paper gives black glyphs something to contrast with, since an undrawn canvas is black too.
  // It is created before the label so that the label draws over it.
  uiRect(root, "Paper").addComponent<UIImage>();  // white
  auto* label = uiRect(root, "Label").addComponent<Text>();
  label->text = GetParam().text;
  label->fontSize = 32;
  label->alignment = TextAnchor::MiddleCenter;
  label->setColor(Color::black());
  frame();

  // This reads the whole frame directly instead of through pixel(), so it has to bind the
  // framebuffer itself.
  context_->bindDefaultFramebuffer();
  const auto pixels = gl::readPixels(0, 0, kSize, kSize);
  // The bounds start inverted, so the first dark pixel sets both ends of each range.
  int dark = 0, minX = kSize, maxX = -1, minY = kSize, maxY = -1;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Four bytes per pixel, rows from the bottom up: pixel (1, 2) starts at (2 * 64 + 1) * 4 =
      // 516.
      const std::size_t i = (static_cast<std::size_t>(y) * kSize + x) * 4;
      // White sums to 765. A smoothed glyph edge counts as ink only below 300, that is, darker
      // than a grey of 100 per channel.
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] >= 300) continue;
      ++dark;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  // Without ink the bounds are still inverted and say nothing about placement, so only the count
  // is checked.
  if (!GetParam().inks) {
    EXPECT_EQ(dark, 0);
    return;
  }
  // This count is what catches a missing text: with no dark pixels the bounds would average (64 -
  // 1) / 2 = 31.5 and pass the centring checks below.
  EXPECT_GT(dark, 40);
  // Centred: the inked box sits around the middle, clear of the borders.
  EXPECT_NEAR((minX + maxX) / 2.0, kSize / 2.0, 4.0);
  EXPECT_NEAR((minY + maxY) / 2.0, kSize / 2.0, 4.0);
  EXPECT_GT(minX, 2);
  EXPECT_LT(maxX, kSize - 3);
  // The corner must still be paper, so the text has not darkened the area around it.
  EXPECT_TRUE(pixel(1, 1).sum() > 700);
}

INSTANTIATE_TEST_SUITE_P(Texts, RenderCanvasText,
                         ::testing::Values(TextCase{"HI", true}, TextCase{"0", true}, TextCase{"", false},
                                           TextCase{"   ", false}),
                         [](const auto& info) { return nameOf(info.param); });

// ---- Filled images ----

struct FillCase {
  const char* name;
  ImageFillMethod method;
  // Its meaning depends on the method: in the cases below, 0 is left and 1 is right for
  // Horizontal, 1 is top for Vertical, and 0 is bottom for Radial360.
  int origin;
  float amount;
  std::array<int, 2> filled, empty;  // a pixel inside the drawn share, one outside
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class RenderImageFill : public RenderFixture, public ::testing::WithParamInterface<FillCase> {};

// The bar covers the whole canvas and nothing else is drawn, so a pixel outside the filled share
// has to stay black.
TEST_P(RenderImageFill, FillAmountDrawsOnlyItsShare) {
  const FillCase& f = GetParam();
  SceneObject& root = canvas();
  auto* bar = uiRect(root, "Bar").addComponent<UIImage>();
  bar->setColor(Color::red());
  bar->type = ImageType::Filled;
  bar->fillMethod = f.method;
  bar->fillOrigin = f.origin;
  bar->setFillAmount(f.amount);
  frame();
  EXPECT_TRUE(isRed(pixel(f.filled[0], f.filled[1]))) << pixel(f.filled[0], f.filled[1]);
  EXPECT_LT(pixel(f.empty[0], f.empty[1]).sum(), 10) << pixel(f.empty[0], f.empty[1]);
}

// A quarter of 64 pixels is 16 columns: from the left that is x 0 to 15, which holds 8 but not 40;
// from the right it is x 48 to 63, which holds 60 but not 24. Clockwise from the bottom, the first
// half turn sweeps the left side. At 0.9 the open wedge is 36 degrees wide, and (38, 4) lies about
// 13 degrees from the bottom centre, inside it.
INSTANTIATE_TEST_SUITE_P(
    Methods, RenderImageFill,
    ::testing::Values(FillCase{"LeftQuarter", ImageFillMethod::Horizontal, 0, 0.25f, {8, 32}, {40, 32}},
                      FillCase{"RightQuarter", ImageFillMethod::Horizontal, 1, 0.25f, {60, 32}, {24, 32}},
                      FillCase{"TopHalf", ImageFillMethod::Vertical, 1, 0.5f, {32, 50}, {32, 12}},
                      FillCase{"RadialHalfFromBottomClockwise", ImageFillMethod::Radial360, 0, 0.5f, {12, 32},
                               {52, 32}},
                      // Clockwise from the bottom: the last tenth left open is just right of the bottom centre.
                      FillCase{"RadialAlmostFull", ImageFillMethod::Radial360, 0, 0.9f, {52, 32}, {38, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Masks and groups ----

TEST_F(RenderFixture, MaskClipsItsChildrenToItsRect) {
  SceneObject& root = canvas();
  // The window covers pixels 16 to 48 on both axes. The content's anchors of -1 and 2 stretch it
  // from -16 to 80, past every screen edge, so without clipping both outer probes would be red.
  SceneObject& window = uiRect(root, "Window", {0.25f, 0.25f}, {0.75f, 0.75f});
  window.addComponent<Mask>()->showMaskGraphic = false;
  window.addComponent<UIImage>()->setColor(Color::blue());
  SceneObject& content = uiRect(window, "Content", {-1, -1}, {2, 2});  // three times the window
  content.addComponent<UIImage>()->setColor(Color::red());
  frame();
  EXPECT_TRUE(isRed(centre())) << centre();
  EXPECT_LT(pixel(4, 4).sum(), 10) << pixel(4, 4);
  EXPECT_LT(pixel(60, 32).sum(), 10) << pixel(60, 32);
}

struct GroupCase {
  float alpha;
  // Bounds on the red channel over black: half of 255 is 127.5, and 120 to 136 leaves room for
  // rounding. Fully hidden and fully opaque must be exact.
  int minRed, maxRed;
};

std::string nameOf(const GroupCase& c) { return "Alpha" + testnames::number(c.alpha); }
void PrintTo(const GroupCase& c, std::ostream* os) { *os << nameOf(c); }

class RenderCanvasGroup : public RenderFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(RenderCanvasGroup, GroupAlphaFadesEverythingBelowIt) {
  SceneObject& root = canvas();
  SceneObject& panel = uiRect(root, "Panel");
  // The group sits on a parent that has no graphic of its own, so the alpha can only show through
  // the image below it.
  panel.addComponent<CanvasGroup>()->setAlpha(GetParam().alpha);
  uiRect(panel, "Lamp").addComponent<UIImage>()->setColor(Color::red());
  frame();
  EXPECT_GE(centre().r, GetParam().minRed) << centre();
  EXPECT_LE(centre().r, GetParam().maxRed) << centre();
}

INSTANTIATE_TEST_SUITE_P(Alphas, RenderCanvasGroup,
                         ::testing::Values(GroupCase{0.0f, 0, 0}, GroupCase{0.5f, 120, 136},
                                           GroupCase{1.0f, 255, 255}),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(RenderFixture, CanvasLaysOutForTheDrawableSizeFromTheFirstFrame) {
  Screen::setSize(1920, 1080);  // stale: the context is kSize square
  SceneObject& root = canvas();
  // At the real size this half starts at pixel 32. A layout for 1920 would start it at unit 960,
  // far beyond the 64-pixel target.
  uiRect(root, "Right half", {0.5f, 0}, {1, 1}).addComponent<UIImage>()->setColor(Color::red());
  frame();
  EXPECT_EQ(Screen::width(), kSize);
  EXPECT_TRUE(isRed(pixel(48, 32))) << pixel(48, 32);
  EXPECT_LT(pixel(16, 32).sum(), 10) << pixel(16, 32);
}

TEST_F(RenderFixture, CanvasDrawsOverTheCamerasImage) {
  Camera& cam = camera();
  cam.backgroundColor = Color::blue();
  SceneObject& root = canvas();
  // The red image covers columns 0 to 31 only, so the probe at 54 shows whether the camera's blue
  // survives beside the canvas.
  uiRect(root, "Left", {0, 0}, {0.5f, 1}).addComponent<UIImage>()->setColor(Color::red());
  frame();
  EXPECT_TRUE(isRed(pixel(10, 32))) << pixel(10, 32);
  EXPECT_GT(pixel(54, 32).b, 250) << pixel(54, 32);
}

TEST_F(RenderFixture, SpriteIsTintedByTheImageColour) {
  SceneObject& root = canvas();
  auto* image = uiRect(root, "Icon").addComponent<UIImage>();
  // Sprite and image colour multiply per channel: yellow (1, 1, 0) times red (1, 0, 0) is red,
  // while a white tint gives the yellow back. The second frame also shows that a colour changed
  // after drawing takes effect.
  image->sprite = Texture::solid(Color{1, 1, 0, 1});  // yellow
  image->setColor(Color::red());
  frame();
  EXPECT_TRUE(isRed(centre())) << centre();
  image->setColor(Color::white());
  frame();
  EXPECT_GT(centre().g, 250) << centre();
}

TEST_F(RenderFixture, ScalerSizesTheCanvasToTheScreenWidth) {
  SceneObject& root = canvas();
  root.addComponent<CanvasScaler>()->referenceResolution = {32, 32};  // two pixels per unit on 64
  SceneObject& box = uiRect(root, "Box", {0, 0}, {0, 0});
  // With both anchors and the pivot at the lower-left corner, the box grows up and to the right
  // from pixel 0. Its 16 units become 32 pixels, so 29 is inside and 34 outside; unscaled it would
  // end at 16 and the first probe would fail.
  box.getComponent<UIRect>()->setPivot({0, 0});
  box.getComponent<UIRect>()->setSizeDelta({16, 16});
  box.addComponent<UIImage>()->setColor(Color::red());
  frame();
  EXPECT_TRUE(isRed(pixel(29, 29))) << pixel(29, 29);
  EXPECT_LT(pixel(34, 34).sum(), 10) << pixel(34, 34);
}

}  // namespace
}  // namespace rendertest
