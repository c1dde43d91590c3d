#pragma once
// Glyph layout shared by canvas texts and 3D TextMeshes, and the font atlases
// they are drawn from (baked on first use at a few pixel sizes).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gl/texture.h"
#include "engine/platform/font_atlas.h"

namespace engine::render {

/// A baked atlas and its one-channel texture.
struct FontFace {
  std::string font;  // content name ("" for the built-in font)
  int pixelSize = 0;
  FontAtlas atlas;
  gl::Texture2D texture;
};

class FontCache {
 public:
  /// The atlas of `font` (a name under content/fonts, "" for the built-in font)
  /// baked at the smallest of the cached sizes that is at least `pixelSize`.
  /// Falls back to the built-in font, with one warning, when the font cannot
  /// be read; null only when not even that can be.
  FontFace* get(std::string_view font, float pixelSize);

 private:
  std::vector<std::unique_ptr<FontFace>> faces_;
  std::vector<std::string> failed_;  // fonts already reported
};

/// Reads one code point from UTF-8 at `pos` and moves past it; malformed bytes
/// read as U+FFFD. No allocation.
char32_t nextCodepoint(std::string_view text, std::size_t& pos);

/// One glyph quad of a laid-out block, y growing upward, origin at the block's
/// top-left corner.
struct PlacedGlyph {
  float x0, y0, x1, y1;  // y0 bottom, y1 top
  float u0, v0, u1, v1;  // v0 at the bottom edge
};

/// Size of a laid-out block.
struct TextBlock {
  float width = 0;
  float height = 0;
};

/// Measures `text` at `scale` output units per atlas pixel; lines are `lineSpacing`
/// atlas line heights apart.
TextBlock measureText(const FontAtlas& atlas, std::string_view text, float scale, float lineSpacing);

/// Calls emit(const PlacedGlyph&) for every visible glyph. Lines line up
/// inside the block's width: hAlign 0 left, 1 centre, 2 right.
template <class Emit>
void layoutText(const FontAtlas& atlas, std::string_view text, float scale, float lineSpacing, int hAlign,
                float blockWidth, Emit&& emit) {
  const float lineStep = atlas.lineHeight() * lineSpacing * scale;
  float baseline = -atlas.ascent() * scale;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    // Width of this line first, for the alignment.
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    float width = 0;
    for (std::size_t p = 0; p < line.size();) {
      const char32_t c = nextCodepoint(line, p);
      const GlyphQuad* g = atlas.glyph(c);
      width += (g ? *g : atlas.fallback()).advance * scale;
    }
    float pen = hAlign == 0 ? 0.0f : (hAlign == 1 ? (blockWidth - width) * 0.5f : blockWidth - width);
    for (std::size_t p = 0; p < line.size();) {
      const char32_t c = nextCodepoint(line, p);
      const GlyphQuad* found = atlas.glyph(c);
      const GlyphQuad& g = found ? *found : atlas.fallback();
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        emit(PlacedGlyph{pen + g.x0 * scale, baseline - g.y1 * scale, pen + g.x1 * scale, baseline - g.y0 * scale,
                         g.u0, g.v1, g.u1, g.v0});
      }
      pen += g.advance * scale;
    }
    baseline -= lineStep;
    pos = end + 1;
  }
}

}  // namespace engine::render
