#pragma once
// A UI image that flashes between a resting and a flash colour for a time,
// with a sound at the start, and then fades back to rest.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/math/color.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

class FlashImg : public engine::Behaviour {
 public:
  bool isFlashing = false;        // the flash phase runs; clearing it ends the phase
  bool flashOnEnable = true;      // flash whenever enabled
  bool disableOnDisable = false;  // when disabled: stop the routine and clear isFlashing
  engine::Ref<engine::UIImage> image;  // default: the image of its object
  float speed = 3;                // a full cycle rest -> flash -> rest takes 2 / speed s; also the fade rate
  float seconds = -1;             // length of the flash phase; exactly -1: until stopped
  float secondsRand = -1;         // above 0: the length varies by up to +- this
  engine::Color normalColor = engine::Color::clear();
  engine::Color flashColor = engine::Color::clear();
  int indexSnd = 0;               // clip of the UI sound player played at the start; 0: flashSnd instead
  std::shared_ptr<engine::AudioClip> flashSnd;
  float volume = 1;               // volume scale of flashSnd
  float totalTime = 0;            // time spent in the flash phase so far
  float randomTime = 0;           // this flash's addition to seconds

  static constexpr float kUntilStopped = -1.0f;
  static constexpr const char* kRoutine = "flashRoutine";

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Restarts the flash from the beginning (when the object is active).
  void flash();
  /// Ends the flash phase; the image then fades back to normalColor.
  void stopFlash() { isFlashing = false; }

  static void describe(engine::Describer<FlashImg>& d) {
    d.name("FlashImg")
        .inherits<engine::Behaviour>()
        .field("isFlashing", &FlashImg::isFlashing)
        .field("flashOnEnable", &FlashImg::flashOnEnable)
        .field("disableOnDisable", &FlashImg::disableOnDisable)
        .field("image", &FlashImg::image)
        .field("speed", &FlashImg::speed)
        .field("seconds", &FlashImg::seconds)
        .field("secondsRand", &FlashImg::secondsRand)
        .field("normalColor", &FlashImg::normalColor)
        .field("flashColor", &FlashImg::flashColor)
        .field("indexSnd", &FlashImg::indexSnd)
        .field("flashSnd", &FlashImg::flashSnd)
        .field("volume", &FlashImg::volume)
        .field("totalTime", &FlashImg::totalTime)
        .field("randomTime", &FlashImg::randomTime)
        .operation("flash", &FlashImg::flash)
        .operation("stopFlash", &FlashImg::stopFlash);
  }

 private:
  engine::Routine flashRoutine();
  void playStartSound();
};
