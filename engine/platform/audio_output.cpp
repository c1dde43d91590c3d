#include "engine/platform/audio_output.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// A third of a second: the longest frame the runtime lets through.
constexpr int kScratchFrames = AudioDevice::kOutputRate / 3;

}  // namespace

MixerAudioBackend::MixerAudioBackend(bool clockDriven) : clockDriven_(clockDriven) {
  if (clockDriven_) scratch_.resize(static_cast<std::size_t>(kScratchFrames) * 2);
}

int MixerAudioBackend::start(const AudioClip& clip, float volume, float pitch, bool loop) {
  return mixer_.play(clip.sharedSamples(), clip.sampleRate(), volume, pitch, loop);
}

void MixerAudioBackend::stop(int voice) { mixer_.stop(voice); }
void MixerAudioBackend::setVolume(int voice, float volume) { mixer_.setVolume(voice, volume); }
void MixerAudioBackend::setPitch(int voice, float pitch) { mixer_.setPitch(voice, pitch); }
bool MixerAudioBackend::isPlaying(int voice) const { return mixer_.isPlaying(voice); }
float MixerAudioBackend::position(int voice) const { return mixer_.position(voice); }

void MixerAudioBackend::update(float dt) {
  if (!clockDriven_ || !(dt > 0.0f)) return;
  pendingFrames_ += static_cast<double>(dt) * AudioDevice::kOutputRate;
  auto frames = static_cast<long long>(std::floor(pendingFrames_));
  pendingFrames_ -= static_cast<double>(frames);
  // Long stalls are mixed in pieces rather than with a bigger buffer, so the
  // steady state never allocates.
  while (frames > 0) {
    const int n = static_cast<int>(std::min<long long>(frames, kScratchFrames));
    mixer_.mix(scratch_.data(), n, AudioDevice::kOutputRate);
    frames -= n;
  }
}

AudioOutput::AudioOutput() {
  std::string error;
  device_ = AudioDevice::open(error);
  if (!device_) Log::infof("audio: no output device ({}); sound is off", error);
  install();
}

AudioOutput::AudioOutput(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) { install(); }

void AudioOutput::install() {
  backend_ = std::make_unique<MixerAudioBackend>(device_ == nullptr);
  if (device_) {
    Mixer* mixer = &backend_->mixer();
    device_->setMixer([mixer](float* out, int frames) { mixer->mix(out, frames, AudioDevice::kOutputRate); });
  }
  AudioBackend::setCurrent(backend_.get());
}

AudioOutput::~AudioOutput() {
  // The device goes first so its thread never mixes a freed mixer.
  if (device_) device_->close();
  if (&AudioBackend::current() == backend_.get()) AudioBackend::setCurrent(nullptr);
}

}  // namespace engine
