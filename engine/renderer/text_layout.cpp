/*
 * Decodes UTF-8, measures text blocks and keeps the baked glyph atlases that texts are drawn with.
 * A font lookup snaps the pixel size to a fixed set and returns a cached face, or else bakes an
 * atlas, uploads it as a one-channel texture and stores it. Names that failed to load are
 * remembered, so later lookups go straight to the built-in font.
 */
#include "engine/renderer/text_layout.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/renderer/shader_library.h"
#include "engine/platform/utf8.h"
#include "engine/scene/content_path.h"

namespace engine::render {

namespace {
// Atlas sizes baked on demand: a text uses the smallest that is not smaller
// than it is drawn, so glyphs are only ever scaled down (mipmapped).
constexpr std::array<int, 5> kSizes{16, 24, 36, 56, 96};
}  // namespace

// Null comes back only when the built-in font cannot be loaded either. Adding a face needs a
// current GL context for the upload.
FontFace* FontCache::get(std::string_view font, float pixelSize) {
  int size = kSizes.back();
  // The 5% slack lets 25 pixels use the 24 atlas, since 25 x 0.95 = 23.75. Sizes too large for
  // every entry keep 96.
  for (int s : kSizes)
    if (static_cast<float>(s) >= pixelSize * 0.95f) {
      size = s;
      break;
    }
  const bool reported = std::find(failed_.begin(), failed_.end(), font) != failed_.end();
  const std::string_view wanted = reported ? std::string_view{} : font;
  for (const auto& f : faces_)
    if (f->pixelSize == size && f->font == wanted) return f.get();

  std::string error;
  std::optional<FontAtlas> atlas;
  if (!wanted.empty()) {
    std::string why;
    auto path = resolveContentPath(defaultContentRoot(), "fonts", wanted, "", why);
    if (!path) path = resolveContentPath(defaultContentRoot(), "fonts", wanted, ".ttf", why);
    if (path) atlas = FontAtlas::load(*path, static_cast<float>(size), why);
    if (!atlas) {
      Log::warningf("renderer: font \"{}\" not loaded ({}); drawing with the built-in font", wanted, why);
      failed_.emplace_back(wanted);
      // Recurses one level at most, because the empty name takes the other branch.
      return get({}, pixelSize);
    }
  } else {
    atlas = FontAtlas::load(kDefaultFontPath, static_cast<float>(size), error);
    if (!atlas) {
      if (failed_.empty() || !failed_.back().empty()) {
        Log::errorf("renderer: built-in font not loaded: {}", error);
        failed_.emplace_back();
      }
      return nullptr;
    }
  }
  gl::SamplerOptions options;
  options.wrap = gl::TextureWrap::Clamp;
  glActiveTexture(GL_TEXTURE0 + kUnitUpload);  // leave the units passes sample from alone
  gl::Texture2D texture(atlas->atlasWidth(), atlas->atlasHeight(), atlas->alpha().data(), options,
                        gl::PixelFormat::R8);
  // Each face has its own allocation, so pointers already handed out survive growth of the list.
  faces_.push_back(std::make_unique<FontFace>(FontFace{std::string(wanted), size, std::move(*atlas), std::move(texture)}));
  return faces_.back().get();
}

// Needs pos inside the text and moves it by at least one byte, so loops end even on malformed
// input. Bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
char32_t nextCodepoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    least = 0x10000;
  } else {
    ++pos;
    return kReplacementChar;
  }
  std::size_t i = pos + 1;
  for (int k = 0; k < extra; ++k, ++i) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
      pos = i;  // the malformed run ends before the byte that broke it
      return kReplacementChar;
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  pos = i;
  // Refuses overlong forms, such as C0 AF giving 0x2F below the least 0x80, as well as surrogates
  // and values beyond Unicode.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementChar;
  return cp;
}

// Empty text measures one line high and zero wide; a trailing newline adds a line.
TextBlock measureText(const FontAtlas& atlas, std::string_view text, float scale, float lineSpacing) {
  TextBlock block;
  int lines = 1;
  float width = 0;
  for (std::size_t p = 0; p < text.size();) {
    const char32_t c = nextCodepoint(text, p);
    if (c == U'\n') {
      block.width = std::max(block.width, width);
      width = 0;
      ++lines;
      continue;
    }
    const GlyphQuad* g = atlas.glyph(c);
    width += (g ? *g : atlas.fallback()).advance * scale;
  }
  block.width = std::max(block.width, width);
  block.height = (atlas.ascent() - atlas.descent()) * scale +
                 static_cast<float>(lines - 1) * atlas.lineHeight() * lineSpacing * scale;
  return block;
}

}  // namespace engine::render
