// SPDX-License-Identifier: MIT
#include "backends/gl/text_layout.h"

namespace vorla {

namespace {

// Turns UTF-8 into code points, then glyphs, then lines and placed quads. Layout fills the
// per-code-point arrays first, because BreakLines and Measure read widths from them as differences
// of running pen positions, and the block can be aligned only once the lines are known. Pen
// positions stay in base pixels until scale_ converts them. Each Layout call overwrites the
// working vectors, so one object handles one layout at a time.
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        const int length = c < 0x80           ? 1
                           : (c >> 5) == 0x6  ? 2
                           : (c >> 4) == 0xE  ? 3
                           : (c >> 3) == 0x1E ? 4
                                              : 0;
        char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        // The length test comes before the loop, so a sequence cut off by the end of the text
        // reads nothing past it.
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            ok = IsContinuation(s[i + static_cast<std::size_t>(k)]);
            cp = (cp << 6) | (s[i + static_cast<std::size_t>(k)] & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= kMin[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        out.push_back(ok ? cp : kReplacement);
        // A bad sequence skips only one byte, so what follows is decoded afresh: E2 41 gives
        // U+FFFD and then 'A'.
        i += ok ? static_cast<std::size_t>(length) : 1;
    }
}

// With advances 10 and 12 and kerning -1 between them, pen_[1] is 9, and Measure(0, 1) adds the 1
// back to give 10. The early return also keeps end - 1 from wrapping at zero.
float TextLayout::Measure(std::size_t begin, std::size_t end) const {
    if (end <= begin) return 0;
    // The kerning after the last glyph is with one outside the range.
    return (pen_[end] - pen_[begin] - kernAfter_[end - 1]) * scale_;
}

void TextLayout::AddLine(std::size_t begin, std::size_t end) {
    while (end > begin && codepoints_[end - 1] == U' ') --end;  // trailing blanks take no room
    lines_.push_back({begin, end, Measure(begin, end)});
}

void TextLayout::BreakLines(float maxWidth) {
    lines_.clear();
    const std::size_t n = codepoints_.size();
    std::size_t lineBegin = 0;
    std::size_t i = 0;
    // Running to i == n closes the last line, so even empty text yields one line and Layout's
    // lines_.size() - 1 cannot wrap.
    while (i <= n) {
        if (i == n || codepoints_[i] == U'\n') {
            AddLine(lineBegin, i);
            lineBegin = ++i;
            continue;
        }
        if (codepoints_[i] == U' ') {
            ++i;
            continue;
        }
        std::size_t wordEnd = i;
        while (wordEnd < n && codepoints_[wordEnd] != U' ' && codepoints_[wordEnd] != U'\n') ++wordEnd;
        if (i > lineBegin && Measure(lineBegin, wordEnd) > maxWidth) {
            AddLine(lineBegin, i);
            lineBegin = i;
        }
        i = wordEnd;
    }
}

void TextLayout::Layout(FontAtlas& atlas, std::string_view utf8, const TextBox& box,
                        std::vector<GlyphQuad>& out) {
    out.clear();
    atlas_ = &atlas;
    face_ = box.face;
    scale_ = box.pixelSize / FontAtlas::kBasePixels;
    DecodeUtf8(utf8, codepoints_);
    glyphs_.clear();
    for (const char32_t c : codepoints_) glyphs_.push_back(&atlas.Get(box.face, c));
    const std::size_t n = glyphs_.size();
    kernAfter_.assign(n, 0.0f);
    pen_.assign(n + 1, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 1 < n) kernAfter_[i] = atlas.Kerning(face_, *glyphs_[i], *glyphs_[i + 1]);
        pen_[i + 1] = pen_[i] + glyphs_[i]->advance + kernAfter_[i];
    }
    // Half a pixel of slack keeps rounding from wrapping a line that just fits.
    BreakLines(box.rect.width + 0.5f);

    const float ascent = atlas.ascent(face_) * scale_, descent = atlas.descent(face_) * scale_;
    const float lineHeight = ascent - descent + atlas.lineGap(face_) * scale_;
    const float blockHeight = lineHeight * static_cast<float>(lines_.size() - 1) + ascent - descent;
    const int column = static_cast<int>(box.align) % 3, row = static_cast<int>(box.align) / 3;
    const float top = box.rect.y + box.rect.height;
    const float blockTop = row == 0   ? top
                           : row == 1 ? top - (box.rect.height - blockHeight) * 0.5f
                                      : box.rect.y + blockHeight;
    float baseline = blockTop - ascent;
    for (const Line& line : lines_) {
        // Negative for a word wider than the rect, so a centred one spills out equally on both
        // sides.
        const float spare = box.rect.width - line.width;
        float pen = box.rect.x + (column == 0 ? 0 : column == 1 ? spare * 0.5f : spare);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = *glyphs_[i];
            if (g.width > 0)
                out.push_back({pen + g.x0 * scale_, baseline + g.y0 * scale_, pen + g.x1 * scale_,
                               baseline + g.y1 * scale_, &g});
            pen += (g.advance + kernAfter_[i]) * scale_;
        }
        baseline -= lineHeight;
    }
}

}  // namespace vorla
