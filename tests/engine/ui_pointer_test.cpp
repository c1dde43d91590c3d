// Pointer dispatch: hit order (UI over 3D, siblings, masks, groups, the
// raycaster switch), press / release / click / drag / enter / exit rules,
// and touches.

#include <gtest/gtest.h>

#include <algorithm>

#include "ui_test_support.h"

using namespace engine;
using uitest::ClickLog;
using uitest::PointerLog;
using uitest::takeEvents;
using Events = std::vector<std::string>;

namespace {

int countOf(const Events& e, const std::string& s) { return static_cast<int>(std::count(e.begin(), e.end(), s)); }

class UiPointer : public ::testing::Test, public uitest::UiFixture {
 protected:
  /// An image with a PointerLog, in canvas units (= pixels on this screen).
  PointerLog* logged(const std::string& name, Rect box, SceneObject* parent = nullptr) {
    return image(name, box, parent).addComponent<PointerLog>();
  }
  ScriptedInput& in() { return h.input(); }
  int next() { return h.nextFrame(); }
};

// --- press, release, click ---

TEST_F(UiPointer, ClickIsPressAndReleaseOnTheSameObject) {
  logged("A", {100, 100, 200, 200});
  // The press and the release fall on successive frames, so two steps play the whole click.
  in().click(next(), {150, 150});
  h.step(2);
  EXPECT_EQ(takeEvents(), (Events{"A:enter", "A:down", "A:up", "A:click"}));
}

TEST_F(UiPointer, PressOnAReleaseOnBClicksNeither) {
  logged("A", {100, 100, 200, 200});
  logged("B", {400, 100, 200, 200});
  in().drag(next(), next() + 3, {150, 150}, {450, 150});
  h.step(4);
  // Kept in a variable because takeEvents empties the list, and several counts are needed from the
  // same events.
  const Events e = takeEvents();
  EXPECT_EQ(countOf(e, "A:down"), 1);
  EXPECT_EQ(countOf(e, "A:up"), 1);  // the release goes to the pressed object
  EXPECT_EQ(countOf(e, "A:click"), 0);
  EXPECT_EQ(countOf(e, "B:click"), 0);
  EXPECT_EQ(countOf(e, "B:down"), 0);
  EXPECT_EQ(countOf(e, "B:up"), 0);
  EXPECT_GT(countOf(e, "A:drag"), 0);  // drags stay with the press
  EXPECT_EQ(countOf(e, "B:drag"), 0);
}

TEST_F(UiPointer, DragThatLeavesAndComesBackStillClicks) {
  logged("A", {100, 100, 200, 200});
  const int f = next();
  in().mouseDown(f, 0, {150, 150});
  // Far outside A, yet A still gets the drag, because drags follow the pressed object and not the
  // one under the pointer.
  in().mouseMove(f + 1, {900, 900});
  in().mouseMove(f + 2, {160, 160});
  in().mouseUp(f + 3, 0, {160, 160});
  h.step(4);
  // Within a frame, exit or enter comes before the drag. The release frame has no drag since the
  // pointer did not move, and the click counts because the pointer is back on A by then.
  EXPECT_EQ(takeEvents(), (Events{"A:enter", "A:down", "A:exit", "A:drag", "A:enter", "A:drag", "A:up", "A:click"}));
}

TEST_F(UiPointer, PressPositionIsKeptDuringADrag) {
  // Large enough that the entire drag stays on A.
  PointerLog* a = logged("A", {0, 0, 1000, 1000});
  in().drag(next(), next() + 5, {100, 120}, {500, 420});
  h.step(6);
  // Stops the test if too few positions were recorded; the loop below would pass on an empty list.
  ASSERT_GE(a->pressPositions.size(), 4u);  // drags and the release
  for (Vec2 p : a->pressPositions) EXPECT_EQ(p, (Vec2{100, 120}));
  EXPECT_EQ(a->last.position, (Vec2{500, 420}));
  EXPECT_EQ(a->last.pressPosition, (Vec2{100, 120}));
  EXPECT_TRUE(a->last.pointerPressRaycast.object == &a->object());
}

TEST_F(UiPointer, NearestAncestorWithAHandlerReceives) {
  SceneObject& button = image("Button", {100, 100, 200, 80});
  auto* b = button.addComponent<Button>();
  int clicks = 0;
  b->onClick.addListener([&] { ++clicks; });
  // The label covers the button and takes the hit, but has no handler.
  rect("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &button).addComponent<Text>();
  // The hit lands on the label, and the search for a handler climbs from there to the button.
  in().click(next(), {150, 130});
  h.step(2);
  EXPECT_EQ(clicks, 1);

  // Not interactable, directly or through a canvas group: no click.
  b->interactable = false;
  in().click(next(), {150, 130});
  h.step(2);
  // Switched back on so that the canvas group alone can block the next click.
  b->interactable = true;
  canvasObject->addComponent<CanvasGroup>()->interactable = false;
  in().click(next(), {150, 130});
  h.step(2);
  // The total is still the 1 from the first click, which covers both blocked attempts.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, RaycastTargetOffLetsThePointerThrough) {
  logged("Back", {100, 100, 200, 200});
  // Glass comes after Back and covers it exactly, so it would take the hit if it were a raycast
  // target.
  image("Glass", {100, 100, 200, 200}).getComponent<UIImage>()->raycastTarget = false;
  in().click(next(), {150, 150});
  h.step(2);
  EXPECT_EQ(countOf(takeEvents(), "Back:click"), 1);
}

// --- hit order ---

TEST_F(UiPointer, LaterSiblingsAndChildrenAreOnTop) {
  SceneObject& back = image("Back", {100, 100, 200, 200});
  back.addComponent<ClickLog>();
  image("Front", {150, 150, 200, 200}).addComponent<ClickLog>();
  image("Child", {0, 0, 20, 20}, &back).addComponent<ClickLog>();  // over its parent, under Front
  // next() keeps its value until a step runs, so the offsets of 2 lay the four clicks end to end
  // over eight frames.
  in().click(next(), {200, 200});                                  // Back and Front overlap
  // This is exactly the upper corner of Child's box. Max edges do not count as inside, so the hit
  // falls to Back.
  in().click(next() + 2, {120, 120});                              // only Back
  in().click(next() + 4, {105, 105});                              // Back's child
  in().click(next() + 6, {160, 160});                              // Child's box is (100,100)-(120,120): Front here
  h.step(8);
  EXPECT_EQ(takeEvents(), (Events{"Front:click", "Back:click", "Child:click", "Front:click"}));
}

TEST_F(UiPointer, HigherSortingOrderCanvasIsHitFirst) {
  image("Low", {100, 100, 200, 200}).addComponent<ClickLog>();
  SceneObject& top = h.scene().createObject("Top");
  top.addComponent<Canvas>()->sortingOrder = 5;
  // The second canvas needs a raycaster of its own to be hit at all; without one, Low would win
  // whatever the sorting orders are.
  top.addComponent<PointerRaycaster>();
  image("High", {100, 100, 200, 200}, &top).addComponent<ClickLog>();
  // Lifts the first canvas above Top's 5, so Low wins although High was created later.
  canvas->sortingOrder = 10;
  in().click(next(), {150, 150});
  h.step(2);
  EXPECT_EQ(takeEvents(), (Events{"Low:click"}));
}

TEST_F(UiPointer, MaskClipsHitsOnItsChildren) {
  // Fills the canvas, so a click that the mask clips away still lands on something that logs it.
  image("Background", {0, 0, 1920, 1080}).addComponent<ClickLog>();
  SceneObject& viewport = image("Viewport", {100, 100, 200, 200});
  viewport.addComponent<Mask>();
  // Content runs past the viewport's right edge (x 100..500).
  image("Content", {0, 0, 400, 200}, &viewport).addComponent<ClickLog>();
  in().click(next(), {150, 150});      // inside the mask
  in().click(next() + 2, {400, 150});  // on Content, but clipped away
  h.step(4);
  EXPECT_EQ(takeEvents(), (Events{"Content:click", "Background:click"}));
  // A disabled mask no longer clips, so the same point at x 400 now reaches Content.
  viewport.getComponent<Mask>()->setEnabled(false);
  in().click(next(), {400, 150});
  h.step(2);
  EXPECT_EQ(takeEvents(), (Events{"Content:click"}));
}

TEST_F(UiPointer, CanvasGroupWithoutBlocksRaycastsPassesThePointerOn) {
  image("Back", {100, 100, 200, 200}).addComponent<ClickLog>();
  SceneObject& panel = rect("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* group = panel.addComponent<CanvasGroup>();
  SceneObject& inner = image("Inner", {0, 0, 1920, 1080}, &panel);
  inner.addComponent<ClickLog>();
  // Set on the panel's group but felt by Inner below it: the click passes through Inner, which
  // covers the screen, and reaches Back.
  group->blocksRaycasts = false;
  in().click(next(), {150, 150});
  h.step(2);
  // A group below that ignores its parents takes hits again.
  auto* own = inner.addComponent<CanvasGroup>();
  // The panel's group still lets the pointer through; Inner takes hits again because its own
  // group, which blocks by default, stops the lookup there.
  own->ignoreParentGroups = true;
  in().click(next(), {150, 150});
  h.step(2);
  EXPECT_EQ(takeEvents(), (Events{"Back:click", "Inner:click"}));
}

// Puts a logged button and a logged 3D object under the same pixel, so one click at (960, 540)
// shows which of them wins.
class UiPointerWorld : public UiPointer {
 protected:
  void SetUp() override {
    camera();
    car = &worldObject("Car");
    car->addComponent<PointerLog>();
    button = logged("Button", {910, 490, 100, 100});  // over the car, mid-screen
  }
  SceneObject* car = nullptr;
  PointerLog* button = nullptr;
};

TEST_F(UiPointerWorld, UiOverA3DObjectTakesTheClick) {
  in().click(next(), {960, 540});
  // Steps one frame at a time to query the event system midway through the click.
  h.step();
  EXPECT_TRUE(h.events().isPointerOverUI());
  h.step();
  const Events e = takeEvents();
  EXPECT_EQ(countOf(e, "Button:click"), 1);
  EXPECT_EQ(countOf(e, "Car:click"), 0);
  EXPECT_EQ(countOf(e, "Car:down"), 0);
}

TEST_F(UiPointerWorld, DisabledRaycasterRemovesOnlyItsCanvasSoThe3DObjectBehindIsClicked) {
  raycaster->setEnabled(false);
  in().click(next(), {960, 540});
  h.step();
  // The pointer does have a target here, but it is the 3D object, and that does not count as UI.
  EXPECT_FALSE(h.events().isPointerOverUI());
  h.step();
  const Events e = takeEvents();
  EXPECT_EQ(countOf(e, "Button:click"), 0);
  EXPECT_EQ(countOf(e, "Car:click"), 1);
  // The event carries the 3D hit.
  const PointerEvent& last = car->getComponent<PointerLog>()->last;
  EXPECT_TRUE(last.pointerCurrentRaycast.object == car);
  EXPECT_FALSE(last.pointerCurrentRaycast.isUI);
  EXPECT_NEAR(last.pointerCurrentRaycast.worldPosition.z, 0, 1e-4f);
  EXPECT_NEAR(last.pointerCurrentRaycast.distance, 9.7f, 1e-3f);  // from the near plane

  // Switching the raycaster back on is enough for the button to cover the car again.
  raycaster->setEnabled(true);
  in().click(next(), {960, 540});
  h.step(2);
  EXPECT_EQ(countOf(takeEvents(), "Button:click"), 1);
}

TEST_F(UiPointerWorld, EventMaskAndMissingRaycasterKeep3DOut) {
  // With the canvas raycaster on, the button would take the click and the test would pass without
  // exercising the mask.
  raycaster->setEnabled(false);
  car->setLayer(4);
  // Clears bit 4 and leaves the others set, so the camera's raycaster ignores just the layer the
  // car was moved to.
  h.scene().find("Camera")->getComponent<PhysicsRaycaster>()->eventMask = ~(1u << 4);
  in().click(next(), {960, 540});
  h.step(2);
  EXPECT_EQ(countOf(takeEvents(), "Car:click"), 0);
  // The mask is restored first, so that the disabled raycaster is the only thing left to keep the
  // car from being hit.
  h.scene().find("Camera")->getComponent<PhysicsRaycaster>()->eventMask = kDefaultRaycastMask;
  h.scene().find("Camera")->getComponent<PhysicsRaycaster>()->setEnabled(false);
  // Reset after the first click, so the count covers the second one alone: a disabled raycaster
  // must not cast a ray at all.
  world.casts = 0;
  in().click(next(), {960, 540});
  h.step(2);
  EXPECT_EQ(countOf(takeEvents(), "Car:click"), 0);
  EXPECT_EQ(world.casts, 0);
}

// --- enter and exit ---

TEST_F(UiPointer, EnterAndExitFollowMoves) {
  logged("A", {100, 100, 200, 200});
  logged("B", {400, 100, 200, 200});
  const int f = next();
  in().mouseMove(f, {150, 150});
  in().mouseMove(f + 1, {160, 150});  // still on A: nothing
  // Goes straight from A to B in one frame; A's exit is reported before B's enter.
  in().mouseMove(f + 2, {450, 150});
  in().mouseMove(f + 3, {1000, 1000});
  h.step(4);
  EXPECT_EQ(takeEvents(), (Events{"A:enter", "A:exit", "B:enter", "B:exit"}));
}

TEST_F(UiPointer, MovingBetweenChildrenOfOneHandlerDoesNotExitIt) {
  SceneObject& panel = image("Panel", {100, 100, 400, 200});
  panel.addComponent<PointerLog>();
  // Left and Right log nothing themselves. They take the hits at x 100..300 and 300..500, and both
  // lead up to Panel.
  image("Left", {0, 0, 200, 200}, &panel);
  image("Right", {200, 0, 200, 200}, &panel);
  const int f = next();
  in().mouseMove(f, {150, 150});
  in().mouseMove(f + 1, {450, 150});
  in().mouseMove(f + 2, {50, 50});
  h.step(3);
  // Enter and exit follow the object that handles them, not the image that was hit, so crossing
  // from Left to Right is silent.
  EXPECT_EQ(takeEvents(), (Events{"Panel:enter", "Panel:exit"}));
}

// --- touches ---

TEST_F(UiPointer, TwoTouchesAtOnceEachClickTheirOwnObject) {
  logged("A", {100, 100, 200, 200});
  logged("B", {400, 100, 200, 200});
  const int f = next();
  in().touchBegin(f, 0, {150, 150});
  in().touchBegin(f, 1, {450, 150});
  in().touchEnd(f + 1, 0, {150, 150});
  in().touchEnd(f + 1, 1, {450, 150});
  // Stops while both fingers are still down; the state of each one can be read only until it
  // lifts.
  h.step();
  EXPECT_TRUE(h.events().isPointerOverUI(0));
  EXPECT_TRUE(h.events().isPointerOverUI(1));
  EXPECT_TRUE(h.events().isPointerOverUI());  // any finger
  ASSERT_NE(h.events().pointer(1), nullptr);
  EXPECT_EQ(h.events().pointer(1)->pressPosition, (Vec2{450, 150}));
  h.step();
  const Events e = takeEvents();
  // Finger 0 also drives mouse button 0; it must not press a second time.
  EXPECT_EQ(e, (Events{"A:enter#0", "A:down#0", "B:enter#1", "B:down#1", "A:up#0", "A:click#0", "A:exit#0", "B:up#1",
                       "B:click#1", "B:exit#1"}));
  EXPECT_EQ(h.events().pointer(0), nullptr);  // lifted fingers are forgotten
}

TEST_F(UiPointer, FingerTappedWithinOneFrameClicksOnce) {
  logged("A", {100, 100, 200, 200});
  const int f = next();
  in().touchBegin(f, 3, {150, 150});
  // Begin and end share a frame, so the tap must not be lost even though the finger is never seen
  // resting. The extra steps would reveal a repeated click.
  in().touchEnd(f, 3, {150, 150});
  h.step(3);
  const Events e = takeEvents();
  EXPECT_EQ(countOf(e, "A:click#3"), 1);
  // countOf compares whole strings, so this counts mouse clicks alone: the tap must not turn up a
  // second time as one.
  EXPECT_EQ(countOf(e, "A:click"), 0);
}

}  // namespace
