// Audio sources through the mixer backend: what reaches the output buffer,
// and the silent, clock-driven fallback when there is no device.

#include "engine/platform/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/runtime/harness.h"

namespace engine {
namespace {

// One clip sample becomes one output frame at this rate and pitch 1, so frame counts in the tests
// are simply seconds times 48000.
constexpr int kRate = AudioDevice::kOutputRate;

// The sample count is seconds times rate, cut to a whole number: 0.01 s at 48000 gives 480
// samples. A constant value makes the mixed level equal value times volume wherever the voice is
// reading.
std::shared_ptr<AudioClip> constantClip(const char* name, float seconds, float value, int rate = kRate) {
  return std::make_shared<AudioClip>(name, std::vector<float>(static_cast<std::size_t>(seconds * rate), value), rate);
}

class AudioOutputFixture : public ::testing::Test {
 protected:
  // The object is switched off while the source is added and configured, and switched on last.
  // Activation therefore finds playOnEnable already false and the clip and loop flag in place, so
  // a test decides when the sound starts. The scene keeps the source; callers only borrow the
  // reference.
  AudioSource& makeSource(std::shared_ptr<AudioClip> clip, bool loop = false) {
    SceneObject& o = h.scene().createObject("Speaker");
    o.setActive(false);
    auto* s = o.addComponent<AudioSource>();
    s->playOnEnable = false;
    s->setClip(std::move(clip));
    s->setLoop(loop);
    o.setActive(true);
    return *s;
  }
  // The first frame of a freshly mixed buffer (left channel; both are equal).
  float mixOnce(MixerAudioBackend& backend, int frames = 64) {
    // Two floats per frame, left then right. The 9.0 filler lies far outside the expected levels,
    // so a mix that left the buffer untouched could not pass for a correct one.
    buffer.assign(static_cast<std::size_t>(frames) * 2, 9.0f);
    backend.mixer().mix(buffer.data(), frames, kRate);
    EXPECT_FLOAT_EQ(buffer[0], buffer[1]);
    return buffer[0];
  }

  Harness h{0.1f};
  std::vector<float> buffer;
};

TEST_F(AudioOutputFixture, SourcesMixOneShotsAndLoopsWithTheirVolumes) {
  AudioOutput out(nullptr);
  MixerAudioBackend& backend = out.backend();
  // An assertion rather than an expectation, because the sources play through the current backend:
  // if that were a different one, every level below would be read from the wrong mixer.
  ASSERT_EQ(&AudioBackend::current(), &backend);

  AudioSource& engineHum = makeSource(constantClip("hum", 0.01f, 0.5f), true);
  engineHum.setVolume(0.5f);
  engineHum.play();
  EXPECT_FLOAT_EQ(mixOnce(backend), 0.25f);

  AudioSource& ui = makeSource(nullptr);
  // The source has no clip of its own; a one-shot brings its own clip and a volume scale, here 0.2
  // * 0.5 = 0.1 on top of the hum's 0.25.
  ui.playOneShot(constantClip("click", 0.001f, 0.2f), 0.5f);  // 48 frames
  EXPECT_FLOAT_EQ(mixOnce(backend, 32), 0.25f + 0.1f);
  mixOnce(backend, 32);  // the one-shot runs out inside this buffer
  EXPECT_FLOAT_EQ(mixOnce(backend), 0.25f);

  engineHum.setMute(true);
  EXPECT_FLOAT_EQ(mixOnce(backend), 0.0f);
  engineHum.setMute(false);
  engineHum.setVolume(1.0f);
  // Muting silenced the loop without ending it: the voice is heard again at 0.5 with no second
  // play().
  EXPECT_FLOAT_EQ(mixOnce(backend), 0.5f);
  EXPECT_TRUE(engineHum.isPlaying()) << "a loop outlives its clip length";

  engineHum.stop();
  EXPECT_FLOAT_EQ(mixOnce(backend), 0.0f);
  EXPECT_EQ(backend.mixer().playingCount(), 0);
}

TEST_F(AudioOutputFixture, PitchAndClipRateSetHowLongAVoicePlays) {
  struct Case {
    const char* what;
    int clipRate;
    float pitch;
    int expectedFrames;  // output frames at 48 kHz for 4800 source samples
  };
  const Case cases[] = {
      {"same rate", kRate, 1.0f, 4800},
      {"octave up", kRate, 2.0f, 2400},
      {"half speed", kRate, 0.5f, 9600},
      {"24 kHz clip", 24000, 1.0f, 9600},
  };
  for (const Case& c : cases) {
    AudioOutput out(nullptr);
    AudioSource& s = makeSource(constantClip(c.what, 4800.0f / static_cast<float>(c.clipRate), 0.1f, c.clipRate));
    s.setPitch(c.pitch);
    s.play();
    float frame[2];
    int frames = 0;
    // Mixing a single frame at a time measures the voice's length to within one frame. The cap
    // ends the loop for a voice that never finishes, and the count then fails the check below.
    while (s.isPlaying() && frames < 100000) {
      out.backend().mixer().mix(frame, 1, kRate);
      ++frames;
    }
    EXPECT_NEAR(frames, c.expectedFrames, 1) << c.what;
  }
}

TEST_F(AudioOutputFixture, WithoutADeviceFramesStepTheMixerSoVoicesEndOnTime) {
  AudioOutput out(nullptr);
  EXPECT_FALSE(out.audible());
  EXPECT_TRUE(out.backend().clockDriven());
  AudioSource& shot = makeSource(constantClip("half second", 0.5f, 0.3f));
  AudioSource& loop = makeSource(constantClip("loop", 0.25f, 0.3f), true);
  shot.play();
  loop.play();

  h.step(3);  // 0.3 s
  EXPECT_TRUE(shot.isPlaying());
  EXPECT_NEAR(shot.time(), 0.3f, 1e-3f);
  // 0.3 s into a 0.25 s loop leaves 0.3 - 0.25 = 0.05 s.
  EXPECT_NEAR(loop.time(), 0.05f, 1e-3f) << "wrapped once";
  h.step(3);  // 0.6 s
  EXPECT_FALSE(shot.isPlaying());
  EXPECT_TRUE(loop.isPlaying());
}

TEST_F(AudioOutputFixture, ALongStallIsMixedInPiecesWithoutLosingTime) {
  MixerAudioBackend backend(true);
  const auto clip = constantClip("two seconds", 2.0f, 0.1f);
  const int voice = backend.start(*clip, 1.0f, 1.0f, false);
  backend.update(1.5f);  // longer than the scratch buffer
  EXPECT_NEAR(backend.position(voice), 1.5f, 1e-4f);
  // 1.5 + 0.6 = 2.1 s, past the clip's 2 seconds, so the voice must be gone even though its end
  // falls inside this update.
  backend.update(0.6f);
  EXPECT_FALSE(backend.isPlaying(voice));
  backend.update(0.0f);
  backend.update(-1.0f);  // a clock going backwards changes nothing
}

TEST(AudioOutput, NoDeviceSaysSoOnceAndRestoresTheDefaultBackendWhenDone) {
  LogCapture log;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    AudioOutput out;
    // The environment belongs to the whole process, so the bogus driver name is removed as soon as
    // the constructor has tried it; later tests would otherwise inherit it.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(out.audible());
    EXPECT_EQ(&AudioBackend::current(), &out.backend());
  }
  EXPECT_EQ(log.count("no output device"), 1);
  // The inner scope has ended, so this also shows that the current backend no longer points at the
  // destroyed output.
  EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(&AudioBackend::current()), nullptr);
}

TEST_F(AudioOutputFixture, ADeviceThreadPlaysTheSources) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto device = AudioDevice::open(error);
  unsetenv("SDL_AUDIODRIVER");
  if (!device) GTEST_SKIP() << "SDL dummy audio driver unavailable: " << error;
  AudioOutput out(std::move(device));
  EXPECT_TRUE(out.audible());
  EXPECT_FALSE(out.backend().clockDriven()) << "the device's thread drives the mixer";

  AudioSource& s = makeSource(constantClip("hum", 10.0f, 0.1f));
  s.play();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The harness is never stepped here, so time can only advance on the device's own thread. The
  // test polls for at most 5 seconds, half the clip's length, which keeps the voice alive for the
  // last check.
  while (s.time() == 0.0f && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(s.time(), 0.0f);
  EXPECT_TRUE(s.isPlaying());
}

}  // namespace
}  // namespace engine
