// SPDX-License-Identifier: MIT
#include "backends/gl/shadow_raster.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The offset a GPU's polygon offset of (1.5, 3) gives a 16-bit depth map: one and a half times the
// depth's slope per texel, and three of its steps.
constexpr float kSlopeOffset = 1.5f;
constexpr float kStepOffset = 3.0f / ShadowRaster::kFar;

// ceil for v >= 0.
int CeilPositive(float v) {
    const int i = static_cast<int>(v);
    return i + (static_cast<float>(i) < v ? 1 : 0);
}

// Keeps the nearer of each texel and the depth (in steps, plus a half to round) that rises by `step` a
// texel: a loop simple enough for the compiler to do eight texels at a time.
void DrawSpan(std::uint16_t* texels, int count, float first, float step) {
    for (int i = 0; i < count; ++i) {
        const float steps = std::min(std::max(first + step * static_cast<float>(i), 0.0f), 65535.0f);
        texels[i] = std::min(texels[i], static_cast<std::uint16_t>(static_cast<int>(steps)));
    }
}

}  // namespace

ShadowRaster::ShadowRaster(int size)
    : size_(size), texels_(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), kFar) {}

void ShadowRaster::Begin() {
    for (int y = drawn_.y0; y < drawn_.y1; ++y)
        std::fill_n(texels_.begin() + y * size_ + drawn_.x0, drawn_.x1 - drawn_.x0, kFar);
    previous_ = drawn_;
    drawn_ = {};
}

void ShadowRaster::DrawTriangle(Vec3 a, Vec3 b, Vec3 c) {
    if (!std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z + c.x + c.y + c.z)) return;
    const float area = SignedArea(a, b, c);
    if (std::fabs(area) < 1e-8f) return;  // edge-on to the light
    // The rows whose texel centres (y + 0.5) the triangle's box holds, inside the border.
    const float last = static_cast<float>(size_ - 2);
    const int y0 = static_cast<int>(std::ceil(std::clamp(std::min({a.y, b.y, c.y}) - 0.5f, 1.0f, last + 1)));
    const int y1 = static_cast<int>(std::floor(std::clamp(std::max({a.y, b.y, c.y}) - 0.5f, 0.0f, last))) + 1;
    // Depth is a plane over the map (the light's projection has no perspective): z = z0 + dzdx x + dzdy y.
    const float dzdx = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / area;
    const float dzdy = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / area;
    const float offset = kSlopeOffset * std::max(std::fabs(dzdx), std::fabs(dzdy)) + kStepOffset;
    // Each edge keeps the centres of a row on one side of the x where it crosses the row, and that x
    // moves along the edge's slope from row to row: the row's span is what all three keep.
    struct Edge {
        float crossAtZero = 0, crossPerY = 0;  // the crossing x = crossAtZero + crossPerY * y
        float keepsAbove = 0;                  // > 0: keeps x past the crossing; < 0: before it
        float levelAtZero = 0, levelPerY = 0;  // a level edge's test, which holds or fails whole rows
    };
    const float inside = area > 0 ? 1.0f : -1.0f;  // either winding: the caller picks the faces
    Edge edges[3];
    const Vec3 ends[3][2] = {{a, b}, {b, c}, {c, a}};
    for (int i = 0; i < 3; ++i) {
        const Vec3 p = ends[i][0], q = ends[i][1];
        // The edge's test at (x, y) is atZero + perY * y + perX * x, kept where it is not negative.
        const float perX = -(q.y - p.y) * inside, perY = (q.x - p.x) * inside;
        const float atZero = ((q.y - p.y) * p.x - (q.x - p.x) * p.y) * inside;
        Edge& e = edges[i];
        e.keepsAbove = perX;
        if (perX != 0) {
            e.crossAtZero = -atZero / perX;
            e.crossPerY = -perY / perX;
        } else {
            e.levelAtZero = atZero;
            e.levelPerY = perY;
        }
    }
    Rect touched{size_, size_, 0, 0};
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        float from = 1.5f, to = last + 0.5f;  // the centres of the first and last texels inside the border
        for (const Edge& e : edges) {
            const float cross = e.crossAtZero + e.crossPerY * py;
            if (e.keepsAbove > 0)
                from = std::max(from, cross);
            else if (e.keepsAbove < 0)
                to = std::min(to, cross);
            else if (e.levelAtZero + e.levelPerY * py < 0)
                to = -1;
        }
        if (to < from) continue;
        // Both lie within the map here, so truncation rounds them: no call to ceil or floor a row.
        const int x0 = CeilPositive(from - 0.5f), x1 = static_cast<int>(to - 0.5f) + 1;
        if (x0 >= x1) continue;
        const float z0 = a.z + dzdx * (static_cast<float>(x0) + 0.5f - a.x) + dzdy * (py - a.y) + offset;
        DrawSpan(&texels_[static_cast<std::size_t>(y * size_ + x0)], x1 - x0, z0 * kFar + 0.5f, dzdx * kFar);
        touched = {std::min(touched.x0, x0), std::min(touched.y0, y), std::max(touched.x1, x1), y + 1};
    }
    Grow(drawn_, touched);
}

ShadowRaster::Rect ShadowRaster::changed() const {
    Rect r = drawn_;
    Grow(r, previous_);
    return r;
}

void ShadowRaster::Grow(Rect& r, const Rect& by) {
    if (by.empty()) return;
    if (r.empty()) {
        r = by;
        return;
    }
    r = {std::min(r.x0, by.x0), std::min(r.y0, by.y0), std::max(r.x1, by.x1), std::max(r.y1, by.y1)};
}

}  // namespace vorla
