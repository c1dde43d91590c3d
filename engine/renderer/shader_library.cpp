/*
 * Holds the GLSL text of the renderer's programs, builds them and records where their uniforms
 * live. compilePrograms walks the program kinds in order, joins each one's vertex and fragment
 * pieces, compiles the pair and caches its locations; the first failure discards the whole set.
 * The mesh programs share one vertex shader and the scene programs one block of lighting and fog
 * code, so a change to either reaches several programs. Uniform names tie the GLSL strings to the
 * location cache, so both must be renamed together. A separate lookup maps a material's shader
 * name to a program kind.
 */
#include "engine/renderer/shader_library.h"

#include <string>

#include "engine/render/material.h"

namespace engine::render {

namespace {

// ---- shared pieces ----

// Normalised Blinn-Phong. `cut` (lobeCut(power)) is where the normalised lobe
// falls below 1/4096: a tenth of an 8-bit step even for a bright light on
// chrome, so the costly power is skipped there (most of a glossy surface,
// away from its highlights).
constexpr const char* kLobeCut = R"(
float lobeCut(float power) { return exp2(-(12.0 + log2((power + 8.0) / 25.0)) / power); }
)";

// Every 3D mesh program reads the same vertex streams; missing streams read
// the generic attribute values the renderer sets once (white colour, up normal).
// The position is invariant: the depth-only pass and the shaded pass must
// reach the very same depths.
// The diffuse environment is looked up per vertex: the blurred map changes too
// slowly across a triangle to show the difference, and a flat surface reads one
// value anyway, while per pixel it was a cube map sample for every lit pixel.
// The specular power follows the material's gloss alone, so it and its cut are
// worked out per vertex (flat) rather than again for every pixel.
// Programs that do not light leave vAmbient and vLobe unread and their work
// compiles away.
constexpr const char* kMeshVs = R"(
invariant gl_Position;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 _MainTex_ST;
uniform vec3 uAmbient;
uniform samplerCube _CubeMapBlur;
uniform int uHasCubeBlur;
uniform float _Glossiness;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vAmbient;
flat out vec3 vLobe;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = aColor;
  vAmbient = uHasCubeBlur == 1 ? uAmbient * 2.0 * texture(_CubeMapBlur, normalize(vNormal)).rgb : uAmbient;
  float power = exp2(10.0 * _Glossiness + 1.0);
  vLobe = vec3(power, lobeCut(power), (power + 8.0) / 25.0);
  gl_Position = uViewProj * world;
}
)";

// Lights, fog and reflections shared by the 3D fragment programs.
constexpr const char* kSceneFs = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vAmbient;  // ambient colour x intensity, lit by the diffuse environment
flat in vec3 vLobe;  // the gloss's specular power, its lobeCut and its normalisation
out vec4 fragColor;

uniform vec3 uCameraPos;
uniform vec3 uAmbient;        // ambient colour x intensity
uniform vec3 uLightDir;       // the way the directional light travels
uniform vec3 uLightColor;     // colour x intensity; black when there is none
uniform int uPointCount;
uniform vec4 uPointPos[8];    // xyz, w = 1 / range^2
uniform vec4 uPointColor[8];  // colour x intensity
uniform vec4 uPointDir[8];    // spot: xyz axis, w = cos of half the cone; point: zero axis, w = -2
uniform int uFogMode;         // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogParams;      // density, start, end
uniform vec3 uFogColor;
uniform samplerCube _CubeMap;  // reflections: the sharp map, else the blurred one
uniform int uHasCube;          // the sharp map is set
uniform int uHasCubeBlur;      // the blurred map is set

// Selects rather than branches: the software rasterizer works out every side
// of a branch, so one exponential serves both exponential modes.
float fogVisibility(vec3 wp) {
  float d = length(wp - uCameraPos);
  float linear = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
  float x = uFogParams.x * d;
  float exponential = exp(-x * (uFogMode == 3 ? x : 1.0));
  float f = uFogMode == 1 ? linear : exponential;
  return uFogMode == 0 ? 1.0 : clamp(f, 0.0, 1.0);
}
vec3 applyFog(vec3 c, vec3 wp) { return mix(uFogColor, c, fogVisibility(wp)); }

// One sample whichever maps are set (the pass binds the blurred map in the
// sharp one's place when only it is set): the software rasterizer pays for a
// sample on either side of a branch, taken or not.
vec3 reflectionAt(vec3 r, float smoothness) {
  vec3 c = textureLod(_CubeMap, r, uHasCube == 1 ? (1.0 - smoothness) * 6.0 : 0.0).rgb;
  return uHasCube == 1 || uHasCubeBlur == 1 ? c : uAmbient;
}

// `lobe`: power, lobeCut(power), (power + 8) / 25.
float specularLobe(vec3 n, vec3 l, vec3 v, vec3 lobe) {
  vec3 h = normalize(l + v);
  float ndh = dot(n, h);
  if (ndh <= lobe.y) return 0.0;
  return pow(ndh, lobe.x) * lobe.z;
}
float schlick(float ndv) {
  float x = 1.0 - ndv;
  float x2 = x * x;
  return x2 * x2 * x;
}

// A light out of range, or behind the surface, adds nothing: its lobe is not
// worked out (the software rasterizer skips a branch no pixel of a block takes).
vec3 directLight(vec3 n, vec3 v, vec3 wp, vec3 diffuse, vec3 specular) {
  vec3 l = -uLightDir;
  vec3 sum = vec3(0.0);
  float ndl = dot(n, l);
  if (ndl > 0.0) sum = uLightColor * ndl * (diffuse + specular * specularLobe(n, l, v, vLobe));
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPos[i].xyz - wp;
    float d2 = dot(toLight, toLight);
    float att = clamp(1.0 - d2 * uPointPos[i].w, 0.0, 1.0);
    if (att <= 0.0) continue;
    vec3 pl = toLight * inversesqrt(max(d2, 1e-8));
    float ndp = dot(n, pl);
    if (ndp <= 0.0) continue;
    att *= att;
    // A point light's axis is zero and its cone -2: the step reads 1 there.
    att *= smoothstep(uPointDir[i].w, uPointDir[i].w + 0.05, dot(-pl, uPointDir[i].xyz));
    sum += uPointColor[i].rgb * att * ndp * (diffuse + specular * specularLobe(n, pl, v, vLobe));
  }
  return sum;
}

vec3 shadeLit(vec3 albedo, float metallic, float smoothness, vec3 n, vec3 wp) {
  vec3 v = normalize(uCameraPos - wp);
  float ndv = max(dot(n, v), 0.0);
  vec3 f0 = mix(vec3(0.04), albedo, metallic);
  vec3 diffuse = albedo * (1.0 - metallic);
  vec3 fresnel = f0 + (max(vec3(smoothness), f0) - f0) * schlick(ndv);
  vec3 c = directLight(n, v, wp, diffuse, f0);
  c += diffuse * vAmbient;
  c += reflectionAt(reflect(-v, n), smoothness) * fresnel;
  return c;
}

vec3 surfaceNormal() {
  vec3 n = normalize(vNormal);
  return gl_FrontFacing ? n : -n;
}
)";

// Follows kSceneFs, which declares the inputs and supplies shadeLit, surfaceNormal and applyFog.
// Emission is added after the lighting, so it shows without any light, but before the fog, so
// distance still hides it. Fog leaves alpha alone.
constexpr const char* kStandardFs = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec3 uEmission;  // "_EmissionColor" while "_EMISSION" is on, else black
void main() {
  vec4 base = _Color * texture(_MainTex, vUv) * vColor;
  vec3 c = shadeLit(base.rgb, _Metallic, _Glossiness, surfaceNormal(), vWorldPos) + uEmission;
  fragColor = vec4(applyFog(c, vWorldPos), base.a);
}
)";

// Shades as kStandardFs does and differs only in alpha: a base alpha of 0.8 with _Transparency at
// 0.5 writes 0.4. The clamp stops a value such as 1.2 from raising alpha above the base. A change
// to the shading in one of the two mains has to be repeated in the other to keep them alike.
constexpr const char* kFadeFs = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform float _Metallic;
uniform float _Transparency;  // 0 hidden .. 1 as opaque as _Color says
uniform vec3 uEmission;
void main() {
  vec4 base = _Color * texture(_MainTex, vUv) * vColor;
  vec3 c = shadeLit(base.rgb, _Metallic, _Glossiness, surfaceNormal(), vWorldPos) + uEmission;
  fragColor = vec4(applyFog(c, vWorldPos), base.a * clamp(_Transparency, 0.0, 1.0));
}
)";

// The colour wave is a sphere around _StartPos whose radius in world units is
// (_WaveOffset + 5.5) * 0.2: 0 at the resting offset -5.5, so nothing is reached,
// and 11.1 at 50, more than any point of a car about 4.4 x 2 x 1.5 units lies
// from any other, so all of it is.
constexpr const char* kCarPaintFs = R"(
uniform vec4 _MainColor;
uniform vec4 _TargetColor;
uniform vec4 _StartPos;
uniform float _WaveOffset;
uniform float _Glossiness;
uniform float _Metallic;
uniform sampler2D _MainTex;
void main() {
  float radius = (_WaveOffset + 5.5) * 0.2;
  float d = distance(vWorldPos, _StartPos.xyz);
  float reached = d < radius ? 1.0 : 0.0;
  vec3 paint = mix(_MainColor.rgb, _TargetColor.rgb, reached) * texture(_MainTex, vUv).rgb * vColor.rgb;
  vec3 n = surfaceNormal();
  vec3 c = shadeLit(paint, _Metallic, _Glossiness, n, vWorldPos);
  // Clear coat: a dielectric layer with a tight highlight and its own reflection.
  vec3 v = normalize(uCameraPos - vWorldPos);
  float coat = 0.04 + 0.96 * schlick(max(dot(n, v), 0.0));
  vec3 l = -uLightDir;
  float ndl = dot(n, l);
  if (ndl > 0.0) c += uLightColor * ndl * specularLobe(n, l, v, vec3(800.0, lobeCut(800.0), 808.0 / 25.0)) * 0.04;
  c += reflectionAt(reflect(-v, n), 1.0) * coat * 0.5;
  // The front of the wave: a thin bright line just inside its edge.
  float front = reached * (1.0 - smoothstep(0.0, 0.05, radius - d));
  c = mix(c, vec3(1.0) + _TargetColor.rgb * 0.5, front * 0.85);
  fragColor = vec4(applyFog(c, vWorldPos), 1.0);
}
)";

// Takes only applyFog and the inputs from kSceneFs. Light uniforms such as uLightDir go unread
// here, so the linker can drop them and their cached locations then read -1.
constexpr const char* kUnlitFs = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  vec4 c = _Color * texture(_MainTex, vUv) * vColor;
  fragColor = vec4(applyFog(c.rgb, vWorldPos), c.a);
}
)";

// Depth only: colour writes are off while it runs.
constexpr const char* kDepthOnlyFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

// The glyph colour comes from uTint alone; vColor is not read, so vertex colours have no effect.
// Coverage scales alpha and leaves the colour whole: an edge texel with coverage 0.5 under a tint
// alpha of 0.8 writes 0.4, without darkening the edge.
constexpr const char* kTextFs = R"(
uniform sampler2D uTexture;  // glyph coverage in .r
uniform vec4 uTint;
void main() {
  float a = texture(uTexture, vUv).r;
  fragColor = vec4(applyFog(uTint.rgb, vWorldPos), uTint.a * a);
}
)";

// Flares arrive in clip space; the CPU did the projection.
constexpr const char* kFlareVs = R"(
layout(location = 0) in vec4 aClip;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = aClip;
}
)";
// Both alphas are folded into the colour and the output alpha is fixed at 1, which suits additive
// blending: a texel of 0.5 with texture alpha 0.5 and vertex alpha 0.8 adds 0.2 under a white
// vertex colour. A fully transparent texel adds nothing.
constexpr const char* kFlareFs = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = vec4(t.rgb * t.a * vColor.rgb * vColor.a, 1.0);
}
)";

// A triangle covering the viewport; no vertex streams.
constexpr const char* kFullscreenVs = R"(
out vec2 vUv;
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  vNdc = p * 2.0 - 1.0;
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// What depends on the sun and the settings alone is worked out for the three
// corners of the screen triangle, not again for every sky pixel; the view ray
// is linear across the screen before its divide, so it is interpolated too.
constexpr const char* kSkyVs = R"(
uniform mat4 uInvViewRotProj;
uniform vec3 uSunDir;    // toward the sun
uniform float _AtmosphereThickness;
uniform float _SunSize;
out vec4 vRay;
flat out vec4 vSun;   // light through the air from the sun, and how much of the day it is
flat out vec2 vDisc;  // cosines of the sun disc's outer and inner edge
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vec2 ndc = p * 2.0 - 1.0;
  vRay = uInvViewRotProj * vec4(ndc, 1.0, 1.0);
  float thickness = max(_AtmosphereThickness, 0.0);
  vec3 beta = vec3(0.18, 0.42, 1.0);
  float sunH = uSunDir.y;
  vSun = vec4(exp(-beta * thickness * 0.25 / (max(sunH, 0.0) + 0.12)), smoothstep(-0.25, 0.2, sunH));
  float size = max(_SunSize, 0.001);
  vDisc = vec2(cos(size), cos(size * 0.7));
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// A single-scattering look without the integral: light that crosses more air
// (toward the horizon, a low sun, a thicker atmosphere) loses its blue first.
constexpr const char* kSkyFs = R"(
in vec4 vRay;
flat in vec4 vSun;
flat in vec2 vDisc;
out vec4 fragColor;
uniform vec3 uSunDir;    // toward the sun
uniform vec3 uSunColor;  // the directional light's colour x intensity
uniform float _AtmosphereThickness;
uniform vec4 _SkyTint;
uniform vec4 _GroundColor;
uniform float _Exposure;
void main() {
  vec3 d = normalize(vRay.xyz / vRay.w);
  float thickness = max(_AtmosphereThickness, 0.0);
  vec3 beta = vec3(0.18, 0.42, 1.0);
  vec3 sunLight = vSun.rgb;
  float day = vSun.a;
  float viewDepth = 1.0 / (max(d.y, 0.0) + 0.12);
  vec3 inscatter = 1.0 - exp(-beta * thickness * viewDepth * 0.5);
  vec3 sky = _SkyTint.rgb * 2.0 * sunLight * inscatter * day;
  float toSun = max(dot(d, uSunDir), 0.0);
  sky += sunLight * pow(toSun, 12.0) * 0.5 * day;
  float disc = smoothstep(vDisc.x, vDisc.y, toSun);
  sky += disc * sunLight * (uSunColor + vec3(0.5)) * day * 4.0;
  vec3 ground = _GroundColor.rgb * (0.05 + 0.9 * day) * sunLight;
  vec3 c = mix(sky, ground, smoothstep(0.0, 0.04, -d.y));
  c = c * _Exposure + vec3(0.008, 0.012, 0.03);
  fragColor = vec4(c, 1.0);
}
)";

// Location 1 is skipped because canvases have no normals and the numbering is shared with the mesh
// streams, where uv is 2 and colour 3. Every vertex has z = 0, so depth cannot order overlapping
// elements.
constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPosition;  // screen pixels from the lower left
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";
// A one-channel atlas samples as (coverage, 0, 0, 1), which would draw as opaque red. With
// uAlphaOnly at 1 the coverage becomes the alpha of white, and the vertex colour then tints it:
// coverage 0.5 and vertex alpha 0.8 give 0.4.
constexpr const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;  // font atlases: coverage in .r
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * vColor;
}
)";

constexpr const char* kBlitFs = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = vec4(texture(uTexture, vUv).rgb, 1.0); }
)";

// Nine taps along one line, so a two-dimensional blur takes two passes, one with uTexelStep along
// x and one along y. The centre weight plus twice the other four is 0.2270 + 2 x 0.3865 = 1, which
// keeps the brightness; if one weight changes, the rest must be rescaled or each pass brightens or
// darkens the image.
constexpr const char* kBlurFs = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec2 uTexelStep;  // uv distance between taps, along the blur direction
const float kWeights[5] = float[](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);
void main() {
  vec3 c = texture(uTexture, vUv).rgb * kWeights[0];
  for (int i = 1; i < 5; ++i) {
    vec2 o = uTexelStep * float(i);
    c += (texture(uTexture, vUv + o).rgb + texture(uTexture, vUv - o).rgb) * kWeights[i];
  }
  fragColor = vec4(c, 1.0);
}
)";

// Gathers a disc whose radius follows the circle of confusion at each pixel.
constexpr const char* kDofFs = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform sampler2D uDepth;
uniform vec4 uFocus;       // focal distance, focal range, aperture, largest radius (uv of the height)
uniform vec2 uClipPlanes;  // near, far
uniform int uOrthographic;
uniform vec2 uTexelStep;   // 1 / target size
float viewDepth(vec2 uv) {
  float z = texture(uDepth, uv).r * 2.0 - 1.0;
  float n = uClipPlanes.x, f = uClipPlanes.y;
  if (uOrthographic == 1) return n + (z * 0.5 + 0.5) * (f - n);
  return 2.0 * n * f / (f + n - z * (f - n));
}
float confusion(vec2 uv) {
  float d = viewDepth(uv);
  float focal = max(uFocus.x, 1e-3);
  return clamp((abs(d - focal) - uFocus.y * 0.5) / focal * uFocus.z * 4.0, 0.0, 1.0);
}
void main() {
  float coc = confusion(vUv);
  vec3 centre = texture(uTexture, vUv).rgb;
  if (coc <= 0.001) { fragColor = vec4(centre, 1.0); return; }
  vec2 radius = vec2(uFocus.w * uTexelStep.x / uTexelStep.y, uFocus.w) * coc;
  vec3 sum = centre;
  float total = 1.0;
  for (int i = 1; i < 24; ++i) {
    float r = sqrt(float(i) / 23.0);
    float a = float(i) * 2.39996323;
    vec2 uv = vUv + vec2(cos(a), sin(a)) * r * radius;
    // Sharp pixels in front of the focus do not smear into a blurred background.
    float w = clamp(confusion(uv) * 2.0, 0.0, 1.0);
    sum += texture(uTexture, uv).rgb * w;
    total += w;
  }
  fragColor = vec4(sum / total, 1.0);
}
)";

// Both stages' text without the GLSL version line, which compilePrograms passes on separately. The
// strings are owned because the mesh sources are joined at run time.
struct Source {
  std::string vs;
  std::string fs;
};

// The order of the pieces matters, because GLSL functions must be declared before they are called.
// kLobeCut precedes the mesh vertex shader and the car paint main that call lobeCut, and kSceneFs
// precedes the mains that call applyFog and shadeLit.
Source sourceOf(ProgramKind kind) {
  const std::string meshVs = std::string(kLobeCut) + kMeshVs;
  const std::string sceneFs = std::string(kLobeCut) + kSceneFs;
  switch (kind) {
    case ProgramKind::Standard: return {meshVs, sceneFs + kStandardFs};
    case ProgramKind::CarPaint: return {meshVs, sceneFs + kCarPaintFs};
    case ProgramKind::Unlit: return {meshVs, sceneFs + kUnlitFs};
    case ProgramKind::Fade: return {meshVs, sceneFs + kFadeFs};
    case ProgramKind::Text: return {meshVs, sceneFs + kTextFs};
    case ProgramKind::LensFlare: return {kFlareVs, kFlareFs};
    case ProgramKind::Sky: return {kSkyVs, kSkyFs};
    case ProgramKind::Ui: return {kUiVs, kUiFs};
    case ProgramKind::Blit: return {kFullscreenVs, kBlitFs};
    case ProgramKind::Blur: return {kFullscreenVs, kBlurFs};
    case ProgramKind::DepthOfField: return {kFullscreenVs, kDofFs};
    // Uses the same meshVs as the shaded mesh programs on purpose: invariant gl_Position promises
    // equal depths only when both programs compute the position by the same expressions. With a
    // separate vertex shader, shaded pixels could fail the depth test against their own depth.
    case ProgramKind::DepthOnly: return {meshVs, kDepthOnlyFs};
    case ProgramKind::Count: break;
  }
  return {};
}

// The table is indexed by the enum value, so it must keep the order of ProgramKind and gain an
// entry with each new kind. Count has no entry and must not be passed.
const char* nameOf(ProgramKind kind) {
  static constexpr const char* names[] = {"Standard", "CarPaint", "Unlit", "Fade", "Text", "LensFlare",
                                          "Sky", "Ui", "Blit", "Blur", "DepthOfField", "DepthOnly"};
  return names[static_cast<int>(kind)];
}

// What a property reads as when the material leaves it unset.
Vec4 fallbackOf(ProgramKind kind, std::string_view name) {
  // Car paint is tested first, because the shared _Glossiness and _Metallic lines below would
  // answer 0.5 and 0. Its other properties fall through to the shared defaults.
  if (kind == ProgramKind::CarPaint) {
    if (name == "_Glossiness") return {0.8f, 0, 0, 0};
    if (name == "_Metallic") return {0.6f, 0, 0, 0};
  }
  // A gloss of 0.5 becomes a specular power of 2^(10 x 0.5 + 1) = 64 in kMeshVs, while car paint's
  // 0.8 becomes 2^9 = 512.
  if (name == "_Glossiness") return {0.5f, 0, 0, 0};
  if (name == "_Transparency") return {1, 0, 0, 0};
  if (name == "_WaveOffset") return {-5.5f, 0, 0, 0};
  if (name == "_AtmosphereThickness") return {1, 0, 0, 0};
  if (name == "_Exposure") return {1.3f, 0, 0, 0};
  // An angle in radians: kSkyVs turns 0.04 into cos(0.04) for the disc's outer edge and cos(0.028)
  // for its inner one, and kSkyFs blends between them.
  if (name == "_SunSize") return {0.04f, 0, 0, 0};
  if (name == "_SkyTint") return {0.5f, 0.5f, 0.5f, 1};
  if (name == "_GroundColor") return {0.369f, 0.349f, 0.341f, 1};
  // These must be caught before the last return, which would make surfaces fully metallic by
  // default and start the wave at (1, 1, 1). A new property whose neutral value is not one needs a
  // line of its own here.
  if (name == "_StartPos" || name == "_Metallic") return {0, 0, 0, 0};
  return {1, 1, 1, 1};  // colours
}

// Runs once per program, after linking. A uniform the program lacks, or that the linker dropped,
// is cached as -1, a location OpenGL ignores on writes, so one list serves every kind. A new field
// in Program needs a line here too, or it stays -1 and writes through it vanish silently.
void cacheLocations(Program& p, ProgramKind kind) {
  const gl::Shader& s = p.shader;
  p.viewProj = s.location("uViewProj");
  p.cameraPos = s.location("uCameraPos");
  p.ambient = s.location("uAmbient");
  p.lightDir = s.location("uLightDir");
  p.lightColor = s.location("uLightColor");
  p.pointCount = s.location("uPointCount");
  p.pointPos = s.location("uPointPos");
  p.pointColor = s.location("uPointColor");
  p.pointDir = s.location("uPointDir");
  p.fogMode = s.location("uFogMode");
  p.fogParams = s.location("uFogParams");
  p.fogColor = s.location("uFogColor");
  p.hasCube = s.location("uHasCube");
  p.hasCubeBlur = s.location("uHasCubeBlur");
  p.model = s.location("uModel");
  p.normalMatrix = s.location("uNormalMatrix");
  p.mainTexST = s.location("_MainTex_ST");
  p.emission = s.location("uEmission");
  p.invViewRotProj = s.location("uInvViewRotProj");
  p.sunDir = s.location("uSunDir");
  p.sunColor = s.location("uSunColor");
  p.projection = s.location("uProjection");
  p.texelStep = s.location("uTexelStep");
  p.alphaOnly = s.location("uAlphaOnly");
  p.tint = s.location("uTint");
  p.focus = s.location("uFocus");
  p.clipPlanes = s.location("uClipPlanes");
  p.orthographic = s.location("uOrthographic");

  // Samplers sit on fixed units; two sampler types must never share one.
  s.use();
  // Sampler units are stored in the program object, so setting them once is enough, and the
  // program must be in use for it. _MainTex and uTexture can share a unit because both are 2D
  // samplers. Left at the default unit 0, the cube samplers would clash with the 2D one and draws
  // would fail.
  s.setInt("_MainTex", kUnitMain);
  s.setInt("uTexture", kUnitMain);
  s.setInt("uDepth", kUnitDepth);
  s.setInt("_CubeMap", kUnitCube);
  s.setInt("_CubeMapBlur", kUnitCubeBlur);
  // Uniforms start at zero, which would scale every uv to (0, 0) and smear one texel over the
  // mesh. Scale 1 and offset 0 pass uvs through unchanged until a tiling is set.
  if (p.mainTexST >= 0) glUniform4f(p.mainTexST, 1, 1, 0, 0);

  // Material properties: the active non-sampler uniforms named "_Something".
  GLint count = 0;
  // The linked program itself is asked what it reads, so a new float or vec4 property in the GLSL
  // is picked up here without a change; only its default may need a line in fallbackOf.
  glGetProgramiv(s.id(), GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(s.id(), static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
    const std::string_view n(name, static_cast<std::size_t>(length));
    // The leading underscore tells material properties from the uniforms named with a u.
    // _MainTex_ST is left out because mainTexST caches it and its default is set above.
    if (n.empty() || n[0] != '_' || n.ends_with("_ST")) continue;
    // Drops samplers such as _MainTex and _CubeMap, which got their units above. An int or vec3 is
    // dropped as well, so a material property has to be declared float or vec4 to be listed.
    if (type != GL_FLOAT && type != GL_FLOAT_VEC4) continue;
    MaterialUniform u;
    u.propertyId = Shader::propertyToID(n);
    u.location = s.location(n);
    u.isFloat = type == GL_FLOAT;
    u.fallback = fallbackOf(kind, n);
    p.materialUniforms.push_back(u);
  }
  glUseProgram(0);
}

}  // namespace

// Matching is exact and case-sensitive, so "fade" draws as Standard. The canvas, post effect and
// depth programs are not listed, so a material whose shader is named "Blur" gets Standard too and
// never selects a pass program.
ProgramKind programForShader(std::string_view shaderName) {
  if (shaderName == "CarPaint") return ProgramKind::CarPaint;
  if (shaderName == "Unlit") return ProgramKind::Unlit;
  if (shaderName == "Fade") return ProgramKind::Fade;
  if (shaderName == "Text") return ProgramKind::Text;
  if (shaderName == "Sky") return ProgramKind::Sky;
  if (shaderName == "LensFlare") return ProgramKind::LensFlare;
  return ProgramKind::Standard;
}

// Builds every kind or none and needs a current GL context. A failure stores text such as "shader
// Sky: " plus the log in error and drops the programs built so far along with the array; on
// success error is left as it was.
std::optional<std::array<std::optional<Program>, kProgramCount>> compilePrograms(std::string& error,
                                                                                std::string_view header) {
  std::array<std::optional<Program>, kProgramCount> programs;
  for (int i = 0; i < kProgramCount; ++i) {
    const auto kind = static_cast<ProgramKind>(i);
    const Source src = sourceOf(kind);
    std::string why;
    auto shader = gl::Shader::compile(src.vs, src.fs, why, header);
    if (!shader) {
      error = std::string("shader ") + nameOf(kind) + ": " + why;
      return std::nullopt;
    }
    // The shader moves into the slot whose index is its ProgramKind value. The other members take
    // their defaults, locations -1 and passStamp 0, so no camera pass counts as loaded yet.
    auto& program = programs[static_cast<std::size_t>(i)].emplace(Program{.shader = std::move(*shader)});
    cacheLocations(program, kind);
  }
  return programs;
}

}  // namespace engine::render
