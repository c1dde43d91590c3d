/*
 * Records where the parts under a node stand on the first frame, then tweens them out and back
 * when the explode event is raised. UIExplode raises that event together with the billboard event,
 * and Explode receives it through its subscription, so the two classes never call each other. Both
 * directions take their goals from the recorded poses and scales, not from where a part happens to
 * be.
 */
#include "showroom/explode.h"

#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "showroom/event_center.h"
#include "showroom/scene_services.h"

using engine::Vec3;
using EventCenter::BillBoardEvent;
using EventCenter::UIEvent;

namespace {
// Each part waits its own random share of this before it moves.
constexpr float kMaxDelay = 0.5f;
// Each part runs two of these back to back after its delay, so the whole move ends at most 0.5 + 2
// * 0.3 = 1.1 s after it starts.
constexpr float kStepDuration = 0.3f;
}  // namespace

Vec3 Vector3Extension::MultiplayEachElement(Vec3 sourceVector3, Vec3 targetVector3) {
  return {sourceVector3.x * targetVector3.x, sourceVector3.y * targetVector3.y, sourceVector3.z * targetVector3.z};
}

// --- Explode ---

void Explode::OnFirstFrame() {
  cacheTransform = &node();
  childCount = node().childCount();
  children.clear();
  originalPoses.clear();
  originalSclaes.clear();
  for (int i = 0; i < childCount; ++i) {
    engine::Node* child = node().child(i);
    children.emplace_back(child);
    originalPoses.push_back(child->position());
    originalSclaes.push_back(child->localScale());
  }
  // Subscribed last, so the handler finds the three lists filled with one entry per child.
  UIEvent::subscribe(UIEvent::ExplodeHandler::of<&Explode::StartExplode>(this));
}

void Explode::OnDestroy() { UIEvent::unsubscribe(UIEvent::ExplodeHandler::of<&Explode::StartExplode>(this)); }

void Explode::StartExplode(bool on) {
  if (on)
    Disassamble();
  else
    Assamble();
}

void Explode::Disassamble() {
  auto& tweens = engine::TweenSystem::of(runtime());
  for (int i = 0; i < childCount; ++i) {
    const Vec3 p = originalPoses[static_cast<std::size_t>(i)];
    // With p.x = 2, an axis weight of 1 and a distance of 3, the goal is 2 * 1 * 3 + 2 = 8. A
    // weight of 0 keeps the part still on that axis.
    const Vec3 target = Vector3Extension::MultiplayEachElement(p, offsetAxis) * distance + p;
    // One draw per part, even for a part that has gone, so the others keep
    // the delays they would have had.
    const float delay = engine::Random::global().range(0.0f, kMaxDelay);
    engine::Node* part = children[static_cast<std::size_t>(i)].get();
    if (!part) continue;
    tweens.tweenPosition(*part, target, kStepDuration).setDelay(delay);
    // Waits out the move as well, so a part shrinks only once it has arrived.
    tweens.tweenLocalScale(*part, Vec3::zero(), kStepDuration).setDelay(delay + kStepDuration);
  }
}

void Explode::Assamble() {
  auto& tweens = engine::TweenSystem::of(runtime());
  for (int i = 0; i < childCount; ++i) {
    const float delay = engine::Random::global().range(0.0f, kMaxDelay);
    engine::Node* part = children[static_cast<std::size_t>(i)].get();
    if (!part) continue;
    // The reverse order of taking apart: the part grows first, then flies home.
    tweens.tweenPosition(*part, originalPoses[static_cast<std::size_t>(i)], kStepDuration)
        .setDelay(delay + kStepDuration);
    tweens.tweenLocalScale(*part, originalSclaes[static_cast<std::size_t>(i)], kStepDuration).setDelay(delay);
  }
}

// --- UIExplode ---

void UIExplode::ClickButton() {
  if (isOpened) {
    UIEvent::RaiseExplode(false);
    BillBoardEvent::RaiseShowBillBoard(false);
    if (anim) anim->Close();
    isOpened = false;
  } else {
    UIEvent::RaiseExplode(true);
    BillBoardEvent::RaiseShowBillBoard(true);
    if (anim) anim->Open();
    isOpened = true;
  }
  if (MouseLock* lock = MouseLock::Instance.get()) lock->Lock();
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlayExplode();
}

void UIExplode::Open() {
  UIEvent::RaiseExplode(true);
  BillBoardEvent::RaiseShowBillBoard(true);
}

void UIExplode::Close() {
  UIEvent::RaiseExplode(false);
  BillBoardEvent::RaiseShowBillBoard(false);
}
