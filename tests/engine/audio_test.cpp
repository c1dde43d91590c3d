// Sound clips (WAV files, synthesis) and audio sources against the recording backend.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/runtime/harness.h"
#include "engine/scene/asset_cache.h"

using namespace engine;

namespace {

// Checks sound clips and the sources that play them without any audio device. WAV bytes are built
// by hand, so that a single header field can be made wrong, and parsed back; synthesised clips are
// judged by their samples. The source tests install a recording backend, play through real
// components in a harness scene, and read the list of voices, where ended voices remain, so
// indexes follow the order of starting. Tests that need files use a directory named after the
// process and emptied on creation, and remove it at their end.
std::filesystem::path tempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("carshow_audio_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// ---- WAV bytes by hand, so header faults can be made one at a time ----

void put16(std::vector<std::uint8_t>& b, int v) {
  // Low byte first, as WAV stores its numbers. The mask keeps negative samples in two's
  // complement.
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// Little-endian too: 8000, or 0x1F40, becomes 40 1F 00 00.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so `t` must have at least four.
void tag(std::vector<std::uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

// The defaults describe a valid file, and a test changes the fields it is about. The samples are
// written as 16-bit values whatever `bits` says.
struct WavSpec {
  int format = 1;
  int channels = 1;
  int rate = 8000;
  int bits = 16;
  // Scaled by 32768 these read as 0, 0.5, -0.5 and just under 1.
  std::vector<std::int16_t> samples{0, 16384, -16384, 32767};
  bool extraChunk = false;  // an odd-sized chunk before the data
};

std::vector<std::uint8_t> makeWav(const WavSpec& s) {
  std::vector<std::uint8_t> b;
  tag(b, "RIFF");
  put32(b, 0);  // patched below
  tag(b, "WAVE");
  tag(b, "fmt ");
  // The size of the fmt body that follows, from the format to the bits field.
  put32(b, 16);
  put16(b, s.format);
  put16(b, s.channels);
  put32(b, static_cast<std::uint32_t>(s.rate));
  // Bytes per second, then bytes per frame: 16000 and 2 for the defaults.
  put32(b, static_cast<std::uint32_t>(s.rate * s.channels * s.bits / 8));
  put16(b, s.channels * s.bits / 8);
  put16(b, s.bits);
  if (s.extraChunk) {
    tag(b, "LIST");
    // The size says 3 but four bytes follow. A reader that skips just the stated size would land
    // on the pad byte and miss the data chunk.
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // padded to even
  }
  tag(b, "data");
  put32(b, static_cast<std::uint32_t>(s.samples.size() * 2));
  for (std::int16_t v : s.samples) put16(b, v);
  // The RIFF size leaves out its own tag and size field. The default file has 52 bytes, so 44 is
  // written at offset 4.
  const auto riff = static_cast<std::uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
  return b;
}

// ======================================================================
// Clips
// ======================================================================

TEST(AudioClipWav, ReadsMonoAndMixesStereoDown) {
  std::string error;
  WavSpec mono;
  // Sends the plain mono case through the odd-sized chunk as well, so the parser must skip it to
  // find the samples.
  mono.extraChunk = true;
  auto clip = AudioClip::parseWav(makeWav(mono), "mono.wav", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->sampleRate(), 8000);
  ASSERT_EQ(clip->sampleCount(), 4);
  EXPECT_FLOAT_EQ(clip->samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(clip->samples()[2], -0.5f);
  // 32767 / 32768 falls just short of 1, hence the tolerance.
  EXPECT_NEAR(clip->samples()[3], 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(clip->length(), 4.0f / 8000);

  WavSpec stereo;
  stereo.channels = 2;
  stereo.samples = {16384, 0, -16384, -16384};  // frames (0.5, 0) and (-0.5, -0.5)
  clip = AudioClip::parseWav(makeWav(stereo), "stereo.wav", error);
  ASSERT_TRUE(clip) << error;
  ASSERT_EQ(clip->sampleCount(), 2);
  // The channels are averaged, not added: (0.5 + 0) / 2.
  EXPECT_FLOAT_EQ(clip->samples()[0], 0.25f);
  EXPECT_FLOAT_EQ(clip->samples()[1], -0.5f);
}

TEST(AudioClipWav, WrittenFilesReadBack) {
  auto dir = tempDir("wav");
  auto tone = AudioClip::tone(440, 0.1f, 0.8f);
  std::string error;
  ASSERT_TRUE(AudioClip::writeWav(dir / "tone.wav", *tone, error)) << error;
  auto back = AudioClip::loadWav(dir / "tone.wav", error);
  ASSERT_TRUE(back) << error;
  // Loading directly names the clip after the file alone, whereas the asset cache keeps the path
  // it was asked for.
  EXPECT_EQ(back->name(), "tone.wav");
  EXPECT_EQ(back->sampleRate(), tone->sampleRate());
  ASSERT_EQ(back->sampleCount(), tone->sampleCount());
  // Samples at a stride of 97 are enough here. The tolerance is about two 16-bit steps, which
  // allows for rounding on the way to the file and back.
  for (int i = 0; i < tone->sampleCount(); i += 97)
    EXPECT_NEAR(back->samples()[static_cast<std::size_t>(i)], tone->samples()[static_cast<std::size_t>(i)],
                1.0f / 16000);
  std::filesystem::remove_all(dir);
}

TEST(AudioClipWav, OtherFormatsAndBrokenHeadersAreRefused) {
  // Applies one change to a valid spec, so each refusal can be traced to that change.
  auto wavWith = [](auto change) {
    WavSpec s;
    change(s);
    return makeWav(s);
  };
  auto truncated = makeWav({});
  truncated.resize(truncated.size() - 4);  // the data chunk claims more than there is
  auto notRiff = makeWav({});
  notRiff[0] = 'X';
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"not RIFF", notRiff, "not a RIFF WAVE"},
      {"too short", {'R', 'I', 'F', 'F'}, "not a RIFF WAVE"},
      {"8-bit", wavWith([](WavSpec& s) { s.bits = 8; }), "only 16-bit PCM"},
      {"float", wavWith([](WavSpec& s) {
         s.format = 3;
         s.bits = 32;
       }),
       "only 16-bit PCM"},
      {"six channels", wavWith([](WavSpec& s) {
         s.channels = 6;
         // Six samples make one whole frame of six channels, leaving the channel count as the
         // thing to refuse.
         s.samples.resize(6);
       }),
       "mono or stereo"},
      {"cut short", truncated, "cut short"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::parseWav(c.bytes, "x.wav", error)) << c.what;
    // Checking the reason shows that the intended test refused the bytes, and not some earlier
    // one.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("x.wav"), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(AudioClip::loadWav("/nonexistent/x.wav", error));
  EXPECT_FALSE(error.empty());
}

TEST(AudioClipSynth, BuiltinSoundsAreDistinctShortAndInRange) {
  const char* names[] = {"click", "enter", "exit", "effect", "explode", "tick"};
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (const char* n : names) {
    auto c = AudioClip::builtin(n);
    ASSERT_TRUE(c) << n;
    EXPECT_EQ(c->name(), n);
    EXPECT_GT(c->length(), 0.0f) << n;
    EXPECT_LT(c->length(), 1.0f) << n;
    float peak = 0;
    for (float s : c->samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f) << n;
    EXPECT_LE(peak, 1.0f) << n;
    // Faded ends: no click at the start or the end.
    EXPECT_LT(std::fabs(c->samples().front()), 0.01f) << n;
    EXPECT_LT(std::fabs(c->samples().back()), 0.01f) << n;
    // Compares with the clips accepted so far, so each pair is checked once.
    for (const auto& other : clips) EXPECT_NE(other->samples(), c->samples()) << n;
    clips.push_back(c);
  }
  EXPECT_FALSE(AudioClip::builtin("nope"));
  // A sweep's zero crossings come closer together as it rises.
  auto rise = AudioClip::sweep(200, 2000, 0.5f);
  auto crossings = [&](std::size_t from, std::size_t to) {
    int n = 0;
    // Counts sign changes between neighbouring samples, with zero taken as positive.
    for (std::size_t i = from + 1; i < to; ++i) n += (rise->samples()[i - 1] < 0) != (rise->samples()[i] < 0);
    return n;
  };
  const std::size_t q = rise->samples().size() / 4;
  // For an even rise the first quarter averages 425 Hz and the last 1775 Hz, about four times as
  // many crossings, so a factor of three leaves room.
  EXPECT_GT(crossings(3 * q, 4 * q), 3 * crossings(0, q));
}

TEST(AudioClipAssets, ContentNamesAndBuiltins) {
  // Also called by the scene test further down, so it has to bear being repeated in one process.
  registerAudioAssets();
  auto dir = tempDir("assets");
  std::filesystem::create_directories(dir / "sounds");
  std::string error;
  ASSERT_TRUE(AudioClip::writeWav(dir / "sounds/horn.wav", *AudioClip::tone(300, 0.2f), error));
  AssetCache cache(dir);
  auto horn = cache.load<AudioClip>("sounds/horn.wav", error);
  ASSERT_TRUE(horn) << error;
  EXPECT_EQ(horn->name(), "sounds/horn.wav");
  EXPECT_TRUE(cache.load<AudioClip>("builtin:click", error));
  // An unknown builtin gives null, with no other sound put in its place.
  EXPECT_FALSE(cache.load<AudioClip>("builtin:bang", error));
  EXPECT_FALSE(cache.load<AudioClip>("sounds/missing.wav", error));
  std::filesystem::remove_all(dir);
}

// ======================================================================
// Sources
// ======================================================================

class AudioSources : public ::testing::Test {
 protected:
  void SetUp() override { AudioBackend::setCurrent(&rec); }
  // The current backend is shared by the whole process. Clearing it keeps later code from reaching
  // a recorder that dies with this fixture.
  void TearDown() override { AudioBackend::setCurrent(nullptr); }

  // Returns a source owned by the harness scene. With `playOnEnable` set it is already playing on
  // return, because activating the object starts it.
  AudioSource& makeSource(std::shared_ptr<AudioClip> clip = nullptr, bool playOnEnable = false) {
    SceneObject& o = h.scene().createObject("Speaker");
    o.setActive(false);  // so the settings are in place before OnEnable
    auto* s = o.addComponent<AudioSource>();
    s->playOnEnable = playOnEnable;
    s->setClip(std::move(clip));
    o.setActive(true);
    return *s;
  }
  // A tone under a chosen name, so that voices can be told apart in the record.
  static std::shared_ptr<AudioClip> clipOf(const char* name, float seconds) {
    auto c = AudioClip::tone(440, seconds);
    c->setName(name);
    return c;
  }

  // Declared before the harness and so destroyed after it, which lets it outlive the sources in
  // the scene.
  RecordingAudioBackend rec;
  // Frames of 0.1 s, so step(3) is 0.3 s of sound.
  Harness h{0.1f};
};

TEST_F(AudioSources, PlayRestartsAndCutsWhatTheClipPlayed) {
  AudioSource& s = makeSource(clipOf("engine", 2));
  s.play();
  h.step(3);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.3f, 1e-4f);
  s.play();
  // A restart opens a second voice, and the first stays in the record marked as stopped.
  ASSERT_EQ(rec.voices().size(), 2u);
  EXPECT_TRUE(rec.voices()[0].stopped);
  EXPECT_FALSE(rec.voices()[0].playing);
  EXPECT_TRUE(rec.voices()[1].playing);
  EXPECT_EQ(s.time(), 0.0f);
  // A new clip also ends the old one.
  s.setClip(clipOf("horn", 1));
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(rec.playingCount(), 0);
}

TEST_F(AudioSources, OneShotsOverlapAndLeaveTheSourceAlone) {
  auto engineClip = clipOf("engine", 2);
  AudioSource& s = makeSource(engineClip);
  s.play();
  s.playOneShot(clipOf("click", 0.5f), 0.5f);
  s.playOneShot(clipOf("click", 0.5f));
  EXPECT_EQ(rec.playingCount(), 3);
  EXPECT_EQ(s.clip(), engineClip);
  // Voice 0 is the engine, so the first click is voice 1.
  EXPECT_FLOAT_EQ(rec.voices()[1].volume, 0.5f);
  h.step(6);  // the clicks ran out, the engine goes on
  EXPECT_EQ(rec.playingCount(), 1);
  EXPECT_TRUE(s.isPlaying());

  // A one-shot alone does not count as the source playing.
  AudioSource& quiet = makeSource();
  quiet.playOneShot(clipOf("beep", 1));
  EXPECT_FALSE(quiet.isPlaying());
  quiet.play();  // no clip: nothing
  // Engine, two clicks and the beep make four; play() without a clip added none.
  EXPECT_EQ(rec.voices().size(), 4u);
  // stop() ends one-shots too.
  quiet.stop();
  EXPECT_FALSE(rec.voices()[3].playing);
}

TEST_F(AudioSources, PlayingEndsAfterTheClipLengthOverPitch) {
  struct Case {
    float pitch;
    bool loop;
    // Counts the steps after which the source still plays. One second at pitch 1 ends on the tenth
    // step, so 9; pitch 2 halves that to five steps, so 4.
    int framesPlaying;  // of 0.1 s
  };
  for (const Case& c : {Case{1, false, 9}, Case{2, false, 4}, Case{0.5f, false, 19}, Case{2, true, 100}}) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? " loop" : ""));
    AudioSource& s = makeSource(clipOf("one second", 1));
    s.setPitch(c.pitch);
    s.setLoop(c.loop);
    s.play();
    int frames = 0;
    // The limit of 100 frames is what ends the looping case.
    while (s.isPlaying() && frames < 100) {
      h.step();
      if (s.isPlaying()) ++frames;
    }
    EXPECT_EQ(frames, c.framesPlaying);
    // Silences the looping source before the next case adds another to the same scene.
    s.stop();
  }
}

TEST_F(AudioSources, SettingsReachThePlayingVoice) {
  AudioSource& s = makeSource(clipOf("engine", 5));
  s.setVolume(0.5f);
  s.play();
  // Taken right after play(), when the newest voice is this source's own.
  const int id = rec.voices().back().id;
  s.setPitch(1.5f);
  EXPECT_FLOAT_EQ(rec.find(id)->pitch, 1.5f);
  s.setMute(true);
  EXPECT_FLOAT_EQ(rec.find(id)->volume, 0.0f);
  s.setMute(false);
  // Muting sends 0 to the voice but leaves the source's own volume alone, so unmuting brings back
  // 0.5.
  EXPECT_FLOAT_EQ(rec.find(id)->volume, 0.5f);
  s.setVolume(3);  // clamped
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);
}

TEST_F(AudioSources, PlayOnEnableAndDisableStop) {
  AudioSource& s = makeSource(clipOf("ambience", 5), true);
  EXPECT_TRUE(s.isPlaying());
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(rec.voices()[0].stopped);
  s.setEnabled(true);
  EXPECT_TRUE(s.isPlaying());
  // With the flag cleared, the object going off and on again starts nothing, and the total stays
  // at the two voices from before.
  s.playOnEnable = false;
  s.object().setActive(false);
  s.object().setActive(true);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(rec.voices().size(), 2u);
}

TEST_F(AudioSources, RecordsWhenEachVoiceStarted) {
  AudioSource& s = makeSource(clipOf("a", 1));
  // Moves the clock off its start, so the checks below compare differences and not absolute
  // frames.
  h.step(4);
  s.play();
  h.step(2);
  s.playOneShot(clipOf("b", 1));
  ASSERT_EQ(rec.voices().size(), 2u);
  EXPECT_EQ(rec.started(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(rec.voices()[1].startFrame - rec.voices()[0].startFrame, 2);
  EXPECT_NEAR(rec.voices()[1].startTime - rec.voices()[0].startTime, 0.2, 1e-5);
}

TEST_F(AudioSources, SceneFilesAndMessagesDriveSources) {
  registerAudioAssets();
  auto dir = tempDir("scene");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir / "s.json") << R"({"objects": [{"name": "Speaker", "components": [
      {"component": "AudioSource", "clip": "builtin:effect", "volume": 0.25, "loop": true, "playOnEnable": false}]}]})";
  h.runtime().scenes().setContentRoot(dir);
  ASSERT_TRUE(h.loadFile(dir / "s.json"));
  auto* s = h.scene().find("Speaker")->getComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isPlaying());
  // Through a scene file the clip keeps its "builtin:" prefix, unlike one from
  // AudioClip::builtin().
  EXPECT_EQ(s->clip()->name(), "builtin:effect");
  // The result is the number of components that took the message, here the source alone.
  EXPECT_EQ(h.scene().find("Speaker")->sendMessage("Play"), 1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(rec.voices().back().loop);
  EXPECT_FLOAT_EQ(rec.voices().back().volume, 0.25f);
  h.scene().find("Speaker")->sendMessage("Stop");
  EXPECT_FALSE(s->isPlaying());
  std::filesystem::remove_all(dir);
}

}  // namespace
