#pragma once
// The lights, fog and environment one camera pass shades with, gathered once
// per pass and loaded into each program the first time the pass uses it.

#include <array>
#include <cstdint>

#include "engine/math/vec.h"
#include "engine/renderer/shader_library.h"

namespace engine {
class Camera;
}

namespace engine::render {

struct RenderContext;

struct SceneLighting {
  Vec3 ambient;     // colour x intensity
  Vec3 lightDir{0, -1, 0};  // the way the directional light travels
  Vec3 lightColor;  // black without a directional light
  bool hasSun = false;
  int pointCount = 0;
  std::array<Vec4, kMaxPointLights> pointPos{};    // xyz, w = 1 / range^2
  std::array<Vec4, kMaxPointLights> pointColor{};  // colour x intensity
  std::array<Vec4, kMaxPointLights> pointDir{};    // spot: axis and cos(half cone); point: zero axis, w = -2
  int fogMode = 0;                                 // 0 none, 1 linear, 2 exp, 3 exp squared
  Vec3 fogParams;                                  // density, start, end
  Vec3 fogColor;
  bool hasCube = false;
  bool hasCubeBlur = false;

  /// The brightest enabled directional light, the point and spot lights
  /// nearest to the camera (up to kMaxPointLights), ambient and fog.
  static SceneLighting gather(const Camera& camera);
};

/// Binds the global cube maps for a pass (units kUnitCube, kUnitCubeBlur; the
/// blurred map on both when only it is set); sets hasCube / hasCubeBlur in `lighting`.
void bindEnvironment(RenderContext& context, SceneLighting& lighting);

/// Loads the camera and lighting uniforms into `p` unless this pass already did.
void loadPassUniforms(Program& p, std::uint64_t pass, const float* viewProj, Vec3 cameraPos,
                      const SceneLighting& lighting);

}  // namespace engine::render
