#pragma once
// Render targets for post effects, and reading pixels back.

#include "engine/gl/gl_common.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::gl {

/// A colour texture (RGBA8, linear, clamped) plus an optional depth renderbuffer.
/// Move-only. Unbinding goes back through GlContext::bindDefaultFramebuffer,
/// since the default target is not framebuffer 0 offscreen.
class Framebuffer {
public:
    /// Returns nothing with the reason in `error` if the driver refuses the combination.
    static std::optional<Framebuffer> create(int width, int height, bool withDepth, std::string& error);

    Framebuffer(Framebuffer&& other) noexcept;
    Framebuffer& operator=(Framebuffer&& other) noexcept;
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;
    ~Framebuffer();

    /// Binds for drawing and reading and sets the viewport to the whole target.
    void bind() const;
    /// Binds the colour texture to texture unit `unit` for sampling.
    void bindColor(int unit = 0) const;
    /// Reallocates both attachments (contents are lost); false if incomplete.
    bool resize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    GLuint id() const { return fbo_; }
    GLuint colorTexture() const { return color_; }

private:
    Framebuffer() = default;
    bool allocate(int width, int height, std::string& error);
    void release();

    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    bool withDepth_ = false;
    int width_ = 0;
    int height_ = 0;
};

/// Reads RGBA8 pixels from the bound read framebuffer; row 0 is the bottom row.
std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

}  // namespace engine::gl
