/*
 * Reduces the scene's lights, the fog settings and the global cube maps to one SceneLighting
 * value, then uploads that value to shader programs. A pass first calls gather, which reads
 * Light::all() and RenderSettings. bindEnvironment then binds the cube maps and fills in the two
 * cube flags, and loadPassUniforms copies everything into a program. The flags must be set before
 * the first upload, because a program takes the values only once per pass.
 */
#include "engine/renderer/scene_lighting.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/renderer/render_context.h"
#include "engine/scene/scene_object.h"

namespace engine::render {

namespace {
Vec3 rgbTimes(Color c, float k) { return {c.r * k, c.g * k, c.b * k}; }
// Uses the strongest channel, so intensity 2 with colour (0.5, 0.25, 0) counts as 1.
float brightness(const Light& l) { return l.intensity * std::max({l.color.r, l.color.g, l.color.b}); }
}  // namespace

SceneLighting SceneLighting::gather(const Camera& camera) {
  SceneLighting s;
  s.ambient = rgbTimes(RenderSettings::ambientLight, RenderSettings::ambientIntensity);

  const Light* sun = nullptr;
  struct Nearby {
    const Light* light;
    float distance2;
  };
  // Once 64 candidates are held, further point and spot lights in Light::all() order are not
  // considered.
  std::array<Nearby, 64> nearby{};
  std::size_t nearbyCount = 0;
  const Vec3 eye = camera.node().position();
  for (const Light* l : Light::all()) {
    if (!l->isActiveAndEnabled() || l->intensity <= 0) continue;
    if (l->type == LightType::Directional) {
      // The strict comparison keeps the first of several equally bright lights.
      if (!sun || brightness(*l) > brightness(*sun)) sun = l;
    } else if (nearbyCount < nearby.size()) {
      const Vec3 d = l->node().position() - eye;
      // Squared distance gives the same order as distance and saves a square root.
      nearby[nearbyCount++] = {l, dot(d, d)};
    }
  }
  if (sun) {
    s.hasSun = true;
    s.lightDir = normalize(sun->node().forward());
    s.lightColor = rgbTimes(sun->color, sun->intensity);
  }
  std::sort(nearby.begin(), nearby.begin() + static_cast<std::ptrdiff_t>(nearbyCount),
            [](const Nearby& a, const Nearby& b) { return a.distance2 < b.distance2; });
  s.pointCount = static_cast<int>(std::min<std::size_t>(nearbyCount, kMaxPointLights));
  for (int i = 0; i < s.pointCount; ++i) {
    const Light& l = *nearby[static_cast<std::size_t>(i)].light;
    const auto k = static_cast<std::size_t>(i);
    // The floor keeps the division below finite: range 0 becomes 0.001.
    const float range = std::max(l.range, 1e-3f);
    const Vec3 p = l.node().position();
    // Range 10 stores 0.01, so squared distance times w reaches 1 exactly at the range.
    s.pointPos[k] = {p.x, p.y, p.z, 1.0f / (range * range)};
    const Vec3 c = rgbTimes(l.color, l.intensity);
    s.pointColor[k] = {c.x, c.y, c.z, 1};
    if (l.type == LightType::Spot) {
      const Vec3 axis = normalize(l.node().forward());
      // spotAngle is the full cone, so 60 degrees stores cos(30), about 0.866. The clamp keeps the
      // half angle below 90 degrees and the cosine positive.
      s.pointDir[k] = {axis.x, axis.y, axis.z, std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * mathf::kDeg2Rad)};
    } else {
      // No cosine goes below -1, so -2 cannot be mistaken for a spot's cone value.
      s.pointDir[k] = {0, 0, 0, -2};
    }
  }

  if (RenderSettings::fog) {
    switch (RenderSettings::fogMode) {
      case FogMode::Linear: s.fogMode = 1; break;
      case FogMode::Exponential: s.fogMode = 2; break;
      case FogMode::ExponentialSquared: s.fogMode = 3; break;
    }
    s.fogParams = {RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance};
    s.fogColor = rgbTimes(RenderSettings::fogColor, 1.0f);
  }
  return s;
}

void bindEnvironment(RenderContext& context, SceneLighting& lighting) {
  static const int cubeId = Shader::propertyToID("_CubeMap");
  static const int blurId = Shader::propertyToID("_CubeMapBlur");
  // Starts from the black cube, so the unit has a cube map bound even when the global texture is
  // unset, of another kind or without a GPU copy. The result tells whether the real map was found.
  auto bindCube = [&](int unit, int id) {
    GLuint name = context.blackCube.id();
    bool found = false;
    if (auto t = Shader::getGlobalTexture(id); t && t->kind() == TextureBase::Kind::Cube) {
      if (GpuTexture* g = context.resources.texture(t); g && g->isCube()) {
        name = g->id();
        found = true;
      }
    }
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    return found;
  };
  lighting.hasCube = bindCube(kUnitCube, cubeId);
  lighting.hasCubeBlur = bindCube(kUnitCubeBlur, blurId);
  // Reflections read one map: the blurred one stands in for a missing sharp one.
  if (!lighting.hasCube && lighting.hasCubeBlur) bindCube(kUnitCube, blurId);
}

void loadPassUniforms(Program& p, std::uint64_t pass, const float* viewProj, Vec3 cameraPos,
                      const SceneLighting& s) {
  // Uniform values stay in the program object across program switches, so one upload per pass is
  // enough. `p` must be the current program, as glUniform calls write to that one.
  if (p.passStamp == pass) return;
  p.passStamp = pass;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj);
  glUniform3f(p.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
  glUniform3f(p.ambient, s.ambient.x, s.ambient.y, s.ambient.z);
  glUniform3f(p.lightDir, s.lightDir.x, s.lightDir.y, s.lightDir.z);
  glUniform3f(p.lightColor, s.lightColor.x, s.lightColor.y, s.lightColor.z);
  glUniform1i(p.pointCount, s.pointCount);
  if (s.pointCount > 0) {
    // Reads the arrays as packed floats. Entries past pointCount keep older values in the program.
    glUniform4fv(p.pointPos, s.pointCount, &s.pointPos[0].x);
    glUniform4fv(p.pointColor, s.pointCount, &s.pointColor[0].x);
    glUniform4fv(p.pointDir, s.pointCount, &s.pointDir[0].x);
  }
  glUniform1i(p.fogMode, s.fogMode);
  glUniform3f(p.fogParams, s.fogParams.x, s.fogParams.y, s.fogParams.z);
  glUniform3f(p.fogColor, s.fogColor.x, s.fogColor.y, s.fogColor.z);
  glUniform1i(p.hasCube, s.hasCube ? 1 : 0);
  glUniform1i(p.hasCubeBlur, s.hasCubeBlur ? 1 : 0);
}

}  // namespace engine::render
