// SPDX-License-Identifier: MIT
// Axis-aligned rectangles of the interface and the maps between its spaces. The interface has no
// rotation, so a space differs from the canvas only by an offset and a per-axis scale.
#pragma once

#include "platform/math.h"

namespace vorla {

constexpr Vec2 PerAxis(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    // Half-open, so a point on the edge between two neighbours belongs to one of them only.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    constexpr bool Overlaps(const UiRect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    // The part both cover; empty (zero size) when they do not overlap.
    constexpr UiRect Intersection(const UiRect& o) const {
        const float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        const float x1 = x + width < o.x + o.width ? x + width : o.x + o.width;
        const float y1 = y + height < o.y + o.height ? y + height : o.y + o.height;
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const UiRect&) const = default;

    static constexpr UiRect FromCorners(Vec2 a, Vec2 b) {
        const float x0 = a.x < b.x ? a.x : b.x, x1 = a.x < b.x ? b.x : a.x;
        const float y0 = a.y < b.y ? a.y : b.y, y1 = a.y < b.y ? b.y : a.y;
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// p -> offset + scale * p, per axis.
struct UiSpace {
    Vec2 offset;
    Vec2 scale{1, 1};

    constexpr Vec2 Apply(Vec2 p) const { return offset + PerAxis(scale, p); }
    // A negative scale mirrors; the result is still a rect with a positive size.
    constexpr UiRect Apply(const UiRect& r) const {
        return UiRect::FromCorners(Apply(r.min()), Apply(r.max()));
    }
    // This space after a scale by `s` about the point `center` of it.
    constexpr UiSpace ScaledAbout(Vec2 center, Vec2 s) const {
        const Vec2 shift{center.x * (1 - s.x), center.y * (1 - s.y)};
        return {Apply(shift), PerAxis(scale, s)};
    }
};

// Where an object of the interface lies: its rect in its parent's space, and the map from that
// space, with the object's own scale about its pivot applied, to canvas units. Its children are laid
// out in the same coordinates as `rect`.
struct UiPlacement {
    UiRect rect;
    UiSpace space;

    constexpr UiRect canvasRect() const { return space.Apply(rect); }
};

}  // namespace vorla
