/*
 * Flattens the canvas trees into one vertex list and a list of batches, then replays the batches
 * to OpenGL. visit() passes alpha and clip down the tree and hands a graphic to the matching emit
 * method, which calls use() to choose the batch and then quad() or vertex() to fill it. draw()
 * uploads the result and changes texture, uniform and scissor only where a batch differs from the
 * one before. Vertices are appended in drawing order and batches cover them in consecutive ranges,
 * so neither list may be reordered.
 */
#include "engine/renderer/ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/screen.h"
#include "engine/renderer/gpu_resources.h"
#include "engine/renderer/renderer.h"
#include "engine/renderer/shader_library.h"
#include "engine/renderer/text_layout.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_detail.h"
#include "engine/ui/ui_rect.h"

namespace engine::render {

namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(mathf::clamp01(v) * 255.0f)); }

// Two clips that are off match whatever their coordinates hold, so unmasked graphics can share a
// batch.
bool sameClip(const auto& a, const auto& b) {
  return a.on == b.on && (!a.on || (a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1));
}

}  // namespace

UiRenderer::UiRenderer(GpuResources& resources, FontCache& fonts, Program& program, GLuint whiteTexture)
    : resources_(resources), fonts_(fonts), program_(program), white_(whiteTexture) {
  buffer_.emplace(gl::BufferKind::Vertex, gl::BufferUsage::Dynamic, nullptr, sizeof(Vertex) * 6 * 256);
  vao_.setAttribute(*buffer_, {.location = kAttrPosition, .components = 2, .stride = sizeof(Vertex), .offset = 0});
  vao_.setAttribute(*buffer_, {.location = kAttrUv, .components = 2, .stride = sizeof(Vertex), .offset = 8});
  vao_.setAttribute(*buffer_, {.location = kAttrColor,
                               .components = 4,
                               .type = GL_UNSIGNED_BYTE,
                               .normalized = true,
                               .stride = sizeof(Vertex),
                               .offset = 16});
  glBindVertexArray(0);
}

void UiRenderer::draw(int targetWidth, int targetHeight, RenderStats& stats) {
  vertices_.clear();
  batches_.clear();
  canvases_.clear();
  // Nested canvases are left out because visit() reaches them through their root; listing them too
  // would draw them twice.
  for (Canvas* c : Canvas::enabledCanvases())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases_.push_back(c);
  if (canvases_.empty()) return;
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

  const float screenW = static_cast<float>(Screen::width());
  const float screenH = static_cast<float>(Screen::height());
  // Vertices stay in screen pixels and the projection fits them to the target; only scissor boxes
  // and font sizes need this factor. A target 2160 pixels high for a screen of 1080 gives 2.
  pixelScale_ = static_cast<float>(targetHeight) / screenH;
  for (Canvas* c : canvases_) visit(c->object(), 1.0f, Clip{});
  if (vertices_.empty()) return;

  // Upload: grow the buffer by doubling, so a steady UI reallocates nothing.
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > buffer_->size())
    buffer_->reallocate(nullptr, std::max(bytes, buffer_->size() * 2));
  buffer_->update(0, vertices_.data(), bytes);

  glViewport(0, 0, targetWidth, targetHeight);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The source alpha is weighted by ONE so that the target's alpha adds up coverage: 0.5 drawn
  // over 0.5 gives 0.75, where the colour factors would leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.shader.use();
  const Mat4 projection = Mat4::orthographic(0, screenW, 0, screenH, -1, 1);
  glUniformMatrix4fv(program_.projection, 1, GL_FALSE, projection.m);
  vao_.bind();
  glActiveTexture(GL_TEXTURE0 + kUnitMain);
  GLuint boundTexture = 0;
  int alphaOnly = -1;
  bool scissor = false;
  for (const Batch& b : batches_) {
    if (b.texture != boundTexture) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      boundTexture = b.texture;
      ++stats.stateChanges;
    }
    if (static_cast<int>(b.alphaOnly) != alphaOnly) {
      alphaOnly = b.alphaOnly ? 1 : 0;
      glUniform1i(program_.alphaOnly, alphaOnly);
    }
    if (b.clip.on) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      // Rounds outward so that a partly covered pixel at the mask edge still shows: 10.5 to 20.5
      // becomes 10 to 21, a width of 11. Masks that do not overlap give a negative size, which
      // glScissor rejects, hence the clamp to 0.
      const int x0 = static_cast<int>(std::floor(b.clip.x0 * pixelScale_));
      const int y0 = static_cast<int>(std::floor(b.clip.y0 * pixelScale_));
      const int x1 = static_cast<int>(std::ceil(b.clip.x1 * pixelScale_));
      const int y1 = static_cast<int>(std::ceil(b.clip.y1 * pixelScale_));
      glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    vao_.draw(GL_TRIANGLES, b.count, b.first);
    ++stats.drawCalls;
    stats.triangles += b.count / 3;
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void UiRenderer::visit(const SceneObject& object, float groupAlpha, const Clip& clip) {
  if (!object.activeInHierarchy()) return;
  // The new value also goes to the children, so nested groups multiply: 0.5 inside 0.5 gives 0.25,
  // unless the inner one ignores its parents.
  if (const auto* group = detail::uiComponent<CanvasGroup>(object); group && group->isActiveAndEnabled())
    groupAlpha = group->ignoreParentGroups ? group->alpha() : groupAlpha * group->alpha();

  const UIRect* rect = detail::uiComponent<UIRect>(object);
  const auto* mask = detail::uiComponent<Mask>(object);
  const bool masking = mask && mask->isActiveAndEnabled() && rect;
  const auto* graphic = detail::uiComponent<Graphic>(object);
  if (graphic && rect && graphic->isActiveAndEnabled() && (!masking || mask->showMaskGraphic)) {
    const Color c = graphic->color();
    const float a = c.a * groupAlpha;
    if (a > 0.001f) {
      const std::uint8_t rgba[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(a)};
      const Mat4& m = object.node().localToWorld();
      const Rect r = rect->rect();
      if (const auto* image = dynamic_cast<const UIImage*>(graphic))
        emitImage(*image, m, r, rgba, clip);
      else if (const auto* raw = dynamic_cast<const RawImage*>(graphic))
        emitRawImage(*raw, m, r, rgba, clip);
      else if (const auto* text = dynamic_cast<const Text*>(graphic))
        emitText(*text, m, r, rgba, clip);
    }
  }

  // The mask's own graphic was emitted with the outer clip. Its descendants get the narrower one,
  // cut to the part inside the enclosing mask, so nesting cannot widen a clip.
  Clip inner = clip;
  if (masking) {
    const Rect s = rect->screenRect();
    Clip own{true, s.xMin(), s.yMin(), s.xMax(), s.yMax()};
    if (clip.on) {
      own.x0 = std::max(own.x0, clip.x0);
      own.y0 = std::max(own.y0, clip.y0);
      own.x1 = std::min(own.x1, clip.x1);
      own.y1 = std::min(own.y1, clip.y1);
    }
    inner = own;
  }
  for (const Node* child : object.node().children()) visit(child->object(), groupAlpha, inner);
}

// Compares with the last batch only: joining an earlier one would put the new triangles behind
// whatever was drawn in between.
void UiRenderer::use(GLuint texture, bool alphaOnly, const Clip& clip) {
  const int first = static_cast<int>(vertices_.size());
  if (!batches_.empty()) {
    Batch& last = batches_.back();
    if (last.texture == texture && last.alphaOnly == alphaOnly && sameClip(last.clip, clip)) return;
    // An image with a fill of 0 picks a batch but adds no vertices, and its entry can be taken
    // over.
    if (last.count == 0) {  // nothing drawn with it: reuse
      last = {texture, alphaOnly, clip, first, 0};
      return;
    }
  }
  batches_.push_back({texture, alphaOnly, clip, first, 0});
}

// use() must come first, because the vertex is counted in the last batch and there has to be one.
void UiRenderer::vertex(const Mat4& m, float x, float y, float u, float v, const std::uint8_t* rgba) {
  const Vec3 p = m.multiplyPoint3x4({x, y, 0});
  vertices_.push_back({p.x, p.y, u, v, {rgba[0], rgba[1], rgba[2], rgba[3]}});
  ++batches_.back().count;
}

void UiRenderer::quad(const Mat4& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      const std::uint8_t* rgba) {
  vertex(m, x0, y0, u0, v0, rgba);
  vertex(m, x0, y1, u0, v1, rgba);
  vertex(m, x1, y1, u1, v1, rgba);
  vertex(m, x0, y0, u0, v0, rgba);
  vertex(m, x1, y1, u1, v1, rgba);
  vertex(m, x1, y0, u1, v0, rgba);
}

void UiRenderer::emitImage(const UIImage& image, const Mat4& m, const Rect& rect, const std::uint8_t* rgba,
                           const Clip& clip) {
  GpuTexture* tex = resources_.texture(image.sprite);
  use(tex ? tex->id() : white_, false, clip);
  Rect r = rect;
  if (image.preserveAspect && image.sprite && image.sprite->height() > 0 && r.height > 0) {
    const float aspect = static_cast<float>(image.sprite->width()) / static_cast<float>(image.sprite->height());
    // Shrinks the side that is too long and keeps the centre. With a 200 x 100 sprite (aspect 2),
    // a 300 x 100 rect becomes 200 wide and a 100 x 100 rect becomes 50 high.
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      r = {r.center().x - w * 0.5f, r.y, w, r.height};
    } else {
      const float h = r.width / aspect;
      r = {r.x, r.center().y - h * 0.5f, r.width, h};
    }
  }
  const float f = image.type == ImageType::Filled ? image.fillAmount() : 1.0f;
  if (f <= 0) return;
  if (image.type != ImageType::Filled || f >= 1.0f) {
    quad(m, r.xMin(), r.yMin(), r.xMax(), r.yMax(), 0, 0, 1, 1, rgba);
    return;
  }
  switch (image.fillMethod) {
    // Position and uv are cropped together, so the picture is uncovered rather than squeezed: 0.25
    // from the right on a width of 100 keeps x 75 to 100 and u 0.75 to 1.
    case ImageFillMethod::Horizontal:
      if (image.fillOrigin == 1)
        quad(m, r.xMax() - r.width * f, r.yMin(), r.xMax(), r.yMax(), 1 - f, 0, 1, 1, rgba);
      else
        quad(m, r.xMin(), r.yMin(), r.xMin() + r.width * f, r.yMax(), 0, 0, f, 1, rgba);
      return;
    case ImageFillMethod::Vertical:
      if (image.fillOrigin == 1)
        quad(m, r.xMin(), r.yMax() - r.height * f, r.xMax(), r.yMax(), 0, 1 - f, 1, 1, rgba);
      else
        quad(m, r.xMin(), r.yMin(), r.xMax(), r.yMin() + r.height * f, 0, 0, 1, f, rgba);
      return;
    case ImageFillMethod::Radial360: break;
  }
  // Radial: a fan from the centre over the part of the border the sweep covers.
  const Vec2 c = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  if (hw <= 0 || hh <= 0) return;
  static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  const float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
  const float dir = image.fillClockwise ? -1.0f : 1.0f;
  const float sweep = 360.0f * f;
  // Follows a ray from the centre to the nearer of the vertical and horizontal sides. A ray
  // parallel to one pair gets a huge distance for it instead of a division by almost zero, so the
  // other pair decides.
  auto border = [&](float degrees, float& x, float& y) {
    const float a = degrees * mathf::kDeg2Rad;
    const float cx = std::cos(a), cy = std::sin(a);
    const float t = std::min(std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : 1e30f,
                             std::fabs(cy) > 1e-6f ? hh / std::fabs(cy) : 1e30f);
    x = c.x + cx * t;
    y = c.y + cy * t;
  };
  auto uvX = [&](float x) { return (x - r.xMin()) / r.width; };
  auto uvY = [&](float y) { return (y - r.yMin()) / r.height; };
  // Corner angles counter-clockwise from +x.
  const float ca = std::atan2(hh, hw) * mathf::kRad2Deg;
  const float corners[4] = {ca, 180 - ca, 180 + ca, 360 - ca};
  float px = 0, py = 0;
  border(start, px, py);
  // Each triangle starts at the border point where the previous one ended, so calls must follow
  // the sweep in order.
  auto fanTo = [&](float degrees) {
    float x = 0, y = 0;
    border(degrees, x, y);
    vertex(m, c.x, c.y, uvX(c.x), uvY(c.y), rgba);
    vertex(m, px, py, uvX(px), uvY(py), rgba);
    vertex(m, x, y, uvX(x), uvY(y), rgba);
    px = x;
    py = y;
  };
  // Walk the sweep, stopping at every corner it passes.
  float travelled = 0;
  // A straight edge between two border points would cut off a corner lying between them. On a
  // square filled 0.25 clockwise from the bottom, the walk goes from -90 to the corner at -135 and
  // then to -180, the middle of the left side: two triangles.
  while (travelled < sweep) {
    const float at = start + dir * travelled;
    float next = sweep - travelled;
    for (float corner : corners) {
      float d = dir > 0 ? corner - at : at - corner;
      d = std::fmod(d, 360.0f);
      // fmod keeps the sign, so a negative distance is turned into the way round. The threshold
      // below skips the corner just reached, which would otherwise stall the walk.
      if (d < 0) d += 360.0f;
      if (d > 1e-3f && d < next) next = d;
    }
    travelled += next;
    fanTo(start + dir * travelled);
  }
}

void UiRenderer::emitRawImage(const RawImage& image, const Mat4& m, const Rect& r, const std::uint8_t* rgba,
                              const Clip& clip) {
  // A render texture wins when both are set.
  GpuTexture* tex = image.renderTexture ? resources_.texture(image.renderTexture) : resources_.texture(image.texture);
  use(tex ? tex->id() : white_, false, clip);
  const Rect& uv = image.uvRect;
  quad(m, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax(), rgba);
}

void UiRenderer::emitText(const Text& text, const Mat4& m, const Rect& r, const std::uint8_t* rgba,
                          const Clip& clip) {
  if (text.text.empty() || text.fontSize <= 0) return;
  // Canvas units to target pixels: the node's scale (the canvas scale factor) times the capture factor.
  const float unitPixels = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1]) * pixelScale_;
  // The atlas is chosen by size in target pixels, while the layout stays in canvas units. Font
  // size 20 at 1.5 pixels per unit asks for 30; if a 32 pixel atlas comes back, the scale is 20 /
  // 32 = 0.625, and the matrix enlarges the quads later.
  FontFace* face = fonts_.get(text.font, static_cast<float>(text.fontSize) * unitPixels);
  if (!face) return;
  const FontAtlas& atlas = face->atlas;
  const float scale = static_cast<float>(text.fontSize) / atlas.pixelSize();
  const TextBlock block = measureText(atlas, text.text, scale, 1.0f);
  const int a = static_cast<int>(text.alignment);
  // Alignment 5 gives column 2, row 1: against the right edge, centred vertically. The column also
  // aligns the lines within the block.
  const int column = a % 3, row = a / 3;
  const float left = column == 0 ? r.xMin() : (column == 1 ? r.center().x - block.width * 0.5f : r.xMax() - block.width);
  const float top = row == 0 ? r.yMax() : (row == 1 ? r.center().y + block.height * 0.5f : r.yMin() + block.height);
  use(face->texture.id(), true, clip);
  layoutText(atlas, text.text, scale, 1.0f, column, block.width, [&](const PlacedGlyph& g) {
    quad(m, left + g.x0, top + g.y0, left + g.x1, top + g.y1, g.u0, g.v0, g.u1, g.v1, rgba);
  });
}

}  // namespace engine::render
