// SPDX-License-Identifier: MIT
// The glyphs of the interface's two faces (DejaVu Sans and its bold) as signed distance fields in
// one single-channel atlas, so one bake serves every text size. Glyphs are baked on first use, any
// code point the font has (accents, "ñ", "¿", "¡" and the rest), and packed in rows; the atlas
// grows taller when full. Baking a glyph costs about half a millisecond, which is why it is not done
// for the whole of Latin-1 up front: the first frame stays fast. What comes up only later in play can
// be baked at load (BakeText), and the rest of the game's texts a few glyphs a frame (QueueText,
// BakeQueued), so no frame that shows them stalls on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorla {

enum class FontFace : std::uint8_t { Regular, Bold };

struct Glyph {
    int index = 0;              // in the font
    float advance = 0;          // base pixels
    float x0 = 0, y0 = 0;       // the quad's bottom-left from the pen, base pixels, y up
    float x1 = 0, y1 = 0;       // its top-right
    int ax = 0, ay = 0;         // the field's top-left in the atlas, pixels from the first row
    int width = 0, height = 0;  // 0 for blanks
};

class FontAtlas {
public:
    static constexpr float kBasePixels = 40;  // em size the fields are baked at
    static constexpr int kPadding = 5;        // base pixels of field around each outline
    static constexpr float kOnEdge = 128;     // field value on the outline, 0..255
    static constexpr float kFieldPerPixel = kOnEdge / kPadding;
    static constexpr int kWidth = 1024;
    static constexpr int kMaxHeight = 4096;

    // Returns null and one line in `error` when a font cannot be read.
    static std::unique_ptr<FontAtlas> Load(const std::string& regularPath, const std::string& boldPath,
                                           std::string& error);
    ~FontAtlas();

    const Glyph& Get(FontFace face, char32_t codepoint);
    // Bakes the characters of the UTF-8 text in both faces now, so no frame that shows them has to.
    void BakeText(std::string_view utf8);
    // Queues the characters of the UTF-8 text in both faces, for BakeQueued.
    void QueueText(std::string_view utf8);
    // Bakes queued glyphs, at least one, until `budget` is spent; false once the queue is empty.
    bool BakeQueued(std::chrono::microseconds budget);
    // Between two glyphs of the face, base pixels.
    float Kerning(FontFace face, const Glyph& left, const Glyph& right) const;
    float ascent(FontFace face) const;   // base pixels above the baseline
    float descent(FontFace face) const;  // below it, negative
    float lineGap(FontFace face) const;

    int width() const { return kWidth; }
    int height() const { return height_; }
    const std::uint8_t* pixels() const { return pixels_.data(); }
    // Rows changed since the last call, [first, end); false when none did.
    bool TakeDirtyRows(int& first, int& end);

private:
    struct Face;
    FontAtlas();
    bool IsBaked(FontFace face, char32_t codepoint) const;
    Glyph Bake(Face& face, char32_t codepoint);

    bool Place(int w, int h, int& x, int& y);

    std::unique_ptr<Face> faces_[2];
    std::vector<std::pair<FontFace, char32_t>> queued_;
    std::size_t nextQueued_ = 0;
    int height_ = 512;
    std::vector<std::uint8_t> pixels_;
    int rowX_ = 0, rowY_ = 0, rowHeight_ = 0;
    int dirtyFirst_ = 0, dirtyEnd_ = 0;
    bool warnedFull_ = false;
};

}  // namespace vorla
