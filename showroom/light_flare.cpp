/*
 * Runs a show that brings lens flares in from far positions and sends them out again with
 * staggered tweens. UILightFlare raises the light event; LightFlare, subscribed since its first
 * frame, answers with TurnOn or TurnOff, and an explode event can also lead to TurnOff. The
 * positions recorded on the first frame are the base of both directions. The opened flag links the
 * tweens to OnUpdate, which follows the camera distance from TurnOn until finishTurnOff clears the
 * flag.
 */
#include "showroom/light_flare.h"

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "showroom/event_center.h"
#include "showroom/scene_services.h"

using engine::Ease;
using engine::LensFlare;
using engine::Node;
using engine::Ref;
using engine::Vec3;
using EventCenter::UIEvent;

namespace {
// Subscribing and unsubscribing both build their handler here, so they name the same method and
// object.
UIEvent::LightFlareHandler lightHandler(LightFlare* l) {
  return UIEvent::LightFlareHandler::of<&LightFlare::LightFlareEvent>(l);
}
UIEvent::ExplodeHandler explodeHandler(LightFlare* l) {
  return UIEvent::ExplodeHandler::of<&LightFlare::ExplodeEvent>(l);
}
}  // namespace

// --- LensFlareExtension ---

engine::Tween LensFlareExtension::DoBrightness(LensFlare& flare, float endValue, float duration) {
  LensFlare* f = &flare;  // the flare is the tween's owner: the tween ends with it
  return engine::TweenSystem::of(flare.runtime())
      .tweenFloat(
          f, [f] { return f->getBrightness(); }, [f](float b) { f->setBrightness(b); }, endValue, duration);
}

// --- LightFlare ---

Node* LightFlare::carrier(int i) const {
  // The scene may list fewer nodes than there are flares. A negative index becomes a huge unsigned
  // one and gives null too.
  const auto at = static_cast<std::size_t>(i);
  return at < children.size() ? children[at].get() : nullptr;
}

void LightFlare::OnFirstFrame() {
  flares.clear();
  // The order found here is the index that pairs a flare with its entry in children and sets its
  // place in the stagger.
  for (LensFlare* f : object().getComponentsInChildren<LensFlare>()) flares.emplace_back(f);
  count = static_cast<int>(flares.size());

  // Sized by the flares, not by children, so index i is valid even for a flare without a node.
  originalPoses.assign(flares.size(), Vec3{});
  int missing = 0;
  for (int i = 0; i < count; ++i) {
    if (Node* n = carrier(i))
      originalPoses[static_cast<std::size_t>(i)] = n->position();
    else
      ++missing;
  }
  if (missing > 0)
    engine::Log::warningf("LightFlare on \"{}\": {} of {} lens flares have no node in children and stay where they are",
                          object().name, missing, count);

  object().setActive(false);
  UIEvent::subscribe(lightHandler(this));
  UIEvent::subscribe(explodeHandler(this));
  // Needs the recorded positions, since an off position is 2.5 times the on one: (2, 1, 4) gives
  // (5, 2.5, 10).
  SetBeginState();
}

void LightFlare::OnDestroy() {
  UIEvent::unsubscribe(lightHandler(this));
  UIEvent::unsubscribe(explodeHandler(this));
}

void LightFlare::LightFlareEvent(bool on) {
  if (on)
    TurnOn();
  else
    TurnOff();
}

void LightFlare::ExplodeEvent(bool on) {
  if (on && opened) TurnOff();
}

void LightFlare::SetBeginState() {
  for (int i = 0; i < count; ++i)
    if (Node* n = carrier(i)) n->setPosition(offPose(i));
}

void LightFlare::TurnOn() {
  opened = true;
  object().setActive(true);
  auto& tweens = engine::TweenSystem::of(runtime());
  for (int i = 0; i < count; ++i) {
    const float delay = static_cast<float>(i) * kStaggerSeconds;
    const Vec3 on = originalPoses[static_cast<std::size_t>(i)];
    // Height early, closing in late: each flare arrives on a curve.
    if (Node* n = carrier(i)) {
      // One tween per axis, because the axes ease differently.
      tweens.tweenPositionX(*n, on.x, kMoveSeconds).setDelay(delay).setEase(Ease::InCubic);
      tweens.tweenPositionY(*n, on.y, kMoveSeconds).setDelay(delay).setEase(Ease::OutSine);
      tweens.tweenPositionZ(*n, on.z, kMoveSeconds).setDelay(delay).setEase(Ease::InCubic);
    }
    // Flare 0 starts to brighten at 0.7 - 0.1 = 0.6 s and flare 3 at 0.75 s, each 0.1 s before it
    // arrives.
    if (LensFlare* f = flares[static_cast<std::size_t>(i)].get())
      LensFlareExtension::DoBrightness(*f, 1, kFlashSeconds).setDelay(delay + kMoveSeconds - kArrivalFlashLead);
  }
}

void LightFlare::TurnOff() {
  auto& tweens = engine::TweenSystem::of(runtime());
  const int last = count - 1;
  // The completion holds a Ref, not a bare pointer, so it does nothing if this behaviour has gone
  // by then.
  Ref<LightFlare> self = this;
  auto finish = [self] {
    if (LightFlare* l = self.get()) l->finishTurnOff();
  };
  bool finishScheduled = false;
  for (int i = 0; i < count; ++i) {
    const float delay = static_cast<float>(i) * kStaggerSeconds + kOffLead;
    const Vec3 off = offPose(i);
    // Out horizontally early, height late.
    if (Node* n = carrier(i)) {
      tweens.tweenPositionX(*n, off.x, kMoveSeconds).setDelay(delay).setEase(Ease::OutSine);
      tweens.tweenPositionZ(*n, off.z, kMoveSeconds).setDelay(delay).setEase(Ease::OutSine);
      engine::Tween y = tweens.tweenPositionY(*n, off.y, kMoveSeconds).setDelay(delay).setEase(Ease::InCubic);
      // The last flare has the longest delay and the moves are equally long, so its end is the end
      // of all moves. With four flares that is 3 * 0.05 + 0.2 + 0.7 = 1.05 s.
      if (i == last) {
        y.onComplete(finish);
        finishScheduled = true;
      }
    }
    if (LensFlare* f = flares[static_cast<std::size_t>(i)].get()) {
      // Takes the lead back off the delay, so the 0.2 s flash ends just as the flare leaves.
      LensFlareExtension::DoBrightness(*f, 1, kFlashSeconds).setDelay(delay - kOffLead);
      LensFlareExtension::DoBrightness(*f, 0, kFlashSeconds).setDelay(delay + kMoveSeconds);
    }
  }
  if (!finishScheduled) {
    // The last flare has no node to carry the completion: end the show at
    // the same moment through a tween that moves nothing.
    const float delay = static_cast<float>(last < 0 ? 0 : last) * kStaggerSeconds + kOffLead;
    // With no flares at all, last is -1 and counts as 0, so the show ends after 0.2 + 0.7 = 0.9 s.
    tweens
        .tweenFloat(
            this, [] { return 0.0f; }, [](float) {}, 1.0f, kMoveSeconds)
        .setDelay(delay)
        .onComplete(finish);
  }
}

void LightFlare::finishTurnOff() {
  opened = false;
  object().setActive(false);
}

void LightFlare::OnUpdate() {
  if (!opened) return;
  Global* global = Global::Instance.get();
  Node* camera = global ? global->mainCameraTransform.get() : nullptr;
  if (!camera) return;
  const float z = camera->localPosition().z;
  if (z == 0) return;  // a camera on the pivot has no distance to dim by
  // A camera behind the pivot has a negative z, which the minus sign turns into a distance: with
  // sizeMultiply 20, z = -10 gives 2 and z = -40 gives 0.5.
  const float target = -sizeMultiply / z;
  // Pulled by the physics step length, not the frame's delta: the same
  // fraction every frame.
  const float t = engine::mathf::clamp01(time().fixedDeltaTime * 10);
  // A step length of 0.02 s makes t 0.2, so a brightness of 1 with a target of 0.5 goes to 0.9
  // this frame.
  for (const Ref<LensFlare>& ref : flares)
    if (LensFlare* f = ref.get()) f->setBrightness(engine::mathf::lerp(f->getBrightness(), target, t));
}

// --- UILightFlare ---

void UILightFlare::ClickButton() {
  // Either may be null; the event is raised all the same.
  ButtonAnim* look = anim.get();
  SoundManager* sounds = SoundManager::Instance.get();
  if (isOpened) {
    UIEvent::RaiseLightFlare(false);
    if (look) look->Close();
    isOpened = false;
    if (sounds) sounds->PlayLightClose();
  } else {
    UIEvent::RaiseLightFlare(true);
    if (look) look->Open();
    isOpened = true;
    if (sounds) sounds->PlayLightOpen();
  }
  if (MouseLock* lock = MouseLock::Instance.get()) lock->Lock();
}
