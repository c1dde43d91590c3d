/*
 * Builds the resources that the render passes share and filters their GL state changes. Each
 * setter of GlStateCache compares the request with the value it last set and returns early if they
 * match, so it is only right while the passes go through it. After GL state has been changed
 * directly, forget() has to run before the next setter.
 */
#include "engine/renderer/render_context.h"

#include <cmath>

#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"

namespace engine::render {

namespace {
constexpr std::uint8_t kWhitePixel[4] = {255, 255, 255, 255};
constexpr std::uint8_t kBlackPixel[4] = {0, 0, 0, 255};

gl::SamplerOptions nearestOnce() {
  gl::SamplerOptions o;
  o.filter = gl::TextureFilter::Nearest;
  o.mipmaps = false;
  return o;
}

// A soft disc: bright centre fading to nothing at the edge.
std::shared_ptr<Texture> makeFlareDisc() {
  constexpr int size = 64;
  auto t = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Maps pixel centres to -1..1: x = 0 gives about -0.984 and x = 63 gives 0.984, so the disc
      // is symmetric.
      const float dx = (static_cast<float>(x) + 0.5f) / size * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Only alpha falls off, with the square of the distance left to the edge: halfway out it is
      // 0.25. From radius 1 on it is zero, which keeps the corners empty.
      t->setPixel(x, y, Color{1, 1, 1, r >= 1 ? 0.0f : std::pow(1.0f - r, 2.0f)});
    }
  t->setWrap(TextureWrap::Clamp);
  t->name = "flare disc";
  return t;
}
}  // namespace

RenderContext::RenderContext(std::uint32_t rendererId, std::array<std::optional<Program>, kProgramCount> compiled,
                             RenderStats& stats)
    : resources(rendererId),
      programs(std::move(compiled)),
      white(1, 1, kWhitePixel, nearestOnce()),
      blackCube(1, {kBlackPixel, kBlackPixel, kBlackPixel, kBlackPixel, kBlackPixel, kBlackPixel}, false),
      flareDisc(makeFlareDisc()),
      state(stats) {}

void GlStateCache::forget() {
  program_ = 0;
  // No mode has the value -1, so the next call of each setter reaches GL.
  blend_ = depthWrite_ = cull_ = -1;
  texturesKnown_ = false;
}

void GlStateCache::useProgram(const Program& p) {
  if (program_ == p.shader.id()) return;
  p.shader.use();
  program_ = p.shader.id();
  ++stats_->stateChanges;
}

void GlStateCache::setBlend(BlendMode mode) {
  if (blend_ == static_cast<int>(mode)) return;
  blend_ = static_cast<int>(mode);
  ++stats_->stateChanges;
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha in the target accumulates coverage, so captures of the frame keep it opaque.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Colours are added without being weighted by alpha, so callers scale them beforehand, as
      // the flares do. The target's alpha is kept.
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

void GlStateCache::setDepthWrite(bool on) {
  if (depthWrite_ == static_cast<int>(on)) return;
  depthWrite_ = on;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlStateCache::setCull(CullMode mode) {
  if (cull_ == static_cast<int>(mode)) return;
  cull_ = static_cast<int>(mode);
  if (mode == CullMode::None) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Front faces wind clockwise on screen; a mirroring transform turns them round.
  glFrontFace(mode == CullMode::Back ? GL_CW : GL_CCW);
}

void GlStateCache::bindTexture2D(int unit, GLuint texture) {
  const auto u = static_cast<std::size_t>(unit);
  // A texture may have been deleted since these bindings were recorded and its name given to a new
  // one, so an equal name proves nothing.
  if (generation_ != textureGeneration()) texturesKnown_ = false;
  if (u < textures_.size() && texturesKnown_ && textures_[u] == texture) return;
  if (!texturesKnown_) {
    // Fills the slots with a value that stands for no known binding, so each tracked unit is bound
    // afresh on its next use.
    textures_.fill(~0u);
    texturesKnown_ = true;
    generation_ = textureGeneration();
  }
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
  // A unit beyond the tracked four is bound on each call and not remembered.
  if (u < textures_.size()) textures_[u] = texture;
  ++stats_->stateChanges;
}

}  // namespace engine::render
