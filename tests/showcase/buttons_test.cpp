// Material buttons clicked with the mouse: every listed part takes the same
// paint material; empty lists and an unset material change nothing.

#include "showcase/buttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ui/ui.h"
#include "showcase_test_support.h"

using namespace showcasetest;

namespace {

// Drives Buttons through pointer clicks on a canvas and checks which material each of three car
// parts ends up with. ButtonRig builds the canvas and the parts, which all start on one shared
// material. A test then adds buttons, fills Mat and PaintObject, steps a frame, clicks, and
// compares material addresses.
struct ButtonRig : Rig {
  SceneObject* canvas = nullptr;
  std::shared_ptr<Material> original = std::make_shared<Material>("CarPaint");
  std::vector<SceneObject*> parts;

  ButtonRig() {
    canvas = &h.scene().createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
    canvas->addComponent<PointerRaycaster>();
    for (const char* name : {"Body_Hood", "Body_Roof", "Body_DoorL"}) {
      SceneObject& p = empty(name);
      p.addComponent<MeshRenderer>()->setSharedMaterial(original);
      parts.push_back(&p);
    }
  }
  /// A 200 x 80 button with its lower-left corner at `corner` (pixels).
  Buttons& button(Vec2 corner, bool withButton = true) {
    SceneObject& o = h.scene().createObject("Paint Button", &canvas->node());
    auto* rect = o.addComponent<UIRect>();
    // Zero anchors and pivot make the anchored position the button's own lower-left corner: at
    // {100, 100} it spans x 100 to 300 and y 100 to 180, so {150, 130} hits it and {500, 500}
    // misses.
    rect->setAnchors({0, 0}, {0, 0});
    rect->setPivot({0, 0});
    rect->setSizeDelta({200, 80});
    rect->setAnchoredPosition(corner);
    o.addComponent<UIImage>();
    if (withButton) o.addComponent<Button>();
    return *o.addComponent<Buttons>();
  }
  void click(Vec2 at) {
    // The click is queued for the coming frame; stepping plays it out, so callers can check
    // materials as soon as this returns.
    h.input().click(h.nextFrame(), at);
    h.step(3);
  }
  // Returns the address, so equality in the tests means the very same material object, not one
  // that merely looks alike.
  Material* materialOf(int part) const { return parts[part]->getComponent<MeshRenderer>()->sharedMaterial().get(); }
};

}  // namespace

TEST(ShowcaseButtons, AClickGivesEveryListedPartTheSameMaterial) {
  ButtonRig r;
  Buttons& b = r.button({100, 100});
  // Shares its name with the original paint, so only the address tells the two apart.
  b.Mat = std::make_shared<Material>("CarPaint");
  b.PaintObject = {&r.parts[0]->node(), &r.parts[2]->node()};
  r.h.step();
  r.click({500, 500});  // beside the button
  EXPECT_EQ(r.materialOf(0), r.original.get());
  r.click({150, 130});
  EXPECT_EQ(r.materialOf(0), b.Mat.get());
  EXPECT_EQ(r.materialOf(1), r.original.get()) << "not listed";
  EXPECT_EQ(r.materialOf(2), b.Mat.get());
  // One material object: a later change shows on every part.
  b.Mat->setColor("_MainColor", Color{0, 0, 1, 1});
  EXPECT_EQ(r.materialOf(0)->getColor("_MainColor"), (Color{0, 0, 1, 1}));
  EXPECT_EQ(r.materialOf(2)->getColor("_MainColor"), (Color{0, 0, 1, 1}));
}

TEST(ShowcaseButtons, TwoButtonsSwapThePaintBackAndForth) {
  ButtonRig r;
  Buttons& solid = r.button({100, 100});
  Buttons& matte = r.button({400, 100});
  solid.Mat = std::make_shared<Material>("CarPaint");
  matte.Mat = std::make_shared<Material>("Standard");
  for (Buttons* b : {&solid, &matte})
    for (SceneObject* p : r.parts) b->PaintObject.push_back(&p->node());
  r.h.step();
  // The third click returns to the first button used, showing that a button can apply its material
  // again after another has replaced it.
  for (auto [at, expected] : {std::pair{Vec2{450, 130}, &matte}, {Vec2{150, 130}, &solid}, {Vec2{450, 130}, &matte}}) {
    r.click(at);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.materialOf(i), expected->Mat.get());
  }
}

TEST(ShowcaseButtons, NothingToApplyOrNowhereToApplyItChangesNothing) {
  // The flags choose whether Mat and PaintObject are filled, and whether the first listed part is
  // destroyed before the click.
  struct Case {
    const char* name;
    bool material;
    bool parts;
    bool destroyPart;
  };
  const Case cases[] = {
      {"an empty part list", true, false, false},
      {"no material set", false, true, false},
      {"a part destroyed since", true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ButtonRig r;
    Buttons& b = r.button({100, 100});
    if (k.material) b.Mat = std::make_shared<Material>("Standard");
    if (k.parts) b.PaintObject = {&r.parts[0]->node(), &r.parts[1]->node()};
    r.h.step();
    if (k.destroyPart) {
      r.h.scene().destroy(*r.parts[0]);
      r.h.step();
    }
    r.click({150, 130});
    // Part 0 may be gone here, so it is not read. Part 1 follows it in the list and must still be
    // painted, so a dead entry may not end the pass.
    EXPECT_EQ(r.materialOf(1), k.destroyPart ? b.Mat.get() : r.original.get());
    EXPECT_EQ(r.materialOf(2), r.original.get());
  }
}

TEST(ShowcaseButtons, WithoutAButtonOnItsObjectItStillAppliesWhenCalled) {
  ButtonRig r;
  Buttons& b = r.button({100, 100}, false);
  b.Mat = std::make_shared<Material>("Standard");
  b.PaintObject = {&r.parts[0]->node()};
  r.h.step();
  r.click({150, 130});
  // The click lands on the image, but with no Button there nothing calls Onclick; the direct call
  // below does the painting.
  EXPECT_EQ(r.materialOf(0), r.original.get());
  b.Onclick();
  EXPECT_EQ(r.materialOf(0), b.Mat.get());
}
