/*
 * Plays scenes for a long stretch of game time under seeded random input and judges the run by its
 * error lines and memory growth. runSoak splits the frames evenly over the scenes and steps the
 * runtime, which takes its events from RandomInput. After each frame it reads and clears the
 * captured log, and it reloads the scene when a quit was requested. Resident memory is sampled
 * after a tenth of the frames, at half and at the end; the verdict compares the first and last
 * samples.
 */
#include "app/soak.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/session.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_event.h"
#include "engine/input/key.h"
#include "engine/render/screen.h"

namespace app {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;
// Growth after the warm-up that still counts as steady: allocator slack and
// caches that fill once, not a leak of every frame.
constexpr double kAllowedGrowthMiB = 16.0;

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  // statm counts in pages, hence the page size: 25600 resident pages of 4096 bytes make 100 MiB.
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Random input as a person mashing everything: drags and clicks with every
/// button, wheel turns, one- and two-finger touches, key presses. Every press
/// is released again, every touch ends.
class RandomInput : public engine::InputSource {
 public:
  struct Counts {
    long long presses = 0, touches = 0, wheelTurns = 0, keyPresses = 0;
  } counts;

  RandomInput(std::uint32_t seed, int width, int height) : random_(seed), width_(width), height_(height) {}

  // Mouse, wheel, touch and key are rolled separately, so one call can emit events of several
  // kinds. The fields below carry what is held from call to call, which is how a press finds its
  // release. The chances are per call, and the order of the draws is part of what a seed
  // reproduces.
  void poll(int, std::vector<engine::InputEvent>& out) override {
    using engine::InputEvent;
    if (button_ >= 0) {
      // Half the presses are taps (released where they began), half drags.
      if (!tapping_) {
        pointer_ = wander(pointer_, 40);
        out.push_back(InputEvent::mouseMove(pointer_));
      }
      // A tap ends on the first call after its press. A drag ends with a chance of 1 in 20 per
      // call, so it lasts about 20 calls on average.
      if (tapping_ || chance(0.05f)) {
        out.push_back(InputEvent::mouseUp(button_, pointer_));
        button_ = -1;
      }
    } else if (chance(0.03f)) {
      pointer_ = anywhere();
      out.push_back(InputEvent::mouseMove(pointer_));
      button_ = chance(0.8f) ? 0 : random_.range(1, 3);
      tapping_ = chance(0.5f);
      out.push_back(InputEvent::mouseDown(button_, pointer_));
      ++counts.presses;
    } else if (chance(0.05f)) {
      pointer_ = wander(pointer_, 80);
      out.push_back(InputEvent::mouseMove(pointer_));
    }
    if (chance(0.01f)) {
      out.push_back(InputEvent::wheel(random_.range(-3.0f, 3.0f)));
      ++counts.wheelTurns;
    }

    if (fingers_ == 0) {
      if (chance(0.01f)) {
        fingers_ = chance(0.5f) ? 1 : 2;
        ++counts.touches;
        for (int f = 0; f < fingers_; ++f) {
          touch_[f] = anywhere();
          out.push_back(InputEvent::touch(InputEvent::Kind::TouchBegin, f, touch_[f]));
        }
      }
    } else {
      // One roll decides for all fingers down, so two fingers lift together. About one touch in
      // ten ends as a cancel instead of a normal end.
      const bool lift = chance(0.04f);
      const auto end = chance(0.9f) ? InputEvent::Kind::TouchEnd : InputEvent::Kind::TouchCancel;
      for (int f = 0; f < fingers_; ++f) {
        touch_[f] = wander(touch_[f], 30);
        out.push_back(InputEvent::touch(lift ? end : InputEvent::Kind::TouchMove, f, touch_[f]));
      }
      if (lift) fingers_ = 0;
    }

    // The two branches exclude each other, so a key released in this call is not followed by a new
    // press until a later one.
    if (key_ != engine::Key::None && chance(0.1f)) {
      out.push_back(InputEvent::keyUp(key_));
      key_ = engine::Key::None;
    } else if (key_ == engine::Key::None && chance(0.01f)) {
      key_ = static_cast<engine::Key>(random_.range(1, static_cast<int>(engine::kKeyCount)));
      out.push_back(InputEvent::keyDown(key_));
      ++counts.keyPresses;
    }
  }

 private:
  bool chance(float p) { return random_.value() < p; }
  engine::Vec2 anywhere() {
    return {random_.range(0.0f, static_cast<float>(width_)), random_.range(0.0f, static_cast<float>(height_))};
  }
  engine::Vec2 wander(engine::Vec2 p, float step) {
    // Clamping keeps a drag on the screen: at width 1280, x 1270 moved by 30 gives 1300 and
    // becomes 1280.
    return {std::clamp(p.x + random_.range(-step, step), 0.0f, static_cast<float>(width_)),
            std::clamp(p.y + random_.range(-step, step), 0.0f, static_cast<float>(height_))};
  }

  engine::Random random_;
  int width_, height_;
  engine::Vec2 pointer_{};
  int button_ = -1;  // held mouse button, or -1
  bool tapping_ = false;  // the held button is released on the next frame, unmoved
  int fingers_ = 0;  // fingers down (0, 1 or 2)
  std::array<engine::Vec2, 2> touch_{};
  engine::Key key_ = engine::Key::None;  // held key
};

}  // namespace

int runSoak(const SoakRun& run) {
  engine::Screen::setSize(run.width, run.height);
  // The exit button opens the store page: no browser starts during a soak.
  engine::Application::setOpener([](const std::string&) { return true; });
  // Kept small: the lines of each frame are read and dropped, so the log
  // itself does not grow with the run.
  engine::LogCapture log(false);
  Session session;
  engine::Runtime& rt = session.runtime();
  RandomInput input(run.seed, run.width, run.height);

  // Opening first fills the registry that the scene list below is read from. It also guarantees at
  // least one scene, so the division by scenes.size() cannot be by zero.
  if (!session.open(run.content, run.scene)) return 1;
  std::vector<std::string> scenes;
  if (!run.scene.empty()) {
    scenes.push_back(run.scene);
  } else {
    for (int i = 0; i < rt.scenes().sceneCount(); ++i) scenes.push_back(rt.scenes().sceneName(i));
  }
  const long long total = std::max<long long>(1, std::llround(run.gameSeconds * 60.0));
  // Whole frames per scene, rounded down: 600 s over 7 scenes is 36000 frames, 5142 for each scene
  // and 35994 in all. The lower bound of 1 gives every scene a frame even in a very short soak.
  const long long perScene = std::max<long long>(1, total / static_cast<long long>(scenes.size()));
  const long long frames = perScene * static_cast<long long>(scenes.size());
  const long long warmUp = frames / 10, middle = frames / 2;
  std::printf("soak: %zu scene(s), %lld frames (%.0f s of game time), seed %u\n", scenes.size(), frames,
              static_cast<double>(frames) * kFrameDelta, run.seed);

  int unexpected = 0, expected = 0, reloads = 0;
  double atStart = 0, atMiddle = 0;
  // Counts the error lines since the last call and then empties the capture, without which old
  // lines would be counted again. An error is expected if it contains any of the allowed texts.
  // Only the first ten unexpected ones are printed, but all are counted.
  auto readLog = [&] {
    for (const engine::LogLine& line : log.lines()) {
      if (line.level != engine::LogLevel::Error) continue;
      const bool allowed = std::any_of(run.allowedErrors.begin(), run.allowedErrors.end(),
                                       [&](const std::string& a) { return line.text.find(a) != std::string::npos; });
      if (allowed) {
        ++expected;
      } else if (++unexpected <= 10) {
        std::printf("soak: unexpected error at %.1f s: %s\n", rt.time().time, line.text.c_str());
      }
    }
    log.clear();
  };

  long long frame = 0;
  bool failedToOpen = false;
  for (std::size_t s = 0; s < scenes.size() && !failedToOpen; ++s) {
    // Loads every scene afresh, including the one open() has just loaded.
    if (!rt.scenes().loadNow(scenes[s])) {
      failedToOpen = true;
      break;
    }
    // The same generator carries on from scene to scene, so scenes get different stretches of one
    // random sequence.
    rt.setInputSource(&input);
    engine::Application::resetQuit();
    for (long long f = 0; f < perScene; ++f, ++frame) {
      rt.frame(kFrameDelta);
      readLog();
      if (engine::Application::quitRequested()) {
        // The exit button: the user would start the program again.
        engine::Application::resetQuit();
        ++reloads;
        // The reload does not reset f, so a restarted scene still gets only perScene frames. A
        // failure leaves this loop, and the flag then ends the outer one.
        if (!rt.scenes().loadNow(scenes[s])) {
          failedToOpen = true;
          break;
        }
      }
      // frame runs on across the scenes, so each sample is taken once per soak: for 35994 frames
      // at 3599 and at 17997.
      if (frame == warmUp) {
        atStart = residentMiB();
        std::printf("soak: resident memory after the warm-up (%.0f s): %.1f MiB\n", rt.time().time, atStart);
      } else if (frame == middle) {
        atMiddle = residentMiB();
        std::printf("soak: resident memory at the middle (%.0f s): %.1f MiB\n", rt.time().time, atMiddle);
      }
    }
  }
  // Picks up lines logged after the last frame's read, such as those from a reload or a scene that
  // failed to load.
  readLog();
  const double atEnd = residentMiB();
  std::printf("soak: resident memory at the end (%.0f s): %.1f MiB; %d restart(s) by the exit button\n",
              rt.time().time, atEnd, reloads);
  std::printf("soak: input: %lld button presses, %lld touches, %lld wheel turns, %lld key presses\n",
              input.counts.presses, input.counts.touches, input.counts.wheelTurns, input.counts.keyPresses);
  std::printf("soak: %d expected and %d unexpected error line(s)\n", expected, unexpected);
  std::fflush(stdout);
  bool ok = !failedToOpen && unexpected == 0;
  // Growth from 120 to 130 MiB passes, from 120 to 137 fails. The middle sample is only printed,
  // to show whether growth levelled off.
  if (atEnd - atStart > kAllowedGrowthMiB) {
    std::printf("soak: FAILED: resident memory grew by %.1f MiB after the warm-up (allowed %.0f)\n", atEnd - atStart,
                kAllowedGrowthMiB);
    ok = false;
  }
  if (failedToOpen) std::printf("soak: FAILED: a scene did not open\n");
  std::printf("soak: %s\n", ok ? "passed" : "FAILED");
  return ok ? 0 : 1;
}

}  // namespace app
