/*
 * Keeps lists of the enabled lights and lens flares, plus one shared set of scene-wide lighting
 * values. Components join their list on enable and leave it on disable or destruction. A setup
 * component overwrites the shared values when it is created.
 */
#include "engine/render/lighting.h"

#include "engine/render/render_registry.h"

namespace engine {

namespace {
detail::LiveList<Light>& lights() {
  static detail::LiveList<Light> list;
  return list;
}
detail::LiveList<LensFlare>& flares() {
  static detail::LiveList<LensFlare> list;
  return list;
}
}  // namespace

const std::vector<Light*>& Light::all() { return lights().items(); }
Light::~Light() { lights().remove(this); }
void Light::OnEnable() { lights().add(this); }
void Light::OnDisable() { lights().remove(this); }

const std::vector<LensFlare*>& LensFlare::all() { return flares().items(); }
LensFlare::~LensFlare() { flares().remove(this); }
void LensFlare::OnEnable() { flares().add(this); }
void LensFlare::OnDisable() {
  flares().remove(this);
  // A flare that is enabled again fades in from hidden instead of resuming its old strength.
  visibility = 0;
}

// Repeats the header's initialisers, so a changed default must be changed in both places.
void RenderSettings::reset() {
  ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
  ambientIntensity = 1.0f;
  fog = false;
  fogMode = FogMode::ExponentialSquared;
  fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
  fogDensity = 0.01f;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  skybox.reset();
}

void RenderSettingsSetup::OnCreate() {
  // Fields the scene leaves at their defaults are copied too, so a null skybox clears the current
  // one.
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::ambientIntensity = ambientIntensity;
  RenderSettings::fog = fog;
  RenderSettings::fogMode = fogMode;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogDensity = fogDensity;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  RenderSettings::skybox = skybox;
}

}  // namespace engine
