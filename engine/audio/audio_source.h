#pragma once
// A sound emitter on a scene object: one clip it plays (and restarts), plus
// any number of overlapping one-shots.

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/asset_cache.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  // ---- Settings (changes reach what is playing at once) ----
  std::shared_ptr<AudioClip> clip() const { return clip_; }
  /// Changing the clip ends what the source was playing with the old one.
  void setClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void setVolume(float v);  ///< 0..1
  float pitch() const { return pitch_; }
  void setPitch(float p);  ///< speed factor; not positive stops nothing but plays nothing new
  bool loop() const { return loop_; }
  void setLoop(bool l);  ///< applies from the next play()
  bool mute() const { return mute_; }
  void setMute(bool m);
  /// Plays the clip each time the source becomes enabled ("play on awake").
  bool playOnEnable = true;

  // ---- Playing ----
  /// Starts the clip from the beginning, ending what the clip played before
  /// (one-shots go on). Does nothing without a clip.
  void play();
  /// Plays `clip` once over whatever plays; the source's own clip and state
  /// are not changed. Volume is the source's times `volumeScale`.
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  /// Ends the clip and every one-shot of this source.
  void stop();
  /// True while the source's own clip plays (one-shots do not count).
  bool isPlaying() const;
  /// Seconds into the clip (0 when not playing).
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void describe(Describer<AudioSource>& d) {
    d.name("AudioSource")
        .inherits<Behaviour>()
        .property("clip", &AudioSource::clip, &AudioSource::setClip)
        .property("volume", &AudioSource::volume, &AudioSource::setVolume)
        .property("pitch", &AudioSource::pitch, &AudioSource::setPitch)
        .property("loop", &AudioSource::loop, &AudioSource::setLoop)
        .property("mute", &AudioSource::mute, &AudioSource::setMute)
        .field("playOnEnable", &AudioSource::playOnEnable)
        .operation("Play", &AudioSource::play)
        .operation("Stop", &AudioSource::stop);
  }

 private:
  struct OneShot {
    int voice;
    float volumeScale;
  };
  float effectiveVolume(float scale = 1.0f) const { return mute_ ? 0.0f : volume_ * scale; }
  // Voices belong to the backend current when they started; after a switch
  // they are forgotten.
  bool ownsVoices() const { return backend_ == &AudioBackend::current(); }
  void forgetFinishedShots();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  AudioBackend* backend_ = nullptr;
  int voice_ = -1;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
