#pragma once
// 2D and cube textures uploaded from 8-bit pixels.

#include "engine/gl/gl_common.h"

#include <array>
#include <cstdint>

namespace engine::gl {

enum class TextureWrap { Repeat, Clamp, Mirror };
enum class TextureFilter {
    Nearest,
    Linear,  // with mipmaps: trilinear
};
enum class PixelFormat {
    Rgba8,  // 4 bytes per pixel
    R8,     // 1 byte per pixel: font atlases and masks (read as .r in shaders)
};

struct SamplerOptions {
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Linear;
    bool mipmaps = true;
};

/// A 2D texture. Row 0 of the pixels is v = 0. Move-only.
class Texture2D {
public:
    /// `pixels` holds width*height pixels of `format`, rows tightly packed;
    /// null leaves the contents undefined.
    Texture2D(int width, int height, const std::uint8_t* pixels, const SamplerOptions& options = {},
              PixelFormat format = PixelFormat::Rgba8);
    Texture2D(Texture2D&& other) noexcept;
    Texture2D& operator=(Texture2D&& other) noexcept;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;
    ~Texture2D();

    /// Binds to texture unit `unit` (0-based) and leaves that unit active.
    void bind(int unit = 0) const;
    /// Rewrites a rectangle of level 0 and rebuilds the mipmaps if it has them.
    void update(int x, int y, int width, int height, const std::uint8_t* pixels);
    void setSampler(const SamplerOptions& options);

    int width() const { return width_; }
    int height() const { return height_; }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_;
    bool mipmaps_ = false;
};

/// A cube map from six square RGBA8 faces in GL order: +X, -X, +Y, -Y, +Z, -Z. Move-only.
class TextureCube {
public:
    TextureCube(int size, const std::array<const std::uint8_t*, 6>& faces, bool mipmaps = true);
    TextureCube(TextureCube&& other) noexcept;
    TextureCube& operator=(TextureCube&& other) noexcept;
    TextureCube(const TextureCube&) = delete;
    TextureCube& operator=(const TextureCube&) = delete;
    ~TextureCube();

    void bind(int unit = 0) const;
    int size() const { return size_; }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    int size_ = 0;
};

}  // namespace engine::gl
