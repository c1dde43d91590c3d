#pragma once
// SFTY: a beacon bar of two blue and two yellow lamps running a fixed blink
// sequence, forever, from its first frame.

#include <memory>

#include "engine/render/material.h"
#include "engine/scene/asset_cache.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

class SFTY : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> Blue1;
  std::shared_ptr<engine::Material> Blue2;
  std::shared_ptr<engine::Material> Yelllow1;
  std::shared_ptr<engine::Material> Yelllow2;
  float SftyDeily = 0.51f;    // after each blue step, and before each cycle
  float YellowDeily = 0.51f;  // after each yellow step

  /// Darkens all four lamps and starts the sequence.
  void OnFirstFrame() override;

  static void describe(engine::Describer<SFTY>& d) {
    d.name("SFTY")
        .inherits<engine::Behaviour>()
        .field("Blue1", &SFTY::Blue1)
        .field("Blue2", &SFTY::Blue2)
        .field("Yelllow1", &SFTY::Yelllow1)
        .field("Yelllow2", &SFTY::Yelllow2)
        .field("SftyDeily", &SFTY::SftyDeily)
        .field("YellowDeily", &SFTY::YellowDeily);
  }

 private:
  /// One cycle after another while Blue1 is set; ends at a missing lamp.
  engine::Routine Sequence();
};
