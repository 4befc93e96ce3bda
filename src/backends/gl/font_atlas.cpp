// SPDX-License-Identifier: MIT
#include "backends/gl/font_atlas.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "backends/gl/text_layout.h"
#include "platform/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace vorla {

// Turns characters of two TrueType faces into signed distance fields, packed into one growing
// single-channel atlas. Get bakes a glyph on its first use: Bake makes the field, Place finds room
// for it, and the result is cached per face. QueueText and BakeQueued do the same work ahead of
// time, in slices. Touched rows gather in one dirty range until TakeDirtyRows hands it over, so
// rows are best taken after the lookups that may bake.
struct FontAtlas::Face {
    // `info` points into these bytes instead of copying them, so they must stay in place and
    // unchanged while the face is used.
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to base pixels
    float ascent = 0, descent = 0, lineGap = 0;
    Glyph latin[256];
    // A separate flag, because a blank glyph is a valid result: without it a space would be baked
    // again at every lookup.
    bool baked[256] = {};
    std::unordered_map<char32_t, Glyph> others;  // nodes: references stay valid as it grows
};

namespace {

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

FontAtlas::FontAtlas() : pixels_(static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(height_), 0) {}

FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& regularPath, const std::string& boldPath,
                                           std::string& error) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    const std::string* paths[2] = {&regularPath, &boldPath};
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<Face>();
        const std::string& path = *paths[i];
        if (!ReadFile(path, face->file)) {
            error = "cannot read the font " + path + " (it comes with the package fonts-dejavu-core)";
            return nullptr;
        }
        // Font 0 is the first of a collection, or the only one of a plain file. A negative offset
        // means unrecognised data and must not reach stbtt_InitFont.
        const int offset = stbtt_GetFontOffsetForIndex(face->file.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->file.data(), offset)) {
            error = "the font " + path + " is not a TrueType font (reinstall the package fonts-dejavu-core)";
            return nullptr;
        }
        // Maps the em square to `kBasePixels`: in a font of 2048 units per em, an advance of 1024
        // becomes half of `kBasePixels`.
        face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBasePixels);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
        face->ascent = static_cast<float>(ascent) * face->scale;
        face->descent = static_cast<float>(descent) * face->scale;
        face->lineGap = static_cast<float>(gap) * face->scale;
        atlas->faces_[i] = std::move(face);
    }
    return atlas;
}

// The result is cached whatever Bake returns, so a glyph that found no room stays blank and is not
// tried again.
const Glyph& FontAtlas::Get(FontFace which, char32_t codepoint) {
    Face& face = *faces_[static_cast<int>(which)];
    if (codepoint < 256) {
        if (!face.baked[codepoint]) {
            face.latin[codepoint] = Bake(face, codepoint);
            face.baked[codepoint] = true;
        }
        return face.latin[codepoint];
    }
    auto it = face.others.find(codepoint);
    if (it == face.others.end()) it = face.others.emplace(codepoint, Bake(face, codepoint)).first;
    return it->second;
}

void FontAtlas::BakeText(std::string_view utf8) {
    std::vector<char32_t> codepoints;
    DecodeUtf8(utf8, codepoints);
    for (FontFace face : {FontFace::Regular, FontFace::Bold})
        for (char32_t c : codepoints) Get(face, c);
}

void FontAtlas::QueueText(std::string_view utf8) {
    std::vector<char32_t> codepoints;
    DecodeUtf8(utf8, codepoints);
    for (FontFace face : {FontFace::Regular, FontFace::Bold})
        for (char32_t c : codepoints) queued_.emplace_back(face, c);
}

// Returns true while entries remain. The clock is read only after a bake, so even a zero budget
// makes progress, and a call can overrun by one glyph.
bool FontAtlas::BakeQueued(std::chrono::microseconds budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    while (nextQueued_ < queued_.size()) {
        const auto [face, c] = queued_[nextQueued_++];
        // The queue may hold duplicates, or characters Get has baked since; they are skipped at no
        // cost to the budget.
        if (IsBaked(face, c)) continue;
        Get(face, c);
        if (Clock::now() - start >= budget) break;
    }
    if (nextQueued_ < queued_.size()) return true;
    queued_ = {};
    // Has to restart with the emptied queue, or the next texts queued would be passed over.
    nextQueued_ = 0;
    return false;
}

bool FontAtlas::IsBaked(FontFace which, char32_t codepoint) const {
    const Face& face = *faces_[static_cast<int>(which)];
    return codepoint < 256 ? face.baked[codepoint] : face.others.count(codepoint) > 0;
}

Glyph FontAtlas::Bake(Face& face, char32_t codepoint) {
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face.info, g.index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * face.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* field =
        stbtt_GetGlyphSDF(&face.info, face.scale, g.index, kPadding, static_cast<unsigned char>(kOnEdge),
                          kFieldPerPixel, &w, &h, &xoff, &yoff);
    // The advance is set before this point, so a space still moves the pen.
    if (!field) return g;  // a blank: advance only
    int x = 0, y = 0;
    if (Place(w, h, x, y)) {
        // Copied row by row, since the field is `w` bytes wide and the atlas `kWidth`. The address
        // is taken only after Place, which may have reallocated `pixels_`.
        for (int row = 0; row < h; ++row)
            std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * kWidth + static_cast<std::size_t>(x)],
                        field + static_cast<std::ptrdiff_t>(row) * w, static_cast<std::size_t>(w));
        g.ax = x;
        g.ay = y;
        g.width = w;
        g.height = h;
        g.x0 = static_cast<float>(xoff);
        g.x1 = static_cast<float>(xoff + w);
        // stb_truetype measures y downwards from the baseline, the glyph upwards: `yoff` -20 with
        // `h` 26 gives `y0` -6 and `y1` 20.
        g.y0 = static_cast<float>(-(yoff + h));
        g.y1 = static_cast<float>(-yoff);
    } else if (!warnedFull_) {
        warnedFull_ = true;
        Log::Warning("the glyph atlas is full; further characters show blank");
    }
    stbtt_FreeSDF(field, nullptr);
    return g;
}

// Fills shelves from left to right. When a glyph does not fit, a new shelf opens below the tallest
// one of the current shelf, and the space left at the right stays unused.
bool FontAtlas::Place(int w, int h, int& x, int& y) {
    if (w > kWidth) return false;
    if (rowX_ + w > kWidth) {
        rowY_ += rowHeight_;
        rowX_ = 0;
        rowHeight_ = 0;
    }
    while (rowY_ + h > height_) {
        if (height_ * 2 > kMaxHeight) return false;
        height_ *= 2;
        // The width is fixed, so the added rows go at the end and glyphs already placed keep their
        // texel positions; coordinates divided by the height do change.
        pixels_.resize(static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(height_), 0);
        dirtyFirst_ = 0;  // a new texture of the new size takes every row
        dirtyEnd_ = height_;
    }
    x = rowX_;
    y = rowY_;
    // The extra column here and row below leave a gap, which keeps filtering at a glyph's edge
    // from picking up its neighbour.
    rowX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h + 1);
    // An empty range starts at 0, so taking the minimum with it would stretch the upload to the
    // top of the atlas.
    dirtyFirst_ = dirtyEnd_ > dirtyFirst_ ? std::min(dirtyFirst_, y) : y;
    dirtyEnd_ = std::max(dirtyEnd_, y + h);
    return true;
}

// Each range [first, end) is reported once and then forgotten, so the caller has to upload it.
bool FontAtlas::TakeDirtyRows(int& first, int& end) {
    if (dirtyEnd_ <= dirtyFirst_) return false;
    first = dirtyFirst_;
    end = dirtyEnd_;
    dirtyFirst_ = dirtyEnd_ = 0;
    return true;
}

// Glyph indices belong to one font, so both glyphs must come from the face `which`. The result is
// in base pixels.
float FontAtlas::Kerning(FontFace which, const Glyph& left, const Glyph& right) const {
    const Face& face = *faces_[static_cast<int>(which)];
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, left.index, right.index)) * face.scale;
}

float FontAtlas::ascent(FontFace face) const { return faces_[static_cast<int>(face)]->ascent; }
float FontAtlas::descent(FontFace face) const { return faces_[static_cast<int>(face)]->descent; }
float FontAtlas::lineGap(FontFace face) const { return faces_[static_cast<int>(face)]->lineGap; }

}  // namespace vorla
