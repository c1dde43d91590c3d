/*
 * Builds and edits RGBA8 images in memory, either decoded from a file or computed pixel by pixel,
 * and makes cube maps out of six such images. Changes reach the renderer through the version
 * counter: setPixels and the sampling setters bump it, while setPixel leaves that to a later
 * apply(). Render textures carry only a size and a version here.
 */
#include "engine/render/texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/vec.h"
#include "engine/platform/image_io.h"

namespace engine {

namespace {
// Clamps first so the cast cannot wrap, then rounds to nearest: 0.5 becomes 127.5 and is stored as
// 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color lerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// Negative sizes become 0 and give an empty image. The buffer size is computed from the clamped
// members, which are declared, and so initialized, before pixels_.
Texture::Texture(int width, int height)
    : TextureBase(Kind::Texture2D),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

std::shared_ptr<Texture> Texture::solid(Color c, int width, int height) {
  auto t = std::make_shared<Texture>(width, height);
  for (int y = 0; y < t->height_; ++y)
    for (int x = 0; x < t->width_; ++x) t->setPixel(x, y, c);
  t->name = "solid";
  return t;
}

std::shared_ptr<Texture> Texture::checker(Color a, Color b, int width, int height, int cell) {
  auto t = std::make_shared<Texture>(width, height);
  cell = std::max(cell, 1);
  // The sum of the cell column and row picks the colour. With cell 8, pixel (8, 0) gives 1 + 0,
  // odd, so b; pixel (8, 8) gives 1 + 1, even, so a.
  for (int y = 0; y < t->height_; ++y)
    for (int x = 0; x < t->width_; ++x) t->setPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
  t->name = "checker";
  return t;
}

std::shared_ptr<Texture> Texture::verticalGradient(Color top, Color bottom, int width, int height) {
  auto t = std::make_shared<Texture>(width, height);
  for (int y = 0; y < t->height_; ++y) {
    // Dividing by height - 1 makes the last row exactly bottom: 63 / 63 for 64 rows. A single row
    // would divide by zero, so it takes top.
    const float f = t->height_ > 1 ? static_cast<float>(y) / static_cast<float>(t->height_ - 1) : 0.0f;
    const Color c = lerpColor(top, bottom, f);
    for (int x = 0; x < t->width_; ++x) t->setPixel(x, y, c);
  }
  t->name = "gradient";
  // With Repeat, filtering at the edges would mix the top and bottom rows.
  t->setWrap(TextureWrap::Clamp);
  return t;
}

std::shared_ptr<Texture> Texture::load(const std::filesystem::path& path, std::string& error) {
  auto image = loadImage(path, error);
  if (!image) return nullptr;
  auto t = std::make_shared<Texture>();
  t->setPixels(image->width, image->height, std::move(image->rgba));
  t->name = path.filename().string();
  return t;
}

void Texture::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_ = std::move(rgba);
  // Makes the buffer match the size whatever was passed in: a short one is padded with transparent
  // black, a long one is cut. getPixel and setPixel index without further checks because of this.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  bump();
}

Color Texture::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return Color::fromRgba8(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

void Texture::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  pixels_[i] = toByte(c.r);
  pixels_[i + 1] = toByte(c.g);
  pixels_[i + 2] = toByte(c.b);
  pixels_[i + 3] = toByte(c.a);
}

CubeMap::CubeMap(int size) : TextureBase(Kind::Cube), size_(std::max(size, 0)) {
  for (auto& f : faces_) f = Texture(size_, size_);
}

namespace {
// The direction through texel (u, v) of a face, u and v in -1..1 with v up,
// following the GL cube-map face conventions.
Vec3 faceDirection(int face, float u, float v) {
  // One component is always 1 or -1, so the vector is not unit length and the caller must
  // normalize it.
  switch (face) {
    case CubeMap::PositiveX:
      return {1, v, -u};
    case CubeMap::NegativeX:
      return {-1, v, u};
    case CubeMap::PositiveY:
      return {u, 1, -v};
    case CubeMap::NegativeY:
      return {u, -1, v};
    case CubeMap::PositiveZ:
      return {u, v, 1};
    default:
      return {-u, v, -1};
  }
}
}  // namespace

std::shared_ptr<CubeMap> CubeMap::gradientSky(Color top, Color horizon, Color bottom, int size) {
  auto cube = std::make_shared<CubeMap>(size);
  const int n = cube->size_;
  for (int f = 0; f < kFaceCount; ++f) {
    Texture& tex = cube->faces_[static_cast<std::size_t>(f)];
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // The half texel samples pixel centres: for n = 32, x = 0 gives -0.96875 and x = 31 gives
        // 0.96875. v is flipped because row 0 is the top.
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(n) * 2.0f - 1.0f;
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(n) * 2.0f;
        const float elevation = normalize(faceDirection(f, u, v)).y;  // -1 down .. +1 up
        // Both branches give horizon at elevation 0, so the halves meet without a seam.
        tex.setPixel(x, y,
                     elevation >= 0 ? lerpColor(horizon, top, elevation) : lerpColor(horizon, bottom, -elevation));
      }
    tex.setWrap(TextureWrap::Clamp);
  }
  cube->name = "gradientSky";
  return cube;
}

}  // namespace engine

namespace engine {

RenderTexture::RenderTexture(int width, int height)
    : TextureBase(Kind::RenderTarget), width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void RenderTexture::setSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // Bumps even when the size is unchanged.
  bump();
}

}  // namespace engine
