#include "hud/flash_img.h"

#include "engine/core/random.h"
#include "engine/math/mathf.h"
#include "engine/runtime/time.h"
#include "hud/snd_player.h"

void FlashImg::OnCreate() {
  if (!image) image = object().getComponent<engine::UIImage>();
}

void FlashImg::OnEnable() {
  // A flash cut short by disabling starts again from the beginning.
  if (isFlashing || flashOnEnable) flash();
}

void FlashImg::OnDisable() {
  if (disableOnDisable) {
    stopRoutine(kRoutine);
    isFlashing = false;
  }
  if (engine::UIImage* i = image.get()) i->setColor(normalColor);
}

void FlashImg::flash() {
  stopRoutine(kRoutine);
  if (object().activeInHierarchy()) startRoutine(kRoutine, flashRoutine());
}

void FlashImg::playStartSound() {
  if (indexSnd != 0)
    SndPlayer::play(indexSnd);
  else if (flashSnd)
    SndPlayer::play(flashSnd, volume);
}

engine::Routine FlashImg::flashRoutine() {
  totalTime = 0;
  randomTime = 0;
  if (secondsRand > 0) randomTime = secondsRand * engine::Random::global().range(-1.0f, 1.0f);
  isFlashing = true;
  co_await engine::nextFrame();

  playStartSound();
  while (isFlashing) {
    // The wave follows game time since the start, so every widget of the
    // same speed flashes in step with the others.
    const float wave = engine::mathf::pingPong(static_cast<float>(time().time) * speed, 1.0f);
    if (engine::UIImage* i = image.get()) i->setColor(engine::lerp(normalColor, flashColor, wave));
    if (seconds != kUntilStopped) {
      totalTime += time().deltaTime;
      if (totalTime >= seconds + randomTime) isFlashing = false;
    }
    co_await engine::nextFrame();
  }

  while (engine::UIImage* i = image.get()) {
    if (i->color() == normalColor) break;
    // Without a positive speed the fade would never arrive: rest at once.
    if (speed <= 0) {
      i->setColor(normalColor);
      break;
    }
    i->setColor(engine::lerp(i->color(), normalColor, time().deltaTime * speed));
    co_await engine::nextFrame();
  }
  isFlashing = false;
}
