#pragma once
// The frame's 3D texts: every TextMesh laid out into one glyph buffer in
// world space, one run per text for the transparent queue.

#include <optional>
#include <vector>

#include "engine/gl/buffer.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"

namespace engine {
class TextMesh;
}

namespace engine::render {

class FontCache;

class TextMeshBatch {
 public:
  struct Run {
    const TextMesh* text = nullptr;
    int first = 0;  // vertices
    int count = 0;
    GLuint texture = 0;  // the glyph atlas
    Color color;
    Bounds bounds;
    int layer = 0;
  };

  TextMeshBatch();

  /// Lays out every enabled TextMesh and uploads the glyph quads.
  void prepare(FontCache& fonts);
  const std::vector<Run>& runs() const { return runs_; }
  /// Draws run `i` (the Text program and its uniforms are set by the caller).
  void draw(const Run& run) const;

 private:
  struct Vertex {
    float x, y, z;
    float u, v;
  };
  gl::VertexArray vao_;
  std::optional<gl::Buffer> buffer_;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
};

}  // namespace engine::render
