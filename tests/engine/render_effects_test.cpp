// Drawn frames for the passes around the meshes: post effects, sky, fog,
// lights, lens flares, render textures, 3D texts, culling and uploads.

#include "engine/render/post_effects.h"
#include "engine/render/text_mesh.h"
#include "engine/renderer/gpu_resources.h"
#include "render_test_support.h"

namespace rendertest {
namespace {

// Most of the tests here build a small scene through the shared fixture, draw one or more frames
// and judge the result from pixels read back, with thresholds loose enough to allow for shading
// and rounding. Some check counters, log lines or a component's own state instead, and two groups
// bypass scene drawing to exercise the run statistics and the GPU upload cache directly.
// Scene-wide inputs such as fog, ambient light, the skybox and global cube maps are static state,
// so they are set before the frame that should show them. Parameterised suites run one scene over
// a table of named cases.
std::shared_ptr<Material> unlitChecker() {
  auto tex = Texture::checker(Color::white(), Color::black(), 8, 8, 1);
  // Point sampling keeps the cell borders hard. Smoothed borders would lower the contrast of the
  // plain image, which is the yardstick for the blur tests.
  tex->setFilter(TextureFilter::Point);
  auto m = std::make_shared<Material>("Unlit");
  m->setMainTexture(tex);
  return m;
}

std::shared_ptr<Material> unlit(Color c) {
  auto m = std::make_shared<Material>("Unlit");
  m->setColor(c);
  return m;
}

/// Sum of green differences between horizontal neighbours in columns x0..x1:
/// high for a sharp checker, low once it is blurred.
int contrast(const std::vector<std::uint8_t>& px, int x0, int x1, int size) {
  // One clean black to white border adds 255 in each of the 16 rows, or 4080 in all. The rows are
  // centred on the image, so with a size of 64 they run from 24 to 39.
  int sum = 0;
  for (int y = size / 2 - 8; y < size / 2 + 8; ++y)
    for (int x = x0; x < x1; ++x) {
      // Four bytes per pixel, and the 1 selects green. The sum below also reads the pixel to the
      // right, up to column x1 itself, so x1 must be less than size.
      const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4 + 1;
      sum += std::abs(static_cast<int>(px[i + 4]) - static_cast<int>(px[i]));
    }
  return sum;
}

// ---- Post effects ----

// A checker near the camera on the left, a far one (scaled to look the same
// size) on the right.
class RenderPostEffects : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the scene
    // would still be built for a test that has been skipped.
    if (IsSkipped()) return;
    cam = &camera({0, 0, -5});
    meshObject("Near", Mesh::quad({2, 2}), unlitChecker(), {-1.4f, 0, 0});
    // The far quad stands 30 units from the camera against 5 for the near one, six times as far.
    // Scaling it by 6 and placing it at 1.4 * 6 gives both the same apparent size and mirrored
    // places in the image (12 / 30 = 2 / 5 and 8.4 / 30 = 1.4 / 5).
    SceneObject& far = meshObject("Far", Mesh::quad({2, 2}), unlitChecker(), {1.4f * 6, 0, 25});
    far.node().setLocalScale({6, 6, 6});
  }
  std::vector<std::uint8_t> image() {
    frame();
    // Pixels are read from whichever framebuffer is bound, and drawing with effects may leave
    // another one bound.
    context_->bindDefaultFramebuffer();
    return gl::readPixels(0, 0, kSize, kSize);
  }
  // The two bands, 12..26 here and 38..52 below, are equally wide and mirror each other around
  // column 32, so near and far figures are comparable.
  int nearContrast(const std::vector<std::uint8_t>& px) const { return contrast(px, 12, 26, kSize); }
  int farContrast(const std::vector<std::uint8_t>& px) const { return contrast(px, 38, 52, kSize); }
  Camera* cam = nullptr;
};

TEST_F(RenderPostEffects, DepthOfFieldKeepsTheFocusSharpAndBlursTheRest) {
  const auto plain = image();
  // The later checks are relative to these figures. A blank or flat plain image would make them
  // meaningless, so the test stops here in that case.
  ASSERT_GT(nearContrast(plain), 1000);
  ASSERT_GT(farContrast(plain), 1000);

  auto* dof = cam->object().addComponent<DepthOfField>();
  dof->maxBlur = 8;
  dof->aperture = 1;
  dof->focalRange = 1;
  struct Case {
    float focus;
    bool nearSharp;
  };
  // The focal distances match the quads: 5 is the near one's distance from the camera and 30 the
  // far one's. The same effect must therefore swap which side stays sharp.
  for (const Case c : {Case{5, true}, Case{30, false}}) {
    SCOPED_TRACE(c.focus);
    dof->focalDistance = c.focus;
    const auto px = image();
    const int sharp = c.nearSharp ? nearContrast(px) : farContrast(px);
    const int blurred = c.nearSharp ? farContrast(px) : nearContrast(px);
    const int sharpPlain = c.nearSharp ? nearContrast(plain) : farContrast(plain);
    const int blurredPlain = c.nearSharp ? farContrast(plain) : nearContrast(plain);
    // The focused side may lose up to a fifth of its contrast, while the other side must lose more
    // than half.
    EXPECT_GT(sharp, sharpPlain * 8 / 10);
    EXPECT_LT(blurred, blurredPlain / 2);
  }

  dof->setEnabled(false);
  const auto off = image();
  // Exact equality is intended: a disabled effect must leave the image as if it had not been
  // added, with no leftover softening.
  EXPECT_EQ(nearContrast(off), nearContrast(plain));
  EXPECT_EQ(farContrast(off), farContrast(plain));
}

TEST_F(RenderPostEffects, ScreenBlurSoftensEverythingWhileEnabled) {
  const auto plain = image();
  auto* blur = cam->object().addComponent<ScreenBlur>();
  blur->strength = 4;
  const auto blurred = image();
  EXPECT_LT(nearContrast(blurred), nearContrast(plain) / 2);
  EXPECT_LT(farContrast(blurred), farContrast(plain) / 2);

  blur->setEnabled(false);
  const auto off = image();
  EXPECT_EQ(nearContrast(off), nearContrast(plain));
}

TEST_F(RenderPostEffects, EffectsStayInsideTheirCamerasViewport) {
  cam->rect = Rect{0, 0, 0.5f, 1};  // the left half only
  cam->object().addComponent<ScreenBlur>()->strength = 4;
  Camera& right = camera();
  right.rect = Rect{0.5f, 0, 0.5f, 1};
  right.backgroundColor = Color::blue();
  // With an empty mask this camera draws no objects, so its half should be plain blue. Red in it
  // could come from the other camera's white cells smeared across the border.
  right.cullingMask = 0;
  frame();
  EXPECT_GT(pixel(48, 32).b, 250) << pixel(48, 32);
  EXPECT_EQ(pixel(48, 32).r, 0) << pixel(48, 32);
}

// ---- Sky and fog ----

TEST_F(RenderFixture, SkyFillsWhatNothingCoversAndFollowsItsAtmosphere) {
  Camera& cam = camera();
  cam.clearFlags = CameraClearFlags::Skybox;
  RenderSettings::skybox = std::make_shared<Material>("Sky");
  SceneObject& sun = h.scene().createObject("Sun");
  sun.node().setEulerAngles({50, 0, 0});
  sun.addComponent<Light>();
  meshObject("Wall", Mesh::quad({1, 1}), unlit(Color::red()));

  RenderSettings::skybox->setFloat("_AtmosphereThickness", 1.0f);
  frame();
  // A spot near the image corner, away from the small wall in the middle, so it shows sky and not
  // the mesh.
  const Rgba thin = pixel(4, 60);
  EXPECT_TRUE(centre().r > 250 && centre().g == 0) << centre();
  EXPECT_GT(thin.sum(), 60) << thin;

  RenderSettings::skybox->setFloat("_AtmosphereThickness", 3.0f);
  frame();
  const Rgba thick = pixel(4, 60);
  // The differences are summed per channel without sign, because a thicker atmosphere may brighten
  // one channel while it darkens another, and a plain sum could cancel out.
  EXPECT_GT(std::abs(thick.r - thin.r) + std::abs(thick.g - thin.g) + std::abs(thick.b - thin.b), 30)
      << thin << " " << thick;

  cam.clearFlags = CameraClearFlags::SolidColor;
  frame();
  EXPECT_EQ(pixel(4, 60).sum(), 0);
}

struct FogCase {
  const char* name;
  FogMode mode;
  float density;
};

// GoogleTest finds this overload through the namespace of the type and prints the case's name in
// failure messages instead of its raw bytes.
void PrintTo(const FogCase& c, std::ostream* os) { *os << c.name; }

class RenderFog : public RenderFixture, public ::testing::WithParamInterface<FogCase> {};

TEST_P(RenderFog, DistantObjectsTakeTheFogColour) {
  camera();
  RenderSettings::fog = true;
  RenderSettings::fogMode = GetParam().mode;
  RenderSettings::fogDensity = GetParam().density;
  RenderSettings::fogStartDistance = 0;
  RenderSettings::fogEndDistance = 10;
  RenderSettings::fogColor = Color::green();
  // Far beyond the linear end distance of 10. Both exponential modes are also saturated there: at
  // about 50 units, exp(-0.2 * 50) and exp(-(0.1 * 50)^2) are practically zero, so one set of
  // thresholds serves all three modes. The scale of 80 makes the quad reach pixel (8, 8).
  SceneObject& far = meshObject("Far", Mesh::quad({1, 1}), unlit(Color::red()), {0, 0, 45});
  far.node().setLocalScale({80, 80, 1});
  // Small and very close to the camera, so it covers the image centre without hiding the far quad
  // elsewhere, and fog has hardly begun to tint it.
  meshObject("Near", Mesh::quad({0.2f, 0.2f}), unlit(Color::red()), {0, 0, -4.5f});
  frame();
  const Rgba distant = pixel(8, 8), close = centre();
  EXPECT_GT(distant.g, 240) << distant;
  EXPECT_LT(distant.r, 15) << distant;
  EXPECT_GT(close.r, 200) << close;
}

// The linear case passes with density 0, so its fog has to come from the start and end distances.
// The name generator must yield letters, digits or underscores, as GoogleTest requires for test
// names.
INSTANTIATE_TEST_SUITE_P(Modes, RenderFog,
                         ::testing::Values(FogCase{"Linear", FogMode::Linear, 0},
                                           FogCase{"Exponential", FogMode::Exponential, 0.2f},
                                           FogCase{"ExponentialSquared", FogMode::ExponentialSquared, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lights ----

struct SunCase {
  const char* name;
  Vec3 euler;  // the sun's node; it shines along its forward
  bool lit;
};

void PrintTo(const SunCase& c, std::ostream* os) { *os << c.name; }

class RenderSun : public RenderFixture, public ::testing::WithParamInterface<SunCase> {};

TEST_P(RenderSun, DirectionalLightLightsOnlyFacesTurnedToIt) {
  camera();
  auto grey = std::make_shared<Material>("Standard");
  grey->setColor(Color{0.8f, 0.8f, 0.8f, 1});
  meshObject("Box", Mesh::box({3, 3, 3}), grey);
  SceneObject& sun = h.scene().createObject("Sun");
  sun.node().setEulerAngles(GetParam().euler);
  // Green is half of red, which lets the lit cases check that the light's colour tints the grey
  // surface and not merely that something is bright.
  sun.addComponent<Light>()->color = Color{1, 0.5f, 0, 1};
  frame();
  const Rgba c = centre();
  if (GetParam().lit) {
    EXPECT_GT(c.r, 120) << c;
    EXPECT_NEAR(c.g, c.r / 2, 20) << c;
  } else {
    // Black is expected because no other light is in the scene, so noticeable ambient light would
    // break the unlit cases.
    EXPECT_LT(c.sum(), 10) << c;
  }
}

// The camera sees the box face that points towards -z. Light along +z strikes it squarely, and the
// slanted one still at cos 30 * cos 20, about 0.81. At 180 degrees the light hits the opposite
// face, and at 90 degrees it runs parallel to the visible face, so the cosine is 0.
INSTANTIATE_TEST_SUITE_P(Directions, RenderSun,
                         ::testing::Values(SunCase{"FromBehindTheCamera", {0, 0, 0}, true},
                                           SunCase{"Slanting", {30, 20, 0}, true},
                                           SunCase{"FromBehindTheBox", {0, 180, 0}, false},
                                           SunCase{"FromTheSide", {0, 90, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, PointLightsReachOnlyAsFarAsTheirRange) {
  camera();
  auto grey = std::make_shared<Material>("Standard");
  grey->setColor(Color{0.8f, 0.8f, 0.8f, 1});
  // The wall is 1 unit from the bulb at the origin, inside the range of 3 but twice as far as the
  // later range of 0.5.
  meshObject("Wall", Mesh::quad({8, 8}), grey, {0, 0, 1});
  SceneObject& bulb = h.scene().createObject("Bulb");
  bulb.node().setPosition({0, 0, 0});
  auto* light = bulb.addComponent<Light>();
  light->type = LightType::Point;
  light->color = Color::red();
  light->range = 3;
  frame();
  EXPECT_GT(centre().r, 100) << centre();
  EXPECT_LT(centre().g, 10) << centre();

  light->range = 0.5f;  // ends before the wall
  frame();
  EXPECT_LT(centre().r, 10) << centre();
}

TEST_F(RenderFixture, MeshesWithoutNormalsOrColoursDrawUnlitFromBothSides) {
  camera();
  auto bare = std::make_shared<Mesh>();
  bare->vertices = {{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}};
  bare->triangles = {0, 1, 2};  // counter-clockwise as seen: its back faces the camera
  bare->markChanged();
  meshObject("Ring", bare, unlit(Color::red()));
  frame();
  EXPECT_TRUE(centre().r > 250 && centre().g == 0 && centre().b == 0) << centre();

  bare->colors.assign(3, Color::white());
  bare->colors[0] = bare->colors[1] = bare->colors[2] = Color{0.5f, 1, 1, 1};
  bare->markChanged();
  frame();
  // Vertex colours multiply the material colour: red 1 * 0.5 gives 127.5 of 255. The full green
  // and blue of the vertices vanish against the material's zeros.
  EXPECT_NEAR(centre().r, 128, 2) << centre();
}

struct EnvironmentCase {
  const char* name;
  bool sharp, blurred;
  int r, g;  // what the shiny ball's middle roughly shows
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class RenderEnvironment : public RenderFixture, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(RenderEnvironment, ShinyMetalReflectsTheGlobalCubeMaps) {
  camera();
  // A fully metallic surface has no diffuse colour of its own, so the middle of the ball shows
  // what it reflects, and black when there is nothing to reflect.
  auto chrome = std::make_shared<Material>("Standard");
  chrome->setFloat("_Metallic", 1);
  chrome->setFloat("_Glossiness", 1);
  meshObject("Ball", Mesh::sphere(1.5f, 24), chrome);
  if (GetParam().sharp)
    Shader::setGlobalTexture("_CubeMap", CubeMap::gradientSky(Color::red(), Color::red(), Color::red(), 4));
  if (GetParam().blurred)
    Shader::setGlobalTexture("_CubeMapBlur", CubeMap::gradientSky(Color::green(), Color::green(), Color::green(), 4));
  frame();
  EXPECT_NEAR(centre().r, GetParam().r, 40) << centre();
  EXPECT_NEAR(centre().g, GetParam().g, 40) << centre();
}

// The blurred map counts when the sharp one is absent, and the sharp one takes precedence when
// both are set. BlurOnly expects no red although Sharp is listed before it, so the cases depend on
// global textures not carrying over between tests.
INSTANTIATE_TEST_SUITE_P(Maps, RenderEnvironment,
                         ::testing::Values(EnvironmentCase{"None", false, false, 0, 0},
                                           EnvironmentCase{"Sharp", true, false, 255, 0},
                                           EnvironmentCase{"BlurOnly", false, true, 0, 255},
                                           EnvironmentCase{"SharpWins", true, true, 255, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lens flares ----

TEST_F(RenderFixture, LensFlareFadesInWhileInViewAndOutWhenBehind) {
  camera();
  SceneObject& o = h.scene().createObject("Flare");
  o.node().setPosition({0, 0, 5});
  auto* flare = o.addComponent<LensFlare>();
  flare->fadeSpeed = 2;
  frame();
  // Visibility rises by fadeSpeed per second, and one frame lasts a 60th of a second, giving 2 /
  // 60 after the first frame.
  EXPECT_NEAR(flare->visibility, 2.0f / 60.0f, 1e-3f);
  // A full fade takes 30 frames at this speed, so 40 more also check that visibility stops at 1.
  frame(40);
  EXPECT_FLOAT_EQ(flare->visibility, 1.0f);
  EXPECT_GT(centre().sum(), 600) << centre();

  // Brightness blanks the drawing without touching visibility: the fade-out figure below still
  // starts from 1.
  flare->setBrightness(0);
  frame();
  EXPECT_EQ(centre().sum(), 0) << centre();

  flare->setBrightness(1);
  o.node().setPosition({0, 0, -20});  // behind the camera
  frame(10);
  // Ten frames out of view leave 1 - 20 / 60, about 0.67. The flare is still partly visible by
  // that measure, yet nothing may be drawn for a point behind the camera.
  EXPECT_NEAR(flare->visibility, 1.0f - 10 * 2.0f / 60.0f, 1e-3f);
  EXPECT_EQ(centre().sum(), 0) << centre();
}

TEST_F(RenderFixture, LensFlareIsHiddenBehindNearerGeometry) {
  camera();
  SceneObject& o = h.scene().createObject("Flare");
  o.node().setPosition({0, 0, 5});
  // Starting at full visibility skips the fade-in, so a single frame is enough to judge.
  o.addComponent<LensFlare>()->visibility = 1;
  // The blue wall has no red of its own, so red at the centre could come only from the flare
  // showing through.
  meshObject("Wall", Mesh::quad({1, 1}), unlit(Color::blue()), {0, 0, 0});
  frame();
  EXPECT_EQ(centre().r, 0) << centre();
  EXPECT_GT(pixel(32, 42).r, 15) << pixel(32, 42);  // the glow around the wall
}

// ---- Cameras into textures, 3D texts ----

TEST_F(RenderFixture, CameraDrawsIntoItsTextureForOthersToShow) {
  Camera& mirror = camera({100, 0, -5});
  mirror.object().tag = "Untagged";
  mirror.targetTexture = std::make_shared<RenderTexture>(32, 32);
  // This quad is 100 units to the side, out of the main camera's sight. Green at the centre can
  // therefore arrive only by way of the render texture on the screen quad.
  meshObject("Seen in the mirror", Mesh::quad({4, 4}), unlit(Color::green()), {100, 0, 0});
  camera();
  auto screen = std::make_shared<Material>("Unlit");
  screen->setTexture("_MainTex", mirror.targetTexture);
  meshObject("Screen", Mesh::quad({2, 2}), screen);
  frame();
  EXPECT_GT(centre().g, 200) << centre();
  EXPECT_EQ(centre().r, 0) << centre();

  // Reallocated at a new size, it still shows the camera's image.
  mirror.targetTexture->setSize(16, 24);
  frame();
  EXPECT_GT(centre().g, 200) << centre();
}

TEST_F(RenderFixture, TextMeshInksItsGlyphsInTheWorld) {
  camera();
  meshObject("Board", Mesh::quad({6, 6}), unlit(Color::white()), {0, 0, 1});
  SceneObject& label = h.scene().createObject("Label");
  auto* text = label.addComponent<TextMesh>();
  text->text = "8";
  text->color = Color::black();
  text->anchor = TextMeshAnchor::MiddleCenter;
  text->characterSize = 0.2f;
  text->fontSize = 40;  // a line 0.8 units tall
  frame();
  context_->bindDefaultFramebuffer();
  const auto px = gl::readPixels(0, 0, kSize, kSize);
  int dark = 0;
  // Steps one pixel at a time and reads its red byte. Against the white board, dark values can
  // only be ink.
  for (std::size_t i = 0; i < px.size(); i += 4) dark += px[i] < 100 ? 1 : 0;
  EXPECT_GT(dark, 15);
  EXPECT_GT(pixel(4, 4).sum(), 700);

  text->text.clear();
  frame();
  // With an empty string the board must show again, so glyphs from the previous frame may not
  // linger.
  EXPECT_GT(centre().sum(), 700);
}

// ---- Order, culling, counts ----

struct SortCase {
  TransparencySortMode mode;
  bool smallOnTop;
};

std::string nameOf(const SortCase& c) {
  return c.mode == TransparencySortMode::Perspective ? "Perspective" : "Orthographic";
}
void PrintTo(const SortCase& c, std::ostream* os) { *os << nameOf(c); }

class RenderTransparencySort : public RenderFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(RenderTransparencySort, ModeDecidesBetweenDistanceAndViewDepth) {
  Camera& cam = camera({0, 0, 0});
  cam.transparencySortMode = GetParam().mode;
  // White ambient light shows the panes in their own colours without placing a light in the scene.
  RenderSettings::ambientLight = Color::white();
  auto glass = [](Color c) {
    auto m = std::make_shared<Material>("Fade");
    m->setColor(Color{c.r, c.g, c.b, 0.7f});
    return m;
  };
  // The small red pane is nearer by distance, the wide blue one nearer along the view.
  meshObject("Small red", Mesh::quad({2, 2}), glass(Color::red()), {0, 0, 5});
  // Measured to the centres, red is 5 units away and blue about 9.2, the root of 8 * 8 + 4.5 *
  // 4.5. Along the view, blue is nearer at 4.5. Transparent objects are drawn from back to front,
  // so distance puts red on top and depth puts blue there. The blue pane spans x from -2 to 18 and
  // thus overlaps the red one at the centre.
  meshObject("Wide blue", Mesh::quad({20, 20}), glass(Color::blue()), {8, 0, 4.5f});
  frame();
  const Rgba c = centre();
  EXPECT_EQ(c.r > c.b, GetParam().smallOnTop) << c;
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderTransparencySort,
                         ::testing::Values(SortCase{TransparencySortMode::Perspective, true},
                                           SortCase{TransparencySortMode::Orthographic, false}),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(RenderFixture, OnlyVisibleRenderersOnSeenLayersAreDrawn) {
  Camera& cam = camera();
  for (int i = 0; i < 4; ++i) meshObject("In view", Mesh::box(), unlit(Color::red()), {i - 1.5f, 0, 2});
  for (int i = 0; i < 3; ++i) meshObject("Behind", Mesh::box(), unlit(Color::red()), {0, 0, -20.0f - i});
  meshObject("Hidden layer", Mesh::box(), unlit(Color::red()), {0, 1, 2}).setLayer(5);
  // Clears bit 5 and leaves the other layers visible.
  cam.cullingMask = ~(1 << 5);
  frame();
  const RenderStats& s = renderer_->stats();
  EXPECT_EQ(s.drawCalls, 4);
  EXPECT_EQ(s.triangles, 4 * 12);
  EXPECT_EQ(s.visibleRenderers, 4);
  // The three boxes behind the camera count as culled. The one on the masked layer appears in
  // neither figure, so visible and culled need not add up to the number of renderers.
  EXPECT_EQ(s.culledRenderers, 3);
  EXPECT_EQ(s.cameras, 1);
  // One material shared by nobody: the unlit program is chosen once.
  EXPECT_LE(s.stateChanges, 4 * 2 + 4);
  EXPECT_GT(s.frameMilliseconds, 0.0);
  renderer_->logStats();
  EXPECT_EQ(h.log().count("last frame: draw calls 4, triangles 48"), 1);
}

// The run summary reads as per-frame figures over the whole run: a long last
// frame (a screenshot) shows as the worst, never as the total.
TEST(RenderRunSummary, MeanAndWorstOverTheRun) {
  struct Case {
    std::vector<double> frames;
    const char* text;
  };
  // An empty run must report zeros instead of dividing by its frame count, and a single frame
  // takes the singular word. In the last case (2 + 4 + 30) / 3 gives 12.
  const Case cases[] = {
      {{}, "0 frames, frame time mean 0.00 ms, worst 0.00 ms"},
      {{4.0}, "1 frame, frame time mean 4.00 ms, worst 4.00 ms"},
      {{2.0, 4.0, 30.0}, "3 frames, frame time mean 12.00 ms, worst 30.00 ms"},
  };
  for (const Case& c : cases) {
    RenderRunStats run;
    for (double ms : c.frames) run.add(ms);
    EXPECT_EQ(run.toString(), c.text);
  }
}

TEST_F(RenderFixture, SummaryCountsEveryDrawnFrame) {
  camera();
  meshObject("Box", Mesh::box(), unlit(Color::red()), {0, 0, 2});
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(renderer_->runStats().frames, 3);
  EXPECT_GE(renderer_->runStats().worstMilliseconds, renderer_->runStats().meanMilliseconds());
  renderer_->logStats();
  // The match ends before the mean because measured times differ from run to run.
  EXPECT_EQ(h.log().count("renderer: 3 frames, frame time mean "), 1);
}

TEST_F(RenderFixture, MirroredObjectsKeepTheirFrontFaces) {
  camera();
  RenderSettings::ambientLight = Color::white();
  SceneObject& o = meshObject("Mirrored", Mesh::box(), std::make_shared<Material>("Standard"));
  // A negative scale on one axis reverses the winding of the triangles as seen by the camera,
  // which would turn front faces into back faces if culling ignored it.
  o.node().setLocalScale({-1, 1, 1});
  frame();
  EXPECT_GT(centre().sum(), 600) << centre();
}

// ---- Uploads ----

TEST_F(RenderFixture, EditedVerticesUploadAloneAndShowUp) {
  camera();
  auto mesh = Mesh::quad({1, 1});
  // The bar covers x from -2.5 to -1.5 and so misses the centre at first. Moving its right edge to
  // a local x of 4 puts that edge at 2, past the centre.
  meshObject("Bar", mesh, unlit(Color::red()), {-2, 0, 0});
  frame();
  EXPECT_EQ(centre().sum(), 0);

  // Stretch the right edge (vertices 2 and 3) over the middle of the view.
  mesh->vertices[2].x = 4;
  mesh->vertices[3].x = 4;
  // The arguments are the first vertex and a count, here vertices 2 and 3. Editing the array
  // directly has to be followed by such a mark for the change to reach the GPU copy.
  mesh->markVerticesChanged(2, 2);
  frame();
  EXPECT_GT(centre().r, 250) << centre();
}

TEST_F(RenderFixture, GpuCopiesUploadOnlyWhatChanged) {
  render::GpuResources gpu(999);
  auto mesh = Mesh::box();
  ASSERT_NE(gpu.mesh(*mesh, mesh), nullptr);
  EXPECT_EQ(gpu.counters().fullMeshUploads, 1);

  gpu.mesh(*mesh, mesh);  // unchanged
  EXPECT_EQ(gpu.counters().fullMeshUploads, 1);
  EXPECT_EQ(gpu.counters().partialMeshUploads, 0);

  mesh->markVerticesChanged(4, 3);
  // Pending ranges merge into a single span: 4..6 and 10..11 become 4..11. One upload of 8
  // vertices follows, including the untouched 7 to 9.
  mesh->markVerticesChanged(10, 2);  // widens to 4..11
  gpu.mesh(*mesh, mesh);
  EXPECT_EQ(gpu.counters().fullMeshUploads, 1);
  EXPECT_EQ(gpu.counters().partialMeshUploads, 1);
  EXPECT_EQ(gpu.counters().partialVertices, 8);

  // Dropping one triangle alters the index list, which a vertex range cannot describe, so the mesh
  // is marked as changed throughout and uploaded in full.
  mesh->triangles.resize(mesh->triangles.size() - 3);
  mesh->markChanged();
  gpu.mesh(*mesh, mesh);
  EXPECT_EQ(gpu.counters().fullMeshUploads, 2);

  mesh->triangles.insert(mesh->triangles.end(), {0, 1, 9999});  // out of range: refused, reported once
  mesh->markChanged();
  EXPECT_EQ(gpu.mesh(*mesh, mesh), nullptr);
  // Marking it again makes the cache look at the bad mesh once more. It must be refused again, but
  // without a second log line.
  mesh->markChanged();
  EXPECT_EQ(gpu.mesh(*mesh, mesh), nullptr);
  EXPECT_EQ(h.log().count("not drawn"), 1);

  Mesh loose = *Mesh::box();  // no shared owner: nothing could free its record
  EXPECT_EQ(gpu.mesh(loose, nullptr), nullptr);

  const auto texture = Texture::solid(Color::red());
  gpu.texture(texture);
  // A repeated request for an unchanged texture reuses the first upload, hence a count of 1 after
  // two calls.
  gpu.texture(texture);
  EXPECT_EQ(gpu.counters().textureUploads, 1);
  texture->setPixel(0, 0, Color::blue());
  // The edited pixel is published by apply, and the next request then uploads the texture a second
  // time.
  texture->apply();
  gpu.texture(texture);
  EXPECT_EQ(gpu.counters().textureUploads, 2);
}

}  // namespace
}  // namespace rendertest
