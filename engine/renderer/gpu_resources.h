#pragma once
// GPU copies of meshes and textures, kept in step with their CPU side.
//
// Each CPU object carries an opaque slot (gpu, gpuId): gpuId names the
// renderer that filled it, so a slot left by another (or an earlier) renderer
// is never trusted, and `owner` in the GPU record catches CPU copies that
// carried a slot along. Records keep a weak reference to their CPU object and
// are freed by collectGarbage() once it is gone.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/gl/buffer.h"
#include "engine/gl/texture.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::render {

/// Bumped whenever the renderer may have deleted or recreated a GL texture:
/// a freed name can come back for another texture, so a cached binding of
/// that name no longer says what the unit holds.
std::uint32_t textureGeneration();
void bumpTextureGeneration();

/// A framebuffer whose colour and depth are both textures (post effects sample
/// the depth; cameras draw into RenderTextures through it). Move-only.
class RenderTarget {
 public:
  RenderTarget() = default;
  RenderTarget(RenderTarget&& other) noexcept;
  RenderTarget& operator=(RenderTarget&& other) noexcept;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  ~RenderTarget() { release(); }

  /// (Re)allocates at the size when it differs; false if the driver refuses.
  bool ensure(int width, int height);
  void release();

  GLuint fbo() const { return fbo_; }
  GLuint color() const { return color_; }
  GLuint depth() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GLuint fbo_ = 0;
  GLuint color_ = 0;
  GLuint depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

struct GpuMesh {
  const Mesh* owner = nullptr;
  std::weak_ptr<Mesh> alive;
  gl::VertexArray vao;
  std::optional<gl::Buffer> positions, normals, uvs, colors, indices;
  int vertexCount = 0;
  int indexCount = 0;
  bool valid = false;    // last full upload passed Mesh::validate
  bool dynamic = false;  // has had partial updates: reallocate as a dynamic buffer
  bool warned = false;   // an invalid mesh is reported once
};

struct GpuTexture {
  const TextureBase* owner = nullptr;
  std::weak_ptr<TextureBase> alive;
  std::uint32_t version = 0;
  std::optional<gl::Texture2D> texture;
  std::optional<gl::TextureCube> cube;
  std::optional<RenderTarget> target;
  int width = 0;
  int height = 0;
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Bilinear;

  /// The GL name to bind (the colour texture of a render target).
  GLuint id() const;
  bool isCube() const { return cube.has_value(); }
};

/// Counts of GPU work done since the last reset, for tests and stats.
struct UploadCounters {
  int fullMeshUploads = 0;
  int partialMeshUploads = 0;
  int partialVertices = 0;
  int textureUploads = 0;
};

class GpuResources {
 public:
  explicit GpuResources(std::uint32_t rendererId) : id_(rendererId) {}

  /// The mesh's GPU copy, uploading what changed since the last call (the whole
  /// mesh, or only its dirty vertex range). `owner` is the shared pointer
  /// that holds `m`. Null when it has nothing drawable, fails validation, or
  /// `owner` does not hold `m`.
  GpuMesh* mesh(Mesh& m, const std::shared_ptr<Mesh>& owner);

  /// The texture's GPU copy, re-uploaded when its version moved on. Null for
  /// an empty image.
  template <class T>
  GpuTexture* texture(const std::shared_ptr<T>& t) {
    if (!t) return nullptr;
    TextureBase& base = *t;
    GpuTexture* g = find(base);
    if (!g) g = create(base, std::weak_ptr<TextureBase>(std::static_pointer_cast<TextureBase>(t)));
    return refresh(*g, base) ? g : nullptr;
  }

  /// Frees records whose CPU objects are gone.
  void collectGarbage();

  UploadCounters& counters() { return counters_; }
  std::size_t meshCount() const { return meshes_.size(); }
  std::size_t textureCount() const { return textures_.size(); }

 private:
  GpuTexture* find(TextureBase& t) const;
  GpuTexture* create(TextureBase& t, std::weak_ptr<TextureBase> alive);
  bool refresh(GpuTexture& g, TextureBase& t);
  void uploadWhole(GpuMesh& g, Mesh& m);

  std::uint32_t id_;
  std::vector<std::unique_ptr<GpuMesh>> meshes_;
  std::vector<std::unique_ptr<GpuTexture>> textures_;
  std::vector<std::uint8_t> flipped_;  // scratch: rows bottom-up for upload
  UploadCounters counters_;
};

}  // namespace engine::render
