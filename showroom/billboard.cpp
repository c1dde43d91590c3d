/*
 * Floats labelled callouts over scene objects. BillBoardEngine raises an event with its targets,
 * and a subscribed BillBoard answers by copying its template once per target, keeping targets and
 * items in two lists matched by index. A show event tweens the items in or out. While they are
 * shown, each update projects the targets through the main camera and moves the items to the
 * resulting screen points.
 */
#include "showroom/billboard.h"

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_rect.h"
#include "showroom/event_center.h"
#include "showroom/scene_services.h"

using engine::Node;
using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using EventCenter::BillBoardEvent;

namespace {
// The canvas is laid out for this width and scales with the screen's width.
constexpr float kReferenceWidth = 1920.0f;
constexpr std::string_view kLabelPrefix = "Billboard_";

// Subscribing and unsubscribing both build the handler from the same method and object, so the one
// removed matches the one added.
BillBoardEvent::ShowBillBoardHandler showHandler(BillBoard* b) {
  return BillBoardEvent::ShowBillBoardHandler::of<&BillBoard::ShowBillBoard>(b);
}
BillBoardEvent::SetBillBoardTargetHandler targetHandler(BillBoard* b) {
  return BillBoardEvent::SetBillBoardTargetHandler::of<&BillBoard::SetBillBoardTarget>(b);
}
}  // namespace

// --- BillBoardEngine ---

void BillBoardEngine::OnFirstFrame() { BillBoardEvent::RaiseSetBillBoardTarget(billBoardTfs); }

// --- BillBoardItem ---

void BillBoardItem::applyDefaults() {
  // Run by TweenAnim and SetPosition as well, since either may come before the first frame.
  // References already set are kept.
  if (!cacheTransform) cacheTransform = &node();
  if (!rearrangeTransform && cacheTransform->childCount() > 0) rearrangeTransform = cacheTransform->child(0);
}

// Puts the callout in the pose the hiding tweens end on, transparent and shifted by locaPositonY,
// so the first show has somewhere to start from.
void BillBoardItem::OnFirstFrame() {
  applyDefaults();
  if (canvasGroup) canvasGroup->setAlpha(0);
  if (rearrangeTransform) rearrangeTransform->setLocalPosition({0, locaPositonY, 0});
  object().setActive(false);
}

void BillBoardItem::TweenAnim(bool forward) {
  // Drawn once per call and shared by fade and slide, so one callout's two tweens stay together
  // while different callouts are staggered.
  const float delay = engine::Random::global().range(0.0f, delayRange);
  applyDefaults();
  auto& tweens = engine::TweenSystem::of(runtime());
  engine::CanvasGroup* group = canvasGroup.get();
  auto getAlpha = [group] { return group->alpha(); };  // the tween ends if the group goes
  auto setAlpha = [group](float a) { group->setAlpha(a); };

  if (forward) {
    object().setActive(true);
    if (group) tweens.tweenFloat(group, getAlpha, setAlpha, 1.0f, duration).setDelay(delay);
    if (rearrangeTransform) tweens.tweenLocalPositionY(*rearrangeTransform, 0.0f, duration).setDelay(delay);
    return;
  }

  // The fade-out's end hides the callout; without a group the slide's end
  // does, so a callout never stays up for lack of one.
  Ref<SceneObject> self = &object();
  // Runs when a tween ends, perhaps after the object was destroyed, so it goes through a Ref and
  // not a plain pointer.
  auto hide = [self] {
    if (SceneObject* o = self.get()) o->setActive(false);
  };
  bool hideScheduled = false;
  if (group) {
    tweens.tweenFloat(group, getAlpha, setAlpha, 0.0f, duration).setDelay(delay).onComplete(hide);
    hideScheduled = true;
  }
  if (rearrangeTransform) {
    engine::Tween slide = tweens.tweenLocalPositionY(*rearrangeTransform, locaPositonY, duration).setDelay(delay);
    if (!hideScheduled) {
      slide.onComplete(hide);
      hideScheduled = true;
    }
  }
  // With nothing to animate, the callout hides at once, without the delay.
  if (!hideScheduled) hide();
}

void BillBoardItem::SetPosition(Vec3 localpositon) {
  applyDefaults();
  // On a screen 960 wide the scale is 2, so pixel x 480 lands at 960 on the canvas. Height takes
  // the same factor; z is a depth and stays unscaled.
  const float scale = kReferenceWidth / static_cast<float>(engine::Screen::width());
  const Vec3 placed{localpositon.x * scale, localpositon.y * scale, localpositon.z};
  if (auto* rect = cacheTransform->object().getComponent<engine::UIRect>()) {
    rect->setAnchoredPosition({placed.x, placed.y});
    rect->setDepth(placed.z);
  } else {
    cacheTransform->setLocalPosition(placed);  // no rect: the anchors are the parent's origin
  }
}

// --- BillBoard ---

std::string BillBoard::LabelOf(std::string_view objectName) {
  // One pass, left to right, like a plain replace-all: the text that is left
  // is not searched again.
  std::string label;
  label.reserve(objectName.size());
  std::size_t from = 0;
  // "Red_Billboard_Door" gives "Red_Door". In "BillBillboard_board_X" the match at 4 is cut out,
  // and the "Billboard_X" that forms from the pieces is kept.
  for (std::size_t at = objectName.find(kLabelPrefix); at != std::string_view::npos;
       at = objectName.find(kLabelPrefix, from)) {
    label.append(objectName.substr(from, at - from));
    from = at + kLabelPrefix.size();
  }
  label.append(objectName.substr(from));
  return label;
}

void BillBoard::OnCreate() {
  cacheTransform = &node();
  BillBoardEvent::ShowBillBoardEvent = BillBoardEvent::ShowBillBoardEvent + showHandler(this);
  BillBoardEvent::SetBillBoardTargetEvent = BillBoardEvent::SetBillBoardTargetEvent + targetHandler(this);
}

// The events are shared and outlive this object, so handlers left in them would call into a
// destroyed BillBoard.
void BillBoard::OnDestroy() {
  BillBoardEvent::ShowBillBoardEvent = BillBoardEvent::ShowBillBoardEvent - showHandler(this);
  BillBoardEvent::SetBillBoardTargetEvent = BillBoardEvent::SetBillBoardTargetEvent - targetHandler(this);
}

void BillBoard::SetBillBoardTarget(const std::vector<Ref<Node>>& targets) {
  // Earlier callouts are left where they are; only the new ones are driven.
  std::vector<Ref<Node>> received = targets;  // `targets` may be our own list
  targetTfs = std::move(received);
  count = static_cast<int>(targetTfs.size());
  // Sized like targetTfs even when no template exists, so an index below count is valid in both
  // lists; entries without an item stay unset and are skipped later.
  billBoardItems.assign(targetTfs.size(), {});
  SceneObject* original = itemObject.get();
  if (!original) return;  // no template: no callouts
  for (std::size_t i = 0; i < targetTfs.size(); ++i) {
    SceneObject* copy = scene().instantiate(*original);
    auto* item = copy->getComponentInChildren<BillBoardItem>(true);
    billBoardItems[i] = item;
    // The label is taken once, so renaming the target later does not change it.
    if (item && item->uiText)
      if (Node* target = targetTfs[i].get()) item->uiText->text = LabelOf(target->object().name);
    copy->node().setParent(cacheTransform.get(), true);
    // Set after the reparenting, so the local scale ends at 1 whatever that did to it.
    copy->node().setLocalScale({1, 1, 1});
  }
}

void BillBoard::ShowBillBoard(bool show) {
  // On hiding, the flag drops at once and OnUpdate stops placing, so callouts fade out where they
  // last stood.
  showBillBoard = show;
  for (const Ref<BillBoardItem>& item : billBoardItems)
    if (BillBoardItem* i = item.get()) i->TweenAnim(show);
}

void BillBoard::OnUpdate() {
  if (showBillBoard) SetPosition();
}

void BillBoard::SetPosition() {
  Global* global = Global::Instance.get();
  engine::Camera* camera = global ? global->mainCamera.get() : nullptr;
  // Without a camera the callouts keep their last place.
  if (!camera) return;
  for (int i = 0; i < count; ++i) {
    Node* target = targetTfs[static_cast<std::size_t>(i)].get();
    BillBoardItem* item = billBoardItems[static_cast<std::size_t>(i)].get();
    // A target or item destroyed since is passed over without disturbing the other pairs.
    if (target && item) item->SetPosition(camera->worldToScreenPoint(target->position()));
  }
}
