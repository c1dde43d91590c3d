#pragma once
// Sound output: an SDL2 audio device that pulls from a callback, and a CPU
// mixer of mono clips that feeds it (and works without any device).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// The default output device at kOutputRate, stereo, 32-bit float. The mixer
/// callback runs on SDL's audio thread.
class AudioDevice {
public:
    static constexpr int kOutputRate = 48000;

    /// Opens and starts the default device (silent until a mixer is set).
    /// Returns null with the reason in `error` when there is no usable device,
    /// e.g. on a machine without a sound card: callers log it once and stay silent.
    static std::unique_ptr<AudioDevice> open(std::string& error);

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Installs the function that fills each buffer (`frames` stereo frames,
    /// interleaved L R). Called on the audio thread; it must not block or allocate.
    /// An empty function plays silence.
    void setMixer(std::function<void(float* interleavedStereo, int frames)> mixer);
    /// Stops the device; the mixer is never called afterwards. Idempotent.
    void close();
    bool isOpen() const { return device_ != 0; }
    /// The name SDL's audio driver goes by ("pulseaudio", "alsa", "dummy"...).
    const std::string& driverName() const { return driver_; }

private:
    AudioDevice() = default;
    static void callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;  // SDL_AudioDeviceID
    std::string driver_;
    std::function<void(float*, int)> mixer_;  // guarded by SDL's device lock
};

/// Mixes up to kMaxVoices mono clips into stereo with per-voice volume and
/// pitch. play/stop/set* run on the game thread and mix() on the audio thread;
/// a mutex held only for short, allocation-free sections keeps them apart.
class Mixer {
public:
    static constexpr int kMaxVoices = 32;

    /// Starts a clip. `pitch` scales playback speed (2 = an octave up, twice
    /// as fast); `sampleRate` is the clip's own. Returns a voice id (>= 0), or
    /// -1 when the clip is empty, the rate or pitch is not positive, or all
    /// voices are busy.
    int play(std::shared_ptr<const std::vector<float>> monoSamples, int sampleRate, float volume = 1.0f,
             float pitch = 1.0f, bool loop = false);
    /// Stops a voice at once; ignores ids that already finished.
    void stop(int voice);
    void stopAll();
    void setPitch(int voice, float pitch);
    void setVolume(int voice, float volume);
    /// False once the voice finished, was stopped, or never existed. An id is
    /// never reused by a later play().
    bool isPlaying(int voice) const;
    int playingCount() const;
    /// Seconds into its clip a playing voice has reached (wrapped when
    /// looping); 0 for voices that are not playing.
    float position(int voice) const;

    /// Writes `frames` interleaved stereo frames at `outRate` into `out`
    /// (overwriting it), clamped to -1..1. Finished voices are dropped.
    /// Never allocates.
    void mix(float* out, int frames, int outRate);

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;  // kept until the slot is reused, so the audio thread never frees
        double position = 0;  // in source samples
        int sampleRate = 0;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool active = false;
        std::uint32_t generation = 0;  // bumps on each play(); part of the id
    };

    // Ids pack the slot in the low bits and the slot's generation above, so a
    // stale id never controls a later clip.
    static int makeId(int slot, std::uint32_t generation);
    Voice* find(int voice);
    const Voice* find(int voice) const;

    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_{};
};

}  // namespace engine
