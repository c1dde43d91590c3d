/*
 * Turns play, stop and setting changes into calls on the audio backend, holding only the voice
 * numbers it handed out and a pointer to the backend that issued them. Stored numbers are used
 * only while that backend is still the current one; after a switch they are dropped without being
 * stopped. Enabling may start the clip, while disabling and destroying end everything.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"

namespace engine {

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (voice_ >= 0 && ownsVoices()) backend_->stop(voice_);
  voice_ = -1;
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (!ownsVoices()) return;
  if (voice_ >= 0) backend_->setVolume(voice_, effectiveVolume());
  for (const OneShot& s : oneShots_) backend_->setVolume(s.voice, effectiveVolume(s.volumeScale));
}

void AudioSource::setPitch(float p) {
  pitch_ = p;
  // A pitch of zero or less is stored but not sent, so running voices keep their last speed.
  if (!ownsVoices() || p <= 0) return;
  if (voice_ >= 0) backend_->setPitch(voice_, p);
  for (const OneShot& s : oneShots_) backend_->setPitch(s.voice, p);
}

void AudioSource::setLoop(bool l) { loop_ = l; }

void AudioSource::setMute(bool m) {
  mute_ = m;
  // Sends the unchanged volume again so that effectiveVolume(), which now sees the new flag,
  // reaches the running voices.
  setVolume(volume_);
}

void AudioSource::play() {
  AudioBackend& b = AudioBackend::current();
  if (voice_ >= 0 && ownsVoices()) b.stop(voice_);
  voice_ = -1;
  // Must come before backend_ is replaced: afterwards ownsVoices() would be true, and one-shot
  // numbers from the old backend would pass for voices of the new one.
  if (!ownsVoices()) oneShots_.clear();
  backend_ = &b;
  if (!clip_) return;
  AudioBackend::attach(runtime());
  voice_ = b.start(*clip_, effectiveVolume(), pitch_, loop_);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  AudioBackend& b = AudioBackend::current();
  if (!ownsVoices()) {
    voice_ = -1;
    oneShots_.clear();
    backend_ = &b;
  }
  AudioBackend::attach(runtime());
  // Drops ended shots before adding one, so the list does not grow with every shot ever played.
  forgetFinishedShots();
  const int v = b.start(*clip, effectiveVolume(volumeScale), pitch_, false);
  if (v >= 0) oneShots_.push_back({v, volumeScale});
}

void AudioSource::stop() {
  if (ownsVoices()) {
    if (voice_ >= 0) backend_->stop(voice_);
    for (const OneShot& s : oneShots_) backend_->stop(s.voice);
  }
  voice_ = -1;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const { return voice_ >= 0 && ownsVoices() && backend_->isPlaying(voice_); }

float AudioSource::time() const { return isPlaying() ? backend_->position(voice_) : 0.0f; }

void AudioSource::forgetFinishedShots() {
  std::erase_if(oneShots_, [this](const OneShot& s) { return !backend_->isPlaying(s.voice); });
}

void AudioSource::OnEnable() {
  AudioBackend::attach(runtime());
  if (playOnEnable && clip_) play();
}

void AudioSource::OnDisable() { stop(); }
void AudioSource::OnDestroy() { stop(); }

}  // namespace engine
