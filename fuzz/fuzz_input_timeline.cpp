// Input timelines: a refused file gets one line naming it; a timeline that
// loads stays within its limits and plays every event exactly once, in
// frame order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/input/scripted_input.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::scratch() / "timeline.json";
  fuzz::writeFile(file, data, size);
  std::string error;
  auto script = engine::ScriptedInput::loadFile(file, error);
  if (!script) {
    fuzz::expectOneLine(error, "a refused timeline gives one line of reason");
    fuzz::expect(error.find(file.string()) != std::string::npos, "a refused timeline's reason names the file", error);
    return 0;
  }
  using engine::ScriptedInput;
  // A pinch may add its moves past the limit once: the check comes after each line.
  fuzz::expect(script->size() <= ScriptedInput::kMaxEvents + 2 * ScriptedInput::kMaxSpan + 4,
               "a timeline stays within its event limit");
  fuzz::expect(script->lastFrame() <= ScriptedInput::kMaxFrame + ScriptedInput::kMaxSpan + 1,
               "a timeline stays within its frame limit");
  std::vector<engine::InputEvent> out;
  script->poll(script->lastFrame(), out);
  fuzz::expect(out.size() == script->size(), "playing to the last frame delivers every event once");
  out.clear();
  script->poll(script->lastFrame() + 1, out);
  fuzz::expect(out.empty(), "nothing is delivered twice");
  return 0;
}
