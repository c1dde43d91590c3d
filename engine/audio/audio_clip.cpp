/*
 * Turns WAV bytes or synthesis recipes into mono float clips, and writes clips out as 16-bit PCM.
 * The asset loader registered at the end chooses by name: a "builtin:" prefix leads to synthesis,
 * and other names are resolved to a path, read whole and parsed. Synthesised waveforms are
 * computed at the default rate and faded at both ends so that they start and stop at silence. A
 * load that fails returns a null clip and leaves its message in `error`.
 */
#include "engine/audio/audio_clip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/scene/asset_cache.h"
#include "engine/scene/content_path.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kFadeSeconds = 0.005f;

// Builds the value from the lowest byte up, so the result depends neither on the host's byte order
// nor on the alignment of `p`.
std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Fades both ends in and out linearly.
void fadeEnds(std::vector<float>& s, int rate) {
  // At 44100 Hz the fade covers 220 samples. The cap at half the clip keeps the two fades from
  // overlapping in very short sounds, and an empty clip gives n = 0, which skips the division
  // below.
  const std::size_t n = std::min(s.size() / 2, static_cast<std::size_t>(kFadeSeconds * static_cast<float>(rate)));
  for (std::size_t i = 0; i < n; ++i) {
    // The gain starts at 0, so the outermost sample at each end becomes exactly zero.
    const float g = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

// Negative lengths count as zero, since converting a negative float to an unsigned type is
// undefined. Part samples are cut off.
std::size_t sampleCountFor(float seconds) {
  return static_cast<std::size_t>(std::max(seconds, 0.0f) * static_cast<float>(AudioClip::kDefaultRate));
}
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      samples_(std::make_shared<const std::vector<float>>(std::move(samples))),
      rate_(sampleRate > 0 ? sampleRate : kDefaultRate) {}

// ---- WAV ----

std::shared_ptr<AudioClip> AudioClip::parseWav(std::span<const std::uint8_t> b, std::string name, std::string& error) {
  // The size test comes first so that both comparisons stay inside the buffer.
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = fmt::format("{}: not a RIFF WAVE file", name);
    return nullptr;
  }
  bool haveFormat = false;
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  std::size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + pos;
    const std::uint32_t size = readU32(chunk + 4);
    const std::size_t body = pos + 8;
    // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap, whereas
    // body + size could where size_t has 32 bits.
    if (size > b.size() - body) {
      error = fmt::format("{}: chunk \"{}\" is cut short", name, std::string(reinterpret_cast<const char*>(chunk), 4));
      return nullptr;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below reach up to byte 16 of the chunk body.
      if (size < 16) {
        error = fmt::format("{}: format chunk too small", name);
        return nullptr;
      }
      format = readU16(b.data() + body);
      channels = readU16(b.data() + body + 2);
      rate = readU32(b.data() + body + 4);
      bits = readU16(b.data() + body + 14);
      // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
      if (format == 0xFFFE && size >= 40) format = readU16(b.data() + body + 24);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The samples cannot be decoded without the channel count and bit depth, so the format has
      // to come first.
      if (!haveFormat) {
        error = fmt::format("{}: sample data before the format chunk", name);
        return nullptr;
      }
      if (format != 1 || bits != 16) {
        error =
            fmt::format("{}: only 16-bit PCM WAV is supported (this one is format {}, {} bits)", name, format, bits);
        return nullptr;
      }
      if (channels < 1 || channels > 2 || rate == 0) {
        error = fmt::format("{}: {} channels at {} Hz is not supported (mono or stereo only)", name, channels, rate);
        return nullptr;
      }
      // Bytes that do not fill a whole frame are dropped: 10 bytes of stereo give 10 / 4 = 2
      // frames.
      const std::size_t frames = size / (2u * channels);
      std::vector<float> samples(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        // Stereo is averaged down to mono: a left sample of 16384 and a right one of 0 become 0.5
        // and 0, stored as 0.25.
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
          sum += static_cast<float>(static_cast<std::int16_t>(readU16(b.data() + body + (i * channels + c) * 2))) /
                 32768.0f;
        samples[i] = sum / static_cast<float>(channels);
      }
      // The first data chunk finishes the parse; whatever follows it is not looked at.
      return std::make_shared<AudioClip>(std::move(name), std::move(samples), static_cast<int>(rate));
    }
    // A chunk of size 5 moves on by 8 + 5 + 1 = 14 bytes. If the last pad byte is absent, `pos`
    // lands past the end and the loop stops.
    pos = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  error = fmt::format("{}: no sample data", name);
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be opened", path.string());
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parseWav(bytes, path.filename().string(), error);
}

bool AudioClip::writeWav(const std::filesystem::path& path, const AudioClip& clip, std::string& error) {
  const auto& s = clip.samples();
  const auto dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 leading bytes: the 44-byte header less 8 is 36, plus the
  // samples.
  putU32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, 1);  // mono
  putU32(out, static_cast<std::uint32_t>(clip.sampleRate()));
  // Bytes per second: one channel of 2 bytes per sample. The next two fields are the bytes per
  // frame and the bits per sample, and must agree with it.
  putU32(out, static_cast<std::uint32_t>(clip.sampleRate()) * 2);
  putU16(out, 2);
  putU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  putU32(out, dataBytes);
  for (float v : s) {
    // Clamping keeps the scaled value within 16 bits. Full scale is written as 32767 but
    // parseWav() divides by 32768, so 1.0 reads back slightly lower.
    const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    putU16(out, static_cast<std::uint16_t>(q));
  }
  std::ofstream f(path, std::ios::binary);
  // Writing to a stream that failed to open fails too, so this test also covers a path that cannot
  // be created.
  if (!f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
    error = fmt::format("{}: cannot be written", path.string());
    return false;
  }
  return true;
}

// ---- Synthesis ----

std::shared_ptr<AudioClip> AudioClip::tone(float frequency, float seconds, float volume) {
  std::vector<float> s(sampleCountFor(seconds));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = volume * std::sin(kTwoPi * frequency * static_cast<float>(i) / static_cast<float>(kDefaultRate));
  fadeEnds(s, kDefaultRate);
  return std::make_shared<AudioClip>(fmt::format("tone {} Hz", frequency), std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::sweep(float f0, float f1, float seconds, float volume) {
  std::vector<float> s(sampleCountFor(seconds));
  // Both ends are held at 1 Hz or more, because the logarithm below needs a positive ratio.
  f0 = std::max(f0, 1.0f);
  f1 = std::max(f1, 1.0f);
  // The pitch moves by equal ratios rather than equal steps: a sweep from 400 to 1200 Hz passes
  // about 693 Hz halfway, not 800.
  const float k = std::log(f1 / f0);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(s.size());
    const float f = f0 * std::exp(k * t);
    // The phase is summed sample by sample because the frequency keeps changing; multiplying the
    // current frequency by the elapsed time would give the wrong pitch. The double limits rounding
    // drift over many samples.
    phase += static_cast<double>(kTwoPi * f / static_cast<float>(kDefaultRate));
    s[i] = volume * static_cast<float>(std::sin(phase));
  }
  fadeEnds(s, kDefaultRate);
  return std::make_shared<AudioClip>(fmt::format("sweep {}-{} Hz", f0, f1), std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::noiseBurst(float seconds, float volume, std::uint32_t seed) {
  std::vector<float> s(sampleCountFor(seconds));
  // Zero would stay zero through every xorshift step, so it is replaced by 1.
  std::uint32_t x = seed ? seed : 1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    x ^= x << 13;  // xorshift32: cheap and the same on every platform
    x ^= x >> 17;
    x ^= x << 5;
    // Maps the 32-bit range onto -1 to 1, with 2147483648 landing on 0.
    const float white = static_cast<float>(x) / 2147483648.0f - 1.0f;
    const float t = static_cast<float>(i) / static_cast<float>(s.size());
    // `t` is a fraction of the clip, so the decay reaches about 0.007 of the start level at the
    // end whatever the length.
    s[i] = volume * white * std::exp(-5.0f * t);
  }
  fadeEnds(s, kDefaultRate);
  return std::make_shared<AudioClip>("noise burst", std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::twoTone(float f0, float f1, float seconds, float volume) {
  // Each half arrives already faded at both ends, so the joined tones meet at zero without a jump.
  auto a = tone(f0, seconds * 0.5f, volume);
  auto b = tone(f1, seconds * 0.5f, volume);
  std::vector<float> s = a->samples();
  s.insert(s.end(), b->samples().begin(), b->samples().end());
  return std::make_shared<AudioClip>(fmt::format("two tones {}/{} Hz", f0, f1), std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::click(float volume) {
  std::vector<float> s(sampleCountFor(0.03f));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(kDefaultRate);
    // Here `t` is in seconds, so the decay rate is fixed: after 0.03 s the level is down to about
    // 0.011.
    s[i] = volume * std::sin(kTwoPi * 2000.0f * t) * std::exp(-t * 150.0f);
  }
  fadeEnds(s, kDefaultRate);
  return std::make_shared<AudioClip>("click", std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::builtin(std::string_view name) {
  std::shared_ptr<AudioClip> c;
  if (name == "click")
    c = click();
  else if (name == "enter")
    c = sweep(400, 1200, 0.12f, 0.4f);
  else if (name == "exit")
    c = sweep(1200, 400, 0.12f, 0.4f);
  else if (name == "effect")
    c = twoTone(660, 880, 0.3f, 0.4f);
  else if (name == "explode")
    c = noiseBurst(0.6f, 0.6f);
  else if (name == "tick")
    c = tone(1500, 0.02f, 0.4f);
  // Replaces the descriptive name given by the synthesis with the requested one. An unknown name
  // leaves the clip null, which the caller has to check.
  if (c) c->setName(std::string(name));
  return c;
}

void registerAudioAssets() {
  AssetCache::setLoader<AudioClip>([](AssetCache& cache, const std::string& name, std::string& error) {
    if (name.starts_with("builtin:")) {
      auto c = AudioClip::builtin(std::string_view(name).substr(8));
      // Puts the prefix back, so the clip carries the full name it was requested by.
      if (c) c->setName(name);
      if (!c) error = fmt::format("no built-in sound \"{}\" (click, enter, exit, effect, explode, tick)", name);
      return c;
    }
    auto path = resolveContentPath(cache.contentRoot(), "", name, "", error);
    // The typed null keeps the lambda's return type the same on every path, which its deduction
    // requires.
    if (!path) return std::shared_ptr<AudioClip>();
    auto clip = AudioClip::loadWav(*path, error);
    // loadWav() named the clip after the bare file name; the asset name replaces it.
    if (clip) clip->setName(name);
    return clip;
  });
}

}  // namespace engine
