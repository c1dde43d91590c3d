#pragma once
// Materials: a shader name plus the values its properties take, and the
// global textures every shader can read. The renderer implements the shaders
// ("Standard", "CarPaint", "Unlit", "Fade", "Sky", "LensFlare", "Text").
//
// What each shader reads (unset properties take the value in brackets):
//   Standard  "_Color" [white] x "_MainTex" x vertex colour, "_Metallic" [0],
//             "_Glossiness" [0.5]; "_EmissionColor" [white] added while the
//             keyword "_EMISSION" is on
//   CarPaint  "_MainColor" where the wave has not arrived, "_TargetColor" where
//             it has; the wave is a sphere around "_StartPos" of radius
//             ("_WaveOffset" [-5.5] + 5.5) x 0.2 world units, so -5.5 reaches
//             nothing and 50 all of a car a few units long, with a thin bright
//             line at its front; "_Metallic" [0.6], "_Glossiness" [0.8]
//   Fade      as Standard, its alpha times "_Transparency" [1]: 0 hides, 1 shows
//   Unlit     "_Color" x "_MainTex" x vertex colour; needs no normals, both sides
//   Sky       "_AtmosphereThickness" [1], "_SkyTint", "_GroundColor",
//             "_Exposure" [1.3], "_SunSize" [0.04]; the sun is the brightest
//             directional light (as RenderSettings::skybox)
// Lit shaders also reflect the global cube maps "_CubeMap" and "_CubeMapBlur".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/render/texture.h"

namespace engine {

/// Draw order buckets; lower queues draw first.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
/// From here on materials count as transparent: drawn back to front, no depth writes.
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

/// Shader-wide services: interned property names and the global textures.
class Shader {
 public:
  /// The id of a property or keyword name; the same name always gives the
  /// same id. Looking up a known name does not allocate.
  static int propertyToID(std::string_view name);
  /// The name an id was made from ("" for an unknown id).
  static const std::string& propertyName(int id);

  /// The queue a material of this shader starts in (Sky: Background;
  /// Fade, LensFlare and Text: Transparent; others Geometry).
  static int defaultRenderQueue(std::string_view shader);

  // ---- Global textures (read by every shader that declares the name) ----
  static void setGlobalTexture(std::string_view name, std::shared_ptr<TextureBase> texture);
  static void setGlobalTexture(int id, std::shared_ptr<TextureBase> texture);
  /// Null when unset.
  static std::shared_ptr<TextureBase> getGlobalTexture(std::string_view name);
  static std::shared_ptr<TextureBase> getGlobalTexture(int id);
  /// Every global texture, for the renderer to bind (ids with null textures are skipped).
  static std::vector<std::pair<int, std::shared_ptr<TextureBase>>> globalTextures();
  /// Forgets every global texture (scene teardown, tests).
  static void clearGlobals();
};

/// A texture property value: the texture and its uv scale and offset.
struct TextureSlot {
  std::shared_ptr<TextureBase> texture;
  Vec2 scale = Vec2::one();
  Vec2 offset = Vec2::zero();
};

/// A shader and its property values. Properties live in small flat arrays
/// keyed by property id: setting one that exists never allocates, and the
/// renderer walks them without lookups. Renderers share materials; see
/// MeshRenderer::material() for private copies.
class Material {
 public:
  explicit Material(std::string shader = "Standard");

  /// A copy of every property, keyword and setting (not shared afterwards).
  std::shared_ptr<Material> clone() const;

  std::string name;

  // ---- Shader and draw order ----
  const std::string& shader() const { return shader_; }
  /// Switches shader; also resets the render queue to that shader's default.
  void setShader(std::string shader);
  int renderQueue() const { return renderQueue_; }
  void setRenderQueue(int queue);
  /// Queue at or above RenderQueue::Transparent.
  bool isTransparent() const { return renderQueue_ >= RenderQueue::Transparent; }

  // ---- Properties by name or id (getters give defaults when unset) ----
  void setColor(std::string_view name, Color c) { setColor(Shader::propertyToID(name), c); }
  void setColor(int id, Color c);
  /// White when unset.
  Color getColor(std::string_view name) const { return getColor(Shader::propertyToID(name)); }
  Color getColor(int id) const;

  void setFloat(std::string_view name, float v) { setFloat(Shader::propertyToID(name), v); }
  void setFloat(int id, float v);
  /// 0 when unset.
  float getFloat(std::string_view name) const { return getFloat(Shader::propertyToID(name)); }
  float getFloat(int id) const;

  void setVector(std::string_view name, Vec4 v) { setVector(Shader::propertyToID(name), v); }
  void setVector(int id, Vec4 v);
  /// Zero when unset.
  Vec4 getVector(std::string_view name) const { return getVector(Shader::propertyToID(name)); }
  Vec4 getVector(int id) const;

  void setTexture(std::string_view name, std::shared_ptr<TextureBase> t) {
    setTexture(Shader::propertyToID(name), std::move(t));
  }
  void setTexture(int id, std::shared_ptr<TextureBase> t);
  /// Null when unset.
  std::shared_ptr<TextureBase> getTexture(std::string_view name) const {
    return getTexture(Shader::propertyToID(name));
  }
  std::shared_ptr<TextureBase> getTexture(int id) const;
  void setTextureScale(std::string_view name, Vec2 scale);
  void setTextureOffset(std::string_view name, Vec2 offset);

  /// True when any kind of property of this name has been set.
  bool hasProperty(std::string_view name) const { return hasProperty(Shader::propertyToID(name)); }
  bool hasProperty(int id) const;

  // ---- Conveniences for the usual names ----
  /// "_Color".
  Color color() const { return getColor(kColor); }
  void setColor(Color c) { setColor(kColor, c); }
  /// "_MainTex".
  std::shared_ptr<TextureBase> mainTexture() const { return getTexture(kMainTex); }
  void setMainTexture(std::shared_ptr<TextureBase> t) { setTexture(kMainTex, std::move(t)); }

  // ---- Shader keywords ----
  void enableKeyword(std::string_view keyword);
  void disableKeyword(std::string_view keyword);
  bool isKeywordEnabled(std::string_view keyword) const;
  /// Ids (Shader::propertyToID) of the enabled keywords, in the order enabled.
  const std::vector<int>& keywordIds() const { return keywords_; }

  // ---- For the renderer ----
  struct ColorProperty {
    int id;
    Color value;
  };
  struct FloatProperty {
    int id;
    float value;
  };
  struct VectorProperty {
    int id;
    Vec4 value;
  };
  struct TextureProperty {
    int id;
    TextureSlot value;
  };
  const std::vector<ColorProperty>& colors() const { return colors_; }
  const std::vector<FloatProperty>& floats() const { return floats_; }
  const std::vector<VectorProperty>& vectors() const { return vectors_; }
  const std::vector<TextureProperty>& textures() const { return textures_; }
  /// Bumped on every change, so the renderer can cache what it derives.
  std::uint32_t version() const { return version_; }

  // Interned before any other name, so they are fixed.
  static constexpr int kColor = 0;    ///< "_Color"
  static constexpr int kMainTex = 1;  ///< "_MainTex"

 private:
  TextureSlot* findSlot(int id);

  std::string shader_;
  int renderQueue_;
  std::vector<ColorProperty> colors_;
  std::vector<FloatProperty> floats_;
  std::vector<VectorProperty> vectors_;
  std::vector<TextureProperty> textures_;
  std::vector<int> keywords_;
  std::uint32_t version_ = 1;
};

}  // namespace engine
