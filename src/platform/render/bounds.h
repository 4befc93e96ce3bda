// SPDX-License-Identifier: MIT
// An axis-aligned box: a centre and half sizes (extents), in whatever space its owner says.
#pragma once

#include <cmath>

#include "platform/math.h"

namespace vorla {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size along each axis

    static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }

    bool Contains(Vec3 p) const {
        const Vec3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vec3 d = o.center - center;
        return std::fabs(d.x) <= extents.x + o.extents.x && std::fabs(d.y) <= extents.y + o.extents.y &&
               std::fabs(d.z) <= extents.z + o.extents.z;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

// The box around the eight corners of `local` after the transform `m`: each world extent is the sum of
// the local extents weighted by the absolute matrix entries (Arvo, Graphics Gems, "Transforming
// Axis-Aligned Bounding Boxes").
inline Bounds TransformBounds(const Mat4& m, const Bounds& local) {
    const Vec3 e = local.extents;
    const float* a = m.m;
    return {m.TransformPoint(local.center),
            {std::fabs(a[0]) * e.x + std::fabs(a[4]) * e.y + std::fabs(a[8]) * e.z,
             std::fabs(a[1]) * e.x + std::fabs(a[5]) * e.y + std::fabs(a[9]) * e.z,
             std::fabs(a[2]) * e.x + std::fabs(a[6]) * e.y + std::fabs(a[10]) * e.z}};
}

}  // namespace vorla
