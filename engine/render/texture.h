#pragma once
// CPU-side images the renderer draws with: 2D RGBA8 textures and cube maps.
// The renderer owns the GPU copy; it watches `version()` to know when to re-upload.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine {

/// How texture coordinates outside 0..1 are treated.
enum class TextureWrap { Repeat, Clamp };
/// How texels are sampled between pixels and across mip levels.
enum class TextureFilter { Point, Bilinear, Trilinear };

/// What Texture and CubeMap share: identity, change counter and the slot the
/// renderer keeps its GPU copy in. Materials and global shader textures hold
/// either kind through this.
class TextureBase {
 public:
  enum class Kind { Texture2D, Cube, RenderTarget };
  virtual ~TextureBase() = default;
  Kind kind() const { return kind_; }

  /// Content name it was loaded under, or a descriptive name for procedural ones.
  std::string name;
  /// Bumped on every change of pixels or sampling state.
  std::uint32_t version() const { return version_; }

  // ---- Renderer slot ----
  // Opaque to everything but the renderer: it stores its GPU object here and
  // compares gpuVersion with version() to decide on a re-upload.
  void* gpu = nullptr;
  std::uint32_t gpuId = 0;
  std::uint32_t gpuVersion = 0;

 protected:
  explicit TextureBase(Kind kind) : kind_(kind) {}
  TextureBase(const TextureBase&) = default;
  TextureBase& operator=(const TextureBase&) = default;
  void bump() { ++version_; }

 private:
  Kind kind_;
  std::uint32_t version_ = 1;
};

/// A 2D RGBA8 image. Rows are stored top-down (row 0 is the top of the image,
/// as in image files); the renderer flips when it uploads.
class Texture : public TextureBase {
 public:
  Texture() : TextureBase(Kind::Texture2D) {}
  /// A w x h image filled with transparent black.
  Texture(int width, int height);

  // ---- Procedural makers ----

  /// Every pixel `c`.
  static std::shared_ptr<Texture> solid(Color c, int width = 4, int height = 4);
  /// Squares of `cell` pixels alternating a and b, starting with a at the top-left.
  static std::shared_ptr<Texture> checker(Color a, Color b, int width = 64, int height = 64, int cell = 8);
  /// `top` on the first row blending linearly to `bottom` on the last.
  static std::shared_ptr<Texture> verticalGradient(Color top, Color bottom, int width = 4, int height = 64);
  /// Decodes an image file (PNG, JPEG, ...). Null with the reason in `error`.
  static std::shared_ptr<Texture> load(const std::filesystem::path& path, std::string& error);

  // ---- Size and pixels ----
  int width() const { return width_; }
  int height() const { return height_; }
  /// width * height * 4 bytes, R G B A, rows top-down.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// Replaces size and pixels (rgba must hold width*height*4 bytes); bumps the version.
  void setPixels(int width, int height, std::vector<std::uint8_t> rgba);
  /// Pixel at column x, row y from the top. Out-of-range reads give clear.
  Color getPixel(int x, int y) const;
  /// Sets one pixel; call apply() once after a batch of these.
  void setPixel(int x, int y, Color c);
  /// Marks the pixels changed so the renderer re-uploads them.
  void apply() { bump(); }

  // ---- Sampling state ----
  TextureWrap wrap() const { return wrap_; }
  void setWrap(TextureWrap w) {
    wrap_ = w;
    bump();
  }
  TextureFilter filter() const { return filter_; }
  void setFilter(TextureFilter f) {
    filter_ = f;
    bump();
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  TextureWrap wrap_ = TextureWrap::Repeat;
  TextureFilter filter_ = TextureFilter::Bilinear;
};

/// Six square faces in the order +X, -X, +Y, -Y, +Z, -Z (the GL face order).
class CubeMap : public TextureBase {
 public:
  enum Face { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };
  static constexpr int kFaceCount = 6;

  CubeMap() : TextureBase(Kind::Cube) {}
  /// Six size x size faces of transparent black.
  explicit CubeMap(int size);

  /// A sky: `top` straight up, `horizon` at eye level, `bottom` straight down,
  /// blended by the elevation of each texel's direction.
  static std::shared_ptr<CubeMap> gradientSky(Color top, Color horizon, Color bottom, int size = 32);

  int size() const { return size_; }
  /// One face (size x size, rows top-down as seen from inside the cube).
  const Texture& face(int f) const { return faces_[static_cast<std::size_t>(f)]; }
  /// Mutable face; call apply() after changing it.
  Texture& face(int f) { return faces_[static_cast<std::size_t>(f)]; }
  void apply() { bump(); }

 private:
  int size_ = 0;
  std::array<Texture, kFaceCount> faces_;
};

/// An image a camera draws into (the map and mirror views). Its pixels live
/// only on the GPU; the renderer allocates them at width x height.
class RenderTexture : public TextureBase {
 public:
  RenderTexture(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  /// Changes the size; the renderer reallocates on the next frame.
  void setSize(int width, int height);

 private:
  int width_;
  int height_;
};

}  // namespace engine
