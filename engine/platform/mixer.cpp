/*
 * Mixes mono clips from a fixed set of voice slots into interleaved stereo floats. play() fills a
 * free slot and returns an id built from the slot and its generation; later calls resolve that id
 * through find(), which turns away ids from an earlier use of the slot. mix() moves the active
 * voices forward and only marks a finished one-shot inactive, so its clip stays referenced until
 * play() reuses the slot or stopAll() clears it. One mutex guards the voices, and find() relies on
 * its caller holding it.
 */
#include "engine/platform/audio_device.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kSlotBits = 5;
static_assert((1 << kSlotBits) == Mixer::kMaxVoices);
// The 5 slot bits leave 26 for the generation. The sign bit stays clear, so an id is never
// negative and -1 is free to mean failure.
constexpr std::uint32_t kGenerationMask = (1u << (31 - kSlotBits)) - 1;

// Zero or negative pitch would stall a voice forever.
float safePitch(float pitch) { return std::max(pitch, 1e-3f); }

}  // namespace

// Slot 3 in generation 2 gives (2 << 5) | 3 = 67.
int Mixer::makeId(int slot, std::uint32_t generation) {
    return static_cast<int>(((generation & kGenerationMask) << kSlotBits) | static_cast<std::uint32_t>(slot));
}

// The low bits select the slot, then the id is rebuilt from the slot's present generation and
// compared. Id 67 selects slot 3; once that slot is in generation 3 its id is 99, so 67 finds
// nothing.
Mixer::Voice* Mixer::find(int voice) {
    if (voice < 0) return nullptr;
    Voice& v = voices_[static_cast<std::size_t>(voice) & (kMaxVoices - 1)];
    if (!v.active || makeId(voice & (kMaxVoices - 1), v.generation) != voice) return nullptr;
    return &v;
}

const Mixer::Voice* Mixer::find(int voice) const { return const_cast<Mixer*>(this)->find(voice); }

int Mixer::play(std::shared_ptr<const std::vector<float>> monoSamples, int sampleRate, float volume, float pitch,
                bool loop) {
    // Written as a negated test so that a NaN pitch is refused too. Empty clips must not get in,
    // because mix() reads a sample before it compares the position with the length.
    if (!monoSamples || monoSamples->empty() || sampleRate <= 0 || !(pitch > 0.0f)) return -1;
    std::shared_ptr<const std::vector<float>> released;  // freed after the lock is dropped
    // Locals are destroyed in reverse order, so the lock, declared after `released`, goes first
    // and mix() does not wait while a clip is freed.
    std::lock_guard lock(mutex_);
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        Voice& v = voices_[static_cast<std::size_t>(slot)];
        if (v.active) continue;
        // The slot may still hold the clip of a one-shot that ran out in mix().
        released = std::move(v.samples);
        v.samples = std::move(monoSamples);
        v.position = 0;
        v.sampleRate = sampleRate;
        v.volume = std::max(volume, 0.0f);
        v.pitch = safePitch(pitch);
        v.loop = loop;
        v.generation = (v.generation + 1) & kGenerationMask;
        v.active = true;
        return makeId(slot, v.generation);
    }
    // When all slots are busy the new sound is refused; no playing voice is cut off.
    return -1;
}

void Mixer::stop(int voice) {
    std::shared_ptr<const std::vector<float>> released;
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) {
        v->active = false;
        released = std::move(v->samples);
    }
}

void Mixer::stopAll() {
    // One holder per slot, so clips of finished voices are let go here as well, again after the
    // unlock.
    std::array<std::shared_ptr<const std::vector<float>>, kMaxVoices> released;
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        voices_[i].active = false;
        released[i] = std::move(voices_[i].samples);
    }
}

void Mixer::setPitch(int voice, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->pitch = safePitch(pitch);
}

void Mixer::setVolume(int voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->volume = std::max(volume, 0.0f);
}

bool Mixer::isPlaying(int voice) const {
    std::lock_guard lock(mutex_);
    return find(voice) != nullptr;
}

float Mixer::position(int voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    // Seconds into the clip at its own rate, whatever the pitch: sample 22050 of a 44100 Hz clip
    // is 0.5.
    return v != nullptr ? static_cast<float>(v->position / v->sampleRate) : 0.0f;
}

int Mixer::playingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void Mixer::mix(float* out, int frames, int outRate) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    // The buffer is already silent here, so a bad rate yields silence instead of a division by
    // zero.
    if (outRate <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        const std::vector<float>& s = *v.samples;
        const auto count = static_cast<std::ptrdiff_t>(s.size());
        const double length = static_cast<double>(count);
        // Source samples per output frame: a 22050 Hz clip at pitch 2 played at 48000 Hz advances
        // 0.91875.
        const double step = static_cast<double>(v.pitch) * v.sampleRate / outRate;
        double pos = v.position;
        for (int f = 0; f < frames; ++f) {
            // Linear interpolation between neighbouring source samples; past the
            // end of a one-shot clip the neighbour is silence.
            const auto i = static_cast<std::ptrdiff_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(i));
            const float a = s[static_cast<std::size_t>(i)];
            float b = 0.0f;
            if (i + 1 < count) {
                b = s[static_cast<std::size_t>(i + 1)];
            } else if (v.loop) {
                b = s[0];
            }
            const float value = (a + (b - a) * frac) * v.volume;
            out[2 * f] += value;
            out[2 * f + 1] += value;
            pos += step;
            if (pos >= length) {
                if (!v.loop) {
                    v.active = false;  // samples stay referenced: freeing is left to the game thread
                    break;
                }
                // One step can be longer than the clip, so a single subtraction would not do:
                // position 9.5 in a clip of 3 samples becomes 0.5.
                pos = std::fmod(pos, length);
            }
        }
        v.position = pos;
    }
    // Clamped once after all voices are summed, so loud voices that cancel each other are not cut
    // short: 0.9 + 0.6 - 0.7 stays 0.8.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
