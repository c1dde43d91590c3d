#pragma once
// A garage test world: a preferences store of its own in a fresh folder, the
// recording audio backend, and helpers that press keys and click buttons the
// way a user does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/register_types.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "engine/ui/ui_rect.h"

namespace garagetest {

using namespace engine;

/// Warnings and errors of a log, one per line.
inline std::string problemsOf(const LogCapture& log) {
  std::string out;
  for (const LogLine& l : log.lines())
    if (l.level != LogLevel::Info) out += std::string(logLevelName(l.level)) + ": " + l.text + "\n";
  return out;
}

class GarageWorld : public ::testing::Test {
 protected:
  GarageWorld() {
    Screen::setSize(1920, 1080);
    app::registerAllTypes();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = std::filesystem::temp_directory_path() / ("carshow_garage_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    PreferencesStore::setGlobalPath(prefsFile());
    AudioBackend::setCurrent(&audio);
  }
  ~GarageWorld() override {
    AudioBackend::setCurrent(nullptr);
    PreferencesStore::setGlobalPath(PreferencesStore::defaultPath());
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path prefsFile() const { return dir / "preferences.json"; }
  /// Stores a choice as an earlier run of the program would have.
  void storeChoice(int index) { PreferencesStore::global().setInt("CarSelected", index); }
  /// The choice as a fresh program would read it from the file.
  std::optional<std::int32_t> choiceOnDisk() const { return PreferencesStore(prefsFile()).getInt("CarSelected"); }

  /// An object by its path from a root, active or not.
  SceneObject& object(std::string_view path) {
    const auto slash = path.find('/');
    for (SceneObject* r : h.scene().roots()) {
      if (r->name != path.substr(0, slash)) continue;
      if (slash == std::string_view::npos) return *r;
      if (Node* n = r->node().find(path.substr(slash + 1))) return n->object();
    }
    ADD_FAILURE() << "no object " << path << " in " << h.scene().name();
    std::abort();
  }

  /// Clicks the middle of a button's rect, then runs the frame that handles
  /// the release and one more.
  void click(std::string_view button) {
    const Rect r = object(button).getComponent<UIRect>()->screenRect();
    h.input().click(h.nextFrame(), Vec2{r.x + r.width / 2, r.y + r.height / 2});
    h.step(3);
  }
  /// Taps a key in the next frame and runs just that frame.
  void tapKey(Key key) {
    h.input().keyTap(h.nextFrame(), key);
    h.step(1);
  }
  /// The clips started since the test began, oldest first.
  std::vector<std::string> sounds() const { return audio.started(); }

  std::filesystem::path dir;
  RecordingAudioBackend audio;
  Harness h;
};

}  // namespace garagetest
