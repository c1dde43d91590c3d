/*
 * Uploads 8-bit pixels into 2D and cube textures and owns their GL ids. Construction binds a new
 * texture, uploads level 0, sets the sampling and, if asked, has GL build the smaller levels from
 * it. Constructing, updating or changing the sampler binds the texture to whichever unit is active
 * and leaves it there, replacing what was bound to that target. An id of 0 marks a moved-from
 * object, whose destructor then deletes nothing.
 */
#include "engine/gl/texture.h"

#include <utility>

namespace engine::gl {
namespace {

GLint wrapEnum(TextureWrap wrap) {
    switch (wrap) {
        case TextureWrap::Repeat: return GL_REPEAT;
        case TextureWrap::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrap::Mirror: return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

// Works on the texture bound to `target`. Mipmaps affect only the minifying filter, since GL has
// no mipmap modes for magnifying.
void applySampler(GLenum target, TextureFilter filter, bool mipmaps) {
    const bool linear = filter == TextureFilter::Linear;
    GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
    if (mipmaps) minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
}

// Rows of R8 or odd-width RGBA images are not 4-byte aligned.
void unpackTight() { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }

}  // namespace

Texture2D::Texture2D(int width, int height, const std::uint8_t* pixels, const SamplerOptions& options,
                     PixelFormat format)
    : width_(width), height_(height), format_(format), mipmaps_(options.mipmaps) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // A 5-pixel-wide R8 image has 5-byte rows; at GL's default alignment of 4 each row would be
    // taken as 8 bytes, skewing the image and reading past its end.
    unpackTight();
    const bool rgba = format_ == PixelFormat::Rgba8;
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, width, height, 0, rgba ? GL_RGBA : GL_RED,
                 GL_UNSIGNED_BYTE, pixels);
    // Relies on mipmaps_ being set in the initialiser list. The mipmap filter may be chosen before
    // the levels exist, as they matter only once the texture is sampled.
    setSampler(options);
    if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
}

Texture2D::Texture2D(Texture2D&& other) noexcept
    : id_(std::exchange(other.id_, 0)), width_(other.width_), height_(other.height_), format_(other.format_),
      mipmaps_(other.mipmaps_) {}

Texture2D& Texture2D::operator=(Texture2D&& other) noexcept {
    if (this != &other) {
        // The texture held so far is freed first, or its id would be lost when overwritten.
        if (id_ != 0) glDeleteTextures(1, &id_);
        id_ = std::exchange(other.id_, 0);
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
        mipmaps_ = other.mipmaps_;
    }
    return *this;
}

Texture2D::~Texture2D() {
    if (id_ != 0) glDeleteTextures(1, &id_);
}

void Texture2D::bind(int unit) const {
    // The unit must be selected first, because glBindTexture acts on the active one.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

void Texture2D::update(int x, int y, int width, int height, const std::uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, id_);
    unpackTight();
    // `pixels` must be in the format chosen at creation: a 4x4 rectangle takes 64 bytes for Rgba8
    // but 16 for R8. The rectangle has to lie inside the texture, else GL raises an error and
    // changes nothing.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format_ == PixelFormat::Rgba8 ? GL_RGBA : GL_RED,
                    GL_UNSIGNED_BYTE, pixels);
    if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture2D::setSampler(const SamplerOptions& options) {
    glBindTexture(GL_TEXTURE_2D, id_);
    const GLint wrap = wrapEnum(options.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Mipmaps are decided at creation: asking for them later would sample
    // levels that were never built and read black.
    applySampler(GL_TEXTURE_2D, options.filter, mipmaps_ && options.mipmaps);
}

TextureCube::TextureCube(int size, const std::array<const std::uint8_t*, 6>& faces, bool mipmaps) : size_(size) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id_);
    unpackTight();
    // The six face targets are consecutive enum values, so index 3 lands on -Y.
    for (unsigned i = 0; i < 6; ++i) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     faces[i]);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // Seams between faces show without this on desktop GL (always on in GLES 3).
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    applySampler(GL_TEXTURE_CUBE_MAP, TextureFilter::Linear, mipmaps);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
}

TextureCube::TextureCube(TextureCube&& other) noexcept : id_(std::exchange(other.id_, 0)), size_(other.size_) {}

TextureCube& TextureCube::operator=(TextureCube&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) glDeleteTextures(1, &id_);
        id_ = std::exchange(other.id_, 0);
        size_ = other.size_;
    }
    return *this;
}

TextureCube::~TextureCube() {
    if (id_ != 0) glDeleteTextures(1, &id_);
}

void TextureCube::bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_CUBE_MAP, id_);
}

}  // namespace engine::gl
