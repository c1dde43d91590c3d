#include "engine/platform/audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <utility>

#include <fmt/format.h>

namespace engine {
namespace {

// ALSA's error handler; the variadic signature is ALSA's own.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own lines to stderr (nine of them when a machine has no
// sound card) while SDL probes it; our one log line says what matters. SDL
// loads ALSA itself, at run time, so its error handler is set on the same
// shared library before SDL asks: a system without ALSA has nothing to quiet.
void quietAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set != nullptr) set(&ignoreAlsaError);
        // Kept loaded: the handler must outlive every later use of ALSA.
        return set != nullptr;
    }();
    (void)done;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& error) {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = fmt::format("no audio driver: {}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<AudioDevice> dev(new AudioDevice());
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // ~21 ms: low enough for UI clicks, safe against underruns
    want.callback = &AudioDevice::callback;
    want.userdata = dev.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants, so the
    // mixer always sees 48 kHz stereo float.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = fmt::format("no audio output device: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    dev->device_ = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    dev->driver_ = driver != nullptr ? driver : "";
    SDL_PauseAudioDevice(id, 0);
    return dev;
}

AudioDevice::~AudioDevice() { close(); }

void AudioDevice::setMixer(std::function<void(float*, int)> mixer) {
    if (device_ == 0) {
        mixer_ = std::move(mixer);
        return;
    }
    SDL_LockAudioDevice(device_);
    mixer_.swap(mixer);
    SDL_UnlockAudioDevice(device_);
    // The previous function is destroyed here, outside the audio lock.
}

void AudioDevice::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // returns once the callback can no longer run
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::callback(void* self, std::uint8_t* stream, int bytes) {
    auto* dev = static_cast<AudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (dev->mixer_) {
        dev->mixer_(out, frames);
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
    }
}

}  // namespace engine
