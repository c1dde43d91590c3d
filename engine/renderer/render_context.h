#pragma once
// What the parts of the renderer share: the GPU resource cache, the fonts,
// the compiled programs, a few fallback textures, and GL state tracking so
// redundant switches are skipped (and counted when they are not).

#include <array>
#include <memory>
#include <optional>

#include "engine/gl/buffer.h"
#include "engine/gl/texture.h"
#include "engine/renderer/gpu_resources.h"
#include "engine/renderer/shader_library.h"
#include "engine/renderer/text_layout.h"

namespace engine {
struct RenderStats;
class Texture;
}  // namespace engine

namespace engine::render {

/// A framebuffer and its size in pixels.
struct DrawTarget {
  GLuint fbo = 0;
  int width = 1;
  int height = 1;
};

/// A pixel rectangle of a target (x, y from the lower-left).
struct Viewport {
  int x = 0, y = 0, width = 1, height = 1;
};

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { None, Back, BackMirrored };

/// Shadows the bits of GL state the passes switch, so each switch is made
/// only when it changes something. forget() after foreign code (UI, post
/// effects) has touched the state.
class GlStateCache {
 public:
  explicit GlStateCache(RenderStats& stats) : stats_(&stats) {}
  void setStats(RenderStats& stats) { stats_ = &stats; }
  RenderStats& stats() { return *stats_; }
  void forget();
  void useProgram(const Program& p);
  void setBlend(BlendMode mode);
  void setDepthWrite(bool on);
  void setCull(CullMode mode);
  void bindTexture2D(int unit, GLuint texture);

 private:
  RenderStats* stats_;
  GLuint program_ = 0;
  int blend_ = -1;
  int depthWrite_ = -1;
  int cull_ = -1;
  std::array<GLuint, 4> textures_{};
  bool texturesKnown_ = false;
  std::uint32_t generation_ = 0;  // textureGeneration() when textures_ was last right
};

struct RenderContext {
  RenderContext(std::uint32_t rendererId, std::array<std::optional<Program>, kProgramCount> compiled,
                RenderStats& stats);

  GpuResources resources;
  FontCache fonts;
  std::array<std::optional<Program>, kProgramCount> programs;
  gl::Texture2D white;
  gl::TextureCube blackCube;
  std::shared_ptr<Texture> flareDisc;  // lens flares without a texture of their own
  gl::VertexArray emptyVao;            // full-screen passes read no vertex streams
  GlStateCache state;
  std::uint64_t passCounter = 0;  // stamps camera passes for per-program frame uniforms

  Program& program(ProgramKind kind) { return *programs[static_cast<std::size_t>(kind)]; }
};

}  // namespace engine::render
