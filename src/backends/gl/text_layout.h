// SPDX-License-Identifier: MIT
// Lays a label's UTF-8 text out in its rect: lines break at '\n' and, when a line would be wider
// than the rect, before the word that overflows (a single word wider than the rect stays whole and
// overflows). The block of lines is aligned in the rect as the label says. Pixels, y up.
#pragma once

#include <string_view>
#include <vector>

#include "backends/gl/font_atlas.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace vorla {

struct TextBox {
    UiRect rect;
    float pixelSize = 16;  // em size
    TextAlign align = TextAlign::Center;
    FontFace face = FontFace::Regular;
};

struct GlyphQuad {
    float x0, y0, x1, y1;  // on screen
    const Glyph* glyph;    // its place in the atlas
};

class TextLayout {
public:
    // Replaces `out` with the quads of the visible glyphs.
    void Layout(FontAtlas& atlas, std::string_view utf8, const TextBox& box, std::vector<GlyphQuad>& out);

private:
    struct Line {
        std::size_t begin, end;  // code points
        float width;
    };

    float Measure(std::size_t begin, std::size_t end) const;
    void BreakLines(float maxWidth);
    void AddLine(std::size_t begin, std::size_t end);

    std::vector<const Glyph*> glyphs_;  // of each code point
    std::vector<char32_t> codepoints_;
    std::vector<float> kernAfter_;  // base pixels between each glyph and the next
    std::vector<float> pen_;        // base pixels from the first glyph to each one
    std::vector<Line> lines_;
    FontAtlas* atlas_ = nullptr;
    FontFace face_ = FontFace::Regular;
    float scale_ = 1;  // screen pixels per base pixel
};

// UTF-8 to code points; a malformed sequence reads as U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace vorla
