/*
 * Turns the scene's texts into world-space triangles once per frame, so drawing needs no matrix
 * per text. prepare() has to run first: it drops last frame's vertices, lays out each usable text,
 * moves its glyph corners by the node's matrix, notes the vertex range as a run and uploads
 * everything in one go. draw() only issues that range, so the caller binds the run's texture, and
 * a run is good until the next prepare().
 */
#include "engine/renderer/text_mesh_batch.h"

#include <algorithm>

#include "engine/render/text_mesh.h"
#include "engine/renderer/shader_library.h"
#include "engine/renderer/text_layout.h"
#include "engine/scene/scene_object.h"

namespace engine::render {

TextMeshBatch::TextMeshBatch() {
  buffer_.emplace(gl::BufferKind::Vertex, gl::BufferUsage::Dynamic, nullptr, sizeof(Vertex) * 6 * 64);
  vao_.setAttribute(*buffer_, {.location = kAttrPosition, .components = 3, .stride = sizeof(Vertex), .offset = 0});
  vao_.setAttribute(*buffer_, {.location = kAttrUv, .components = 2, .stride = sizeof(Vertex), .offset = 12});
  glBindVertexArray(0);
}

void TextMeshBatch::prepare(FontCache& fonts) {
  vertices_.clear();
  runs_.clear();
  for (const TextMesh* t : TextMesh::all()) {
    if (!t->object().activeInHierarchy() || t->text.empty() || t->fontSize <= 0) continue;
    FontFace* face = fonts.get(t->font, static_cast<float>(t->fontSize));
    if (!face || face->atlas.lineHeight() <= 0) continue;
    const FontAtlas& atlas = face->atlas;
    // A line is fontSize * characterSize / 10 world units tall before the node's scale.
    const float scale = static_cast<float>(t->fontSize) * t->characterSize / 10.0f / atlas.lineHeight();
    const TextBlock block = measureText(atlas, t->text, scale, t->lineSpacing);
    const int anchor = static_cast<int>(t->anchor);
    // Anchors count row by row from the top left. Anchor 7 gives column 1, row 2: the block moves
    // left by half its width and up by its full height, which puts the node's origin at the middle
    // of its bottom edge.
    const int column = anchor % 3, row = anchor / 3;
    const float ox = column == 0 ? 0.0f : (column == 1 ? -block.width * 0.5f : -block.width);
    const float oy = row == 0 ? 0.0f : (row == 1 ? block.height * 0.5f : block.height);
    const Mat4& m = t->node().localToWorld();

    Run run;
    run.text = t;
    run.first = static_cast<int>(vertices_.size());
    run.texture = face->texture.id();
    run.color = t->color;
    run.layer = t->object().layer();
    bool any = false;
    auto put = [&](float x, float y, float u, float v) {
      const Vec3 p = m.multiplyPoint3x4({x, y, 0});
      vertices_.push_back({p.x, p.y, p.z, u, v});
      if (!any) {
        // The first corner starts the box; growing one that began at the world origin would
        // stretch the bounds to there.
        run.bounds = {p, Vec3::zero()};
        any = true;
      } else {
        run.bounds.encapsulate(p);
      }
    };
    layoutText(atlas, t->text, scale, t->lineSpacing, static_cast<int>(t->alignment), block.width,
               [&](const PlacedGlyph& g) {
                 const float x0 = g.x0 + ox, x1 = g.x1 + ox, y0 = g.y0 + oy, y1 = g.y1 + oy;
                 put(x0, y0, g.u0, g.v0);
                 put(x0, y1, g.u0, g.v1);
                 put(x1, y1, g.u1, g.v1);
                 put(x0, y0, g.u0, g.v0);
                 put(x1, y1, g.u1, g.v1);
                 put(x1, y0, g.u1, g.v0);
               });
    run.count = static_cast<int>(vertices_.size()) - run.first;
    // A text with no visible glyph adds no vertices and gets no run, as its bounds were never set.
    if (run.count > 0) runs_.push_back(run);
  }
  if (vertices_.empty()) return;
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  // At least doubles, so a text that grows a little each frame does not reallocate each time.
  if (bytes > buffer_->size()) buffer_->reallocate(nullptr, std::max(bytes, buffer_->size() * 2));
  buffer_->update(0, vertices_.data(), bytes);
}

void TextMeshBatch::draw(const Run& run) const { vao_.draw(GL_TRIANGLES, run.count, run.first); }

}  // namespace engine::render
