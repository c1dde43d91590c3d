/*
 * Keys are polled once per frame, and each matching check runs its action directly against the
 * engine's global settings, the scene list or the message consoles. The two frame-rate actions put
 * the same text on every console in the scene and in the log. The static helpers below work only
 * from their arguments and the type registry, not from a component's fields, so they can be called
 * without an instance.
 */
#include "hud/debug_tools.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/user_folders.h"
#include "engine/render/camera.h"
#include "engine/render/screen_capture.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "hud/display_msg.h"
#include "hud/snd_player.h"

namespace {
constexpr int kFirstSceneIndex = 0;
constexpr int kRestartTouches = 5;
constexpr float kRateMessageSeconds = 5.0f;

// Hour 0 and hour 12 both give 12, and 13 gives 1.
int hour12(int hour) {
  const int h = hour % 12;
  return h == 0 ? 12 : h;
}
}  // namespace

// An inactive instance leaves the frame rate and the camera untouched. Setting isActive after
// creation does not apply awakeFrameRate.
void DebugTools::OnCreate() {
  if (!isActive) return;
  engine::Application::setTargetFrameRate(awakeFrameRate);
  if (engine::Camera* cam = engine::Camera::main())
    cam->transparencySortMode = engine::TransparencySortMode::Orthographic;
}

void DebugTools::OnUpdate() {
  if (!isActive) {
    setEnabled(false);
    return;
  }
  const engine::Input& in = input();
  const bool deleteHeld = in.getKey(engine::Key::Delete);
  // Every check that holds acts, in this order, in the same frame.
  if (in.getKeyDown(engine::Key::F1)) engine::Application::quit();
  if (in.getKeyDown(engine::Key::F7)) runtime().scenes().loadScene(kFirstSceneIndex);
  if (restart5Touchs && in.touchCount() >= kRestartTouches) runtime().scenes().loadScene(kFirstSceneIndex);
  if (useTabCursor && in.getKeyDown(engine::Key::Tab)) toggleCursorLock();
  if (deleteHeld && in.getKeyDown(engine::Key::M)) cycleFrameRate();
  if (deleteHeld && in.getKeyDown(engine::Key::N)) showMeasuredRate();
  if (deleteHeld && in.getKeyDown(engine::Key::Return)) takeScreenshot();
  if (deleteHeld && in.getKeyDown(engine::Key::Insert)) ClearConsole(scene());
}

void DebugTools::toggleCursorLock() {
  engine::Input& in = runtime().input();
  // The new state comes from the input's own lock rather than a flag kept here, so it stays right
  // when other code changes the lock.
  const bool lock = !in.cursorLocked();
  in.setCursorLocked(lock);
  in.setCursorVisible(!lock);
  engine::Log::infof("Cursor = {}", lock ? "Locked" : "None");
}

void DebugTools::cycleFrameRate() {
  engine::Application::setTargetFrameRate(nextFrameRate(engine::Application::targetFrameRate()));
  SndPlayer::playClick();
  // The target is read back after setting, so the message shows the rate in force. A rate outside
  // the cycle, such as 144, is shown unchanged.
  const std::string text = fmt::format("FPS = {}", engine::Application::targetFrameRate());
  DisplayMsg::showAll(text, kRateMessageSeconds);
  engine::Log::info(text);
}

void DebugTools::showMeasuredRate() {
  const std::string text = "Current FPS = " + rateText(1.0f / time().deltaTime);
  // A duration of 0 starts no clear timer, so the readout stays until another message replaces or
  // clears it.
  DisplayMsg::showAll(text, 0.0f);
  engine::Log::info(text);
}

void DebugTools::takeScreenshot() {
  const std::string name = screenshotName(engine::LocalClock::now());
  // Always the user's own pictures folder: scenes do not choose where files go.
  const std::filesystem::path folder = engine::UserFolders::screenshots();
  // The error code keeps create_directories from throwing. Its return value is no test of success,
  // being false for a folder that already exists, so the folder itself is checked and the code
  // only adds a reason to the log line.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    engine::Log::errorf("screenshot {} not taken: cannot make the folder {}{}", name, folder.string(),
                        ec ? ": " + ec.message() : std::string());
  } else {
    engine::ScreenCapture::capture(folder / name, superSize);
  }
  engine::Log::info(screenshotLogName(engine::LocalClock::now()));
  SndPlayer::playClick();
}

void DebugTools::ClearConsole(engine::Scene& scene) {
  const engine::TypeInfo* console = engine::TypeRegistry::global().find(kEditorConsoleType);
  // A null here covers both an unknown type and a type without the operation; the error line tells
  // them apart.
  const engine::OperationInfo* clear = console ? console->findOperation("Clear") : nullptr;
  if (!clear) {
    engine::Log::errorf("ClearConsole: there is no scene editor log console here ({} {})", kEditorConsoleType,
                        console ? "has no operation Clear" : "is not a known type");
    return;
  }
  // isA also matches types derived from the console's, and components already being destroyed are
  // skipped.
  scene.walk(true, [&](const engine::SceneObject& o) {
    for (const auto& c : o.components())
      if (c->type().isA(*console) && !c->destroying()) clear->call(c.get(), console->objectOf(c.get()), {});
    return true;
  });
}

int DebugTools::nextFrameRate(int rate) {
  switch (rate) {
    case 60: return 120;
    case 120: return -1;
    case -1: return 15;
    case 15: return 30;
    case 30: return 60;
    default: return rate;
  }
}

std::string DebugTools::screenshotName(const engine::LocalDateTime& t) {
  // A time of 14:07:09.042 ends the name in 020709-042.png.
  return fmt::format("Screenshot_{:04}{:02}{:02}-{:02}{:02}{:02}-{:03}.png", t.year, t.month, t.day, hour12(t.hour),
                     t.minute, t.second, t.millisecond);
}

std::string DebugTools::screenshotLogName(const engine::LocalDateTime& t) {
  return fmt::format("Screenshot_{:04}{:02}{:02}-{:02}{:02}{:02}-{}S-{:03}.png", t.year, t.month, t.day,
                     hour12(t.hour), t.minute, t.second, t.month, t.millisecond);
}

std::string DebugTools::rateText(float rate) {
  // A frame of no game time (paused) has no rate to show.
  if (!std::isfinite(rate)) return "0";
  // Rounded to seven significant digits, then written out in full: a very
  // short frame must not read in exponent notation.
  const double rounded = std::strtod(fmt::format("{:.6e}", rate).c_str(), nullptr);
  // Zero has to leave here, because its logarithm below is minus infinity and cannot be converted
  // to an int.
  if (rounded == 0) return "0";
  // The exponent is the digit count before the point less one: 59.94006 gives 1 and so five
  // decimals, 0.5 gives -1 and seven. From 1000000 up there are no decimals.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
  std::string text = fmt::format("{:.{}f}", rounded, std::max(0, 6 - exponent));
  // Only text with a point is trimmed; otherwise 1200000 would shrink to 12. When all decimals
  // were zeros, as in 60.00000, the bare point goes too.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}
