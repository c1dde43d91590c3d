// Render data: camera projections, materials and their private copies, global
// textures, meshes (procedural, change tracking, glTF), asset names, captures.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/render/post_effects.h"
#include "engine/render/render_assets.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/runtime/harness.h"
#include "engine/scene/asset_cache.h"

using namespace engine;

namespace {

// Wide enough for rounding in chains of float rotations and projections; tests that compare pixels
// pass a larger value.
constexpr float kTol = 1e-3f;

void expectNear(Vec3 actual, Vec3 expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// The process id keeps test programs that run side by side out of each other's files. An old
// directory of the same name is removed first, so leftovers from an aborted run cannot influence a
// test. The caller deletes the directory when done.
std::filesystem::path tempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("carshow_render_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// ======================================================================
// Cameras
// ======================================================================

class RenderCamera : public ::testing::Test {
 protected:
  // The screen size is static and shared by the whole process, so TearDown sets another size for
  // the tests that follow. 800 x 600 puts the centre at (400, 300) with an aspect of 4:3.
  void SetUp() override { Screen::setSize(800, 600); }
  void TearDown() override { Screen::setSize(1920, 1080); }
  // The scene owns the object and its camera. The reference stays good until the test destroys the
  // object or the harness goes away.
  Camera& makeCamera(const std::string& name = "Cam", Vec3 pos = {}, Quat rot = Quat::identity()) {
    SceneObject& o = h.scene().createObject(name);
    o.node().setPositionAndRotation(pos, rot);
    return *o.addComponent<Camera>();
  }
  Harness h;
};

TEST_F(RenderCamera, WorldToScreenMapsFrustumEdgesToPixelEdges) {
  Camera& cam = makeCamera();  // at the origin looking down +z, 60 degrees tall
  // Half of the 60 degree view at distance 10: tan(30) * 10 = 5.77 units up, and 4/3 of that,
  // 7.70, to the side. Points at these offsets must fall exactly on the picture's edges.
  const float halfH = std::tan(30.0f * mathf::kDeg2Rad) * 10.0f;
  const float halfW = halfH * 800.0f / 600.0f;
  struct Case {
    Vec3 world, screen;
  };
  const Case cases[] = {
      {{0, 0, 10}, {400, 300, 10}},         // centre
      {{0, halfH, 10}, {400, 600, 10}},     // top edge: y counts up from the bottom
      {{0, -halfH, 10}, {400, 0, 10}},      // bottom edge
      {{halfW, 0, 10}, {800, 300, 10}},     // right edge
      {{-halfW, halfH, 10}, {0, 600, 10}},  // upper-left corner
      {{0, halfH / 2, 5}, {400, 600, 5}},   // nearer points spread further
      {{0, 0, -4}, {400, 300, -4}},         // behind: negative depth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "world " << c.world.x << "," << c.world.y << "," << c.world.z);
    // The tolerance is in pixels for x and y but in world units for the depth in z.
    expectNear(cam.worldToScreenPoint(c.world), c.screen, 0.01f);
  }
}

TEST_F(RenderCamera, MovedAndTurnedCameraMeasuresDepthAlongItsView) {
  // Turned to look along +x from (0, 0, -10).
  Camera& cam = makeCamera("Cam", {0, 0, -10}, euler(0, 90, 0));
  expectNear(cam.worldToScreenPoint({7, 0, -10}), {400, 300, 7}, 0.01f);
  // A point behind the camera still maps to the centre, and only the sign of the depth tells it
  // apart, so callers have to check z before using x and y.
  expectNear(cam.worldToScreenPoint({-3, 0, -10}), {400, 300, -3}, 0.01f);
  // Its right is world -z, so a point at smaller z appears right of centre.
  EXPECT_GT(cam.worldToScreenPoint({7, 0, -12}).x, 400);
}

TEST_F(RenderCamera, MatricesAgreeWithPointMapping) {
  Camera& cam = makeCamera("Cam", {1, 2, -3}, euler(10, 20, 5));
  const Mat4 clip = cam.projectionMatrix() * cam.viewMatrix();
  for (Vec3 p : {Vec3{0, 0, 5}, Vec3{3, -1, 8}, Vec3{-2, 4, 20}}) {
    const Vec4 c = clip * toVec4(p, 1);
    const Vec3 vp = cam.worldToViewportPoint(p);
    // Asserted before the divisions below: the matrix path divides by w, which equals this depth
    // and must be positive for the two results to be comparable.
    ASSERT_GT(vp.z, 0);
    // Viewport coordinates run 0..1 and clip coordinates -1..1 after the division, hence times 2
    // minus 1.
    EXPECT_NEAR(c.x / c.w, vp.x * 2 - 1, 1e-4f);
    EXPECT_NEAR(c.y / c.w, vp.y * 2 - 1, 1e-4f);
    EXPECT_NEAR(c.w, vp.z, 1e-4f);  // w carries the view depth
  }
}

TEST_F(RenderCamera, ScreenPointToRayGoesThroughThePixel) {
  Camera& cam = makeCamera("Cam", {0, 1, -5}, euler(15, -30, 0));
  const Ray centre = cam.screenPointToRay({400, 300});
  expectNear(centre.direction, cam.node().forward());
  expectNear(centre.origin, cam.node().position() + cam.node().forward() * cam.nearClipPlane);
  for (Vec2 px : {Vec2{0, 0}, Vec2{800, 0}, Vec2{0, 600}, Vec2{800, 600}, Vec2{123, 456}}) {
    const Ray r = cam.screenPointToRay(px);
    EXPECT_NEAR(length(r.direction), 1.0f, 1e-5f);
    // The round trip: a point 50 units along the ray must project back onto the pixel the ray came
    // from. The corners are included because an error in aspect or field of view shows most there.
    const Vec3 back = cam.worldToScreenPoint(r.point(50));
    EXPECT_NEAR(back.x, px.x, 0.05f);
    EXPECT_NEAR(back.y, px.y, 0.05f);
  }
}

TEST_F(RenderCamera, OrthographicSizeIsHalfTheViewHeight) {
  Camera& cam = makeCamera();
  cam.orthographic = true;
  cam.orthographicSize = 5;
  // Two very different depths must give the same pixel, which is what separates this projection
  // from the perspective one. Half the width is 5 * 800 / 600 = 6.67 units.
  for (float depth : {1.0f, 50.0f}) {
    expectNear(cam.worldToScreenPoint({0, 5, depth}), {400, 600, depth}, 0.01f);
    expectNear(cam.worldToScreenPoint({5.0f * 800 / 600, -5, depth}), {800, 0, depth}, 0.01f);
  }
  // Rays are parallel, starting on the near plane under the pixel.
  const Ray r = cam.screenPointToRay({800, 600});
  expectNear(r.direction, {0, 0, 1});
  // The origin moves with the pixel, here the upper-right corner, while the direction stays the
  // camera's forward.
  expectNear(r.origin, {5.0f * 800 / 600, 5, cam.nearClipPlane});
}

TEST_F(RenderCamera, ViewportRectAndTargetTextureSetThePixelArea) {
  Camera& cam = makeCamera();
  cam.rect = {0.5f, 0, 0.5f, 1};  // the right half
  expectNear(cam.worldToScreenPoint({0, 0, 10}), {600, 300, 10}, 0.01f);
  // Half of 800 pixels by the full 600 gives 400 / 600. The aspect has to follow the rectangle and
  // not the screen, or the picture would be stretched.
  EXPECT_NEAR(cam.aspect(), 400.0f / 600.0f, 1e-5f);
  cam.rect = {0, 0, 1, 1};
  // A target texture takes the place of the screen size, so the centre becomes (128, 64) although
  // the screen is still 800 x 600. The rectangle was reset above so that it covers the whole
  // target.
  cam.targetTexture = std::make_shared<RenderTexture>(256, 128);
  expectNear(cam.worldToScreenPoint({0, 0, 10}), {128, 64, 10}, 0.01f);
}

// The order is that of enabling, not of creation, so switching a camera off and on sends it to the
// back. Deactivating its object removes it just like disabling the component.
TEST_F(RenderCamera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  makeCamera("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& a = makeCamera("A");
  a.object().tag = "MainCamera";
  Camera& b = makeCamera("B");
  b.object().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), &a);
  a.setEnabled(false);
  EXPECT_EQ(Camera::main(), &b);
  a.setEnabled(true);  // enabled again: now after b
  EXPECT_EQ(Camera::main(), &b);
  b.object().setActive(false);
  EXPECT_EQ(Camera::main(), &a);
  h.scene().destroy(a.object());
  h.step();
  // Nothing is left to choose: a is destroyed, b's object is still inactive, and the first camera
  // has no tag.
  EXPECT_EQ(Camera::main(), nullptr);
}

// ======================================================================
// Materials
// ======================================================================

TEST(RenderMaterial, PropertiesByNameAndIdWithDefaults) {
  Material m("CarPaint");
  EXPECT_EQ(m.getColor("_Unset"), Color::white());
  EXPECT_EQ(m.getFloat("_Unset"), 0.0f);
  EXPECT_EQ(m.getVector("_Unset"), Vec4::zero());
  EXPECT_EQ(m.getTexture("_Unset"), nullptr);
  EXPECT_FALSE(m.hasProperty("_WaveOffset"));

  m.setFloat("_WaveOffset", 0.25f);
  m.setVector("_StartPos", Vec4{1, 2, 3, 4});
  m.setColor("_TargetColor", Color::red());
  auto tex = Texture::solid(Color::blue());
  m.setTexture("_MainTex", tex);
  // Set by name and read by number: both reach the same value, since a name is first turned into
  // its id. Code that runs often can keep the id.
  EXPECT_EQ(m.getFloat(Shader::propertyToID("_WaveOffset")), 0.25f);
  EXPECT_EQ(m.getVector("_StartPos"), (Vec4{1, 2, 3, 4}));
  EXPECT_EQ(m.getColor("_TargetColor"), Color::red());
  EXPECT_EQ(m.mainTexture(), tex);
  for (const char* n : {"_WaveOffset", "_StartPos", "_TargetColor", "_MainTex"}) EXPECT_TRUE(m.hasProperty(n)) << n;
  // A name of one kind is not set for another.
  EXPECT_EQ(m.getColor("_WaveOffset"), Color::white());

  // The constants skip the lookup, which only works while the name table hands out the same
  // numbers for these names.
  EXPECT_EQ(Shader::propertyToID("_Color"), Material::kColor);
  EXPECT_EQ(Shader::propertyToID("_MainTex"), Material::kMainTex);
  EXPECT_EQ(Shader::propertyName(Shader::propertyToID("_StartPos")), "_StartPos");
  EXPECT_EQ(Shader::propertyName(-1), "");
}

TEST(RenderMaterial, SettingAnExistingPropertyReusesItsSlot) {
  Material m;
  const int id = Shader::propertyToID("_WaveOffset");
  m.setFloat(id, 0);
  m.setColor("_Color", Color::black());
  // Taken after the first write, so any later growth of the list would mean that a set appended an
  // entry instead of finding the existing one.
  const auto floatsCap = m.floats().capacity();
  const auto version = m.version();
  for (int i = 0; i < 100; ++i) {
    m.setFloat(id, static_cast<float>(i));
    m.setColor(Material::kColor, Color{0, 0, 0, static_cast<float>(i) / 100});
  }
  EXPECT_EQ(m.floats().size(), 1u);
  EXPECT_EQ(m.colors().size(), 1u);
  EXPECT_EQ(m.floats().capacity(), floatsCap);
  EXPECT_EQ(m.getFloat(id), 99.0f);
  // 100 rounds of two writes. The first round writes the 0 that is already there and still counts,
  // so the version tells of writes, not of changed values.
  EXPECT_EQ(m.version(), version + 200);
}

TEST(RenderMaterial, KeywordsAndRenderQueue) {
  Material m("Standard");
  EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));
  m.enableKeyword("_EMISSION");
  // Enabling twice must leave one entry, because a single disable has to be enough to switch the
  // keyword off. Disabling one that was never on does nothing.
  m.enableKeyword("_EMISSION");
  EXPECT_TRUE(m.isKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m.keywordIds().size(), 1u);
  m.disableKeyword("_EMISSION");
  m.disableKeyword("_NEVER_ON");
  EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));

  EXPECT_FALSE(m.isTransparent());
  m.setShader("Fade");
  EXPECT_TRUE(m.isTransparent());
  EXPECT_EQ(Material("Sky").renderQueue(), RenderQueue::Background);
  // An explicit queue wins over the one implied by the shader: the material is still Fade but no
  // longer counts as transparent.
  m.setRenderQueue(RenderQueue::Geometry);
  EXPECT_FALSE(m.isTransparent());
}

TEST(RenderMaterial, GlobalTexturesHoldEitherKind) {
  // The table is shared by the whole process, so the test starts from an empty one and clears it
  // again at the end.
  Shader::clearGlobals();
  EXPECT_EQ(Shader::getGlobalTexture("_CubeMap"), nullptr);
  auto sky = CubeMap::gradientSky(Color::blue(), Color::white(), Color::gray(), 8);
  auto flat = Texture::checker(Color::white(), Color::black(), 8, 8, 2);
  Shader::setGlobalTexture("_CubeMap", sky);
  Shader::setGlobalTexture("_CubeMapBlur", flat);
  EXPECT_EQ(Shader::getGlobalTexture("_CubeMap"), sky);
  EXPECT_EQ(Shader::getGlobalTexture("_CubeMap")->kind(), TextureBase::Kind::Cube);
  EXPECT_EQ(Shader::getGlobalTexture(Shader::propertyToID("_CubeMapBlur")), flat);
  // Cube maps and flat textures sit in one table through their common base, so readers have to
  // look at kind() before they use an entry.
  EXPECT_EQ(Shader::globalTextures().size(), 2u);
  Shader::setGlobalTexture("_CubeMapBlur", nullptr);  // unsets
  EXPECT_EQ(Shader::globalTextures().size(), 1u);
  Shader::clearGlobals();
  EXPECT_EQ(Shader::getGlobalTexture("_CubeMap"), nullptr);
}

class RenderMaterialCopies : public ::testing::Test {
 protected:
  // Gives both objects a box and the same material. The loop runs over the addresses of the two
  // members, so each new renderer is stored in a or b for the tests.
  void SetUp() override {
    paint->name = "Paint";
    paint->setColor(Color::blue());
    for (auto* r : {&a, &b}) {
      SceneObject& o = h.scene().createObject(r == &a ? "A" : "B");
      o.addComponent<MeshFilter>()->setSharedMesh(Mesh::box());
      *r = o.addComponent<MeshRenderer>();
      (*r)->setSharedMaterial(paint);
    }
  }
  Harness h;
  std::shared_ptr<Material> paint = std::make_shared<Material>("CarPaint");
  MeshRenderer* a = nullptr;
  MeshRenderer* b = nullptr;
};

TEST_F(RenderMaterialCopies, MaterialGivesOneRendererItsOwnCopy) {
  // The first call clones the shared material and puts the clone into the renderer's slot; later
  // calls return that clone. Code that only reads should use sharedMaterial(), which makes no
  // copy.
  auto own = a->material();
  ASSERT_NE(own, paint);
  EXPECT_EQ(a->material(), own);  // made once
  EXPECT_EQ(own->name, "Paint (Instance)");
  EXPECT_EQ(own->shader(), "CarPaint");
  own->setColor(Color::red());
  EXPECT_EQ(a->sharedMaterial(), own);  // the copy now stands in the slot
  EXPECT_EQ(b->sharedMaterial(), paint);
  EXPECT_EQ(paint->color(), Color::blue());
  EXPECT_TRUE(a->hasPrivateMaterial());
  EXPECT_FALSE(b->hasPrivateMaterial());

  // Editing the shared one reaches b but no longer a.
  paint->setColor(Color::green());
  // b still points at the shared object and sees the change without being told, while a reads its
  // clone and stays red.
  EXPECT_EQ(b->materialForSubMesh(0)->color(), Color::green());
  EXPECT_EQ(a->materialForSubMesh(0)->color(), Color::red());

  // Assigning a shared material again drops the copy.
  a->setSharedMaterial(paint);
  EXPECT_FALSE(a->hasPrivateMaterial());
  EXPECT_EQ(a->sharedMaterial(), paint);
}

TEST_F(RenderMaterialCopies, MaterialsCopiesEverySlotAndSubMeshesUseTheLastForExtras) {
  auto glass = std::make_shared<Material>("Fade");
  a->setSharedMaterials({paint, glass});
  auto copies = a->materials();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0], paint);
  EXPECT_NE(copies[1], glass);
  EXPECT_EQ(copies[1]->shader(), "Fade");
  // There are only two slots, so sub-mesh 5 falls back to the last one rather than getting no
  // material.
  EXPECT_EQ(a->materialForSubMesh(5), copies[1].get());
  EXPECT_EQ(a->materials(), copies);  // made once
}

TEST_F(RenderMaterialCopies, CopiedObjectsShareUntilTheyAskForTheirOwn) {
  auto own = a->material();
  SceneObject* copy = h.scene().instantiate(a->object());
  auto* c = copy->getComponent<MeshRenderer>();
  ASSERT_NE(c, nullptr);
  // The copied object points at the very material that was private to the original. It does not
  // count as the copy's own, so the material() call below clones once more instead of letting both
  // objects edit one.
  EXPECT_EQ(c->sharedMaterial(), own);
  EXPECT_NE(c->material(), own);
}

TEST_F(RenderMaterialCopies, BoundsFollowTheNode) {
  a->node().setPosition({10, 0, 0});
  a->node().setLocalScale({2, 2, 2});
  const Bounds bb = a->bounds();
  expectNear(bb.center, {10, 0, 0});
  // The unit box reaches 0.5 from its centre, which the scale of 2 turns into 1.
  expectNear(bb.extents, {1, 1, 1});
  EXPECT_EQ(MeshRenderer::all().size(), 2u);
  // The list holds only enabled renderers, so its size drops at once, without a frame step.
  b->setEnabled(false);
  EXPECT_EQ(MeshRenderer::all().size(), 1u);
}

// ======================================================================
// Meshes
// ======================================================================

struct MeshCase {
  const char* name;
  // A plain function pointer, so the lambdas below may not capture anything. The mesh is built
  // inside the test and not while the cases are being registered.
  std::shared_ptr<Mesh> (*make)();
  // Half sizes, as bounds store them: a box of {2, 4, 6} has extents {1, 2, 3}.
  Vec3 extents;
};

// The test library finds this by the argument's type and prints the name in failures instead of
// raw bytes.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class RenderMeshShapes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(RenderMeshShapes, FrontFacesWindClockwiseAlongTheirNormals) {
  auto mesh = GetParam().make();
  std::string error;
  // Validation and the two size checks come first and stop the test on failure, because the loop
  // below indexes vertices and normals without checking.
  ASSERT_TRUE(mesh->validate(error)) << error;
  ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
  ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
  const auto& v = mesh->vertices;
  const auto& n = mesh->normals;
  for (std::size_t t = 0; t < mesh->triangles.size(); t += 3) {
    const auto a = static_cast<std::size_t>(mesh->triangles[t]), b = static_cast<std::size_t>(mesh->triangles[t + 1]),
               c = static_cast<std::size_t>(mesh->triangles[t + 2]);
    // In this left-handed engine the cross product of a clockwise triangle's edges points out of
    // its front, the same way as the vertex normals.
    const Vec3 face = cross(v[b] - v[a], v[c] - v[a]);
    ASSERT_GT(length(face), 1e-7f) << "degenerate triangle " << t / 3;
    // The three normals are added because on round shapes no single one matches the flat face.
    // Their sum points roughly outwards, and a positive dot product is all the check needs.
    EXPECT_GT(dot(face, n[a] + n[b] + n[c]), 0) << "triangle " << t / 3 << " winds the wrong way";
  }
  expectNear(mesh->bounds().extents, GetParam().extents);
  expectNear(mesh->bounds().center, Vec3::zero());
}

INSTANTIATE_TEST_SUITE_P(Procedural, RenderMeshShapes,
                         ::testing::Values(MeshCase{"box",
                                                    [] {
                                                      return Mesh::box({2, 4, 6});
                                                    },
                                                    {1, 2, 3}},
                                           MeshCase{
                                               "sphere", [] { return Mesh::sphere(0.5f, 16); }, {0.5f, 0.5f, 0.5f}},
                                           MeshCase{"plane", [] { return Mesh::plane(10, 3); }, {5, 0, 5}},
                                           MeshCase{"cylinder", [] { return Mesh::cylinder(1, 2, 12); }, {1, 1, 1}},
                                           MeshCase{"quad",
                                                    [] {
                                                      return Mesh::quad({2, 1});
                                                    },
                                                    {1, 0.5f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderMesh, RecalculatedNormalsMatchTheShape) {
  auto sphere = Mesh::sphere(2, 24);
  const auto analytic = sphere->normals;
  sphere->recalculateNormals();
  // Each pole has one vertex per column but one fewer triangle; the spare one
  // is used by nothing and keeps a zero normal.
  std::vector<bool> used(analytic.size(), false);
  // Marks the vertices that some triangle refers to, so that the spare pole vertices are left out
  // of the comparison.
  for (int t : sphere->triangles) used[static_cast<std::size_t>(t)] = true;
  for (std::size_t i = 0; i < analytic.size(); ++i)
    if (used[i]) {
      // Averaged face normals only approximate a true sphere. A dot product of 0.9 allows about 26
      // degrees between the two directions.
      EXPECT_GT(dot(sphere->normals[i], analytic[i]), 0.9f) << i;
    }

  auto plane = Mesh::plane(4, 2);
  plane->recalculateNormals();
  for (const Vec3& nrm : plane->normals) expectNear(nrm, Vec3::up());
}

TEST(RenderMesh, BoundsFollowRecalculation) {
  Mesh m;
  EXPECT_EQ(m.bounds().extents, Vec3::zero());
  m.vertices = {{-1, 0, 2}, {3, 1, 2}, {0, -2, 4}};
  m.triangles = {0, 1, 2};
  m.recalculateBounds();
  // Each axis is taken on its own: x from -1 to 3, y from -2 to 1, z from 2 to 4. The corner need
  // not be a vertex of the mesh.
  expectNear(m.bounds().min(), {-1, -2, 2});
  expectNear(m.bounds().max(), {3, 1, 4});
}

TEST(RenderMesh, ChangeTrackingCoversTheTouchedVertices) {
  auto m = Mesh::plane(1, 4);
  EXPECT_TRUE(m->dirty().all);  // new meshes upload whole
  m->clearDirty();
  EXPECT_TRUE(m->dirty().empty());
  const auto v0 = m->version();
  m->markVerticesChanged(10, 3);
  // Only one range is kept, so it grows to span both edits: 10..12 and 4..5 become 4..12, which
  // also covers the untouched 6..9. Edits far apart therefore cost a larger upload.
  m->markVerticesChanged(4, 2);
  EXPECT_EQ(m->dirty().first, 4);
  EXPECT_EQ(m->dirty().count, 9);  // 4..12
  EXPECT_FALSE(m->dirty().all);
  EXPECT_EQ(m->version(), v0 + 2);
  m->markChanged();
  EXPECT_TRUE(m->dirty().all);
  // A small edit must not narrow a pending full upload, or the other changes would never be sent.
  m->markVerticesChanged(0, 1);  // already everything
  EXPECT_TRUE(m->dirty().all);
}

TEST(RenderMesh, ValidateNamesTheFault) {
  Mesh m;
  m.name = "bad";
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.triangles = {0, 1, 3};
  std::string error;
  EXPECT_FALSE(m.validate(error));
  EXPECT_NE(error.find("index 3 out of range"), std::string::npos) << error;
  // The indices are repaired first, so the next failure can only come from the texture
  // coordinates: one entry for three vertices.
  m.triangles = {0, 1, 2};
  m.uv = {{0, 0}};
  EXPECT_FALSE(m.validate(error));
  EXPECT_NE(error.find("uvs"), std::string::npos) << error;
}

TEST(RenderMesh, PrivateMeshCopiesLeaveTheSharedOneAlone) {
  Harness h;
  auto shared = Mesh::box();
  auto* f1 = h.scene().createObject("A").addComponent<MeshFilter>();
  auto* f2 = h.scene().createObject("B").addComponent<MeshFilter>();
  f1->setSharedMesh(shared);
  f2->setSharedMesh(shared);
  // As with materials, the first call clones the mesh for this filter and later calls return the
  // same clone. The vertices can then be edited without touching the other object.
  auto own = f1->mesh();
  ASSERT_NE(own, shared);
  own->vertices[0] = {9, 9, 9};
  EXPECT_NE(shared->vertices[0], (Vec3{9, 9, 9}));
  EXPECT_EQ(f2->sharedMesh(), shared);
  EXPECT_EQ(f1->mesh(), own);
}

// ======================================================================
// glTF
// ======================================================================

TEST(RenderGltf, HandMadeFileImportsIntoTheLeftHandedEngine) {
  std::string error;
  auto model = loadModelData(std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "render/triangle.gltf", error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->meshes.size(), 1u);
  const Mesh& tri = *model->meshes[0];
  EXPECT_EQ(tri.name, "Tri");
  ASSERT_EQ(tri.vertices.size(), 3u);
  // glTF is right-handed, so the importer negates x. That alone would turn every triangle inside
  // out, which is why the index order has to change along with it; the cross product below checks
  // the pair.
  expectNear(tri.vertices[1], {-1, 0, 0});  // x mirrored
  // The triangle faced +z in the file and still does, wound clockwise.
  const Vec3 face = cross(tri.vertices[static_cast<std::size_t>(tri.triangles[1])] -
                              tri.vertices[static_cast<std::size_t>(tri.triangles[0])],
                          tri.vertices[static_cast<std::size_t>(tri.triangles[2])] -
                              tri.vertices[static_cast<std::size_t>(tri.triangles[0])]);
  expectNear(normalize(face), {0, 0, 1});
  EXPECT_NEAR(tri.uv[2].y, 0.0f, 1e-6f);  // v flipped to a lower-left origin
  ASSERT_EQ(model->materials.size(), 1u);
  EXPECT_EQ(model->materials[0]->color(), Color::red());
  EXPECT_NEAR(model->materials[0]->getFloat("_Glossiness"), 0.25f, 1e-6f);

  Harness h;
  SceneObject* root = instantiateModel(h.scene(), *model, "Model", nullptr);
  ASSERT_NE(root, nullptr);
  SceneObject* node = h.scene().find("Model/Root/Tri");
  ASSERT_NE(node, nullptr);
  // Node transforms need the same mirroring as the vertices, or parts would be put together on the
  // wrong side.
  expectNear(node->node().parent()->position(), {-2, 0, 0});
  expectNear(node->node().localPosition(), {0, 0, 3});
  // Turned so the file's forward-to-+x now points at the engine's -x.
  expectNear(node->node().forward(), {-1, 0, 0});
  auto* mr = node->getComponent<MeshRenderer>();
  ASSERT_NE(mr, nullptr);
  // The scene objects point at the model's own material and mesh instead of copies, so one loaded
  // model can serve many instances.
  EXPECT_EQ(mr->sharedMaterial(), model->materials[0]);
  EXPECT_EQ(node->getComponent<MeshFilter>()->sharedMesh(), model->meshes[0]);
}

TEST(RenderGltf, SavedMeshesLoadBackTheSame) {
  auto dir = tempDir("gltf");
  auto mesh = Mesh::box({1, 2, 3});
  mesh->name = "Body_Hood";
  mesh->colors.assign(mesh->vertices.size(), Color{0.25f, 0.5f, 0.75f, 1});
  // Two index runs: the first two faces, then the rest.
  mesh->subMeshes = {{0, 12}, {12, static_cast<int>(mesh->triangles.size()) - 12}};
  std::string error;
  ASSERT_TRUE(saveGltf(dir / "car.gltf", {{"Body_Hood", mesh, {Color::red(), Color::blue()}}}, error)) << error;

  auto loaded = loadGltfMeshes(dir / "car.gltf", error);
  ASSERT_EQ(loaded.size(), 1u) << error;
  const Mesh& back = *loaded[0].mesh;
  EXPECT_EQ(loaded[0].name, "Body_Hood");
  ASSERT_EQ(back.vertices.size(), mesh->vertices.size());
  for (std::size_t i = 0; i < back.vertices.size(); ++i) {
    // Import mirrors x, so the values only come back unchanged if saving mirrors it too. The index
    // list further down must match entry by entry, which proves the same for the winding.
    expectNear(back.vertices[i], mesh->vertices[i], 1e-6f);
    expectNear(back.normals[i], mesh->normals[i], 1e-6f);
    EXPECT_NEAR(back.uv[i].y, mesh->uv[i].y, 1e-6f);
    EXPECT_EQ(back.colors[i], mesh->colors[i]);
  }
  EXPECT_EQ(back.triangles, mesh->triangles);
  ASSERT_EQ(back.subMeshCount(), 2);
  EXPECT_EQ(back.subMesh(1).firstIndex, 12);
  // The base colours are kept in sub-mesh order, so the red one belongs to the first run and the
  // blue one to the second.
  EXPECT_EQ(loaded[0].baseColors, (std::vector<Color>{Color::red(), Color::blue()}));
  expectNear(back.bounds().extents, {0.5f, 1, 1.5f});

  Harness h;
  SceneObject* car = loadModel(h.scene(), dir / "car.gltf", nullptr, error);
  ASSERT_NE(car, nullptr) << error;
  // The root object takes its name from the file without its extension, and the parts are found
  // beneath it by path.
  EXPECT_EQ(car->name, "car");
  SceneObject* hood = h.scene().find("car/Body_Hood");
  ASSERT_NE(hood, nullptr);
  EXPECT_EQ(hood->getComponent<MeshRenderer>()->materialCount(), 2);
  std::filesystem::remove_all(dir);
}

TEST(RenderGltf, BrokenFilesAreRefusedWithAReason) {
  auto dir = tempDir("gltf_bad");
  std::ofstream(dir / "junk.gltf") << "{ not json";
  std::string error;
  EXPECT_EQ(loadModelData(dir / "junk.gltf", error), nullptr);
  EXPECT_NE(error.find("junk.gltf"), std::string::npos) << error;
  // Cleared so that the second check cannot pass on the message left by the first file.
  error.clear();
  EXPECT_EQ(loadModelData(dir / "missing.gltf", error), nullptr);
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

// ======================================================================
// Textures
// ======================================================================

TEST(RenderTexture, ProceduralTexturesAndVersions) {
  auto c = Texture::checker(Color::white(), Color::black(), 8, 8, 4);
  EXPECT_EQ(c->getPixel(0, 0), Color::white());
  // The last argument is the cell size in pixels, so the colour changes at x = 4, and a step in
  // both directions leads back to the first colour.
  EXPECT_EQ(c->getPixel(4, 0), Color::black());
  EXPECT_EQ(c->getPixel(4, 4), Color::white());
  // Reading outside the picture gives a clear pixel rather than touching memory beyond the array.
  EXPECT_EQ(c->getPixel(-1, 0), Color::clear());
  auto g = Texture::verticalGradient(Color::white(), Color::black(), 2, 3);
  EXPECT_EQ(g->getPixel(0, 0), Color::white());
  EXPECT_EQ(g->getPixel(1, 2), Color::black());
  EXPECT_NEAR(g->getPixel(0, 1).r, 0.5f, 0.01f);
  const auto v = c->version();
  c->setPixel(0, 0, Color::red());
  c->apply();
  c->setWrap(TextureWrap::Clamp);
  // Three calls raise the version by only two, so not every call counts as a change of its own.
  EXPECT_EQ(c->version(), v + 2);

  auto sky = CubeMap::gradientSky(Color::blue(), Color::white(), Color::black(), 8);
  // Straight up is the top colour, straight down the bottom one.
  EXPECT_GT(sky->face(CubeMap::PositiveY).getPixel(4, 4).b, 0.9f);
  // Low red tells the blue zenith from the white horizon, where red would be full.
  EXPECT_LT(sky->face(CubeMap::PositiveY).getPixel(4, 4).r, 0.2f);
  EXPECT_LT(sky->face(CubeMap::NegativeY).getPixel(4, 4).r, 0.2f);
  EXPECT_LT(sky->face(CubeMap::NegativeY).getPixel(4, 4).b, 0.2f);
  // The side faces are brighter towards the horizon (their middle row).
  EXPECT_GT(sky->face(CubeMap::PositiveZ).getPixel(4, 4).r, sky->face(CubeMap::PositiveZ).getPixel(4, 0).r);
}

// ======================================================================
// Asset names and scene files
// ======================================================================

class RenderAssets : public ::testing::Test {
 protected:
  // The loaders have to be registered before the cache is asked for anything. The saved model has
  // two parts, one with a colour and one without, for the lookups by part name.
  void SetUp() override {
    registerRenderAssets();
    std::filesystem::create_directories(root / "materials");
    std::filesystem::create_directories(root / "models");
    std::string error;
    auto hood = Mesh::box();
    ASSERT_TRUE(saveGltf(root / "models/car.gltf",
                         {{"Body_Hood", hood, {Color::red()}}, {"Wheel", Mesh::cylinder(), {}}}, error))
        << error;
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a test loads it. It does not create directories; those come from SetUp.
  void write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

  // Must stay above the cache: members are initialised in the order they are declared, and the
  // cache is built from this path.
  std::filesystem::path root = tempDir("assets");
  AssetCache cache{root};
};

TEST_F(RenderAssets, BuiltinNames) {
  std::string error;
  auto box = cache.load<Mesh>("builtin:box", error);
  ASSERT_TRUE(box) << error;
  // Four vertices for each of six faces. Corners are not shared, because every face needs its own
  // normals.
  EXPECT_EQ(box->vertices.size(), 24u);
  EXPECT_EQ(cache.load<Mesh>("builtin:box", error), box);  // cached
  auto mat = cache.load<Material>("builtin:Unlit", error);
  ASSERT_TRUE(mat) << error;
  EXPECT_EQ(mat->shader(), "Unlit");
  EXPECT_TRUE(cache.load<Texture>("builtin:flare", error));
  EXPECT_TRUE(cache.load<CubeMap>("builtin:sky", error));
  EXPECT_FALSE(cache.load<Mesh>("builtin:teapot", error));
  EXPECT_NE(error.find("teapot"), std::string::npos);
  EXPECT_FALSE(cache.load<Material>("builtin:Toon", error));
}

TEST_F(RenderAssets, ModelPartsByName) {
  std::string error;
  auto hood = cache.load<Mesh>("models/car.gltf#Body_Hood", error);
  ASSERT_TRUE(hood) << error;
  EXPECT_EQ(hood->name, "Body_Hood");
  // Without a part name the first mesh is meant. It is the same object as the one loaded by name,
  // so both spellings end at one mesh.
  EXPECT_EQ(cache.load<Mesh>("models/car.gltf", error), hood);  // the first mesh
  auto wheel = cache.load<Mesh>("models/car.gltf#Wheel", error);
  ASSERT_TRUE(wheel) << error;
  // Materials are addressed by the mesh name followed by the slot number, so the first colour of
  // Body_Hood is Body_Hood_0.
  auto paint = cache.load<Material>("models/car.gltf#Body_Hood_0", error);
  ASSERT_TRUE(paint) << error;
  EXPECT_EQ(paint->color(), Color::red());
  EXPECT_FALSE(cache.load<Mesh>("models/car.gltf#Nope", error));
  EXPECT_NE(error.find("Nope"), std::string::npos);
  // Asset names are relative to the cache's root, and one that climbs out of it is not loaded.
  EXPECT_FALSE(cache.load<Mesh>("../outside.gltf", error));
}

TEST_F(RenderAssets, MaterialFiles) {
  write("materials/paint.json",
        R"({"shader": "CarPaint", "colors": {"_Color": [1, 0, 0], "_MainColor": "#00FF00"},
            "floats": {"_WaveOffset": 0.5}, "vectors": {"_StartPos": [1, 2, 3]},
            "textures": {"_MainTex": "builtin:checker"}, "cubemaps": {"_Cube": "builtin:studio"},
            "keywords": ["_EMISSION"], "renderQueue": 3000})");
  std::string error;
  auto m = cache.load<Material>("materials/paint.json", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->shader(), "CarPaint");
  // Three numbers are enough for a colour, and the hexadecimal form below is read into the same
  // type.
  EXPECT_EQ(m->getColor("_Color"), Color::red());
  EXPECT_EQ(m->getColor("_MainColor"), Color::green());
  EXPECT_EQ(m->getFloat("_WaveOffset"), 0.5f);
  // The file gives three components; the missing fourth becomes 0.
  EXPECT_EQ(m->getVector("_StartPos"), (Vec4{1, 2, 3, 0}));
  ASSERT_TRUE(m->mainTexture());
  EXPECT_EQ(m->getTexture("_Cube")->kind(), TextureBase::Kind::Cube);
  EXPECT_TRUE(m->isKeywordEnabled("_EMISSION"));
  EXPECT_TRUE(m->isTransparent());

  struct Bad {
    const char* text;
    // Text the error must contain, so whoever wrote the file learns which key, name or path is at
    // fault. Each case has a single mistake.
    const char* expect;
  };
  const Bad bad[] = {
      {R"({"colors": {}})", "shader"},
      {R"({"shader": "Toon"})", "Toon"},
      {R"({"shader": "Standard", "floats": {"_X": "big"}})", "_X"},
      {R"({"shader": "Standard", "textures": {"_MainTex": "textures/none.png"}})", "none.png"},
      {R"({"shader": "Standard", "keywords": "_EMISSION"})", "keywords"},
  };
  int i = 0;
  for (const Bad& b : bad) {
    // Every case gets its own file name, because the cache remembers assets by name and could
    // answer from an earlier one.
    const std::string name = "materials/bad" + std::to_string(i++) + ".json";
    write(name, b.text);
    error.clear();
    EXPECT_FALSE(cache.load<Material>(name, error)) << b.text;
    EXPECT_NE(error.find(b.expect), std::string::npos) << error;
  }
}

TEST_F(RenderAssets, SceneFilesSetRenderComponents) {
  write("scene.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [
      {"component": "Camera", "fieldOfView": 40, "orthographic": false, "clearFlags": "SolidColor",
       "backgroundColor": "#102030", "transparencySortMode": "Orthographic"},
      {"component": "DepthOfField", "focalDistance": 4},
      {"component": "ScreenBlur", "enabled": false}]},
    {"name": "Sun", "components": [{"component": "Light", "type": "Directional", "intensity": 0.8},
                                   {"component": "RenderSettings", "fog": true, "fogDensity": 0.05}]},
    {"name": "Box", "components": [{"component": "MeshFilter", "mesh": "builtin:box"},
                                   {"component": "MeshRenderer", "materials": ["builtin:Standard", "builtin:Fade"]}]},
    {"name": "Flare", "components": [{"component": "LensFlare", "brightness": 0.5, "flare": "builtin:flare"}]},
    {"name": "Label", "components": [{"component": "TextMesh", "text": "V8", "anchor": "MiddleCenter"}]}
  ]})");
  Harness h;
  // Set before loading, since asset names inside a scene file are looked up below this directory.
  // On failure the next line shows the last log message as the reason.
  h.runtime().scenes().setContentRoot(root);
  ASSERT_TRUE(h.loadFile(root / "scene.json")) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  h.step();
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView, 40);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(cam->transparencySortMode, TransparencySortMode::Orthographic);
  EXPECT_EQ(cam->object().getComponent<DepthOfField>()->focalDistance, 4);
  // The file can switch a component off; it is still created, so code can find and enable it
  // later.
  EXPECT_FALSE(cam->object().getComponent<ScreenBlur>()->enabled());
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogDensity, 0.05f);
  auto* mr = h.scene().find("Box")->getComponent<MeshRenderer>();
  EXPECT_EQ(mr->materialCount(), 2);
  // The renderer has no mesh of its own and takes it from the MeshFilter on the same object, so
  // this also shows that the builtin name was resolved there.
  EXPECT_EQ(mr->mesh()->vertices.size(), 24u);
  EXPECT_EQ(Light::all().size(), 1u);
  EXPECT_EQ(LensFlare::all().front()->brightness, 0.5f);
  EXPECT_EQ(h.scene().find("Label")->getComponent<TextMesh>()->anchor, TextMeshAnchor::MiddleCenter);
  // Fog and the other render settings are static, so without this they would carry over into later
  // tests.
  RenderSettings::reset();
}

// ======================================================================
// Screen capture
// ======================================================================

TEST(RenderCapture, WithoutARendererARequestWarnsOnce) {
  LogCapture log;
  // Says that no renderer is there to take requests. They must then be dropped with a warning,
  // because a queue that nobody empties would only grow.
  ScreenCapture::setServed(false);
  ScreenCapture::capture("shot.png", 2);
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("shot.png"));
  EXPECT_TRUE(ScreenCapture::pendingCaptures().empty());
}

TEST(RenderCapture, RequestsQueueForTheRenderer) {
  ScreenCapture::setServed(true);
  ScreenCapture::capture("a.png", 2);
  ScreenCapture::capture("b.png", 0);
  ASSERT_EQ(ScreenCapture::pendingCaptures().size(), 2u);
  EXPECT_EQ(ScreenCapture::pendingCaptures()[0].sizeFactor, 2);
  // A factor of 0 would ask for an image without pixels.
  EXPECT_EQ(ScreenCapture::pendingCaptures()[1].sizeFactor, 1);  // raised to 1
  ScreenCapture::markAllDone();
  EXPECT_TRUE(ScreenCapture::pendingCaptures().empty());
  // The flag is static too, and is put back so that later tests do not queue captures that nobody
  // collects.
  ScreenCapture::setServed(false);
}

}  // namespace
