/*
 * Turns a TrueType file into one coverage image plus a table of glyph quads, and answers lookups
 * and text widths from that table. load() does all the fallible work: it validates the file, packs
 * the glyphs into growing images until they fit, then converts stb's records to quads and scales
 * the font's vertical metrics. codepoints_ and glyphs_ share their indices, which is what lets
 * glyph() search one and return from the other.
 */
#include "engine/platform/font_atlas.h"

// Debian's libstb already carries the implementation; only declarations here.
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace engine {
namespace {

// Sorted, so glyph() can binary-search.
std::vector<char32_t> bakedCodepoints() {
    std::vector<char32_t> cps;
    for (char32_t c = 32; c <= 126; ++c) cps.push_back(c);
    for (char32_t c = 160; c <= 255; ++c) cps.push_back(c);
    // These follow the two ranges in ascending order, so a new mark has to go in at its sorted
    // place. The whole set is 95 + 96 + 14 = 205 code points.
    for (char32_t c : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2026',
                       U'\u20AC', U'\u2190', U'\u2191', U'\u2192', U'\u2193', U'\uFFFD'}) {
        cps.push_back(c);
    }
    return cps;
}

}  // namespace

std::optional<FontAtlas> FontAtlas::load(const std::filesystem::path& path, float pixelSize, std::string& error) {
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(pixelSize >= 4.0f && pixelSize <= 512.0f)) {
        error = fmt::format("font pixel size {} is outside 4..512", pixelSize);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open font {}", path.string());
        return std::nullopt;
    }
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // A file shorter than the 12-byte header gets -1, which also stops the check below before
    // tableDirFits() casts the offset to an unsigned type.
    const int offset = ttf.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    // stb_truetype trusts the table directory; check it lies inside the file
    // before letting it walk there.
    const auto tableDirFits = [&] {
        const auto at = static_cast<std::size_t>(offset);
        if (at + 12 > ttf.size()) return false;
        // The table count is a big-endian 16-bit number and each directory entry takes 16 bytes:
        // 10 tables need 12 + 160 = 172 bytes from the offset.
        const std::size_t tables = (std::size_t{ttf[at + 4]} << 8) | ttf[at + 5];
        return at + 12 + tables * 16 <= ttf.size();
    };
    if (offset < 0 || !tableDirFits() || !stbtt_InitFont(&info, ttf.data(), offset)) {
        error = fmt::format("{} is not a TrueType font", path.string());
        return std::nullopt;
    }

    FontAtlas atlas;
    atlas.pixelSize_ = pixelSize;
    atlas.codepoints_ = bakedCodepoints();
    const int count = static_cast<int>(atlas.codepoints_.size());
    std::vector<int> cpInts(atlas.codepoints_.begin(), atlas.codepoints_.end());
    std::vector<stbtt_packedchar> packed(atlas.codepoints_.size());

    stbtt_pack_range range{};
    range.font_size = pixelSize;
    range.array_of_unicode_codepoints = cpInts.data();
    range.num_chars = count;
    range.chardata_for_range = packed.data();

    // Try atlases of growing area (w x w/2, then w x w) from a little below
    // the estimated ink area, so the first one that packs wastes little.
    const double estimate = 0.3 * static_cast<double>(count) * (pixelSize + 2.0) * (pixelSize + 2.0);
    bool done = false;
    for (int w = 64; w <= 4096 && !done; w *= 2) {
        for (const int h : {w / 2, w}) {
            // At 16 px the estimate is 0.3 * 205 * 18 * 18, about 19926 pixels, so 128 x 128 is
            // skipped and 256 x 128 is tried first. Width 4096 is exempt, so a high estimate alone
            // cannot make the load fail.
            if (static_cast<double>(w) * h < estimate && w < 4096) continue;
            // Refilled with zeros on each try, since a failed one may have left glyphs drawn at
            // another size.
            atlas.alpha_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_pack_context pc;
            // Stride 0 means tightly packed rows, and the 1 px padding keeps filtered sampling
            // from picking up a neighbouring glyph.
            if (!stbtt_PackBegin(&pc, atlas.alpha_.data(), w, h, 0, 1, nullptr)) continue;
            done = stbtt_PackFontRanges(&pc, ttf.data(), offset, &range, 1) != 0;
            stbtt_PackEnd(&pc);
            if (done) {
                atlas.width_ = w;
                atlas.height_ = h;
                break;
            }
        }
    }
    if (!done) {
        error = fmt::format("glyphs of {} at {} px do not fit a 4096 atlas", path.string(), pixelSize);
        return std::nullopt;
    }

    atlas.glyphs_.reserve(packed.size());
    for (int i = 0; i < count; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        // x and y restart at 0 for each glyph, which makes the quad relative to the pen. The last
        // argument turns off snapping to whole pixels, so offsets stay fractional.
        stbtt_GetPackedQuad(packed.data(), atlas.width_, atlas.height_, i, &x, &y, &q, 0);
        atlas.glyphs_.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[static_cast<std::size_t>(i)].xadvance});
    }

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Maps ascent minus descent to pixelSize. With ascent 1900, descent -500, gap 100 and 24 px,
    // the scale is 0.01, giving 19, -5 and a line height of 25.
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelSize);
    atlas.ascent_ = static_cast<float>(ascent) * scale;
    atlas.descent_ = static_cast<float>(descent) * scale;
    atlas.lineHeight_ = static_cast<float>(ascent - descent + lineGap) * scale;
    return atlas;
}

const GlyphQuad* FontAtlas::glyph(char32_t codepoint) const {
    const auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
    if (it == codepoints_.end() || *it != codepoint) return nullptr;
    // The pointer leads into glyphs_, so it must not outlive the atlas.
    return &glyphs_[static_cast<std::size_t>(it - codepoints_.begin())];
}

const GlyphQuad& FontAtlas::fallback() const {
    if (const GlyphQuad* g = glyph(U'\uFFFD')) return *g;
    // Dereferenced unchecked because load() puts '?' in every atlas through the ASCII range.
    return *glyph(U'?');
}

float FontAtlas::measure(std::u32string_view text) const {
    float widest = 0, line = 0;
    for (char32_t c : text) {
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        const GlyphQuad* g = glyph(c);
        line += (g != nullptr ? *g : fallback()).advance;
    }
    // The last line has no newline to close it, so it is compared here. Advances of 5 and 6, a
    // newline, then 7 give 11; empty text gives 0.
    return std::max(widest, line);
}

}  // namespace engine
