// SPDX-License-Identifier: MIT
// World-space collision shapes and the exact queries between them: rays, separations, sweeps and
// overlaps. Every collider turns into one of two shapes: an oriented box, or a capsule (a segment
// swept by a sphere; a sphere is a capsule whose segment has no length).
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace vorla {

struct Aabb {
    Vec3 min, max;

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    Aabb Expanded(float by) const { return {min - Vec3{by, by, by}, max + Vec3{by, by, by}}; }
    Aabb Merged(const Aabb& o) const { return {Min(min, o.min), Max(max, o.max)}; }
    bool operator==(const Aabb&) const = default;
};

struct Capsule {
    Vec3 a, b;  // ends of the inner segment
    float radius = 0;

    Vec3 Middle() const { return (a + b) * 0.5f; }
    Capsule Moved(Vec3 by) const { return {a + by, b + by, radius}; }
};

struct WorldShape {
    enum class Kind : std::uint8_t { Box, Capsule };

    Kind kind = Kind::Box;
    // Box: centre, unit axes and half extents along them.
    Vec3 center;
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 half;
    // Capsule.
    Capsule capsule;

    static WorldShape Box(Vec3 center, const Vec3 axes[3], Vec3 half);
    static WorldShape MakeCapsule(Vec3 a, Vec3 b, float radius);
};

Aabb BoundsOf(const WorldShape& s);
Aabb BoundsOf(const Capsule& c);
// What a capsule passes over while it moves by `by`.
inline Aabb SweptBounds(const Capsule& c, Vec3 by) { return BoundsOf(c).Merged(BoundsOf(c.Moved(by))); }

// First crossing of the ray origin + dir * t (dir of unit length, 0 <= t <= maxT) into the shape.
// A ray that starts inside a shape does not hit it.
bool RayShape(const WorldShape& s, Vec3 origin, Vec3 dir, float maxT, float& t, Vec3& normal);
// The same against a box; the fast path of ray casts.
bool RayAabb(const Aabb& box, Vec3 origin, Vec3 invDir, float maxT);

// How far a capsule is from a shape: the gap between their surfaces (negative when they overlap, then
// the depth to push the capsule out along normal), the unit normal pointing from the shape towards the
// capsule and the contact point on the shape's surface.
struct Separation {
    float distance = 0;
    Vec3 normal{0, 1, 0};
    Vec3 point;
};
Separation CapsuleSeparation(const Capsule& c, const WorldShape& s);

// Sweeps the capsule along dir (unit) for up to maxDist until its gap to the shape closes to `skin`.
// Returns the distance travelled at contact and the separation there. A capsule already within the
// skin counts as hitting at 0 only when it moves towards the shape.
bool SweepCapsule(const Capsule& c, Vec3 dir, float maxDist, const WorldShape& s, float skin, float& toi,
                  Separation& at);

// The shapes overlap by more than `slop` (touching faces do not overlap).
bool ShapesOverlap(const WorldShape& a, const WorldShape& b, float slop);

}  // namespace vorla
