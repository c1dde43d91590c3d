/*
 * Owns OpenGL buffers and vertex arrays by id, and issues the calls that fill, describe and draw
 * them. An id of 0 marks an object that was moved from, which the destructors skip. Attributes and
 * indices are recorded in a vertex array first, so a draw only has to bind that array. The GL
 * calls, including those in destructors, need a current context, and bindings are left in place
 * afterwards.
 */
#include "engine/gl/buffer.h"

#include <utility>

namespace engine::gl {
namespace {

GLenum usageEnum(BufferUsage usage) { return usage == BufferUsage::Static ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW; }

}  // namespace

Buffer::Buffer(BufferKind kind, BufferUsage usage, const void* data, std::size_t bytes)
    : kind_(kind), usage_(usage), bytes_(bytes) {
    glGenBuffers(1, &id_);
    // An index buffer bound while some VAO is bound would be recorded into that
    // VAO; unbinding first keeps creation free of side effects.
    if (kind_ == BufferKind::Index) glBindVertexArray(0);
    bind();
    glBufferData(target(), static_cast<GLsizeiptr>(bytes), data, usageEnum(usage_));
}

Buffer::Buffer(Buffer&& other) noexcept
    : id_(std::exchange(other.id_, 0)), kind_(other.kind_), usage_(other.usage_),
      bytes_(std::exchange(other.bytes_, 0)) {}

Buffer& Buffer::operator=(Buffer&& other) noexcept {
    // Without this check, moving a buffer onto itself would delete the GL buffer and keep its dead
    // id.
    if (this != &other) {
        if (id_ != 0) glDeleteBuffers(1, &id_);
        id_ = std::exchange(other.id_, 0);
        kind_ = other.kind_;
        usage_ = other.usage_;
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

Buffer::~Buffer() {
    if (id_ != 0) glDeleteBuffers(1, &id_);
}

GLenum Buffer::target() const { return kind_ == BufferKind::Vertex ? GL_ARRAY_BUFFER : GL_ELEMENT_ARRAY_BUFFER; }

void Buffer::bind() const { glBindBuffer(target(), id_); }

bool Buffer::update(std::size_t offset, const void* data, std::size_t bytes) {
    // Subtracting avoids the overflow that offset + bytes could hit. With 16 bytes stored, offset
    // 12 and 8 bytes fail because only 4 remain.
    if (offset > bytes_ || bytes > bytes_ - offset) return false;
    if (bytes == 0) return true;
    if (kind_ == BufferKind::Index) glBindVertexArray(0);
    bind();
    glBufferSubData(target(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    return true;
}

// The id stays the same, so vertex arrays that refer to this buffer read the new store. Later
// update() calls are checked against the new size.
void Buffer::reallocate(const void* data, std::size_t bytes) {
    if (kind_ == BufferKind::Index) glBindVertexArray(0);
    bind();
    glBufferData(target(), static_cast<GLsizeiptr>(bytes), data, usageEnum(usage_));
    bytes_ = bytes;
}

VertexArray::VertexArray() { glGenVertexArrays(1, &id_); }

VertexArray::VertexArray(VertexArray&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

VertexArray& VertexArray::operator=(VertexArray&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) glDeleteVertexArrays(1, &id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

VertexArray::~VertexArray() {
    if (id_ != 0) glDeleteVertexArrays(1, &id_);
}

void VertexArray::bind() const { glBindVertexArray(id_); }

void VertexArray::setAttribute(const Buffer& buffer, const VertexAttribute& a) {
    bind();
    // The attribute pointer call records whichever buffer is bound to GL_ARRAY_BUFFER, so this
    // must come before it.
    buffer.bind();
    glEnableVertexAttribArray(a.location);
    const void* offset = reinterpret_cast<const void*>(a.offset);
    if (a.asInteger) {
        glVertexAttribIPointer(a.location, a.components, a.type, a.stride, offset);
    } else {
        glVertexAttribPointer(a.location, a.components, a.type, a.normalized ? GL_TRUE : GL_FALSE, a.stride, offset);
    }
}

// The index binding belongs to the bound vertex array, so the array is bound first. A buffer of
// Vertex kind would bind to another target and record no indices.
void VertexArray::setIndexBuffer(const Buffer& buffer) {
    bind();
    buffer.bind();
}

void VertexArray::draw(GLenum mode, GLsizei count, GLint first) const {
    bind();
    glDrawArrays(mode, first, count);
}

// The offset counts bytes, not indices: starting at index 6 of 32-bit indices takes 24.
void VertexArray::drawIndexed(GLenum mode, GLsizei count, GLenum indexType, std::size_t byteOffset) const {
    bind();
    glDrawElements(mode, count, indexType, reinterpret_cast<const void*>(byteOffset));
}

}  // namespace engine::gl
