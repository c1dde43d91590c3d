#pragma once
// The HUD's one-line message console: a message in a UI text, optionally
// cleared again after some seconds, reachable class-wide so any behaviour can
// post to the current console or to every console at once.

#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

class DisplayMsg : public engine::Behaviour {
 public:
  /// The console `show` writes to: the one enabled most recently. Nothing
  /// gives it back; it reads empty once that console is destroyed.
  static inline engine::Ref<DisplayMsg> current;

  engine::Ref<engine::Text> msgTxt;  // shows the message; set in the scene
  std::string lastTimedMsg;          // the message whose timed clear is pending

  DisplayMsg();
  ~DisplayMsg() override;
  void OnEnable() override;

  /// Shows `msg`, cleared after `timed` seconds of game time when `timed` > 0.
  /// An empty `msg` clears the line at once and cancels a pending clear.
  void displayMsg(const std::string& msg, float timed);
  /// Shown until replaced.
  void displayMsg(std::string msg) { displayMsg(msg, 0.0f); }
  /// Shown for 5 seconds.
  void displayQuickMsg(std::string msg) { displayMsg(msg, kQuickSeconds); }
  /// The delayed clear: empties the line only if it still shows the timed
  /// message, so a later untimed message survives it.
  void timedClearMsg();

  /// displayMsg on `current`, when there is one.
  static void show(const std::string& msg, float timed);
  /// displayMsg on every console of the loaded scene, inactive ones included,
  /// oldest first.
  static void showAll(const std::string& msg, float timed);

  static constexpr float kQuickSeconds = 5.0f;

  static void describe(engine::Describer<DisplayMsg>& d) {
    d.name("DisplayMsg")
        .inherits<engine::Behaviour>()
        .field("msgTxt", &DisplayMsg::msgTxt)
        .field("lastTimedMsg", &DisplayMsg::lastTimedMsg)
        .operation("displayMsg", static_cast<void (DisplayMsg::*)(std::string)>(&DisplayMsg::displayMsg))
        .operation("displayQuickMsg", &DisplayMsg::displayQuickMsg)
        .operation("timedClearMsg", &DisplayMsg::timedClearMsg);
  }

 private:
  // Every console that exists, oldest first: showAll reaches inactive ones,
  // which no search of the active scene tree finds.
  static std::vector<DisplayMsg*>& all();
};
