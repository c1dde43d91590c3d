#pragma once
// Sound clips: mono float samples at the clip's own rate, read from 16-bit PCM
// WAV files or synthesised (the built-in UI sounds).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kDefaultRate = 44100;

  /// Takes the samples (-1..1) as they are; rates below 1 become kDefaultRate.
  AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultRate);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int sampleRate() const { return rate_; }
  int sampleCount() const { return static_cast<int>(samples_->size()); }
  /// Seconds at pitch 1.
  float length() const { return static_cast<float>(samples_->size()) / static_cast<float>(rate_); }
  const std::vector<float>& samples() const { return *samples_; }
  /// The same samples, shareable with an audio thread that may outlive the clip.
  std::shared_ptr<const std::vector<float>> sharedSamples() const { return samples_; }

  // ---- WAV files ----
  /// Reads a RIFF WAVE file of 16-bit PCM, mono or stereo (stereo is mixed
  /// down). Anything else is refused: null with the reason in `error`.
  static std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& path, std::string& error);
  static std::shared_ptr<AudioClip> parseWav(std::span<const std::uint8_t> bytes, std::string name, std::string& error);
  /// Writes the clip as 16-bit mono PCM (samples clamped to -1..1).
  static bool writeWav(const std::filesystem::path& path, const AudioClip& clip, std::string& error);

  // ---- Synthesis (all with 5 ms fades at both ends so they do not click) ----
  /// A sine tone.
  static std::shared_ptr<AudioClip> tone(float frequency, float seconds, float volume = 0.5f);
  /// A sine whose frequency glides exponentially from f0 to f1.
  static std::shared_ptr<AudioClip> sweep(float f0, float f1, float seconds, float volume = 0.5f);
  /// White noise with an exponential decay (seeded: the same every time).
  static std::shared_ptr<AudioClip> noiseBurst(float seconds, float volume = 0.5f, std::uint32_t seed = 1);
  /// Two sine tones one after the other, each half of `seconds` ("ding-dong").
  static std::shared_ptr<AudioClip> twoTone(float f0, float f1, float seconds, float volume = 0.5f);
  /// A very short decaying high tone (a UI tick).
  static std::shared_ptr<AudioClip> click(float volume = 0.5f);

  /// The built-in UI sounds by name: "click", "enter" (rising sweep), "exit"
  /// (falling sweep), "effect" (two tones), "explode" (noise burst), "tick"
  /// (turn-signal tick). Null for other names.
  static std::shared_ptr<AudioClip> builtin(std::string_view name);

 private:
  std::string name_;
  std::shared_ptr<const std::vector<float>> samples_;
  int rate_;
};

/// Makes clips loadable by content name: "sounds/click.wav" (a WAV file in the
/// content folder) or "builtin:click" (see AudioClip::builtin).
void registerAudioAssets();

}  // namespace engine
