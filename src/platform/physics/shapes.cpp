// SPDX-License-Identifier: MIT
#include "platform/physics/shapes.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace vorla {

namespace {

// Compared both with direction components and with squared lengths, so the cut-off in length
// differs between its uses.
constexpr float kParallel = 1e-12f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Signed distance beyond the interval [-h, h], zero inside it: for h = 2, x = 3 gives 1 and x = -3
// gives -1.
float Excess(float x, float h) { return x > h ? x - h : (x < -h ? x + h : 0.0f); }

// Plain dot products undo the box's rotation only because its axes are unit length and
// perpendicular. Points lose the centre first; directions, below, do not.
Vec3 ToLocal(const WorldShape& box, Vec3 p) {
    const Vec3 d = p - box.center;
    return {Dot(d, box.axis[0]), Dot(d, box.axis[1]), Dot(d, box.axis[2])};
}
Vec3 DirToLocal(const WorldShape& box, Vec3 d) {
    return {Dot(d, box.axis[0]), Dot(d, box.axis[1]), Dot(d, box.axis[2])};
}
Vec3 ToWorld(const WorldShape& box, Vec3 l) {
    return box.center + box.axis[0] * l.x + box.axis[1] * l.y + box.axis[2] * l.z;
}
Vec3 DirToWorld(const WorldShape& box, Vec3 l) {
    return box.axis[0] * l.x + box.axis[1] * l.y + box.axis[2] * l.z;
}

float BoxGapSquared(Vec3 p, Vec3 h) {
    const float ex = Excess(p.x, h.x), ey = Excess(p.y, h.y), ez = Excess(p.z, h.z);
    return ex * ex + ey * ey + ez * ez;
}

// The point of the segment a + t d (t in [0, 1]) nearest to the box [-h, h], in the box's frame.
// The squared distance is convex and piecewise quadratic in t, with breaks where the segment crosses a
// face plane: the minimum lies at the stationary point of one of the pieces, or at a break.
float SegmentBoxClosest(Vec3 a, Vec3 d, Vec3 h, float& bestT) {
    // A sphere's segment is a point (the fireball, coins): the one piece below would find it again.
    if (d.x == 0 && d.y == 0 && d.z == 0) {
        bestT = 0.0f;
        return BoxGapSquared(a, h);
    }
    float breaks[8];
    int n = 0;
    breaks[n++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this pair of faces never crosses them, and dividing by its
        // component would blow up.
        if (std::fabs(d[i]) <= kParallel) continue;
        for (const float face : {-h[i], h[i]}) {
            // Only crossings strictly inside the segment count, as both ends are added anyway. Two
            // ends and two crossings on each of three axes fill the array's eight places at most.
            const float t = (face - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) breaks[n++] = t;
        }
    }
    breaks[n++] = 1.0f;
    for (int i = 2; i < n - 1; ++i)  // insertion sort of the inner breaks
        for (int j = i; j > 1 && breaks[j] < breaks[j - 1]; --j) std::swap(breaks[j], breaks[j - 1]);

    bestT = 0.0f;
    float best = BoxGapSquared(a, h);
    for (int k = 0; k + 1 < n; ++k) {
        const float lo = breaks[k], hi = breaks[k + 1];
        // Within a piece no face plane is crossed, so the midpoint tells which axes lie outside
        // the box, and on which side, for the whole piece.
        const float mid = 0.5f * (lo + hi);
        float num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            const float x = a[i] + mid * d[i];
            if (x > h[i] || x < -h[i]) {
                const float offset = a[i] - (x > h[i] ? h[i] : -h[i]);
                num -= offset * d[i];
                den += d[i] * d[i];
            }
        }
        // The stationary point may lie outside its piece, hence the clamp. For h = 1 on each axis,
        // a = (-3, 2, 0) and d = (6, 0, 0), the first piece ends at 1/3 with num 12 and den 36, so
        // t = 1/3 and the squared gap is 1. With den at zero the distance is constant over the
        // piece and its start will do.
        const float t = den > kParallel ? Clamp(num / den, lo, hi) : lo;
        const float f = BoxGapSquared(a + d * t, h);
        // Strict, so equal distances keep the smaller t.
        if (f < best) {
            best = f;
            bestT = t;
        }
    }
    return best;
}

// Closest points of the segments p1-q1 and p2-q2 (Ericson, Real-Time Collision Detection 5.1.9).
void SegmentSegmentClosest(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    constexpr float kEps = 1e-12f;
    float s = 0, t = 0;
    // Segments without length, as spheres have, are handled apart because a or e would be a zero
    // divisor.
    if (a <= kEps && e <= kEps) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= kEps) {
        t = Clamp01(f / e);
    } else {
        const float c = Dot(d1, r);
        if (e <= kEps) {
            s = Clamp01(-c / a);
        } else {
            const float b = Dot(d1, d2);
            const float denom = a * e - b * b;
            // For parallel segments denom vanishes and many pairs are equally near; s = 0 picks
            // one, and t follows from it.
            s = denom > kEps ? Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // Once t is held at an end, the s found for the unclamped t is no longer the nearest,
            // so it is worked out again for that end.
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Any unit vector perpendicular to v, for contacts whose centres coincide.
Vec3 Perpendicular(Vec3 v) {
    // The helper axis must not be nearly parallel to v, or the cross product would shrink to
    // nothing. A zero v falls through to straight up.
    const Vec3 other = std::fabs(v.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 p = Normalize(Cross(Cross(v, other), v));
    return Dot(p, p) > 0 ? p : Vec3{0, 1, 0};
}

Separation CapsuleBox(const Capsule& c, const WorldShape& box) {
    const Vec3 a = ToLocal(box, c.a);
    const Vec3 b = ToLocal(box, c.b);
    const Vec3 d = b - a;
    const Vec3 h = box.half;
    float t = 0;
    const float gap2 = SegmentBoxClosest(a, d, h, t);
    Separation out;
    // Outside the box the difference from p to its clamped copy gives the normal. At a gap of
    // about zero that difference has no usable direction, so the face search below takes over.
    if (gap2 > 1e-12f) {
        const Vec3 p = a + d * t;
        const Vec3 q{Clamp(p.x, -h.x, h.x), Clamp(p.y, -h.y, h.y), Clamp(p.z, -h.z, h.z)};
        const float gap = std::sqrt(gap2);
        out.distance = gap - c.radius;
        out.normal = DirToWorld(box, (p - q) / gap);
        out.point = ToWorld(box, q);
        return out;
    }
    // The segment reaches into the box: push out through the face that needs the shortest push.
    int axis = 0;
    // Leaving through the positive face means moving the segment's lowest end past it; through the
    // negative face, its highest. Take half extents (2, 1, 2) and a segment from y = 0.5 to y = 3
    // on the local y axis: the top needs 0.5, the bottom 4 and each side 2, so the top wins.
    float sign = 1, depth = kInf;
    for (int i = 0; i < 3; ++i) {
        const float lo = a[i] < b[i] ? a[i] : b[i];
        const float hi = a[i] < b[i] ? b[i] : a[i];
        if (h[i] - lo < depth) depth = h[i] - lo, axis = i, sign = 1;
        if (hi + h[i] < depth) depth = hi + h[i], axis = i, sign = -1;
    }
    // The end that decided the depth is projected onto the chosen face to give the contact point.
    Vec3 deepest = (sign > 0) == (a[axis] < b[axis]) ? a : b;
    Vec3 q{Clamp(deepest.x, -h.x, h.x), Clamp(deepest.y, -h.y, h.y), Clamp(deepest.z, -h.z, h.z)};
    q[axis] = sign * h[axis];
    // The radius comes on top of the segment's own push: depth 0.5 and radius 0.3 give -0.8.
    out.distance = -depth - c.radius;
    out.normal = box.axis[axis] * sign;
    out.point = ToWorld(box, q);
    return out;
}

Separation CapsuleCapsule(const Capsule& c, const Capsule& s) {
    Vec3 onC, onS;
    SegmentSegmentClosest(c.a, c.b, s.a, s.b, onC, onS);
    const Vec3 between = onC - onS;
    const float len = Length(between);
    Separation out;
    if (len > 1e-7f) {
        out.normal = between / len;
    } else {
        // Crossing segments give no direction between them. The part of the offset between the
        // middles that is perpendicular to s's segment pushes c to the side it is mostly on; if
        // that vanishes too, a perpendicular is chosen.
        const Vec3 axis = s.b - s.a;
        const Vec3 toward = c.Middle() - s.Middle();
        const Vec3 across =
            toward - axis * (Dot(axis, axis) > 0 ? Dot(toward, axis) / Dot(axis, axis) : 0.0f);
        out.normal = Dot(across, across) > 1e-12f ? Normalize(across) : Perpendicular(axis);
    }
    out.distance = len - c.radius - s.radius;
    out.point = onS + out.normal * s.radius;
    return out;
}

bool RayBox(const WorldShape& box, Vec3 origin, Vec3 dir, float maxT, float& t, Vec3& normal) {
    const Vec3 o = ToLocal(box, origin);
    const Vec3 d = DirToLocal(box, dir);
    // Intersects the ray's intervals between the three pairs of faces: the latest entry and the
    // earliest exit remain, and the box is missed once they cross. From x = -5 along +x, half
    // extent 1 gives entry 4 and exit 6.
    float enter = -kInf, exit = kInf;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float h = box.half[i];
        if (std::fabs(d[i]) <= kParallel) {
            if (o[i] < -h || o[i] > h) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (-h - o[i]) * inv, t2 = (h - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) enter = t1, enterAxis = i;
        if (t2 < exit) exit = t2;
        if (enter > exit) return false;
    }
    // A negative entry means that the origin is inside the box or already past it. The outputs are
    // written only on a hit.
    if (enterAxis < 0 || enter < 0.0f || enter > maxT) return false;
    t = enter;
    // The face entered looks back against the ray along the entry axis.
    normal = box.axis[enterAxis] * (d[enterAxis] > 0 ? -1.0f : 1.0f);
    return true;
}

bool RaySphere(Vec3 center, float radius, Vec3 origin, Vec3 dir, float& t) {
    const Vec3 m = origin - center;
    const float b = Dot(m, dir);
    const float c = Dot(m, m) - radius * radius;
    // Outside the sphere and heading away from its centre, so there is nothing to solve.
    if (c > 0 && b > 0) return false;
    const float disc = b * b - c;
    if (disc < 0) return false;
    // The nearer root, for a unit dir. From 5 away, straight at a sphere of radius 1, b = -5 and c
    // = 24 leave a root of 1, so t = 4.
    t = -b - std::sqrt(disc);
    return t >= 0;
}

bool RayCapsule(const Capsule& cap, Vec3 origin, Vec3 dir, float maxT, float& t, Vec3& normal) {
    const Vec3 axis = cap.b - cap.a;
    const float len2 = Dot(axis, axis);
    // Tests the origin against the whole capsule first. The end spheres and the side are tried
    // separately below, so a ray from inside the middle could otherwise hit an end sphere from
    // within.
    const float along = len2 > 0 ? Clamp01(Dot(origin - cap.a, axis) / len2) : 0.0f;
    const Vec3 nearest = cap.a + axis * along;
    if (Dot(origin - nearest, origin - nearest) <= cap.radius * cap.radius) return false;  // starts inside

    float best = kInf;
    Vec3 bestNormal;
    float ts = 0;
    for (const Vec3 end : {cap.a, cap.b}) {
        if (RaySphere(end, cap.radius, origin, dir, ts) && ts < best) {
            best = ts;
            bestNormal = (origin + dir * ts - end) / cap.radius;
        }
        // Both ends of a sphere are the same point.
        if (len2 <= 0) break;
    }
    if (len2 > 0) {
        const float len = std::sqrt(len2);
        const Vec3 u = axis / len;
        const Vec3 m = origin - cap.a;
        // Removing the part along the axis turns the side into a circle seen end on, and the
        // quadratic is solved there.
        const Vec3 mPerp = m - u * Dot(m, u);
        const Vec3 dPerp = dir - u * Dot(dir, u);
        const float qa = Dot(dPerp, dPerp), qb = Dot(mPerp, dPerp);
        const float qc = Dot(mPerp, mPerp) - cap.radius * cap.radius;
        const float disc = qb * qb - qa * qc;
        // A ray along the axis has no perpendicular motion and can only meet the end spheres.
        if (qa > kParallel && disc >= 0) {
            const float tc = (-qb - std::sqrt(disc)) / qa;
            const Vec3 p = origin + dir * tc;
            const float s = Dot(p - cap.a, u);
            // The quadratic describes an endless cylinder; hits beyond either end of the segment
            // belong to the spheres.
            if (tc >= 0 && s >= 0 && s <= len && tc < best) {
                best = tc;
                bestNormal = Normalize(p - cap.a - u * s);
            }
        }
    }
    // A miss leaves best infinite, which fails here for any finite maxT.
    if (best > maxT) return false;
    t = best;
    normal = bestNormal;
    return true;
}

// Separating axes of two oriented boxes (Ericson 4.4.1); the boxes overlap when every axis shows a
// penetration deeper than the slop.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b, float slop) {
    // Most pairs part on one of a's faces (a thin wall of a trigger against the blocks near it), mostly
    // across its thinnest side: those faces go first, thinnest first, and each row of the rotation is
    // made only when the faces before it did not part the boxes. Every axis is tested the same way
    // whatever the order, so the answer is too.
    float r[3][3], absR[3][3], t[3];
    const Vec3 d = b.center - a.center;
    const Vec3 ha = a.half, hb = b.half;
    const auto partsOnFaceOfA = [&](int i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Dot(a.axis[i], b.axis[j]);
            // The small addition widens the projected radii, so rounding on nearly parallel edges
            // leans towards overlap.
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
        t[i] = Dot(d, a.axis[i]);
        const float rb = hb.x * absR[i][0] + hb.y * absR[i][1] + hb.z * absR[i][2];
        // What is left after taking the centre distance from both radii is the penetration. Two
        // aligned boxes of half extent 1 placed 1.99 apart overlap by 0.01, which a slop of 0.02
        // counts as apart.
        return ha[i] + rb - std::fabs(t[i]) <= slop;
    };
    int order[3] = {0, 1, 2};
    if (ha[order[1]] < ha[order[0]]) std::swap(order[0], order[1]);
    if (ha[order[2]] < ha[order[1]]) std::swap(order[1], order[2]);
    if (ha[order[1]] < ha[order[0]]) std::swap(order[0], order[1]);
    for (const int i : order)
        if (partsOnFaceOfA(i)) return false;
    // The faces of b and the edge pairs read every row of r, absR and t, so they can run only
    // after all three faces of a have been tested.
    for (int j = 0; j < 3; ++j) {
        const float ra = ha.x * absR[0][j] + ha.y * absR[1][j] + ha.z * absR[2][j];
        // Projects the centre offset on b's axis from its parts along a's axes.
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (ra + hb[j] - std::fabs(tj) <= slop) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is a.axis[i] x b.axis[j], of length sin(angle); parallel edges give none.
            const float axisLength2 = 1 - r[i][j] * r[i][j];
            if (axisLength2 < 1e-6f) continue;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            // The radii and the distance are all scaled by the length of the unnormalised axis, so
            // the slop must be too: edges 30 degrees apart halve it.
            if (ra + rb - std::fabs(tl) <= slop * std::sqrt(axisLength2)) return false;
        }
    }
    return true;
}

}  // namespace

WorldShape WorldShape::Box(Vec3 center, const Vec3 axes[3], Vec3 half) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    for (int i = 0; i < 3; ++i) s.axis[i] = axes[i];
    s.half = half;
    return s;
}

WorldShape WorldShape::MakeCapsule(Vec3 a, Vec3 b, float radius) {
    WorldShape s;
    s.kind = Kind::Capsule;
    s.capsule = {a, b, radius};
    s.center = (a + b) * 0.5f;
    return s;
}

Aabb BoundsOf(const Capsule& c) {
    const float r = c.radius;
    return {Min(c.a, c.b) - Vec3{r, r, r}, Max(c.a, c.b) + Vec3{r, r, r}};
}

Aabb BoundsOf(const WorldShape& s) {
    if (s.kind == WorldShape::Kind::Capsule) return BoundsOf(s.capsule);
    Vec3 extent;
    // Each box axis adds the size of its component along the world axis. Half extents (2, 1, 1)
    // turned 45 degrees about z reach about 2.12 in x.
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(s.axis[0][i]) * s.half.x + std::fabs(s.axis[1][i]) * s.half.y +
                    std::fabs(s.axis[2][i]) * s.half.z;
    return {s.center - extent, s.center + extent};
}

bool RayShape(const WorldShape& s, Vec3 origin, Vec3 dir, float maxT, float& t, Vec3& normal) {
    if (s.kind == WorldShape::Kind::Box) return RayBox(s, origin, dir, maxT, t, normal);
    return RayCapsule(s.capsule, origin, dir, maxT, t, normal);
}

bool RayAabb(const Aabb& box, Vec3 origin, Vec3 invDir, float maxT) {
    // Starting the entry at 0 lets a ray from inside the box pass, unlike RayShape. The bounds of
    // a shape may hold the origin while the shape itself does not.
    float enter = 0, exit = maxT;
    for (int i = 0; i < 3; ++i) {
        float t1 = (box.min[i] - origin[i]) * invDir[i];
        float t2 = (box.max[i] - origin[i]) * invDir[i];
        // Zero times infinity gives NaN, which fails every comparison. With an inverse of minus
        // infinity and the origin on the max face, t1 is plus infinity and the swap is skipped, so
        // without this branch the box would be missed.
        if (std::isnan(t1) || std::isnan(t2)) {  // parallel ray exactly on a face plane
            if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
            continue;
        }
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) enter = t1;
        if (t2 < exit) exit = t2;
        if (enter > exit) return false;
    }
    return true;
}

Separation CapsuleSeparation(const Capsule& c, const WorldShape& s) {
    if (s.kind == WorldShape::Kind::Box) return CapsuleBox(c, s);
    return CapsuleCapsule(c, s.capsule);
}

bool SweepCapsule(const Capsule& c, Vec3 dir, float maxDist, const WorldShape& s, float skin, float& toi,
                  Separation& at) {
    // Conservative advancement: the plane through the closest points separates the two shapes, so
    // travelling until the capsule reaches that plane can never pass through the shape.
    constexpr float kTolerance = 1e-4f;
    constexpr float kAway = 1e-6f;
    float t = 0;
    for (int i = 0; i < 24; ++i) {
        at = CapsuleSeparation(c.Moved(dir * t), s);
        const float gap = at.distance - skin;
        // Speed towards the plane per unit travelled. A gap of 1 met at 60 degrees to the normal
        // closes at 0.5, so the capsule may advance by 2.
        const float approach = -Dot(dir, at.normal);
        if (gap <= kTolerance) {
            // A capsule that starts within the skin may slide along the surface or leave it; only
            // movement towards the shape is stopped.
            if (t == 0 && approach <= kAway) return false;
            toi = t;
            return true;
        }
        // Moving along the separating plane or away from it can never close the gap.
        if (approach <= kAway) return false;
        t += gap / approach;
        if (t > maxDist) return false;
    }
    // After 24 advances without meeting the tolerance, the distance reached so far is reported as
    // a hit.
    toi = t;
    return true;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b, float slop) {
    if (a.kind == WorldShape::Kind::Box && b.kind == WorldShape::Kind::Box) return BoxesOverlap(a, b, slop);
    // CapsuleSeparation needs a capsule as its first shape. Overlap is symmetric, so when only b
    // is a capsule the two are swapped.
    if (a.kind == WorldShape::Kind::Capsule) return CapsuleSeparation(a.capsule, b).distance < -slop;
    return CapsuleSeparation(b.capsule, a).distance < -slop;
}

}  // namespace vorla
