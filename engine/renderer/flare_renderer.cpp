/*
 * Fades lens flares against the main camera's view, then draws them as textured quads built on the
 * CPU in clip space. The two halves meet in each flare's visibility: updateVisibility moves it,
 * and draw only reads it, so the fade follows the main camera even when draw is given another one.
 * draw first gathers vertices and sprites, uploads them in one go, and then issues one call per
 * sprite, since each may use its own texture.
 */
#include "engine/renderer/flare_renderer.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/renderer/render_context.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_object.h"

namespace engine::render {

FlareRenderer::FlareRenderer() {
  // Starts with room for 16 flares of six vertices each; draw enlarges it when a frame needs more.
  buffer_.emplace(gl::BufferKind::Vertex, gl::BufferUsage::Dynamic, nullptr, sizeof(Vertex) * 6 * 16);
  vao_.setAttribute(*buffer_, {.location = kAttrPosition, .components = 4, .stride = sizeof(Vertex), .offset = 0});
  vao_.setAttribute(*buffer_, {.location = kAttrUv, .components = 2, .stride = sizeof(Vertex), .offset = 16});
  vao_.setAttribute(*buffer_, {.location = kAttrColor, .components = 4, .stride = sizeof(Vertex), .offset = 24});
  glBindVertexArray(0);
}

void FlareRenderer::updateVisibility(float seconds) {
  const Camera* main = Camera::main();
  for (LensFlare* f : LensFlare::all()) {
    float target = 0;
    if (main && f->isActiveAndEnabled()) {
      const Vec3 vp = main->worldToViewportPoint(f->node().position());
      const bool inView = vp.z > main->nearClipPlane && vp.z < main->farClipPlane && vp.x >= 0 && vp.x <= 1 &&
                          vp.y >= 0 && vp.y <= 1;
      target = inView ? 1.0f : 0.0f;
    }
    // Negative speeds or times count as zero. With fadeSpeed 2 and 0.1 s the step is 0.2, so a
    // visibility of 0.9 stops at its target of 1 instead of reaching 1.1.
    const float step = std::max(f->fadeSpeed, 0.0f) * std::max(seconds, 0.0f);
    f->visibility = f->visibility < target ? std::min(target, f->visibility + step)
                                           : std::max(target, f->visibility - step);
  }
}

void FlareRenderer::draw(RenderContext& context, const Camera& camera, const Mat4& viewProj, float aspect,
                         RenderStats& stats) {
  const int mask = camera.cullingMask;
  sprites_.clear();
  vertices_.clear();
  for (const LensFlare* f : LensFlare::all()) {
    if (!f->isActiveAndEnabled() || f->visibility <= 0 || f->brightness <= 0) continue;
    if (((mask >> (f->object().layer() & 31)) & 1) == 0) continue;
    const Vec3 p = f->node().position();
    const Vec4 clip = viewProj * Vec4{p.x, p.y, p.z, 1};
    if (clip.w <= 1e-5f) continue;  // behind the camera
    GpuTexture* tex = context.resources.texture(f->flare ? f->flare : context.flareDisc);
    if (!tex) continue;
    // Multiplying by clip.w cancels the later perspective divide, so a flare keeps its screen size
    // at any distance. At brightness 1 the half height is 0.5 after the divide, which makes the
    // quad 1 unit tall in a view 2 units tall.
    const float halfH = kSizeAtFullBrightness * f->brightness * clip.w;
    const float halfW = halfH / std::max(aspect, 1e-4f);
    // Capped at 1 while the size is not: brightness 3 gives a larger flare, not stronger colours.
    const float strength = std::min(f->brightness, 1.0f) * f->visibility;
    const Color c = f->color;
    auto put = [&](float dx, float dy, float u, float v) {
      vertices_.push_back({clip.x + dx, clip.y + dy, clip.z, clip.w, u, v, c.r * strength, c.g * strength,
                           c.b * strength, c.a});
    };
    sprites_.push_back({tex->id(), static_cast<int>(vertices_.size())});
    put(-halfW, -halfH, 0, 0);
    put(-halfW, halfH, 0, 1);
    put(halfW, halfH, 1, 1);
    put(-halfW, -halfH, 0, 0);
    put(halfW, halfH, 1, 1);
    put(halfW, -halfH, 1, 0);
  }
  if (sprites_.empty()) return;
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  // Grows to at least double, so a slowly rising flare count does not reallocate each frame.
  if (bytes > buffer_->size()) buffer_->reallocate(nullptr, std::max(bytes, buffer_->size() * 2));
  buffer_->update(0, vertices_.data(), bytes);

  GlStateCache& state = context.state;
  state.useProgram(context.program(ProgramKind::LensFlare));
  state.setBlend(BlendMode::Additive);
  state.setDepthWrite(false);
  state.setCull(CullMode::None);
  for (const Sprite& s : sprites_) {
    state.bindTexture2D(kUnitMain, s.texture);
    vao_.draw(GL_TRIANGLES, 6, s.first);
    ++stats.drawCalls;
    stats.triangles += 2;
  }
  glBindVertexArray(0);
}

}  // namespace engine::render
