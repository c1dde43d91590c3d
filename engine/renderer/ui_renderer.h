#pragma once
// Canvases over the 3D image: every root canvas by sorting order, its UI tree
// walked parent before children (later siblings draw over earlier ones).
// Quads are built on the CPU each frame in screen pixels and drawn in batches
// that share a texture and a mask scissor.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/gl/buffer.h"
#include "engine/math/mat4.h"
#include "engine/math/rect.h"

namespace engine {
class Canvas;
class SceneObject;
class UIImage;
class RawImage;
class Text;
struct RenderStats;
}  // namespace engine

namespace engine::render {

class GpuResources;
class FontCache;
struct Program;

class UiRenderer {
 public:
  UiRenderer(GpuResources& resources, FontCache& fonts, Program& program, GLuint whiteTexture);

  /// Draws every enabled root canvas into the bound target, which is
  /// `targetWidth` x `targetHeight` pixels and shows the whole screen.
  void draw(int targetWidth, int targetHeight, RenderStats& stats);

  /// Quads built by the last draw (tests, stats).
  int lastQuadCount() const { return static_cast<int>(vertices_.size() / 6); }

 private:
  struct Vertex {
    float x, y;
    float u, v;
    std::uint8_t rgba[4];
  };
  struct Clip {  // screen pixels; the whole plane when `on` is false
    bool on = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  struct Batch {
    GLuint texture = 0;
    bool alphaOnly = false;
    Clip clip;
    int first = 0;
    int count = 0;
  };

  void visit(const SceneObject& object, float groupAlpha, const Clip& clip);
  void emitImage(const UIImage& image, const Mat4& m, const Rect& r, const std::uint8_t* rgba, const Clip& clip);
  void emitRawImage(const RawImage& image, const Mat4& m, const Rect& r, const std::uint8_t* rgba, const Clip& clip);
  void emitText(const Text& text, const Mat4& m, const Rect& r, const std::uint8_t* rgba, const Clip& clip);
  /// Starts a new batch unless the last one has the same texture and clip.
  void use(GLuint texture, bool alphaOnly, const Clip& clip);
  /// A quad from local rect coordinates (x0, y0)-(x1, y1) and its uvs.
  void quad(const Mat4& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
            const std::uint8_t* rgba);
  void vertex(const Mat4& m, float x, float y, float u, float v, const std::uint8_t* rgba);

  GpuResources& resources_;
  FontCache& fonts_;
  Program& program_;
  GLuint white_;
  gl::VertexArray vao_;
  std::optional<gl::Buffer> buffer_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<Canvas*> canvases_;
  float pixelScale_ = 1;  // target pixels per screen pixel
};

}  // namespace engine::render
