/*
 * Runs the beacon from a table: OnFirstFrame darkens the lamps and starts Sequence, which walks
 * kCycle over and over. Each step applies its lamp changes through setLamp, then pauses for the
 * blue or the yellow delay. The blink pattern lives entirely in the table, so a new pattern needs
 * no change to the loop.
 */
#include "driving/beacons.h"

#include <array>
#include <cstdint>

#include "driving/lamps.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace {

// Indexes Step::lamps, kLampNames and the pointer array in Sequence, so all three must keep this
// order.
enum Lamp { B1, B2, Y1, Y2, kLamps };
constexpr const char* kLampNames[kLamps] = {"Blue1", "Blue2", "Yelllow1", "Yelllow2"};

enum class Change : std::int8_t { Keep, Dark, Lit };
enum class Wait : std::int8_t { Blue, Yellow, None };

// With both delays at 0.51 s a cycle takes about 11.2 s: the opening pause and ten blue waits,
// then eleven yellow waits, 22 in all.
struct Step {
  std::array<Change, kLamps> lamps;  // Blue1, Blue2, Yelllow1, Yelllow2
  Wait wait;
};

constexpr Change K = Change::Keep, D = Change::Dark, L = Change::Lit;

// One cycle: each blue lamp blinks twice, both together; then the yellow ones.
constexpr std::array<Step, 22> kCycle{{
    {{L, K, K, K}, Wait::Blue},    //  1
    {{D, K, K, K}, Wait::Blue},    //  2
    {{L, K, K, K}, Wait::Blue},    //  3
    {{D, K, K, K}, Wait::Blue},    //  4
    {{K, L, K, K}, Wait::Blue},    //  5
    {{K, D, K, K}, Wait::Blue},    //  6
    {{K, L, K, K}, Wait::Blue},    //  7
    {{K, D, K, K}, Wait::Blue},    //  8
    {{L, L, K, K}, Wait::Blue},    //  9
    {{K, K, K, K}, Wait::Blue},    // 10: both blue stay lit
    {{D, D, K, K}, Wait::Yellow},  // 11
    {{K, K, L, K}, Wait::Yellow},  // 12
    {{K, K, D, K}, Wait::Yellow},  // 13
    {{K, K, L, K}, Wait::Yellow},  // 14
    {{K, K, D, K}, Wait::Yellow},  // 15
    {{K, K, K, L}, Wait::Yellow},  // 16
    {{K, K, K, D}, Wait::Yellow},  // 17
    {{K, K, K, L}, Wait::Yellow},  // 18
    {{K, K, K, D}, Wait::Yellow},  // 19
    {{K, K, L, L}, Wait::Yellow},  // 20
    {{K, K, K, K}, Wait::Yellow},  // 21: both yellow stay lit
    {{D, D, D, D}, Wait::None},    // 22
}};

}  // namespace

void SFTY::OnFirstFrame() {
  setLamp(Yelllow1.get(), false, object(), "Yelllow1");
  setLamp(Yelllow2.get(), false, object(), "Yelllow2");
  setLamp(Blue1.get(), false, object(), "Blue1");
  setLamp(Blue2.get(), false, object(), "Blue2");
  startRoutine("Sequence", Sequence());
}

engine::Routine SFTY::Sequence() {
  // Points at the members instead of copying them, so a material swapped while the routine runs is
  // picked up at the next change.
  const std::array<const std::shared_ptr<engine::Material>*, kLamps> lamps = {&Blue1, &Blue2, &Yelllow1, &Yelllow2};
  for (;;) {
    if (!Blue1) {
      engine::Log::errorf("SFTY on \"{}\": no Blue1 lamp, the beacon stops", object().name);
      co_return;
    }
    // Step 22 has no wait of its own; this pause is what keeps the bar dark between cycles.
    co_await engine::waitSeconds(SftyDeily);
    for (const Step& step : kCycle) {
      for (int i = 0; i < kLamps; ++i) {
        // Keep leaves a lamp untouched and unchecked, so a missing Yelllow2 is first noticed at
        // step 16.
        if (step.lamps[i] == Change::Keep) continue;
        if (!setLamp(lamps[i]->get(), step.lamps[i] == Change::Lit, object(), kLampNames[i])) co_return;
      }
      if (step.wait == Wait::Blue) co_await engine::waitSeconds(SftyDeily);
      if (step.wait == Wait::Yellow) co_await engine::waitSeconds(YellowDeily);
    }
  }
}
