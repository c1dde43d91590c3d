// The CPU mixer, and the SDL audio device through SDL's dummy driver (which
// pulls buffers like real hardware, without a sound card).

#include "engine/platform/audio_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace engine {
namespace {

using Clip = std::shared_ptr<const std::vector<float>>;

Clip constantClip(std::size_t samples, float value) {
    return std::make_shared<const std::vector<float>>(samples, value);
}

// A 0, 1, 2, ... ramp: resampled output shows exactly where each voice read.
Clip rampClip(std::size_t samples) {
    // Filled through a mutable vector, then handed out as a pointer to const. Dividing by 1000
    // keeps the short ramps used here well inside -1..1, so the output clamp cannot alter them.
    auto v = std::make_shared<std::vector<float>>(samples);
    for (std::size_t i = 0; i < samples; ++i) v->at(i) = static_cast<float>(i) / 1000.0f;
    return v;
}

// Mixes in blocks of `block` frames until `voice` stops; returns frames mixed.
int framesUntilDone(Mixer& mixer, int voice, int outRate, int block = 256, int limit = 1 << 22) {
    std::vector<float> buf(static_cast<std::size_t>(block) * 2);
    int total = 0;
    while (mixer.isPlaying(voice) && total < limit) {
        mixer.mix(buf.data(), block, outRate);
        total += block;
    }
    return total;
}

TEST(Mixer, TwoVoicesAddIntoBothChannels) {
    Mixer mixer;
    const int a = mixer.play(constantClip(100, 0.25f), 48000, 1.0f);
    const int b = mixer.play(constantClip(100, 0.5f), 48000, 0.5f);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(mixer.playingCount(), 2);

    std::vector<float> out(8, 9.0f);  // garbage that mix() must overwrite
    mixer.mix(out.data(), 4, 48000);
    for (float s : out) EXPECT_FLOAT_EQ(s, 0.25f + 0.5f * 0.5f);
}

TEST(Mixer, OutputIsClampedAndSilentWithoutVoices) {
    Mixer mixer;
    std::vector<float> out(4, 3.0f);
    mixer.mix(out.data(), 2, 48000);
    for (float s : out) EXPECT_EQ(s, 0.0f);

    mixer.play(constantClip(10, 0.8f), 48000);
    mixer.play(constantClip(10, 0.8f), 48000);
    // The sum is 0.8 + 0.8 - 3 = -1.4, which clamps to -1. Clamping each voice before adding would
    // give 0.8 + 0.8 - 1 = 0.6 instead, so the check also fixes where the clamp happens.
    mixer.play(constantClip(10, -0.1f), 48000, 30.0f);  // -3 alone
    mixer.mix(out.data(), 2, 48000);
    for (float s : out) EXPECT_FLOAT_EQ(s, -1.0f);
}

// The expected length is 4800 * outRate / (clipRate * pitch): a 24000 Hz clip on a 48000 Hz output
// at pitch 1 lasts 4800 * 2 = 9600 frames.
struct DurationCase {
    const char* name;
    int clipRate;
    int outRate;
    float pitch;
    int expectedFrames;  // of a 4800-sample clip
};
// Names the case in test output instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const DurationCase& c) { return os << c.name; }


class MixerDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(MixerDuration, FinishesAfterResampledLength) {
    const auto& c = GetParam();
    Mixer mixer;
    const int v = mixer.play(constantClip(4800, 0.1f), c.clipRate, 1.0f, c.pitch);
    // Blocks of 16 frames bound the measurement error.
    const int frames = framesUntilDone(mixer, v, c.outRate, 16);
    EXPECT_GE(frames, c.expectedFrames);
    // The voice may end anywhere in the last block. For 2612 expected frames the count stops at
    // 164 blocks of 16, which is 2624 and still below 2628.
    EXPECT_LT(frames, c.expectedFrames + 16);
    EXPECT_EQ(mixer.playingCount(), 0) << "finished voices are removed";
}

// The name of each case becomes part of the test's name, so it must be unique and use only
// letters, digits and underscores. The last case is 4800 * 48000 / 88200 = 2612.2, cut to 2612.
INSTANTIATE_TEST_SUITE_P(Mixer, MixerDuration,
                         ::testing::Values(DurationCase{"Native", 48000, 48000, 1.0f, 4800},
                                           DurationCase{"PitchTwoHalvesTime", 48000, 48000, 2.0f, 2400},
                                           DurationCase{"PitchHalfDoublesTime", 48000, 48000, 0.5f, 9600},
                                           DurationCase{"LowRateClipPlaysLonger", 24000, 48000, 1.0f, 9600},
                                           DurationCase{"RateAndPitchCombine", 44100, 48000, 2.0f, 2612}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, ResamplesByLinearInterpolation) {
    Mixer mixer;
    // Clip at half the output rate: every other output frame falls midway
    // between two source samples.
    mixer.play(rampClip(8), 24000);
    std::vector<float> out(8);
    mixer.mix(out.data(), 4, 48000);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // Output frame 1 reads source position 0.5, the mean of 0 and 0.001. The index is 2 because
    // each frame takes two floats.
    EXPECT_FLOAT_EQ(out[2], 0.0005f);
    EXPECT_FLOAT_EQ(out[4], 0.001f);
    EXPECT_FLOAT_EQ(out[6], 0.0015f);
    EXPECT_FLOAT_EQ(out[7], out[6]) << "mono goes to both channels";
}

TEST(Mixer, SetPitchTakesEffectMidVoice) {
    Mixer mixer;
    const int v = mixer.play(constantClip(4800, 0.1f), 48000);
    std::vector<float> buf(2 * 2400);
    mixer.mix(buf.data(), 2400, 48000);  // half played
    mixer.setPitch(v, 2.0f);
    // 2400 samples are left, which take 1200 frames at double speed; the extra 16 allows for the
    // last block. A pitch change that was ignored would give 2400.
    EXPECT_LT(framesUntilDone(mixer, v, 48000, 16), 1200 + 16);
}

TEST(Mixer, LoopKeepsPlayingAndWraps) {
    Mixer mixer;
    const int v = mixer.play(rampClip(10), 48000, 1.0f, 1.0f, true);
    std::vector<float> out(2 * 25);
    mixer.mix(out.data(), 25, 48000);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_FLOAT_EQ(out[2 * 10], 0.0f) << "sample 10 wraps to sample 0";
    // Frame 23 of a 10-sample loop is on its third pass and reads sample 23 - 20 = 3, worth 0.003.
    EXPECT_FLOAT_EQ(out[2 * 23], 0.003f);
    for (int i = 0; i < 100; ++i) mixer.mix(out.data(), 25, 48000);
    EXPECT_TRUE(mixer.isPlaying(v));
}

TEST(Mixer, StopRemovesOnlyThatVoiceAndStaleIdsStayDead) {
    Mixer mixer;
    // Both voices loop, so neither can end by itself and a voice that is gone was stopped.
    const int a = mixer.play(constantClip(1000, 0.25f), 48000, 1.0f, 1.0f, true);
    const int b = mixer.play(constantClip(1000, 0.5f), 48000, 1.0f, 1.0f, true);
    mixer.stop(a);
    EXPECT_FALSE(mixer.isPlaying(a));
    EXPECT_TRUE(mixer.isPlaying(b));
    std::vector<float> out(2);
    mixer.mix(out.data(), 1, 48000);
    EXPECT_FLOAT_EQ(out[0], 0.5f);

    // The freed slot is reused, but the old id must not reach the new voice.
    const int c = mixer.play(constantClip(1000, 0.1f), 48000, 1.0f, 1.0f, true);
    EXPECT_NE(c, a);
    mixer.stop(a);
    mixer.setVolume(a, 0.0f);
    EXPECT_TRUE(mixer.isPlaying(c));
    mixer.mix(out.data(), 1, 48000);
    // 0.5 from b plus 0.1 from c. Had the volume change on the stale id reached c, only 0.5 would
    // be left.
    EXPECT_FLOAT_EQ(out[0], 0.6f);

    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0);
    // play() answers -1 when it refuses a clip, so callers may pass that value on without checking
    // it first.
    EXPECT_FALSE(mixer.isPlaying(-1));
    EXPECT_FALSE(mixer.isPlaying(12345));
}

TEST(Mixer, RefusesBadClipsAndAFullVoiceTable) {
    Mixer mixer;
    // Four refusals follow: no clip, a clip without samples, a rate of zero and a pitch of zero.
    // With either of the last two a voice would never advance and so never end.
    EXPECT_EQ(mixer.play(nullptr, 48000), -1);
    EXPECT_EQ(mixer.play(constantClip(0, 0), 48000), -1);
    EXPECT_EQ(mixer.play(constantClip(4, 0), 0), -1);
    EXPECT_EQ(mixer.play(constantClip(4, 0), 48000, 1.0f, 0.0f), -1);
    // Nothing is mixed between these calls, so no voice can finish and free its slot before the
    // extra play() below.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) ASSERT_GE(mixer.play(constantClip(4, 0), 48000), 0);
    EXPECT_EQ(mixer.play(constantClip(4, 0), 48000), -1);
}

TEST(Mixer, ClipOutlivesCallerWhileVoicePlays) {
    Mixer mixer;
    // The temporary pointer dies at the end of this statement, so the mixer must share ownership
    // of the samples. Half of the 100 are then read, and index 98 is the left channel of frame 49.
    const int v = mixer.play(constantClip(100, 0.3f), 48000);  // only the mixer holds the clip
    std::vector<float> out(2 * 50);
    mixer.mix(out.data(), 50, 48000);
    EXPECT_FLOAT_EQ(out[98], 0.3f);
    EXPECT_TRUE(mixer.isPlaying(v));
}

// ---------------------------------------------------------------------------

TEST(AudioDevice, OpenEitherWorksOrSaysWhy) {
    // The result depends on the machine, so both outcomes pass, but a null device must come with a
    // reason.
    std::string error;
    auto dev = AudioDevice::open(error);
    if (dev) {
        EXPECT_TRUE(dev->isOpen());
    } else {
        EXPECT_FALSE(error.empty());
    }
}

// Whatever the sound library finds, it says nothing on stderr itself: a
// machine without a sound card gets one log line from us, not ALSA's chatter.
TEST(AudioDevice, ProbingAlsaWritesNothingToStderr) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    // Text already buffered must go to the real stderr before the switch, or it would be counted
    // as the library's output.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    // The swap is made on the file descriptor, not the stream, so it also catches C libraries that
    // write to stderr by themselves.
    dup2(fileno(capture), STDERR_FILENO);
    std::string error;
    auto dev = AudioDevice::open(error);
    if (dev) dev->close();
    // This second flush pushes buffered text into the capture file while the descriptor still
    // points there. The device is closed before it, so messages from shutting down are caught too.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    unsetenv("SDL_AUDIODRIVER");
    // The duplicated descriptor shares its file position with the capture, which now stands at the
    // end of whatever was written.
    std::rewind(capture);
    std::string written;
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) written += static_cast<char>(c);
    std::fclose(capture);
    EXPECT_EQ(written, "") << (dev ? "an ALSA device opened" : "no device: " + error);
}

TEST(AudioDevice, DummyDriverPullsFromTheMixer) {
    // The dummy driver needs no hardware but runs SDL's real audio thread.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto dev = AudioDevice::open(error);
    unsetenv("SDL_AUDIODRIVER");
    if (!dev) GTEST_SKIP() << "SDL dummy audio driver unavailable: " << error;
    EXPECT_EQ(dev->driverName(), "dummy");

    Mixer mixer;
    // 480000 samples last 10 seconds, longer than the wait below, so the signal cannot run out
    // first.
    mixer.play(constantClip(480000, 0.2f), 48000);
    // Both are atomic because the callback runs on SDL's audio thread while this thread reads
    // them.
    std::atomic<int> frames{0};
    std::atomic<bool> sawSignal{false};
    // The callback holds references to locals of this test, so the device must be closed before
    // they go out of scope. Its count n is in frames, while out holds two floats for each.
    dev->setMixer([&](float* out, int n) {
        mixer.mix(out, n, AudioDevice::kOutputRate);
        if (std::abs(out[0] - 0.2f) < 1e-6f) sawSignal = true;
        frames += n;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (frames.load() < 4096 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The count is read only after close(). If it still grows during the pause below, a callback
    // ran after the device was said to be closed.
    dev->close();
    const int after = frames.load();
    EXPECT_GE(after, 4096);
    EXPECT_TRUE(sawSignal.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(frames.load(), after) << "no callback after close()";
    EXPECT_FALSE(dev->isOpen());
    dev->close();  // idempotent
}

}  // namespace
}  // namespace engine
