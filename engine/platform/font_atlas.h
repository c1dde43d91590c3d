#pragma once
// A glyph atlas baked on the CPU with stb_truetype; the renderer uploads alpha()
// as a one-channel texture.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Where the HUD and label font comes from unless a caller says otherwise
/// (Debian package fonts-dejavu-core).
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// One glyph: its quad relative to the pen on the baseline (pixels, y grows
/// downward), its place in the atlas and how far it moves the pen.
struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // y0 < 0 above the baseline
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v = 0 is atlas row 0 (the top row of alpha())
    float advance = 0;
};

/// Printable ASCII (32..126), Latin-1 (160..255, so the degree sign), a few
/// typographic marks and arrows, and U+FFFD, baked at one pixel size.
class FontAtlas {
public:
    /// Reads a TrueType file and bakes the glyphs at `pixelSize` (ascent to
    /// descent, in pixels). Nothing with the reason in `error` on failure.
    static std::optional<FontAtlas> load(const std::filesystem::path& path, float pixelSize, std::string& error);

    /// The glyph of a code point; null when it was not baked.
    const GlyphQuad* glyph(char32_t codepoint) const;
    /// The glyph drawn for code points that were not baked (U+FFFD, else '?').
    const GlyphQuad& fallback() const;

    float pixelSize() const { return pixelSize_; }
    /// Baseline to baseline.
    float lineHeight() const { return lineHeight_; }
    /// Baseline to the top of the tallest glyphs (positive).
    float ascent() const { return ascent_; }
    /// Baseline to the bottom of descenders (negative).
    float descent() const { return descent_; }
    /// Width in pixels of the widest line ('\n' starts a new line); missing
    /// glyphs count as the fallback.
    float measure(std::u32string_view text) const;

    // --- the atlas image: one byte of coverage per pixel, rows top-down ---
    const std::vector<std::uint8_t>& alpha() const { return alpha_; }
    int atlasWidth() const { return width_; }
    int atlasHeight() const { return height_; }

private:
    FontAtlas() = default;

    std::vector<char32_t> codepoints_;  // sorted; parallel to glyphs_
    std::vector<GlyphQuad> glyphs_;
    std::vector<std::uint8_t> alpha_;
    int width_ = 0;
    int height_ = 0;
    float pixelSize_ = 0;
    float lineHeight_ = 0;
    float ascent_ = 0;
    float descent_ = 0;
};

}  // namespace engine
