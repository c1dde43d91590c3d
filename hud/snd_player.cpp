/*
 * Plays one-shot clips through an audio source, by a class-wide route and an instance route. The
 * static calls forward to the player held in current, whose own mute then applies. Sounds from the
 * list end in playOwn, which checks index, clip and source before playing.
 */
#include "hud/snd_player.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

void SndPlayer::OnCreate() {
  if (!som) som = object().getComponent<engine::AudioSource>();
}

void SndPlayer::OnEnable() {
  // The master enabled last wins; another player only fills an empty slot. This comes before
  // playOnEnable because indexSnd plays through current, so a lone player must already be
  // registered there.
  if (!current || isMaster) current = this;
  if (playOnEnable) indexSnd(enableIndex);
}

void SndPlayer::play(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
  if (SndPlayer* p = current.get()) p->playClip(clip, volume);
}
void SndPlayer::play(int index) {
  if (SndPlayer* p = current.get()) p->indexSnd(index);
}
void SndPlayer::playHover() {
  if (SndPlayer* p = current.get()) p->enterGuiSnd();
}
void SndPlayer::playClick() {
  if (SndPlayer* p = current.get()) p->clickGuiSnd();
}
void SndPlayer::playEffect() {
  if (SndPlayer* p = current.get()) p->effectSnd();
}

void SndPlayer::playClip(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale) {
  if (mute || !clip) return;
  engine::AudioSource* source = som.get();
  if (!source) {
    engine::Log::errorf("SndPlayer on \"{}\": no audio source (som) to play {} through", object().name, clip->name());
    return;
  }
  // The caller's scale is passed on alone; the volume field applies only to clips of the list.
  source->playOneShot(clip, volumeScale);
}

void SndPlayer::indexSnd(int index) {
  if (mute) return;
  if (SndPlayer* p = current.get()) p->playOwn(index);
}

void SndPlayer::enterGuiSnd() {
  if (!mute) playOwn(kEnterIndex);
}
void SndPlayer::clickGuiSnd() {
  if (!mute) playOwn(kClickIndex);
}
void SndPlayer::effectSnd() {
  if (!mute) playOwn(kEffectIndex);
}

void SndPlayer::playOwn(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= sounds.size()) {
    engine::Log::errorf("SndPlayer on \"{}\": no sound {} in its list of {}", object().name, index, sounds.size());
    return;
  }
  if (!sounds[static_cast<std::size_t>(index)]) {
    engine::Log::errorf("SndPlayer on \"{}\": sound {} is not set", object().name, index);
    return;
  }
  engine::AudioSource* source = som.get();
  if (!source) {
    engine::Log::errorf("SndPlayer on \"{}\": no audio source (som) to play sound {} through", object().name, index);
    return;
  }
  source->playOneShot(sounds[static_cast<std::size_t>(index)], volume);
}
