#pragma once
// Full-screen effects on a camera's image. Each is a behaviour on the
// camera's object: the renderer applies it while it is active and enabled.

#include <vector>

#include "engine/scene/component.h"

namespace engine {

/// Blurs what lies nearer or farther than the focal distance.
class DepthOfField : public Behaviour {
 public:
  float focalDistance = 10.0f;  // world units from the camera at which the image is sharp
  float focalRange = 2.0f;      // depth around the focal distance that stays sharp
  float aperture = 0.5f;        // 0..1: how quickly blur grows away from focus
  float maxBlur = 1.0f;         // largest blur radius, in 1/100 of the screen height

  // Focal distance as a get/set pair for tweens and bindings.
  float getFocalDistance() const { return focalDistance; }
  void setFocalDistance(float d) { focalDistance = d; }

  static void describe(Describer<DepthOfField>& d) {
    d.name("DepthOfField")
        .inherits<Behaviour>()
        .field("focalDistance", &DepthOfField::focalDistance)
        .field("focalRange", &DepthOfField::focalRange)
        .field("aperture", &DepthOfField::aperture)
        .field("maxBlur", &DepthOfField::maxBlur);
  }
};

/// Blurs the whole image (behind menus).
class ScreenBlur : public Behaviour {
 public:
  float strength = 1.0f;  // blur radius, in 1/100 of the screen height
  int iterations = 2;     // passes; more is smoother and slower

  static void describe(Describer<ScreenBlur>& d) {
    d.name("ScreenBlur")
        .inherits<Behaviour>()
        .field("strength", &ScreenBlur::strength)
        .field("iterations", &ScreenBlur::iterations);
  }
};

}  // namespace engine
