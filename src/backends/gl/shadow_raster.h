// SPDX-License-Identifier: MIT
// A shadow map's depth, drawn on the CPU. A map the GPU draws and the same frame then samples costs a
// software rasteriser a stop: it finishes everything queued before the first draw that reads the map,
// and the frame is split in two. The casters are a few hundred small triangles, so drawing them here
// and uploading the texels that changed costs less than that stop, on any machine.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace vorla {

class ShadowRaster {
public:
    static constexpr std::uint16_t kFar = 0xffff;

    // Texels [x0, x1) by [y0, y1).
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };

    explicit ShadowRaster(int size);

    // Twice the triangle's area in the map, positive when it winds anticlockwise (the map's y runs up).
    static float SignedArea(Vec3 a, Vec3 b, Vec3 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }

    // Starts the next map: what the last one drew goes back to the far plane.
    void Begin();

    // A triangle in the map's window space: x and y in texels, z the depth in [0, 1]. A texel whose
    // centre it covers keeps the nearer depth. The depth is pushed back by the triangle's slope and a
    // little more, as a polygon offset would, so a lit face never shadows itself. The outermost texels
    // stay at the far plane: a lookup past the map's edge reads them, so what lies outside is lit.
    void DrawTriangle(Vec3 a, Vec3 b, Vec3 c);

    // What differs from the map before Begin: the texels the last map drew and this one's.
    Rect changed() const;

    int size() const { return size_; }
    const std::uint16_t* texels() const { return texels_.data(); }
    std::uint16_t at(int x, int y) const { return texels_[static_cast<std::size_t>(y * size_ + x)]; }

private:
    static void Grow(Rect& r, const Rect& by);

    int size_;
    std::vector<std::uint16_t> texels_;
    Rect drawn_;     // this map's
    Rect previous_;  // the last map's, cleared by Begin
};

}  // namespace vorla
