#pragma once
// Lights, lens flares and the scene-wide lighting settings.

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/asset_cache.h"
#include "engine/scene/component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

template <>
struct EnumNames<LightType> {
  static constexpr std::array<std::pair<std::string_view, LightType>, 3> values{{
      {"Directional", LightType::Directional},
      {"Point", LightType::Point},
      {"Spot", LightType::Spot},
  }};
};

/// A light shining along its node's forward (directional and spot) or from
/// its position (point and spot).
class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;      // point and spot: world units the light reaches
  float spotAngle = 30.0f;  // spot: full cone angle in degrees

  /// Every active and enabled light, in the order they were enabled.
  static const std::vector<Light*>& all();

  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;

  static void describe(Describer<Light>& d) {
    d.name("Light")
        .inherits<Behaviour>()
        .field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
  }
};

/// A glow drawn over the image at its node's screen position while the node
/// is in view; it fades in and out at fadeSpeed when it comes into or goes
/// out of view. The renderer owns the fading.
class LensFlare : public Behaviour {
 public:
  float brightness = 1.0f;  // scales the flare's size and strength
  Color color = Color::white();
  float fadeSpeed = 3.0f;          // per second
  std::shared_ptr<Texture> flare;  // null: a soft procedural disc
  // Written by the renderer: 0 hidden .. 1 fully shown.
  float visibility = 0.0f;

  // Brightness as a get/set pair for tweens.
  float getBrightness() const { return brightness; }
  void setBrightness(float b) { brightness = b; }

  static const std::vector<LensFlare*>& all();

  ~LensFlare() override;
  void OnEnable() override;
  void OnDisable() override;

  static void describe(Describer<LensFlare>& d) {
    d.name("LensFlare")
        .inherits<Behaviour>()
        .field("brightness", &LensFlare::brightness)
        .field("color", &LensFlare::color)
        .field("fadeSpeed", &LensFlare::fadeSpeed)
        .field("flare", &LensFlare::flare);
  }
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

template <>
struct EnumNames<FogMode> {
  static constexpr std::array<std::pair<std::string_view, FogMode>, 3> values{{
      {"Linear", FogMode::Linear},
      {"Exponential", FogMode::Exponential},
      {"ExponentialSquared", FogMode::ExponentialSquared},
  }};
};

/// Scene-wide lighting that the renderer reads each frame. Behaviours change
/// it at run time (the day-night cycle); a scene file sets it through a
/// RenderSettingsSetup component. Values persist until changed.
struct RenderSettings {
  static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  static inline float ambientIntensity = 1.0f;
  static inline bool fog = false;
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  static inline float fogDensity = 0.01f;
  static inline float fogStartDistance = 0.0f;  // linear fog
  static inline float fogEndDistance = 300.0f;  // linear fog
  /// Drawn behind everything by cameras that clear to the skybox ("Sky" shader).
  static inline std::shared_ptr<Material> skybox;

  /// Back to the values above (tests, scene teardown).
  static void reset();
};

/// Lets a scene file set RenderSettings: copies its fields there when created.
class RenderSettingsSetup : public Component {
 public:
  Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  float ambientIntensity = 1.0f;
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  std::shared_ptr<Material> skybox;

  void OnCreate() override;

  static void describe(Describer<RenderSettingsSetup>& d) {
    d.name("RenderSettings")
        .inherits<Component>()
        .field("ambientLight", &RenderSettingsSetup::ambientLight)
        .field("ambientIntensity", &RenderSettingsSetup::ambientIntensity)
        .field("fog", &RenderSettingsSetup::fog)
        .field("fogMode", &RenderSettingsSetup::fogMode)
        .field("fogColor", &RenderSettingsSetup::fogColor)
        .field("fogDensity", &RenderSettingsSetup::fogDensity)
        .field("fogStartDistance", &RenderSettingsSetup::fogStartDistance)
        .field("fogEndDistance", &RenderSettingsSetup::fogEndDistance)
        .field("skybox", &RenderSettingsSetup::skybox);
  }
};

}  // namespace engine
