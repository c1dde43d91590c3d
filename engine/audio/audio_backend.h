#pragma once
// Where sound goes. Audio sources talk to one global backend: the SDL output
// in the app, or the recording one (the default) in tests and headless runs.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class Runtime;

/// Plays clips as voices. Voice ids are >= 0 and never reused by a later start.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Starts a clip; `pitch` scales speed (2 = twice as fast, an octave up).
  /// Returns a voice id, or -1 when nothing could be started.
  virtual int start(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
  /// Ends a voice at once; unknown or finished ids are ignored.
  virtual void stop(int voice) = 0;
  virtual void setVolume(int voice, float volume) = 0;
  virtual void setPitch(int voice, float pitch) = 0;
  /// False once the voice ended, was stopped, or never existed.
  virtual bool isPlaying(int voice) const = 0;
  /// Seconds into its clip the voice has reached (0 when unknown).
  virtual float position(int /*voice*/) const { return 0; }
  /// Advances by the real seconds of one frame (called once per frame).
  virtual void update(float /*dt*/) {}

  /// The backend in use; the default recording one until setCurrent().
  static AudioBackend& current();
  /// Installs a backend (not owned; it must outlive its use). Null goes back
  /// to the default recording backend.
  static void setCurrent(AudioBackend* backend);

  /// The game time and frame of the frame being run, as last stepped (for
  /// backends that stamp what they do).
  static double clockTime();
  static int clockFrame();
  static void setClock(double time, int frame);

  /// Makes sure `runtime` steps the current backend once per frame (audio
  /// sources call it when enabled).
  static void attach(Runtime& runtime);
};

/// Plays nothing but records every voice: what clip, when (game time and
/// frame), at what volume and pitch, and until when. A voice plays for its
/// clip's length / pitch of stepped time, forever when looping.
class RecordingAudioBackend : public AudioBackend {
 public:
  struct Voice {
    int id = -1;
    std::string clip;      // the clip's name
    float clipLength = 0;  // seconds at pitch 1
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    double startTime = 0;  // game time when started
    int startFrame = 0;
    float position = 0;  // seconds into the clip (wrapped when looping)
    float played = 0;    // seconds of stepped time since the start
    bool playing = true;
    bool stopped = false;  // ended by stop() rather than by running out
  };

  int start(const AudioClip& clip, float volume, float pitch, bool loop) override;
  void stop(int voice) override;
  void setVolume(int voice, float volume) override;
  void setPitch(int voice, float pitch) override;
  bool isPlaying(int voice) const override;
  float position(int voice) const override;
  void update(float dt) override;

  /// Every voice started, oldest first.
  const std::vector<Voice>& voices() const { return voices_; }
  const Voice* find(int voice) const;
  /// Names of the clips started, in order.
  std::vector<std::string> started() const;
  int playingCount() const;
  /// Forgets the record; ids keep counting up.
  void clear() {
    voices_.clear();
    playing_.clear();
    firstId_ = nextId_;
  }

 private:
  Voice* findMutable(int voice);
  std::vector<Voice> voices_;  // voices_[i] has id firstId_ + i
  std::vector<std::size_t> playing_;  // indexes of the voices that may still play
  int firstId_ = 0;
  int nextId_ = 0;
};

}  // namespace engine
