// SPDX-License-Identifier: MIT
// A procedural mesh, described rather than stored: a shape with its sizes and segment counts. The
// description is a small value, so pools and templates copy it freely; the backend tessellates each
// distinct description once (see BuildMesh) and groups draws by it.
//
// Every shape fills exactly its local bounds: `size` is the full width, height and depth of the box
// around it and `center` that box's centre. Axes: cylinders, cones, spheres, capsules and spikes
// stand along y; a torus and a blade lie in the x-y plane and face along z (a blade spins about z).
// Chevrons are flat in the x-z plane: `count` of them, each an L whose arms run along +x and +z from
// its tip, twice as long as the step between tips, `bevel` wide, size.y thick. Crystals have
// `segments` sides; every other one (as on a chessboard) reaches the top, the rest two thirds of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/math.h"
#include "platform/render/bounds.h"

namespace vorla {

enum class MeshShape : std::uint8_t {
    Box,
    BevelBox,  // a box with chamfered edges and corners
    Cylinder,
    Cone,      // base at the bottom, apex at the top
    Sphere,    // an ellipsoid when the sizes differ
    Capsule,   // hemispheres on a cylinder; a squashed sphere when shorter than wide
    Torus,     // ring around z: size.x, size.y are outer diameters, size.z the tube's diameter
    Spikes,    // a count x count grid of spikes on the base of the box, tips at its top
    Blade,     // a toothed disc, size.z thick
    Chevrons,  // a row of right-angled chevrons along the x-z diagonal, tips towards -x -z
    Crystals,  // a count x count grid of pointed prisms on the base of the box, alternately shorter
};

struct MeshDesc {
    MeshShape shape = MeshShape::Box;
    Vec3 size = Vec3::One();
    Vec3 center;
    int segments = 16;         // around the axis; sides of each spike
    int rings = 8;             // latitude bands (sphere, each capsule cap); sides of the torus tube
    int count = 4;             // spikes or crystals per side of the grid; teeth of a blade; chevrons
    float bevel = 0.1f;        // chamfer width of a bevelled box, arm width of chevrons, in units
    float toothDepth = 0.15f;  // blade teeth, as a fraction of the radius

    static MeshDesc Box(Vec3 size) { return Of(MeshShape::Box, size); }
    static MeshDesc BevelBox(Vec3 size, float bevel) {
        MeshDesc d = Of(MeshShape::BevelBox, size);
        d.bevel = bevel;
        return d;
    }
    static MeshDesc Cylinder(float diameter, float height, int segments = 16) {
        return Of(MeshShape::Cylinder, {diameter, height, diameter}, segments);
    }
    static MeshDesc Cone(float diameter, float height, int segments = 16) {
        return Of(MeshShape::Cone, {diameter, height, diameter}, segments);
    }
    static MeshDesc Sphere(float diameter, int segments = 16, int rings = 8) {
        return Of(MeshShape::Sphere, {diameter, diameter, diameter}, segments, rings);
    }
    static MeshDesc Capsule(float diameter, float height, int segments = 16, int rings = 4) {
        return Of(MeshShape::Capsule, {diameter, height, diameter}, segments, rings);
    }
    static MeshDesc Torus(float outerDiameter, float tubeDiameter, int segments = 24, int rings = 8) {
        return Of(MeshShape::Torus, {outerDiameter, outerDiameter, tubeDiameter}, segments, rings);
    }
    static MeshDesc Spikes(Vec3 size, int perSide, int sides = 4) {
        MeshDesc d = Of(MeshShape::Spikes, size, sides);
        d.count = perSide;
        return d;
    }
    static MeshDesc Blade(float diameter, float thickness, int teeth = 12) {
        MeshDesc d = Of(MeshShape::Blade, {diameter, diameter, thickness});
        d.count = teeth;
        return d;
    }
    static MeshDesc Chevrons(Vec3 size, int count, float armWidth) {
        MeshDesc d = Of(MeshShape::Chevrons, size);
        d.count = count;
        d.bevel = armWidth;
        return d;
    }
    static MeshDesc Crystals(Vec3 size, int perSide, int sides = 6) {
        MeshDesc d = Of(MeshShape::Crystals, size, sides);
        d.count = perSide;
        return d;
    }
    MeshDesc At(Vec3 c) const {
        MeshDesc d = *this;
        d.center = c;
        return d;
    }

    Bounds localBounds() const { return {center, size * 0.5f}; }
    bool operator==(const MeshDesc&) const = default;

private:
    static MeshDesc Of(MeshShape shape, Vec3 size, int segments = 16, int rings = 8) {
        MeshDesc d;
        d.shape = shape;
        d.size = size;
        d.segments = segments;
        d.rings = rings;
        return d;
    }
};

// For the backend's cache of tessellated meshes.
struct MeshDescHash {
    std::size_t operator()(const MeshDesc& d) const;
};

}  // namespace vorla
