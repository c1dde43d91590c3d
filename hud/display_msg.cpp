#include "hud/display_msg.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

std::vector<DisplayMsg*>& DisplayMsg::all() {
  static std::vector<DisplayMsg*> consoles;
  return consoles;
}

DisplayMsg::DisplayMsg() { all().push_back(this); }
DisplayMsg::~DisplayMsg() { std::erase(all(), this); }

void DisplayMsg::OnEnable() { current = this; }

void DisplayMsg::displayMsg(const std::string& msg, float timed) {
  engine::Text* text = msgTxt.get();
  if (!text) {
    engine::Log::errorf("DisplayMsg on \"{}\": no msgTxt to show \"{}\" in", object().name, msg);
    return;
  }
  if (msg.empty()) {
    if (!lastTimedMsg.empty()) cancelInvoke("timedClearMsg");
    lastTimedMsg.clear();
    text->text.clear();  // the text element stays active
    return;
  }
  text->text = msg;
  text->object().setActive(true);
  if (timed > 0) {
    if (!lastTimedMsg.empty()) cancelInvoke("timedClearMsg");
    lastTimedMsg = msg;
    invoke("timedClearMsg", timed);
  }
  // An untimed message leaves a pending clear alone: it only clears the
  // line if the timed message is shown again by then.
}

void DisplayMsg::timedClearMsg() {
  engine::Text* text = msgTxt.get();
  if (!text || text->text != lastTimedMsg) return;
  lastTimedMsg.clear();
  text->text.clear();
}

void DisplayMsg::show(const std::string& msg, float timed) {
  if (DisplayMsg* console = current.get()) console->displayMsg(msg, timed);
}

void DisplayMsg::showAll(const std::string& msg, float timed) {
  // By index: activating a text element runs its behaviours' enable steps,
  // which may add consoles. Consoles of objects still being built (scene
  // files, copies) wait until they join the scene.
  const auto& consoles = all();
  const std::size_t count = consoles.size();
  for (std::size_t i = 0; i < count && i < consoles.size(); ++i) {
    DisplayMsg* console = consoles[i];
    if (console->object().inScene() && !console->destroying()) console->displayMsg(msg, timed);
  }
}
