#pragma once
// The HUD's UI sound player: short clips played once through one audio
// source (pointer-enter, click, effect, or any clip of its list by index),
// reachable class-wide through the current player.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_object.h"

class SndPlayer : public engine::Behaviour {
 public:
  /// The player the class-wide operations use. A master takes it whenever it
  /// is enabled, any player when there is none (yet, or any more).
  static inline engine::Ref<SndPlayer> current;

  engine::Ref<engine::AudioSource> som;  // every clip plays through it; default: the object's own source
  bool isMaster = true;
  bool playOnEnable = false;  // play clip enableIndex when enabled
  int enableIndex = 0;
  bool mute = false;          // this player's operations play nothing
  float volume = 1.0f;        // volume scale for the clips of the list
  /// 0: pointer enter, 1: click, 2: effect; further indexes are the callers'.
  std::vector<std::shared_ptr<engine::AudioClip>> sounds;

  static constexpr int kEnterIndex = 0;
  static constexpr int kClickIndex = 1;
  static constexpr int kEffectIndex = 2;

  void OnCreate() override;
  void OnEnable() override;

  // --- class-wide, for code; each does nothing without a current player ---
  static void play(const std::shared_ptr<engine::AudioClip>& clip, float volume);
  static void play(int index);
  static void playHover();
  static void playClick();
  static void playEffect();

  // --- instance, for UI bindings; one-shots that leave the source's own clip alone ---
  /// Unless muted: `clip` once on som at volume scale `volume`.
  void playClip(const std::shared_ptr<engine::AudioClip>& clip, float volume);
  /// Unless this player is muted: clip `index` of the current player's list,
  /// on its source at its volume.
  void indexSnd(int index);
  void enterGuiSnd();
  void clickGuiSnd();
  void effectSnd();
  bool checkIsMute() const { return mute; }

  static void describe(engine::Describer<SndPlayer>& d) {
    d.name("SndPlayer")
        .inherits<engine::Behaviour>()
        .field("som", &SndPlayer::som)
        .field("isMaster", &SndPlayer::isMaster)
        .field("playOnEnable", &SndPlayer::playOnEnable)
        .field("enableIndex", &SndPlayer::enableIndex)
        .field("mute", &SndPlayer::mute)
        .field("volume", &SndPlayer::volume)
        .field("sounds", &SndPlayer::sounds)
        .operation("indexSnd", &SndPlayer::indexSnd)
        .operation("enterGuiSnd", &SndPlayer::enterGuiSnd)
        .operation("clickGuiSnd", &SndPlayer::clickGuiSnd)
        .operation("effectSnd", &SndPlayer::effectSnd);
  }

 private:
  /// Plays clip `index` of this player's list on its source at its volume,
  /// logging what is missing.
  void playOwn(int index);
};
