#pragma once
// GPU buffers and the vertex array objects that describe their layout.

#include "engine/gl/gl_common.h"

#include <cstddef>
#include <ranges>

namespace engine::gl {

enum class BufferKind {
    Vertex,  // GL_ARRAY_BUFFER
    Index,   // GL_ELEMENT_ARRAY_BUFFER
};

enum class BufferUsage {
    Static,   // written once, drawn many times (meshes)
    Dynamic,  // rewritten often, partly or whole (procedural UI meshes)
};

/// A vertex or index buffer. Move-only; deletes the GL buffer when destroyed.
class Buffer {
public:
    /// Allocates `bytes` and fills them from `data` (may be null to leave them undefined).
    Buffer(BufferKind kind, BufferUsage usage, const void* data, std::size_t bytes);
    /// From any contiguous range (std::vector, std::array, std::span) of plain data.
    template <std::ranges::contiguous_range R>
    Buffer(BufferKind kind, BufferUsage usage, const R& items)
        : Buffer(kind, usage, std::ranges::data(items), byteSize(items)) {}

    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&& other) noexcept;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer();

    void bind() const;
    /// Overwrites `bytes` starting at `offset`; the range must lie inside size().
    /// Returns false (and writes nothing) when it does not.
    bool update(std::size_t offset, const void* data, std::size_t bytes);
    template <std::ranges::contiguous_range R>
    bool update(std::size_t offset, const R& items) {
        return update(offset, std::ranges::data(items), byteSize(items));
    }
    /// Replaces the whole store with a new one of a possibly different size.
    void reallocate(const void* data, std::size_t bytes);

    std::size_t size() const { return bytes_; }
    BufferKind kind() const { return kind_; }
    GLuint id() const { return id_; }

private:
    template <class R>
    static std::size_t byteSize(const R& items) {
        return std::ranges::size(items) * sizeof(std::ranges::range_value_t<R>);
    }
    GLenum target() const;

    GLuint id_ = 0;
    BufferKind kind_;
    BufferUsage usage_;
    std::size_t bytes_ = 0;
};

/// One vertex attribute read from a buffer.
struct VertexAttribute {
    GLuint location = 0;      // layout(location = N) in the vertex shader
    GLint components = 3;     // 1..4
    GLenum type = GL_FLOAT;
    bool normalized = false;  // integer types read as 0..1 / -1..1
    bool asInteger = false;   // feeds an ivec/uvec input unconverted
    GLsizei stride = 0;       // bytes between vertices; 0 = tightly packed
    std::size_t offset = 0;   // bytes from the start of the buffer
};

/// A vertex array object: which buffers feed which attributes, and the index buffer.
/// Move-only; the buffers it refers to must outlive its use.
class VertexArray {
public:
    VertexArray();
    VertexArray(VertexArray&& other) noexcept;
    VertexArray& operator=(VertexArray&& other) noexcept;
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;
    ~VertexArray();

    void bind() const;
    /// Feeds `attribute` from `buffer` (a vertex buffer). Binds this array.
    void setAttribute(const Buffer& buffer, const VertexAttribute& attribute);
    /// Attaches an index buffer; it stays recorded in this array. Binds this array.
    void setIndexBuffer(const Buffer& buffer);

    /// Draws `count` vertices from `first` without indices.
    void draw(GLenum mode, GLsizei count, GLint first = 0) const;
    /// Draws `count` indices of `indexType` starting `byteOffset` into the index buffer.
    void drawIndexed(GLenum mode, GLsizei count, GLenum indexType = GL_UNSIGNED_INT, std::size_t byteOffset = 0) const;

    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

}  // namespace engine::gl
