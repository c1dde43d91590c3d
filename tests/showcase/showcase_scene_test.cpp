// The paint showcase scene as the program loads it: the camera glides in and
// spins, the paint buttons repaint every body panel when clicked, a banner in
// the view fades, and Escape or the back button return to the showroom.

#include <gtest/gtest.h>

#include <string>

#include "app/register_types.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/ui/ui.h"
#include "showcase/buttons.h"
#include "showcase/my_camera.h"

using namespace engine;

namespace {

std::string problemsOf(const LogCapture& log) {
  std::string out;
  for (const LogLine& l : log.lines())
    if (l.level != LogLevel::Info) out += std::string(logLevelName(l.level)) + ": " + l.text + "\n";
  return out;
}

class ShowcaseScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::setSize(1920, 1080);
    app::registerAllTypes();
    std::string error;
    ASSERT_TRUE(h.runtime().scenes().registerContentScenes(error)) << error;
    ASSERT_TRUE(h.runtime().scenes().loadNow("showcase")) << problemsOf(h.log());
    cam = h.scene().findObjectOfType<MyCamera>();
    ASSERT_NE(cam, nullptr);
  }
  /// Every body panel's material.
  std::vector<Material*> bodyPaint() {
    std::vector<Material*> out;
    SceneObject* car = h.scene().find("Car");
    for (Node* part : car->node().children())
      if (part->object().name.starts_with("Body"))
        out.push_back(part->object().getComponent<MeshRenderer>()->sharedMaterial().get());
    return out;
  }
  /// The centre of a canvas object on the screen, in pixels.
  Vec2 centreOf(const std::string& path) {
    SceneObject* o = h.scene().find(path);
    if (!o) {
      ADD_FAILURE() << "no object " << path;
      return {};
    }
    const Rect r = o->getComponent<UIRect>()->screenRect();
    return Vec2{r.x + r.width / 2, r.y + r.height / 2};
  }

  Harness h{1.0f / 60};
  MyCamera* cam = nullptr;
};

}  // namespace

TEST_F(ShowcaseScene, TheCameraGlidesInAroundTheCarAndThenSpins) {
  EXPECT_TRUE(problemsOf(h.log()).empty()) << problemsOf(h.log());
  h.stepSeconds(0.1f);
  Node* car = &h.scene().find("Car")->node();
  EXPECT_EQ(cam->Rotation.targetObject.get(), car);
  EXPECT_TRUE(cam->Rotation.Arrange);
  h.stepSeconds(8);
  EXPECT_FALSE(cam->Rotation.Arrange);
  const float yaw = cam->Rotation.RoationMinMax.x;
  h.stepSeconds(6);
  EXPECT_GT(cam->Rotation.RoationMinMax.x, yaw) << "left alone it spins";
  // The focus lies on the car, a little under the orbit distance.
  const auto* dof = cam->object().getComponent<DepthOfField>();
  EXPECT_TRUE(dof->enabled());
  EXPECT_GT(dof->focalDistance, 5);
  EXPECT_LT(dof->focalDistance, 9);
}

TEST_F(ShowcaseScene, EachPaintButtonRepaintsEveryBodyPanel) {
  h.step(5);
  const auto panels = bodyPaint();
  ASSERT_GE(panels.size(), 8u);
  for (const char* button : {"Canvas/Solid Button", "Canvas/Pearl Button", "Canvas/Matte Button",
                             "Canvas/Metallic Button"}) {
    SCOPED_TRACE(button);
    h.input().click(h.nextFrame(), centreOf(button));
    h.step(3);
    const Buttons* b = h.scene().find(button)->getComponent<Buttons>();
    ASSERT_NE(b->Mat, nullptr);
    for (Material* m : bodyPaint()) EXPECT_EQ(m, b->Mat.get());
  }
}

TEST_F(ShowcaseScene, EscapeAndTheBackButtonReturnToTheShowroom) {
  for (bool key : {true, false}) {
    SCOPED_TRACE(key ? "Escape" : "back button");
    if (h.scene().name() != "showcase") {
      ASSERT_TRUE(h.runtime().scenes().loadNow("showcase"));
    }
    h.step(5);
    if (key) {
      h.input().keyTap(h.nextFrame(), Key::Escape);
    } else {
      h.input().click(h.nextFrame(), centreOf("Canvas/Back Button"));
    }
    h.step(3);
    EXPECT_EQ(h.scene().name(), "showroom");
  }
}

TEST_F(ShowcaseScene, ABannerBetweenTheCameraAndTheCarFadesWhileItBlocks) {
  h.stepSeconds(6);  // arrived
  // Turn the orbit to the first banner's yaw and hold it there.
  cam->Rotation.idleRotation = false;
  cam->Rotation.RoationMinMax.x = 20;
  SceneObject* banner = h.scene().find("Banners/Banner 0");
  ASSERT_NE(banner, nullptr);
  h.stepSeconds(8);
  Material* m = banner->getComponent<MeshRenderer>()->material().get();
  EXPECT_LT(m->getFloat("_Transparency"), 0.1f);
  cam->Rotation.RoationMinMax.x = 65;  // clear of every banner
  h.stepSeconds(4);
  EXPECT_GT(m->getFloat("_Transparency"), 0.9f);
}

TEST_F(ShowcaseScene, TappingAFrontWheelOrbitsItAndTappingTheBodyComesBack) {
  h.stepSeconds(6);  // arrived, before the spin has turned far
  ASSERT_FALSE(cam->Rotation.Arrange);
  cam->Rotation.idleRotation = false;
  Camera* view = Camera::main();
  ASSERT_NE(view, nullptr);
  Node* wheel = &h.scene().find("Car/FL")->node();
  const Vec3 onScreen = view->worldToScreenPoint(wheel->position());
  h.input().click(h.nextFrame(), {onScreen.x, onScreen.y});
  h.step(3);
  EXPECT_EQ(cam->Rotation.targetObject.get(), wheel);
  EXPECT_TRUE(cam->Rotation.Arrange);
  h.stepSeconds(6);
  EXPECT_FALSE(cam->Rotation.Arrange);
  // The roof lies on the body's collider.
  const Vec3 roof = view->worldToScreenPoint(h.scene().find("Car/Body_Roof")->node().position());
  h.input().click(h.nextFrame(), {roof.x, roof.y});
  h.step(3);
  EXPECT_EQ(cam->Rotation.targetObject.get(), &h.scene().find("Car")->node());
}
