#pragma once
// The program's sound: audio sources play through a CPU mixer, which the SDL
// output device pulls from. Without a device the same mixer is stepped by the
// frame clock and its output dropped, so sources keep honest timing in silence.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/platform/audio_device.h"

namespace engine {

/// An AudioBackend over a Mixer at AudioDevice::kOutputRate.
class MixerAudioBackend : public AudioBackend {
 public:
  /// With `clockDriven`, update() mixes the frame's worth of samples itself
  /// (and throws them away): for when no device pulls from the mixer.
  explicit MixerAudioBackend(bool clockDriven);

  int start(const AudioClip& clip, float volume, float pitch, bool loop) override;
  void stop(int voice) override;
  void setVolume(int voice, float volume) override;
  void setPitch(int voice, float pitch) override;
  bool isPlaying(int voice) const override;
  float position(int voice) const override;
  void update(float dt) override;

  Mixer& mixer() { return mixer_; }
  bool clockDriven() const { return clockDriven_; }

 private:
  Mixer mixer_;
  bool clockDriven_;
  double pendingFrames_ = 0;  // fractions of an output frame carried between updates
  std::vector<float> scratch_;
};

/// Owns the output device and the backend, installed as the current backend
/// while alive.
class AudioOutput {
 public:
  /// Opens the default device. When there is none, says so in one log line
  /// and plays silently.
  AudioOutput();
  /// For tests: `device` may be null (silent).
  explicit AudioOutput(std::unique_ptr<AudioDevice> device);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// True when a device plays the mix.
  bool audible() const { return device_ != nullptr; }
  MixerAudioBackend& backend() { return *backend_; }

 private:
  void install();

  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<MixerAudioBackend> backend_;
};

}  // namespace engine
