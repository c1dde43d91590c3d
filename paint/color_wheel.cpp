#include "paint/color_wheel.h"

#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "showroom/event_center.h"
#include "showroom/event_trigger_listener.h"
#include "showroom/scene_services.h"

using engine::Node;
using engine::Ref;
using engine::Vec3;
using EventCenter::ConfigEvent;

namespace {
// The UI canvas is laid out for this many units across.
constexpr float kReferenceWidth = 1920.0f;

/// The colour index a swatch's name gives: the whole name as a decimal
/// number below `size`, or -1.
int swatchIndex(const std::string& name, std::size_t size) {
  std::size_t index = 0;
  const char* end = name.data() + name.size();
  const auto [ptr, ec] = std::from_chars(name.data(), end, index);
  if (ec != std::errc{} || ptr != end || index >= size) return -1;
  return static_cast<int>(index);
}
}  // namespace

// --- ColorWheelAnim ---

void ColorWheelAnim::SetBeginState(const std::vector<Ref<Node>>& targetTfs) {
  for (const auto& t : targetTfs)
    if (Node* n = t.get()) n->setLocalScale(Vec3::zero());
}

void ColorWheelAnim::PlayForward(const std::vector<Ref<Node>>& targetTfs) {
  auto& tweens = engine::TweenSystem::of(runtime());
  for (std::size_t i = 0; i < targetTfs.size(); ++i)
    if (Node* n = targetTfs[i].get())
      tweens.tweenLocalScale(*n, Vec3::one(), kStepDuration).setDelay(static_cast<float>(i) * kStepDelay);
}

void ColorWheelAnim::PlayBackward(const std::vector<Ref<Node>>& targetTfs, Callback callback) {
  auto& tweens = engine::TweenSystem::of(runtime());
  // The callback rides on the last swatch still there, so a swatch removed
  // from the scene cannot leave the wheel shown for good.
  std::size_t last = targetTfs.size();
  for (std::size_t i = targetTfs.size(); i-- > 0;)
    if (targetTfs[i]) {
      last = i;
      break;
    }
  for (std::size_t i = 0; i < targetTfs.size(); ++i) {
    Node* n = targetTfs[i].get();
    if (!n) continue;
    engine::Tween tween =
        tweens.tweenLocalScale(*n, Vec3::zero(), kStepDuration).setDelay(static_cast<float>(i) * kStepDelay);
    if (i == last && callback) tween.onComplete([cb = std::move(callback)] { cb(); });
  }
}

// --- ColorWheel ---

void ColorWheel::OnFirstFrame() {
  InitColliderAddListeners();
  SetBeginState();
  ConfigEvent::subscribe(ConfigEvent::ClickBodyHandler::of<&ColorWheel::ClickBodyEvent>(this));
}

void ColorWheel::OnDestroy() {
  ConfigEvent::unsubscribe(ConfigEvent::ClickBodyHandler::of<&ColorWheel::ClickBodyEvent>(this));
}

void ColorWheel::InitColliderAddListeners() {
  const Ref<ColorWheel> self(this);
  for (const auto& t : colorTfs) {
    Node* n = t.get();
    if (!n) continue;
    engine::SceneObject& swatch = n->object();
    swatch.addComponent<engine::MeshCollider>();
    EventTriggerListener::Get(swatch).onClick.push_back(
        [self](engine::SceneObject& go, const engine::PointerEvent& e) {
          if (ColorWheel* w = self.get()) w->OnClickChild(go, e);
        });
  }
}

void ColorWheel::SetBeginState() {
  if (anim) anim->SetBeginState(colorTfs);
  if (Node* root = rootTransform.get()) root->object().setActive(false);
}

void ColorWheel::ClickBodyEvent(bool click) {
  if (click) {
    if (isOpened) {
      ShowColorWheel(false);
      isOpened = false;
    } else {
      SetPosition();
      ShowColorWheel(true);
      isOpened = true;
    }
  }
  if (MouseLock* lock = MouseLock::Instance.get()) lock->Lock();
}

void ColorWheel::SetPosition() {
  Node* root = rootTransform.get();
  if (!root) return;
  const engine::Vec2 p = input().mousePosition();
  // Both axes use the width: the canvas is 1920 units across whatever the aspect.
  const float scale = kReferenceWidth / static_cast<float>(engine::Screen::width());
  root->setLocalPosition({scale * p.x, scale * p.y, 0});
}

void ColorWheel::ShowColorWheel(bool show) {
  Node* root = rootTransform.get();
  if (show) {
    if (anim) anim->PlayForward(colorTfs);
    if (root) root->object().setActive(true);
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlayColorWheelShow();
  } else {
    // The root stays up until the last swatch has shrunk. With nothing to
    // shrink them it goes at once: the close callback would take the wheel,
    // still marked open at this point, for one reopened meanwhile.
    if (anim)
      anim->PlayBackward(colorTfs, ColorWheelCloseCallback{this, false});
    else if (root)
      root->object().setActive(false);
  }
}

void ColorWheel::OnClickChild(engine::SceneObject& go, const engine::PointerEvent& eventData) {
  const int index = swatchIndex(go.name, colors.size());
  if (index < 0) {
    engine::Log::warningf("colour wheel: swatch \"{}\" names no colour", go.name);
    return;
  }
  ConfigEvent::RaiseClickColorWheel(colors[static_cast<std::size_t>(index)], eventData);
  ShowColorWheel(false);
  isOpened = false;  // no UI lock on this path
}

// --- ColorWheelCloseCallback ---

void ColorWheelCloseCallback::operator()() const {
  const ColorWheel* w = wheel.get();
  if (!w) return;
  if (!show && w->isOpened) return;  // reopened during the close animation
  if (Node* root = w->rootTransform.get()) root->object().setActive(show);
}
