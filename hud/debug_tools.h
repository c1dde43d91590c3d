#pragma once
// Developer keys of the driving scenes: quit, reload the first scene, cursor
// lock, frame-rate cycling and readout, screenshots, and clearing the scene
// editor's log console.

#include <string>
#include <string_view>

#include "engine/core/local_clock.h"
#include "engine/scene/component.h"

class DebugTools : public engine::Behaviour {
 public:
  bool isActive = true;         // off: switches itself off in its first frame
  bool useTabCursor = false;    // Tab toggles the cursor lock
  bool restart5Touchs = false;  // five touches down reload the first scene
  int awakeFrameRate = 60;      // target frame rate set on creation
  int superSize = 2;            // screenshots are this many times the screen

  void OnCreate() override;
  void OnUpdate() override;

  /// Clears the scene editor's log console: the operation "Clear" of the
  /// console's type, found by name in the type registry, on its instances in
  /// `scene`. Builds without the editor have no such type: the request is
  /// dropped with an error line.
  static void ClearConsole(engine::Scene& scene);

  /// The target frame rate after `rate` in the cycle 60, 120, -1 (the
  /// platform's default), 15, 30; any other rate stays as it is.
  static int nextFrameRate(int rate);
  /// "Screenshot_yyyyMMdd-hhmmss-fff.png", hours on the 12-hour clock.
  static std::string screenshotName(const engine::LocalDateTime& t);
  /// The log line of a screenshot: the name with "-MS" after the seconds, M
  /// the month without a leading zero and S the letter S.
  static std::string screenshotLogName(const engine::LocalDateTime& t);
  /// A measured rate with up to seven significant digits and no trailing
  /// zeros; a rate that is not finite reads 0.
  static std::string rateText(float rate);

  /// The type holding the scene editor's console entries, looked up by name.
  static constexpr std::string_view kEditorConsoleType = "EditorLogEntries";

  static void describe(engine::Describer<DebugTools>& d) {
    d.name("DebugTools")
        .inherits<engine::Behaviour>()
        .field("isActive", &DebugTools::isActive)
        .field("useTabCursor", &DebugTools::useTabCursor)
        .field("restart5Touchs", &DebugTools::restart5Touchs)
        .field("awakeFrameRate", &DebugTools::awakeFrameRate)
        .field("superSize", &DebugTools::superSize);
  }

 private:
  void toggleCursorLock();
  void cycleFrameRate();
  void showMeasuredRate();
  void takeScreenshot();
};
