// SPDX-License-Identifier: MIT
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <utility>

namespace vorla {

namespace {

// Turns a shape description into a triangle mesh centred on the description's centre. BuildMesh
// picks one Add function by shape. That function computes points from half the size and passes
// faces to a Builder, directly or through Lathe for shapes revolved about y. All faces end in Tri,
// which fixes the winding and appends to the mesh. Triangles share no vertices, so each facet
// keeps its own flat normal.
constexpr float kTwoPi = 2.0f * kPi;

// Writes flat-shaded triangles. Each triangle is given a rough outward direction and its winding is
// turned to match, so the shapes below only have to get their points around each face in order.
class Builder {
public:
    explicit Builder(MeshData& out) : out_(out) {}

    // Takes the normal from the cross product, whose length is twice the triangle's area. If it
    // points against the outward hint, swapping two corners reverses the winding and the normal is
    // negated to agree. The hint needs only to lie on the correct side; it does not have to be
    // perpendicular or of unit length.
    void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
        Vec3 n = Cross(b - a, c - a);
        const float len = Length(n);
        if (len < 1e-12f) return;  // points that meet (a pole, a zero-length side) make no facet
        if (Dot(n, outward) < 0) {
            std::swap(b, c);
            n = -n;
        }
        n = n / len;
        for (const Vec3 p : {a, b, c}) {
            // The index is read before the position is pushed, so it names the vertex about to be
            // added.
            out_.indices.push_back(static_cast<std::uint32_t>(out_.positions.size()));
            out_.positions.push_back(p);
            out_.normals.push_back(n);
        }
    }
    // Points in order around the face.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    // On a convex piece, a face looks away from any point inside it.
    void ConvexTri(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) { Tri(a, b, c, (a + b + c) / 3.0f - inside); }
    // The direction runs from the inside point to the average of the corners. The piece must be
    // convex around that point, or a face could be turned inwards.
    void ConvexQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
        Quad(a, b, c, d, (a + b + c + d) / 4.0f - inside);
    }

private:
    MeshData& out_;
};

struct ProfilePoint {
    float r;  // fraction of the radii
    float y;  // height above the centre
};

// Revolves a profile (top to bottom) about the y axis through `center`, with radii rx and rz.
void Lathe(Builder& b, const ProfilePoint* profile, int count, Vec3 center, float rx, float rz,
           int segments) {
    // Taking j modulo segments makes the last column reuse angle 0 exactly, so the seam closes
    // without a rounding gap.
    auto at = [&](const ProfilePoint& p, int j) {
        const float a = kTwoPi * static_cast<float>(j % segments) / static_cast<float>(segments);
        return center + Vec3{p.r * rx * std::cos(a), p.y, p.r * rz * std::sin(a)};
    };
    for (int k = 0; k + 1 < count; ++k) {
        const ProfilePoint& top = profile[k];
        const ProfilePoint& bottom = profile[k + 1];
        for (int j = 0; j < segments; ++j) {
            // A radius of exactly 0 is a point on the axis, where the band becomes a fan of
            // triangles. This is how flat caps are made too: the cylinder's first step goes from
            // radius 0 to 1 at the same height. The centre passed along must lie inside the solid,
            // since it decides which way faces look.
            if (top.r == 0)
                b.ConvexTri(center + Vec3{0, top.y, 0}, at(bottom, j), at(bottom, j + 1), center);
            else if (bottom.r == 0)
                b.ConvexTri(at(top, j), at(top, j + 1), center + Vec3{0, bottom.y, 0}, center);
            else
                b.ConvexQuad(at(top, j), at(top, j + 1), at(bottom, j + 1), at(bottom, j), center);
        }
    }
}

void AddBox(Builder& b, const MeshDesc& d) {
    const Vec3 h = d.size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes follow in cyclic order: for axis 1 (y), u is 2 (z) and v is 0 (x).
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (const float s : {-1.0f, 1.0f}) {
            Vec3 p[4];
            // The sign pairs walk around the face, so consecutive points share an edge; a crossed
            // order would fold the quad.
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                p[i][axis] = s * h[axis];
                p[i][u] = su[i] * h[u];
                p[i][v] = sv[i] * h[v];
                p[i] += d.center;
            }
            b.ConvexQuad(p[0], p[1], p[2], p[3], d.center);
        }
    }
}

// Every corner of the box is cut by a small triangle; each of its three points lies on the face of one
// axis, pulled in by the bevel along the other two.
void AddBevelBox(Builder& b, const MeshDesc& d) {
    const Vec3 h = d.size * 0.5f;
    // Staying below the smallest half size leaves a little of each flat face. With half sizes 1, 2
    // and 3, a bevel of 5 becomes 0.99.
    const float bevel = std::min(d.bevel, 0.99f * std::min({h.x, h.y, h.z}));
    if (bevel <= 0) return AddBox(b, d);
    // Gives the corner point that lies on the face of `axis`, in the octant chosen by the signs.
    // With half sizes of 1 and a bevel of 0.2, the all-positive corner has the points (1, 0.8,
    // 0.8), (0.8, 1, 0.8) and (0.8, 0.8, 1).
    auto corner = [&](int axis, Vec3 s) {
        Vec3 p;
        for (int i = 0; i < 3; ++i) p[i] = s[i] * (i == axis ? h[i] : h[i] - bevel);
        return d.center + p;
    };
    auto signs = [](int axis, float sa, int u, float su, int v, float sv) {
        Vec3 s;
        s[axis] = sa;
        s[u] = su;
        s[v] = sv;
        return s;
    };
    const float around[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (const float s : {-1.0f, 1.0f}) {
            Vec3 p[4];
            for (int i = 0; i < 4; ++i) p[i] = corner(axis, signs(axis, s, u, around[i][0], v, around[i][1]));
            b.ConvexQuad(p[0], p[1], p[2], p[3], d.center);
        }
        // The chamfers of the four edges that run along this axis.
        for (const auto& e : around) {
            // Both ends of an edge share their u and v signs and differ along the axis. The strip
            // joins the edge of the u face to the edge of the v face.
            const Vec3 lo = signs(axis, -1, u, e[0], v, e[1]), hi = signs(axis, 1, u, e[0], v, e[1]);
            b.ConvexQuad(corner(u, lo), corner(u, hi), corner(v, hi), corner(v, lo), d.center);
        }
    }
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
            for (const float sz : {-1.0f, 1.0f}) {
                const Vec3 s{sx, sy, sz};
                b.ConvexTri(corner(0, s), corner(1, s), corner(2, s), d.center);
            }
}

void AddCylinder(Builder& b, const MeshDesc& d, bool cone) {
    const Vec3 h = d.size * 0.5f;
    const int segments = std::max(3, d.segments);
    // Profiles run from top to bottom and begin and end on the axis, which closes the solid with
    // caps. The cone needs no top cap, as its first point is the tip.
    const ProfilePoint cylinder[] = {{0, h.y}, {1, h.y}, {1, -h.y}, {0, -h.y}};
    const ProfilePoint pointed[] = {{0, h.y}, {1, -h.y}, {0, -h.y}};
    if (cone)
        Lathe(b, pointed, 3, d.center, h.x, h.z, segments);
    else
        Lathe(b, cylinder, 4, d.center, h.x, h.z, segments);
}

void AddSphere(Builder& b, const MeshDesc& d) {
    const Vec3 h = d.size * 0.5f;
    // Two rings is the least that encloses a volume: top pole, equator, bottom pole.
    const int rings = std::max(2, d.rings);
    std::vector<ProfilePoint> profile(static_cast<std::size_t>(rings) + 1);
    for (int i = 0; i <= rings; ++i) {
        const float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The poles are set to 0 by hand because sin of a rounded pi is not exactly 0, and Lathe
        // tests for exactly 0.
        const bool pole = i == 0 || i == rings;
        profile[static_cast<std::size_t>(i)] = {pole ? 0.0f : std::sin(t), h.y * std::cos(t)};
    }
    Lathe(b, profile.data(), rings + 1, d.center, h.x, h.z, std::max(3, d.segments));
}

void AddCapsule(Builder& b, const MeshDesc& d) {
    const Vec3 h = d.size * 0.5f;
    const int rings = std::max(1, d.rings);
    // For a size of (1, 2, 1) the half sizes are 0.5, 1 and 0.5, so the caps are 0.5 high and the
    // straight part runs from -0.5 to 0.5. A capsule too short for a straight part gets 0 there.
    const float cap = std::min(h.y, std::min(h.x, h.z));  // height of each cap
    const float straight = h.y - cap;                     // half the straight part
    std::vector<ProfilePoint> profile;
    // The angle runs from 0 to a quarter turn in the first half and on to a half turn in the
    // second. Both halves include the equator, and the band between those two points is the
    // straight wall. If the straight part is 0 they coincide, and Tri drops the band.
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i <= rings; ++i) {
            const float t =
                0.5f * kPi * (static_cast<float>(half) + static_cast<float>(i) / static_cast<float>(rings));
            const bool pole = (half == 0 && i == 0) || (half == 1 && i == rings);
            profile.push_back(
                {pole ? 0.0f : std::sin(t), (half == 0 ? straight : -straight) + cap * std::cos(t)});
        }
    Lathe(b, profile.data(), static_cast<int>(profile.size()), d.center, h.x, h.z, std::max(3, d.segments));
}

void AddTorus(Builder& b, const MeshDesc& d) {
    const Vec3 h = d.size * 0.5f;
    // The ring lies in the xy plane. Taking the tube from its half sizes keeps the outer edge
    // within x and y: with half sizes (1, 1, 0.2) the tube is 0.2 and the ring radius 0.8.
    const float tube = std::min({h.z, h.x, h.y});
    const float rx = h.x - tube, ry = h.y - tube;
    const int segments = std::max(3, d.segments), sides = std::max(3, d.rings);
    auto ringCenter = [&](int i) {
        const float a = kTwoPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        return Vec3{rx * std::cos(a), ry * std::sin(a), 0};
    };
    auto at = [&](int i, int j) {
        const float a = kTwoPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        const float v = kTwoPi * static_cast<float>(j % sides) / static_cast<float>(sides);
        const Vec3 out{std::cos(a), std::sin(a), 0};
        return d.center + ringCenter(i) + out * (tube * std::cos(v)) + Vec3{0, 0, tube * std::sin(v)};
    };
    for (int i = 0; i < segments; ++i) {
        // A torus is not convex: its inner faces look towards the centre of the hole. Outward is
        // therefore measured from the middle of this stretch of tube, not from the shape's centre.
        const Vec3 axis = d.center + (ringCenter(i) + ringCenter(i + 1)) * 0.5f;
        for (int j = 0; j < sides; ++j) {
            const Vec3 p0 = at(i, j), p1 = at(i + 1, j), p2 = at(i + 1, j + 1), p3 = at(i, j + 1);
            b.Quad(p0, p1, p2, p3, (p0 + p1 + p2 + p3) / 4.0f - axis);
        }
    }
}

void AddSpikes(Builder& b, const MeshDesc& d) {
    const Vec3 h = d.size * 0.5f;
    const int n = std::max(1, d.count);
    // The footprint is split into n by n cells with one cone filling each. With a width of 4 and n
    // = 2, cells are 2 wide and their centres are at -1 and 1.
    const float cellX = d.size.x / static_cast<float>(n), cellZ = d.size.z / static_cast<float>(n);
    const ProfilePoint spike[] = {{0, h.y}, {1, -h.y}, {0, -h.y}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const Vec3 c = d.center + Vec3{-h.x + (static_cast<float>(i) + 0.5f) * cellX, 0,
                                           -h.z + (static_cast<float>(j) + 0.5f) * cellZ};
            Lathe(b, spike, 3, c, cellX * 0.5f, cellZ * 0.5f, std::max(3, d.segments));
        }
}

// A star outline of teeth, each rising slowly to its tip and dropping steeply, pushed out along z.
void AddBlade(Builder& b, const MeshDesc& d) {
    const Vec3 h = d.size * 0.5f;
    const int teeth = std::max(3, d.count);
    // Valleys keep at least a tenth of the radius, so the outline does not collapse onto the
    // centre.
    const float valley = 1.0f - Clamp(d.toothDepth, 0.0f, 0.9f);
    std::vector<Vec3> outline;
    for (int k = 0; k < teeth; ++k) {
        const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(teeth);
        // The tip sits three quarters of the way to the next valley. With four teeth, the first
        // valley is at 0 degrees, its tip at 67.5 and the next valley at 90.
        const float tip = a + 0.75f * kTwoPi / static_cast<float>(teeth);
        outline.push_back({h.x * valley * std::cos(a), h.y * valley * std::sin(a), 0});
        outline.push_back({h.x * std::cos(tip), h.y * std::sin(tip), 0});
    }
    const Vec3 front{0, 0, h.z}, back{0, 0, -h.z};
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec3 p = outline[i], q = outline[(i + 1) % outline.size()];
        // A fan from the centre can fill this non-convex outline because its points go round in
        // steadily increasing angle.
        b.Tri(d.center + front, d.center + p + front, d.center + q + front, Vec3::Forward());
        b.Tri(d.center + back, d.center + p + back, d.center + q + back, -Vec3::Forward());
        const Vec3 e = q - p;  // the outline runs counter-clockwise, so outward is to its right
        b.Quad(d.center + p + front, d.center + q + front, d.center + q + back, d.center + p + back,
               {e.y, -e.x, 0});
    }
}

// Each chevron is two boxes: the arm along x with the tip's corner, and the rest of the arm along z.
void AddChevrons(Builder& b, const MeshDesc& d) {
    const Vec3 h = d.size * 0.5f;
    const int n = std::max(1, d.count);
    // A chevron spans two steps and starts one step after the previous one, so n of them fill n +
    // 1 steps. With a size of 4 and n = 3 the step is 1, the starts are -2, -1 and 0, and the last
    // ends at 2.
    const float stepX = d.size.x / static_cast<float>(n + 1), stepZ = d.size.z / static_cast<float>(n + 1);
    // Here the bevel is the arm's width. Keeping it under one step prevents neighbouring chevrons
    // from overlapping.
    const float width = Clamp(d.bevel, 0.0f, 0.99f * std::min(stepX, stepZ));
    auto box = [&](float x0, float x1, float z0, float z1) {
        MeshDesc piece = MeshDesc::Box({x1 - x0, d.size.y, z1 - z0});
        piece.center = d.center + Vec3{(x0 + x1) / 2, 0, (z0 + z1) / 2};
        AddBox(b, piece);
    };
    for (int i = 0; i < n; ++i) {
        const float x = -h.x + stepX * static_cast<float>(i), z = -h.z + stepZ * static_cast<float>(i);
        box(x, x + 2 * stepX, z, z + width);
        box(x, x + width, z + width, z + 2 * stepZ);
    }
}

// A prism with a pointed top: its walls rise to 60% of its height, the point takes the rest.
void AddCrystals(Builder& b, const MeshDesc& d) {
    const Vec3 h = d.size * 0.5f;
    const int n = std::max(1, d.count);
    const float cellX = d.size.x / static_cast<float>(n), cellZ = d.size.z / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Heights alternate like a chessboard. With a size of 3, crystals are 3 or 2 high, all
            // standing on the bottom at -1.5. The shorter ones end at 0.5, still above the centre
            // height that Lathe uses as its inside point.
            const float height = (i + j) % 2 == 0 ? d.size.y : d.size.y * 2 / 3;
            const float top = -h.y + height, shoulder = -h.y + 0.6f * height;
            const ProfilePoint crystal[] = {{0, top}, {1, shoulder}, {1, -h.y}, {0, -h.y}};
            const Vec3 c = d.center + Vec3{-h.x + (static_cast<float>(i) + 0.5f) * cellX, 0,
                                           -h.z + (static_cast<float>(j) + 0.5f) * cellZ};
            // A radius of 0.3 of a cell leaves gaps between neighbours, unlike the spikes, whose
            // bases touch.
            Lathe(b, crystal, 4, c, cellX * 0.3f, cellZ * 0.3f, std::max(3, d.segments));
        }
}

}  // namespace

// The builder writes into the local mesh by reference. A shape value matching no case gives an
// empty mesh.
MeshData BuildMesh(const MeshDesc& desc) {
    MeshData mesh;
    Builder b(mesh);
    switch (desc.shape) {
        case MeshShape::Box:
            AddBox(b, desc);
            break;
        case MeshShape::BevelBox:
            AddBevelBox(b, desc);
            break;
        case MeshShape::Cylinder:
            AddCylinder(b, desc, false);
            break;
        case MeshShape::Cone:
            AddCylinder(b, desc, true);
            break;
        case MeshShape::Sphere:
            AddSphere(b, desc);
            break;
        case MeshShape::Capsule:
            AddCapsule(b, desc);
            break;
        case MeshShape::Torus:
            AddTorus(b, desc);
            break;
        case MeshShape::Spikes:
            AddSpikes(b, desc);
            break;
        case MeshShape::Blade:
            AddBlade(b, desc);
            break;
        case MeshShape::Chevrons:
            AddChevrons(b, desc);
            break;
        case MeshShape::Crystals:
            AddCrystals(b, desc);
            break;
    }
    return mesh;
}

}  // namespace vorla
