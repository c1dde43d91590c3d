/*
 * The light's downward tilt becomes two clamped factors: one drives its own intensity, the other
 * the ambient light, colours, fog and sky. The node turns after these are set, so they follow the
 * angle left by the frame before. The light and skybox material are looked up once, and without a
 * light only the turning goes on.
 */
#include "hud/day_night_cycle.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/math/quat.h"
#include "engine/runtime/time.h"

namespace hud {

using engine::Vec3;

void DayNightCycle::OnFirstFrame() {
  mainLight = object().getComponent<engine::Light>();
  skyMat = engine::RenderSettings::skybox;
}

void DayNightCycle::OnUpdate() {
  engine::Light* light = mainLight.get();
  // Without its light the cycle has nothing to derive from; it reports nothing.
  if (light) {
    const float e = engine::dot(light->node().forward(), Vec3{0, -1, 0});
    // At the default minPoint of -2 a level light (e = 0) gives 2/3, and one pointing straight up
    // still 1/3.
    const float lit = std::clamp((e - minPoint) / (1 - minPoint), 0.0f, 1.0f);
    light->intensity = minIntensity + lit * (maxIntensity - minIntensity);

    const float day = std::clamp((e - minAmbientPoint) / (1 - minAmbientPoint), 0.0f, 1.0f);
    engine::RenderSettings::ambientIntensity = minAmbient + day * (maxAmbient - minAmbient);
    light->color = nightDayColor.evaluate(day);
    engine::RenderSettings::ambientLight = light->color;
    engine::RenderSettings::fogColor = nightDayFogColor.evaluate(day);
    engine::RenderSettings::fogDensity = fogDensityCurve.evaluate(day) * fogScale;
    if (skyMat)
      skyMat->setFloat("_AtmosphereThickness",
                       nightAtmosphereThickness + day * (dayAtmosphereThickness - nightAtmosphereThickness));
  }

  skyTurn += daySpeed * time().deltaTime * skySpeed;
  // Rebuilt from the total angle, so a changed rotationOffset applies at once.
  node().setRotation(engine::euler(rotationOffset) * engine::euler(Vec3{skyTurn, 0, 0}));

  if (input().getKeyDown(engine::Key::PageDown)) skySpeed *= 0.5f;
  if (input().getKeyDown(engine::Key::PageUp)) skySpeed *= 2.0f;
}

}  // namespace hud
