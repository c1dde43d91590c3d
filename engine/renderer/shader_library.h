#pragma once
// The renderer's GLSL programs and what it caches about each: the locations
// of the per-frame and per-object uniforms, and the material properties the
// program reads (every active uniform whose name starts with '_').

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gl/shader.h"
#include "engine/math/vec.h"

namespace engine::render {

/// Every program the renderer runs.
enum class ProgramKind {
  Standard,   ///< lit, opaque or alpha-blended by queue
  CarPaint,   ///< lit metallic paint with the colour wave
  Unlit,      ///< colour x texture x vertex colour
  Fade,       ///< Standard, alpha-blended and multiplied by "_Transparency"
  Text,       ///< TextMesh glyphs from a one-channel atlas
  LensFlare,  ///< additive sprites, positions already in clip space
  Sky,        ///< procedural sky behind everything
  Ui,         ///< canvases: pixel positions, texture, vertex colour
  Blit,       ///< copies a texture into the bound target
  Blur,       ///< one direction of a separable Gaussian
  DepthOfField,
  DepthOnly,  ///< mesh depth before the shaded pass, so each opaque pixel is shaded once
  Count
};
inline constexpr int kProgramCount = static_cast<int>(ProgramKind::Count);

/// The program a material's shader name maps to (unknown names draw as Standard).
ProgramKind programForShader(std::string_view shaderName);

// Fixed attribute locations of mesh vertex streams.
inline constexpr unsigned kAttrPosition = 0;
inline constexpr unsigned kAttrNormal = 1;
inline constexpr unsigned kAttrUv = 2;
inline constexpr unsigned kAttrColor = 3;

// Fixed texture units.
inline constexpr int kUnitMain = 0;
inline constexpr int kUnitDepth = 1;  // post effects
inline constexpr int kUnitCube = 4;
inline constexpr int kUnitCubeBlur = 5;
/// Uploads bind here, so they never disturb a unit a pass samples from.
inline constexpr int kUnitUpload = 7;

inline constexpr int kMaxPointLights = 8;

/// A material property a program reads, with the value it takes when unset.
struct MaterialUniform {
  int propertyId = -1;
  GLint location = -1;
  bool isFloat = false;  // else vec4 (colour or vector)
  Vec4 fallback;
};

/// A linked program and its cached uniform locations (-1 when not used).
struct Program {
  gl::Shader shader;
  // per camera pass
  GLint viewProj = -1, cameraPos = -1, ambient = -1, lightDir = -1, lightColor = -1;
  GLint pointCount = -1, pointPos = -1, pointColor = -1, pointDir = -1;
  GLint fogMode = -1, fogParams = -1, fogColor = -1, hasCube = -1, hasCubeBlur = -1;
  // per object
  GLint model = -1, normalMatrix = -1;
  // per material
  GLint mainTexST = -1, emission = -1;
  std::vector<MaterialUniform> materialUniforms{};
  // sky
  GLint invViewRotProj = -1, sunDir = -1, sunColor = -1;
  // post effects and canvases
  GLint projection = -1, texelStep = -1, alphaOnly = -1, tint = -1;
  GLint focus = -1, clipPlanes = -1, orthographic = -1;
  /// The camera pass whose frame uniforms are loaded (0: none).
  std::uint64_t passStamp = 0;
};

/// Compiles every program under `header` (the GLSL version line). Nothing
/// with the failing program's name and the driver's log in `error`.
std::optional<std::array<std::optional<Program>, kProgramCount>> compilePrograms(
    std::string& error, std::string_view header = gl::kGlslHeader);

}  // namespace engine::render
