#pragma once
// Lens flares: fades each flare toward whether the main camera sees it, and
// draws them as additive sprites at their nodes' depth, sized and brightened
// by their brightness.

#include <optional>
#include <vector>

#include "engine/gl/buffer.h"
#include "engine/math/mat4.h"

namespace engine {
class Camera;
struct RenderStats;
}  // namespace engine

namespace engine::render {

struct RenderContext;
struct Viewport;

class FlareRenderer {
 public:
  /// A flare at full brightness is this share of the view's height across.
  static constexpr float kSizeAtFullBrightness = 0.5f;

  FlareRenderer();

  /// Moves every flare's visibility toward 1 while it lies inside the main
  /// camera's view (0 otherwise) by fadeSpeed x `seconds`.
  static void updateVisibility(float seconds);

  /// Draws the visible flares for `camera` (depth test on, no depth writes).
  void draw(RenderContext& context, const Camera& camera, const Mat4& viewProj, float aspect, RenderStats& stats);

 private:
  struct Vertex {
    float x, y, z, w;  // clip space
    float u, v;
    float r, g, b, a;
  };
  struct Sprite {
    GLuint texture;
    int first;  // vertex
  };
  gl::VertexArray vao_;
  std::optional<gl::Buffer> buffer_;
  std::vector<Vertex> vertices_;
  std::vector<Sprite> sprites_;
};

}  // namespace engine::render
