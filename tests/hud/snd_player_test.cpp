// The UI sound player: one-shots that leave the source's own clip alone, the
// current player with masters, playOnEnable through the current player, mute.

#include "hud/snd_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Every clip is the same tone, so the name is the only thing that tells them apart. The tests
// compare it with the clip names the recording backend reports.
std::shared_ptr<AudioClip> clip(const std::string& name) {
  auto c = AudioClip::tone(440, 1.0f);
  c->setName(name);
  return c;
}

class SndPlayerTest : public ::testing::Test {
 protected:
  // The backend is installed after both members exist and removed in the destructor's body, which
  // runs before the members are destroyed. The global backend pointer therefore never outlives the
  // recorder it points to.
  SndPlayerTest() { AudioBackend::setCurrent(&rec); }
  ~SndPlayerTest() override { AudioBackend::setCurrent(nullptr); }

  // Designated initializers must name these fields in declaration order, so reordering them here
  // breaks the calls that set several at once.
  struct Setup {
    bool isMaster = true;
    bool playOnEnable = false;
    int enableIndex = 0;
    bool mute = false;
    float volume = 1.0f;
    float sourceVolume = 1.0f;
    int clips = 4;
  };
  /// A player object, built inactive and switched on once set up; its clips
  /// are named "<name>0", "<name>1", ...
  SndPlayer& player(const std::string& name, const Setup& s) {
    SceneObject& o = h.scene().createObject(name);
    // The object stays inactive while its parts are added. Taking over current and playing on
    // enable both read the fields below, so they must not run before those are filled in.
    o.setActive(false);
    auto* source = o.addComponent<AudioSource>();
    source->setVolume(s.sourceVolume);
    auto* p = o.addComponent<SndPlayer>();
    p->isMaster = s.isMaster;
    p->playOnEnable = s.playOnEnable;
    p->enableIndex = s.enableIndex;
    p->mute = s.mute;
    p->volume = s.volume;
    for (int i = 0; i < s.clips; ++i) p->sounds.push_back(clip(name + std::to_string(i)));
    o.setActive(true);
    return *p;
  }

  // Declared ahead of the harness so that it is destroyed after it, and the scene's audio sources
  // go first.
  RecordingAudioBackend rec;
  Harness h;
};

TEST_F(SndPlayerTest, TakesTheAudioSourceOfItsOwnObject) {
  SndPlayer& p = player("UI", {});
  EXPECT_EQ(p.som.get(), p.object().getComponent<AudioSource>());
}

TEST_F(SndPlayerTest, OneShotsOverlapAndLeaveTheSourcesOwnClipPlaying) {
  SndPlayer& p = player("UI", {.volume = 0.5f});
  AudioSource& source = *p.som;
  source.setLoop(true);
  source.setClip(clip("engine hum"));
  source.play();

  p.clickGuiSnd();
  p.effectSnd();
  ASSERT_TRUE(source.clip());
  EXPECT_EQ(source.clip()->name(), "engine hum");
  EXPECT_TRUE(source.isPlaying());
  // The hum comes first because it was started with play() on the source. The two one-shots follow
  // in call order: clickGuiSnd uses clip 1 and effectSnd uses clip 2.
  EXPECT_EQ(rec.started(), (std::vector<std::string>{"engine hum", "UI1", "UI2"}));
  EXPECT_EQ(rec.playingCount(), 3);
  // Voice 1 is the click, the first one-shot: source volume 1.0 times player volume 0.5.
  EXPECT_FLOAT_EQ(rec.voices()[1].volume, 0.5f);
}

TEST_F(SndPlayerTest, ClassWideOperationsPlayThroughTheCurrentPlayer) {
  SndPlayer& p = player("UI", {.volume = 0.5f, .sourceVolume = 0.8f});
  struct Case {
    std::string name;
    std::function<void()> call;
    std::string clip;
    float volume;
  };
  const auto extra = clip("horn");
  // Calls by index multiply the source's volume by the player's, 0.8 * 0.5 = 0.4. The clip passed
  // in brings its own volume in place of the player's, so the horn plays at 0.8 * 0.25 = 0.2.
  const std::vector<Case> cases = {
      {"playHover", [] { SndPlayer::playHover(); }, "UI0", 0.8f * 0.5f},
      {"playClick", [] { SndPlayer::playClick(); }, "UI1", 0.8f * 0.5f},
      {"playEffect", [] { SndPlayer::playEffect(); }, "UI2", 0.8f * 0.5f},
      {"play by index", [] { SndPlayer::play(3); }, "UI3", 0.8f * 0.5f},
      {"play a clip at its own volume", [&] { SndPlayer::play(extra, 0.25f); }, "horn", 0.8f * 0.25f},
  };
  // The calls in the table go through current, so the test stops here if enabling the player did
  // not set it.
  ASSERT_EQ(SndPlayer::current.get(), &p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.clear();
    c.call();
    ASSERT_EQ(rec.voices().size(), 1u);
    EXPECT_EQ(rec.voices()[0].clip, c.clip);
    EXPECT_FLOAT_EQ(rec.voices()[0].volume, c.volume);
  }
}

TEST_F(SndPlayerTest, MastersTakeOverCurrentAndOthersOnlyWhenThereIsNone) {
  // The outcome depends on the order in which the players are created. It also needs current to be
  // empty at the start, although current is static and shared by the tests in this process.
  SndPlayer& helper = player("Helper", {.isMaster = false});
  EXPECT_EQ(SndPlayer::current.get(), &helper);  // none yet: any player takes it
  SndPlayer& master = player("Master", {});
  EXPECT_EQ(SndPlayer::current.get(), &master);
  player("Late helper", {.isMaster = false});
  EXPECT_EQ(SndPlayer::current.get(), &master);
  SndPlayer& second = player("Second master", {});
  EXPECT_EQ(SndPlayer::current.get(), &second);

  // The current one gone, the next player enabled takes it, master or not.
  h.scene().destroy(second.object());
  h.step();
  // Current stays empty although the helper and the first master are still enabled: players claim
  // it when they are enabled, not when it falls free.
  EXPECT_FALSE(SndPlayer::current);
  SndPlayer::playClick();  // no current player: nothing, no fault
  EXPECT_TRUE(rec.voices().empty());
  // Switching the component off and on makes it go through enabling again, which is when it can
  // claim the empty current.
  helper.setEnabled(false);
  helper.setEnabled(true);
  EXPECT_EQ(SndPlayer::current.get(), &helper);
}

TEST_F(SndPlayerTest, PlayOnEnablePlaysTheEnableIndexOfTheCurrentPlayer) {
  SndPlayer& master = player("Master", {.volume = 0.5f});
  rec.clear();
  // The mute flag that counts here is the enabled player's own. The current player, Master, is not
  // muted, yet nothing is heard.
  player("Muted", {.isMaster = false, .playOnEnable = true, .enableIndex = 2, .mute = true, .sourceVolume = 0.25f});
  EXPECT_TRUE(rec.voices().empty());

  // The source volume of 0.25 tells the two players apart: through the panel's own source and
  // volume the sound would come out at 0.25, not at the 0.5 expected below.
  player("Panel", {.isMaster = false, .playOnEnable = true, .enableIndex = 2, .sourceVolume = 0.25f});
  ASSERT_EQ(rec.voices().size(), 1u);
  EXPECT_EQ(rec.voices()[0].clip, "Master2");  // the current player's clip,
  EXPECT_FLOAT_EQ(rec.voices()[0].volume, 1.0f * 0.5f);  // its source and volume
  EXPECT_EQ(SndPlayer::current.get(), &master);

  // A master plays on enable after taking current: its own clip.
  rec.clear();
  player("New master", {.playOnEnable = true, .enableIndex = 1});
  ASSERT_EQ(rec.voices().size(), 1u);
  EXPECT_EQ(rec.voices()[0].clip, "New master1");
}

TEST_F(SndPlayerTest, AMutedPlayerPlaysNothingButItsCheckSaysSo) {
  SndPlayer& p = player("UI", {.mute = true});
  p.enterGuiSnd();
  p.clickGuiSnd();
  p.effectSnd();
  p.indexSnd(3);
  p.playClip(clip("horn"), 1.0f);
  SndPlayer::playClick();
  EXPECT_TRUE(rec.voices().empty());
  EXPECT_TRUE(p.checkIsMute());
  // Muting is a normal state and logs no error, unlike the missing clips and sources in the next
  // test.
  EXPECT_EQ(h.log().count(LogLevel::Error), 0);
}

TEST_F(SndPlayerTest, MissingClipsAndSourcesPlayNothingAndAreLogged) {
  SndPlayer& p = player("UI", {.clips = 2});
  struct Case {
    std::string name;
    std::function<void()> call;
  };
  // The order of the rows matters, because the last two change the player and do not restore it.
  // The unset clip needs the source still in place, and the last row uses clip 1, which is still
  // set, so its one error comes from the missing source.
  const std::vector<Case> cases = {
      {"effect with two clips", [&] { p.effectSnd(); }},
      {"index past the list", [&] { p.indexSnd(2); }},
      {"negative index", [&] { SndPlayer::play(-1); }},
      {"unset clip", [&] {
         p.sounds[0].reset();
         p.enterGuiSnd();
       }},
      {"no source", [&] {
         p.som.reset();
         p.clickGuiSnd();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before each call so that the count of one error belongs to this row alone.
    h.log().clear();
    c.call();
    EXPECT_TRUE(rec.voices().empty());
    EXPECT_EQ(h.log().count(LogLevel::Error), 1);
    EXPECT_TRUE(h.log().contains("UI"));
  }
}

TEST_F(SndPlayerTest, UiControlsReachTheInstanceOperationsByName) {
  SndPlayer& p = player("UI", {});
  EXPECT_EQ(p.object().sendMessage("clickGuiSnd"), 1);
  // The argument has to arrive as the index: the recorded start of "UI3" below shows that the 3
  // was passed through.
  EXPECT_EQ(p.object().sendMessage("indexSnd", 3), 1);
  EXPECT_EQ(rec.started(), (std::vector<std::string>{"UI1", "UI3"}));
}

}  // namespace
