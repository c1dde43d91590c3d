/*
 * Creates and refreshes the GL copies of meshes, textures and render targets on demand. A lookup
 * goes through the slot stored in the CPU object; if that slot is not this renderer's, a new
 * record is made, and then dirty ranges, sizes or version numbers decide whether anything is
 * uploaded. Code that may delete or replace a texture name also bumps a shared generation counter,
 * which tells binding caches to distrust what they remember. These functions issue GL calls, so
 * the renderer's context has to be current.
 */
#include "engine/renderer/gpu_resources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/renderer/shader_library.h"

namespace engine::render {

static_assert(sizeof(Vec3) == 12 && sizeof(Vec2) == 8 && sizeof(Color) == 16, "vertex streams upload as packed floats");

namespace {
// One counter for the whole process, so a texture freed through one renderer also makes the others
// drop their remembered bindings.
std::uint32_t generation = 0;
}
std::uint32_t textureGeneration() { return generation; }
void bumpTextureGeneration() { ++generation; }

// ---- RenderTarget ----

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : fbo_(std::exchange(other.fbo_, 0)),
      color_(std::exchange(other.color_, 0)),
      depth_(std::exchange(other.depth_, 0)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
  if (this != &other) {
    // The old GL names go first; overwriting them would leak the framebuffer and both textures.
    release();
    fbo_ = std::exchange(other.fbo_, 0);
    color_ = std::exchange(other.color_, 0);
    depth_ = std::exchange(other.depth_, 0);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

namespace {
/// A clamped 2D texture of the given storage, bound on the current unit.
GLuint makeTargetTexture(int width, int height, GLint internalFormat, GLenum format, GLenum type, GLint filter) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}
}  // namespace

bool RenderTarget::ensure(int width, int height) {
  // A zero or negative size becomes 1, because a framebuffer attachment needs a non-zero size.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (fbo_ != 0 && width == width_ && height == height_) return true;
  release();
  // The caller may be in the middle of drawing to another framebuffer, so its binding is saved
  // here and put back after the setup.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  // The textures are made on the upload unit, which leaves the bindings of other units alone.
  glActiveTexture(GL_TEXTURE0 + kUnitUpload);
  color_ = makeTargetTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  depth_ = makeTargetTexture(width, height, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  width_ = width;
  height_ = height;
  // release() also zeroes the stored size, so the next ensure() tries again instead of taking the
  // failed target as current.
  if (!complete) release();
  return complete;
}

void RenderTarget::release() {
  if (fbo_ != 0 || color_ != 0 || depth_ != 0) bumpTextureGeneration();
  if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
  if (color_ != 0) glDeleteTextures(1, &color_);
  if (depth_ != 0) glDeleteTextures(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

// ---- GpuTexture ----

GLuint GpuTexture::id() const {
  if (texture) return texture->id();
  if (cube) return cube->id();
  if (target) return target->color();
  return 0;
}

// ---- meshes ----

namespace {

// Uploads one whole vertex stream and points the mesh's vertex array at it, creating the buffer on
// first use. For an empty stream the buffer is dropped and the attribute switched off, so the
// shader reads the constant set with glVertexAttrib instead of a deleted buffer.
template <class T>
void feed(GpuMesh& g, std::optional<gl::Buffer>& buffer, const std::vector<T>& stream, gl::BufferUsage usage,
          unsigned location, int components) {
  if (stream.empty()) {
    buffer.reset();
    g.vao.bind();
    glDisableVertexAttribArray(location);
    return;
  }
  const std::size_t bytes = stream.size() * sizeof(T);
  if (buffer)
    buffer->reallocate(stream.data(), bytes);
  else
    buffer.emplace(gl::BufferKind::Vertex, usage, stream.data(), bytes);
  g.vao.setAttribute(*buffer, {.location = location, .components = components});
}

// Overwrites elements first to first + count of a stream. It returns false when the buffer and the
// stream no longer correspond, such as colours added since the last upload, and mesh() then
// uploads the whole mesh. A stream that is absent on both sides counts as success.
template <class T>
bool patch(std::optional<gl::Buffer>& buffer, const std::vector<T>& stream, int first, int count) {
  if (!buffer) return stream.empty();
  if (static_cast<std::size_t>(first + count) > stream.size()) return false;
  return buffer->update(static_cast<std::size_t>(first) * sizeof(T), stream.data() + first,
                        static_cast<std::size_t>(count) * sizeof(T));
}

}  // namespace

void GpuResources::uploadWhole(GpuMesh& g, Mesh& m) {
  ++counters_.fullMeshUploads;
  std::string error;
  // An empty mesh leaves the error text empty and is skipped silently; only a validation message
  // is logged, once per record.
  if (m.vertices.empty() || m.triangles.empty() || !m.validate(error)) {
    if (!error.empty() && !g.warned) {
      Log::warningf("renderer: mesh \"{}\" not drawn: {}", m.name, error);
      g.warned = true;
    }
    g.valid = false;
    return;
  }
  const auto usage = g.dynamic ? gl::BufferUsage::Dynamic : gl::BufferUsage::Static;
  feed(g, g.positions, m.vertices, usage, kAttrPosition, 3);
  feed(g, g.normals, m.normals, usage, kAttrNormal, 3);
  feed(g, g.uvs, m.uv, usage, kAttrUv, 2);
  feed(g, g.colors, m.colors, usage, kAttrColor, 4);
  const std::size_t indexBytes = m.triangles.size() * sizeof(int);
  if (g.indices)
    g.indices->reallocate(m.triangles.data(), indexBytes);
  else
    g.indices.emplace(gl::BufferKind::Index, usage, m.triangles.data(), indexBytes);
  g.vao.setIndexBuffer(*g.indices);
  // The index buffer binding is part of the vertex array's state, so the array is unbound before
  // later code can bind another index buffer into it.
  glBindVertexArray(0);
  g.vertexCount = static_cast<int>(m.vertices.size());
  g.indexCount = static_cast<int>(m.triangles.size());
  g.valid = true;
}

GpuMesh* GpuResources::mesh(Mesh& m, const std::shared_ptr<Mesh>& owner) {
  // Records live as long as their owner; one without could never be freed
  // safely (the mesh would keep pointing at a collected record).
  if (owner.get() != &m) return nullptr;
  auto* g = m.gpuId == id_ ? static_cast<GpuMesh*>(m.gpu) : nullptr;
  // The slot was copied along with a Mesh, and its record still describes the original; the copy
  // gets a record of its own below.
  if (g && g->owner != &m) g = nullptr;
  if (!g) {
    auto record = std::make_unique<GpuMesh>();
    record->owner = &m;
    record->alive = owner;
    g = record.get();
    meshes_.push_back(std::move(record));
    m.gpu = g;
    m.gpuId = id_;
    uploadWhole(*g, m);
    m.clearDirty();
    return g->valid ? g : nullptr;
  }
  const MeshDirtyRange& dirty = m.dirty();
  // A mesh edited without being marked still gets drawn whole once its size shows it.
  const bool resized = static_cast<int>(m.vertices.size()) != g->vertexCount ||
                       static_cast<int>(m.triangles.size()) != g->indexCount;
  // A mesh whose first upload failed still has counts of zero here, so it looks resized and is
  // validated again on each call until it passes.
  if (dirty.all || resized) {
    uploadWhole(*g, m);
  } else if (dirty.count > 0 && g->valid) {
    // The range is cut to the uploaded vertices: with 100 vertices, first 90 and count 20 become
    // 90 and 10.
    const int first = std::clamp(dirty.first, 0, g->vertexCount);
    const int count = std::clamp(dirty.count, 0, g->vertexCount - first);
    g->dynamic = true;
    ++counters_.partialMeshUploads;
    counters_.partialVertices += count;
    // The chain stops at the first stream that fails. Streams already patched do no harm, as the
    // whole upload that follows replaces them.
    const bool ok = patch(g->positions, m.vertices, first, count) && patch(g->normals, m.normals, first, count) &&
                    patch(g->uvs, m.uv, first, count) && patch(g->colors, m.colors, first, count);
    if (!ok) uploadWhole(*g, m);  // a stream appeared or changed length
  }
  m.clearDirty();
  return g->valid ? g : nullptr;
}

// ---- textures ----

GpuTexture* GpuResources::find(TextureBase& t) const {
  auto* g = t.gpuId == id_ ? static_cast<GpuTexture*>(t.gpu) : nullptr;
  return g && g->owner == &t ? g : nullptr;
}

GpuTexture* GpuResources::create(TextureBase& t, std::weak_ptr<TextureBase> alive) {
  auto record = std::make_unique<GpuTexture>();
  record->owner = &t;
  record->alive = std::move(alive);
  // At version 0 the unsigned subtraction wraps to the largest value, which still differs from the
  // current version.
  record->version = t.version() - 1;  // forces the first upload
  GpuTexture* g = record.get();
  textures_.push_back(std::move(record));
  t.gpu = g;
  t.gpuId = id_;
  return g;
}

bool GpuResources::refresh(GpuTexture& g, TextureBase& t) {
  if (g.version == t.version() && g.id() != 0) return true;
  if (g.version == t.version()) return false;  // known to be empty
  glActiveTexture(GL_TEXTURE0 + kUnitUpload);
  bumpTextureGeneration();
  // Stored before the upload is attempted, so an empty image costs one attempt per version and not
  // one per frame.
  g.version = t.version();
  t.gpuVersion = t.version();
  ++counters_.textureUploads;
  switch (t.kind()) {
    case TextureBase::Kind::Texture2D: {
      auto& tex = static_cast<Texture&>(t);
      const int w = tex.width(), h = tex.height();
      // The copy below reads w x h x 4 bytes, so a shorter pixel array is treated as an empty
      // image.
      if (w <= 0 || h <= 0 || tex.pixels().size() < static_cast<std::size_t>(w) * h * 4) {
        g.texture.reset();
        return false;
      }
      // Rows are stored top-down; GL wants v = 0 (the bottom row) first.
      const std::size_t row = static_cast<std::size_t>(w) * 4;
      flipped_.resize(row * static_cast<std::size_t>(h));
      // Row y is filled from row h - 1 - y: in an image four rows high, output row 0 takes stored
      // row 3.
      for (int y = 0; y < h; ++y)
        std::memcpy(flipped_.data() + row * static_cast<std::size_t>(y),
                    tex.pixels().data() + row * static_cast<std::size_t>(h - 1 - y), row);
      // With the same size and sampling the pixels are replaced in place and the GL name survives;
      // otherwise a new texture is built, since the sampler options are given at construction.
      const bool samplingSame = g.texture && g.width == w && g.height == h && g.wrap == tex.wrap() &&
                                g.filter == tex.filter();
      if (samplingSame) {
        g.texture->update(0, 0, w, h, flipped_.data());
      } else {
        gl::SamplerOptions options;
        options.wrap = tex.wrap() == TextureWrap::Clamp ? gl::TextureWrap::Clamp : gl::TextureWrap::Repeat;
        options.filter = tex.filter() == TextureFilter::Point ? gl::TextureFilter::Nearest : gl::TextureFilter::Linear;
        options.mipmaps = tex.filter() != TextureFilter::Point;
        g.texture.emplace(w, h, flipped_.data(), options);
      }
      g.width = w;
      g.height = h;
      g.wrap = tex.wrap();
      g.filter = tex.filter();
      return true;
    }
    case TextureBase::Kind::Cube: {
      auto& cube = static_cast<CubeMap&>(t);
      const int s = cube.size();
      if (s <= 0) {
        g.cube.reset();
        return false;
      }
      std::array<const std::uint8_t*, 6> faces{};
      for (int f = 0; f < CubeMap::kFaceCount; ++f) {
        const Texture& face = cube.face(f);
        if (face.width() != s || face.height() != s) return false;
        faces[static_cast<std::size_t>(f)] = face.pixels().data();
      }
      // Cube faces go up top row first: GL's face t axis points down.
      g.cube.emplace(s, faces, true);
      g.width = g.height = s;
      return true;
    }
    // There are no CPU pixels to send. ensure() keeps the existing target when the size is
    // unchanged, so a new version alone does not discard the image.
    case TextureBase::Kind::RenderTarget: {
      auto& rt = static_cast<RenderTexture&>(t);
      if (!g.target) g.target.emplace();
      if (!g.target->ensure(rt.width(), rt.height())) return false;
      g.width = rt.width();
      g.height = rt.height();
      return true;
    }
  }
  return false;
}

// Destroys records whose CPU object has died, and also those whose object now points at a
// different record, as happens after another renderer has taken over the slot. Pointers returned
// earlier by mesh() or texture() may dangle after this call, so fetch them again.
void GpuResources::collectGarbage() {
  bumpTextureGeneration();
  std::erase_if(meshes_, [](const std::unique_ptr<GpuMesh>& g) {
    auto m = g->alive.lock();
    return !m || m->gpu != g.get();
  });
  std::erase_if(textures_, [](const std::unique_ptr<GpuTexture>& g) {
    auto t = g->alive.lock();
    return !t || t->gpu != g.get();
  });
}

}  // namespace engine::render
