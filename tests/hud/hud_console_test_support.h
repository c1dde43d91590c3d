#pragma once
// Shared rig of the debug-key tests: a HUD with a message console, a UI sound
// player with a click, a set clock and a screenshot folder of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/application.h"
#include "engine/core/local_clock.h"
#include "engine/core/user_folders.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "hud/debug_tools.h"
#include "hud/display_msg.h"
#include "hud/snd_player.h"

namespace hudtest {

/// Holds the process-wide state the debug keys change and puts it back.
class DebugRig {
 public:
  explicit DebugRig(engine::Harness& h) : h_(h) {
    engine::AudioBackend::setCurrent(&sounds);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("carshow_shots_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name());
    std::filesystem::remove_all(folder);
    engine::UserFolders::setScreenshots(folder);
    engine::LocalClock::setSource([this] {
      const engine::LocalDateTime now = clock;
      clock.millisecond += millisecondsPerRead;
      return now;
    });
  }
  ~DebugRig() {
    engine::AudioBackend::setCurrent(nullptr);
    engine::UserFolders::setScreenshots({});
    engine::LocalClock::setSource({});
    engine::Application::setTargetFrameRate(-1);
    engine::Application::resetQuit();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  /// The HUD's console and click player.
  void addHud() {
    engine::SceneObject& c = h_.scene().createObject("Console");
    engine::SceneObject& line = h_.scene().createObject("Line", &c.node());
    console = c.addComponent<DisplayMsg>();
    console->msgTxt = line.addComponent<engine::Text>();
    engine::SceneObject& s = h_.scene().createObject("UI Sounds");
    s.setActive(false);
    s.addComponent<engine::AudioSource>();
    auto* player = s.addComponent<SndPlayer>();
    for (const char* name : {"enter", "click", "effect"}) player->sounds.push_back(engine::AudioClip::builtin(name));
    s.setActive(true);
  }
  /// DebugTools set up by `setUp` before its creation.
  template <class F>
  DebugTools& addTools(F&& setUp) {
    engine::SceneObject& o = h_.scene().createObject("Debug");
    o.setActive(false);
    auto* tools = o.addComponent<DebugTools>();
    setUp(*tools);
    o.setActive(true);
    return *tools;
  }
  DebugTools& addTools() {
    return addTools([](DebugTools&) {});
  }

  /// Runs one frame in which `keys` are pressed, Delete held when `withDelete`.
  void press(std::initializer_list<engine::Key> keys, bool withDelete = true) {
    const int f = h_.nextFrame();
    if (withDelete) h_.input().keyDown(f, engine::Key::Delete);
    for (engine::Key k : keys) h_.input().keyTap(f, k);
    h_.step();
    if (withDelete) h_.input().keyUp(h_.nextFrame(), engine::Key::Delete);
    h_.step();  // the keys come up
  }
  int clicks() const {
    int n = 0;
    // Built-in clips from scene files are named "builtin:click".
    for (const auto& v : sounds.voices()) n += v.clip == "click" || v.clip == "builtin:click";
    return n;
  }
  std::string shown() const { return console->msgTxt->text; }

  engine::RecordingAudioBackend sounds;
  engine::LocalDateTime clock{2024, 3, 7, 15, 4, 5, 123};
  int millisecondsPerRead = 0;  // how far the clock moves each time it is read
  std::filesystem::path folder;
  DisplayMsg* console = nullptr;

 private:
  engine::Harness& h_;
};

}  // namespace hudtest
