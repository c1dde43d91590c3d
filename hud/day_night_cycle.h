#pragma once
// The sun of a driving scene: turns its own node (which carries the scene's
// directional light) about its x axis and derives the light, the ambient
// light, the fog and the sky's atmosphere from the sun's height.

#include <memory>

#include "engine/core/curve.h"
#include "engine/math/vec.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/scene/curve_codec.h"
#include "engine/scene/scene_object.h"

namespace hud {

class DayNightCycle : public engine::Behaviour {
 public:
  engine::Gradient nightDayColor;         // light colour from night (0) to day (1)
  float maxIntensity = 1;                 // light intensity at full day
  float minIntensity = 0;                 // light intensity at night
  float minPoint = -2;                    // elevation at which the intensity reaches minIntensity
  float maxAmbient = 1;                   // ambient intensity at full day
  float minAmbient = 0;                   // ambient intensity at night
  float minAmbientPoint = -0.2f;          // elevation at which the day factor reaches 0
  engine::Gradient nightDayFogColor;      // fog colour from night to day
  engine::AnimationCurve fogDensityCurve; // fog density from night to day, before scaling
  float fogScale = 1;
  float dayAtmosphereThickness = 1;
  float nightAtmosphereThickness = 1.5f;
  float daySpeed = 1;                     // degrees per second of sun rotation, before skySpeed
  engine::Vec3 rotationOffset{0, 0, 0};   // fixed Euler angles of the sun's orbit
  float skySpeed = 1;                     // multiplier of daySpeed; Page Down halves, Page Up doubles
  float skyTurn = 0;                      // accumulated sun angle, degrees
  engine::Ref<engine::Light> mainLight;   // the light on the same object, taken on the first frame
  std::shared_ptr<engine::Material> sky;  // not read by the cycle
  std::shared_ptr<engine::Material> skyMat;  // the scene's skybox material, taken on the first frame

  void OnFirstFrame() override;
  void OnUpdate() override;

  static void describe(engine::Describer<DayNightCycle>& d) {
    d.name("DayNightCycle")
        .inherits<engine::Behaviour>()
        .field("nightDayColor", &DayNightCycle::nightDayColor)
        .field("maxIntensity", &DayNightCycle::maxIntensity)
        .field("minIntensity", &DayNightCycle::minIntensity)
        .field("minPoint", &DayNightCycle::minPoint)
        .field("maxAmbient", &DayNightCycle::maxAmbient)
        .field("minAmbient", &DayNightCycle::minAmbient)
        .field("minAmbientPoint", &DayNightCycle::minAmbientPoint)
        .field("nightDayFogColor", &DayNightCycle::nightDayFogColor)
        .field("fogDensityCurve", &DayNightCycle::fogDensityCurve)
        .field("fogScale", &DayNightCycle::fogScale)
        .field("dayAtmosphereThickness", &DayNightCycle::dayAtmosphereThickness)
        .field("nightAtmosphereThickness", &DayNightCycle::nightAtmosphereThickness)
        .field("daySpeed", &DayNightCycle::daySpeed)
        .field("rotationOffset", &DayNightCycle::rotationOffset)
        .field("skySpeed", &DayNightCycle::skySpeed)
        .field("skyTurn", &DayNightCycle::skyTurn)
        .field("mainLight", &DayNightCycle::mainLight)
        .field("sky", &DayNightCycle::sky)
        .field("skyMat", &DayNightCycle::skyMat);
  }
};

}  // namespace hud
