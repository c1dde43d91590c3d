// The flashing image: the global triangle wave for the flash phase, its
// length, the fade back, its start sound, and what disabling does.

#include "hud/flash_img.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "hud/snd_player.h"

using namespace engine;

namespace {

// 1/16 s frames keep game time exact: 2 s is frame 32.
constexpr float kFrame = 1.0f / 16.0f;
// The three colour channels travel different distances, 1, 0.5 and 0.25, so a blend that mixed
// channels up would show. Halfway is (0.5, 0.25, 0.125, 1).
const Color kNormal{0, 0, 0, 1};
const Color kFlash{1, 0.5f, 0.25f, 1};

/// The triangle wave of amplitude 1 and period 2.
double triangle(double x) {
  // For x not below 0, fmod folds it into the range from 0 up to 2; the first half rises and the
  // second falls. At 1.75 s and speed 3, x = 5.25 folds to 1.25 and gives 0.75.
  const double r = std::fmod(x, 2.0);
  return r <= 1.0 ? r : 2.0 - r;
}
Color blend(Color a, Color b, double t) {
  const auto f = static_cast<float>(t);
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

void expectNear(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4);
  EXPECT_NEAR(actual.g, expected.g, 1e-4);
  EXPECT_NEAR(actual.b, expected.b, 1e-4);
  EXPECT_NEAR(actual.a, expected.a, 1e-4);
}

// Members are built in order, so rec exists before the harness and outlives it. The destructor
// body runs before either is destroyed, so the global backend pointer is cleared while rec is
// still alive.
class FlashImgTest : public ::testing::Test {
 protected:
  FlashImgTest() : h(kFrame) { AudioBackend::setCurrent(&rec); }
  ~FlashImgTest() override { AudioBackend::setCurrent(nullptr); }

  /// A flashing image set up by `setUp` before it is switched on.
  template <class F>
  FlashImg& flasher(const std::string& name, F&& setUp) {
    SceneObject& o = h.scene().createObject(name);
    // Kept inactive while it is filled in, so that the enable at the end finds the image in place
    // and the case's settings made.
    o.setActive(false);
    o.addComponent<UIImage>()->setColor(kNormal);
    auto* f = o.addComponent<FlashImg>();
    f->normalColor = kNormal;
    f->flashColor = kFlash;
    setUp(*f);
    o.setActive(true);
    return *f;
  }
  Color colorOf(const FlashImg& f) const { return f.image->color(); }
  double now() { return h.runtime().time().time; }
  bool running(const FlashImg& f) const { return f.isRoutineRunning(FlashImg::kRoutine); }

  RecordingAudioBackend rec;
  Harness h;
};

TEST_F(FlashImgTest, FlashesOnTheGlobalWaveForItsSecondsThenRests) {
  FlashImg& f = flasher("Warning", [](FlashImg& x) { x.seconds = 2; x.secondsRand = 0; });
  ASSERT_EQ(f.image.get(), f.object().getComponent<UIImage>());
  EXPECT_TRUE(f.isFlashing);
  // 32 frames of 1/16 s make exactly 2 s. On the last one x = 2 * 3 = 6 folds to 0, so this flash
  // ends on the normal colour itself.
  for (int frame = 1; frame <= 32; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    h.step();
    // Period 2 / speed = 2/3 s, driven by the game time since the start.
    expectNear(colorOf(f), blend(kNormal, kFlash, triangle(now() * 3.0)));
    EXPECT_EQ(f.isFlashing, frame < 32);
  }
  EXPECT_FLOAT_EQ(f.totalTime, 2.0f);
  h.step(2);
  EXPECT_EQ(colorOf(f), kNormal);
  EXPECT_FALSE(f.isFlashing);
  EXPECT_FALSE(running(f));
}

TEST_F(FlashImgTest, FadesBackFromWhereTheFlashEnded) {
  FlashImg& f = flasher("Warning", [](FlashImg& x) { x.seconds = 1.75f; });
  h.step(28);  // t = 1.75: the wave stands at 0.75
  expectNear(colorOf(f), blend(kNormal, kFlash, 0.75));
  EXPECT_FALSE(f.isFlashing);
  Color expected = colorOf(f);
  int frames = 0;
  // Each fade frame covers 3/16 of the distance left, so expected is carried from frame to frame.
  // The frame that ends the routine is held to the normal colour below, not to the next decay
  // step, and the cap of 200 keeps a fade that does not end from hanging the test.
  while (running(f) && frames < 200) {
    h.step();
    ++frames;
    if (!running(f)) break;
    expected = blend(expected, kNormal, kFrame * 3.0);  // fraction delta time x speed
    expectNear(colorOf(f), expected);
  }
  EXPECT_LT(frames, 200);
  EXPECT_EQ(colorOf(f), kNormal);  // within the colour equality
  EXPECT_FALSE(f.isFlashing);
}

TEST_F(FlashImgTest, WidgetsOfTheSameSpeedFlashInStep) {
  FlashImg& first = flasher("First", [](FlashImg&) {});
  h.step(5);
  FlashImg& second = flasher("Second", [](FlashImg&) {});
  h.step(3);
  // Eight frames in, t = 0.5 gives x = 1.5 and a wave of 0.5 for both. A phase counted from each
  // widget's own start would put the second one at 0.5625.
  expectNear(colorOf(second), colorOf(first));
  EXPECT_NE(colorOf(first), kNormal);
}

TEST_F(FlashImgTest, WithoutSecondsItFlashesUntilStopped) {
  FlashImg& f = flasher("Warning", [](FlashImg&) {});
  h.stepSeconds(10);
  EXPECT_TRUE(f.isFlashing);
  EXPECT_FLOAT_EQ(f.totalTime, 0);
  ASSERT_EQ(f.object().sendMessage("stopFlash"), 1);
  h.step(200);
  EXPECT_FALSE(running(f));
  EXPECT_EQ(colorOf(f), kNormal);
}

TEST_F(FlashImgTest, ARandomSpreadChangesTheLengthWithinItsBounds) {
  FlashImg& f = flasher("Warning", [](FlashImg& x) {
    x.seconds = 2;
    x.secondsRand = 0.5f;
  });
  EXPECT_GE(f.randomTime, -0.5f);
  EXPECT_LE(f.randomTime, 0.5f);
  // The random part is already drawn when the object is enabled, so the length is known before the
  // first frame. It lies between 1.5 and 2.5 s.
  const float length = f.seconds + f.randomTime;
  while (f.isFlashing) h.step();
  // The flash ends on the first whole frame at or past its length: 1.53 s would end after 25
  // frames at 1.5625 s, while 24 frames, 1.5 s, fall short.
  EXPECT_GE(f.totalTime, length);
  EXPECT_LT(f.totalTime - kFrame, length);
}

TEST_F(FlashImgTest, TheStartSoundComesAfterTheFirstFrame) {
  SceneObject& ui = h.scene().createObject("UI Sounds");
  ui.setActive(false);
  ui.addComponent<AudioSource>();
  auto* player = ui.addComponent<SndPlayer>();
  player->volume = 0.5f;
  for (const char* name : {"enter", "click", "effect"}) player->sounds.push_back(AudioClip::builtin(name));
  ui.setActive(true);

  struct Case {
    std::string name;
    int indexSnd;
    bool withFlashSnd;
    std::string clip;  // empty: no sound
    float volume;
  };
  // Index 0 leaves the player out, so its "enter" clip is not heard here. The last case sets both
  // sources, and the player's clip replaces the image's own; the differing volumes, 0.5 and 0.25,
  // show which source was used.
  const std::vector<Case> cases = {
      {"no sound set", 0, false, "", 0},
      {"its own clip at its volume", 0, true, "alarm", 0.25f},
      {"the UI player's clip 2 at the player's volume", 2, true, "effect", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.clear();
    flasher(c.name, [&](FlashImg& x) {
      x.indexSnd = c.indexSnd;
      if (c.withFlashSnd) {
        x.flashSnd = AudioClip::tone(880, 0.2f);
        x.flashSnd->setName("alarm");
      }
      x.volume = 0.25f;
    });
    EXPECT_TRUE(rec.voices().empty());
    h.step();
    if (c.clip.empty()) {
      EXPECT_TRUE(rec.voices().empty());
    } else {
      ASSERT_EQ(rec.voices().size(), 1u);
      EXPECT_EQ(rec.voices()[0].clip, c.clip);
      EXPECT_FLOAT_EQ(rec.voices()[0].volume, c.volume);
    }
  }
}

TEST_F(FlashImgTest, DisabledMidFlashItRestsAtOnceAndFlashesAgainFromTheStart) {
  FlashImg& f = flasher("Warning", [](FlashImg& x) { x.seconds = 2; });
  h.step(10);
  // At t = 0.625 the wave stands at 0.125, so the return to normal on disabling is a visible
  // change.
  ASSERT_NE(colorOf(f), kNormal);
  f.object().setActive(false);
  EXPECT_EQ(colorOf(f), kNormal);
  EXPECT_TRUE(f.isFlashing);  // still wanted: it resumes when enabled
  h.step(4);
  f.object().setActive(true);
  EXPECT_FLOAT_EQ(f.totalTime, 0);
  h.step(31);
  EXPECT_TRUE(f.isFlashing);  // a whole 2 s again
  h.step();
  EXPECT_FALSE(f.isFlashing);
}

TEST_F(FlashImgTest, DisableOnDisableEndsTheFlashForGood) {
  FlashImg& f = flasher("Warning", [](FlashImg& x) {
    x.disableOnDisable = true;
    x.flashOnEnable = false;
  });
  EXPECT_FALSE(f.isFlashing);  // no flash on enable
  // Started by hand, because flashOnEnable is off; that also means the second enable below has no
  // reason of its own to start a flash.
  f.flash();
  h.step(10);
  f.object().setActive(false);
  EXPECT_FALSE(f.isFlashing);
  EXPECT_EQ(colorOf(f), kNormal);
  f.object().setActive(true);
  h.step(5);
  EXPECT_FALSE(f.isFlashing);
  EXPECT_EQ(colorOf(f), kNormal);
}

TEST_F(FlashImgTest, FlashOnAnInactiveObjectStartsNothing) {
  FlashImg& f = flasher("Warning", [](FlashImg& x) { x.flashOnEnable = false; });
  f.object().setActive(false);
  f.flash();
  EXPECT_FALSE(running(f));
  EXPECT_FALSE(f.isFlashing);
}

}  // namespace
