// SPDX-License-Identifier: MIT
// Moving a capsule among solid shapes: out of anything it overlaps, then along a displacement, sliding
// along what it meets. The character mover and the rigid bodies both move this way.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/shapes.h"

namespace vorla {

class Collider;

// The gap a moved capsule keeps to what it rests on, so that resting is not overlapping.
inline constexpr float kSkin = 0.002f;

struct SolidCandidate {
    Collider* collider = nullptr;
    const WorldShape* shape = nullptr;
    std::uint32_t id = 0;
    // Scratch of one sweep.
    bool hit = false;
    float toi = 0;
    Separation at;
    // Scratch of one slide.
    bool touched = false;  // already among the contacts
    Separation rest;       // from the capsule where the slide started
};

struct SlideContact {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float travelled = 0;
    bool resting = false;  // only lay within reach at the start; the capsule did not move into it
};

// Candidates come sorted by id, which breaks ties between equal contacts. Contacts come in the order
// they happened. With `restingWithin` > 0, the shapes that lay that close to the capsule where the slide
// started and were not met otherwise follow, by id, marked resting: a move away from a floor still
// knows it stood there. Returns how far the capsule moved.
Vec3 SlideCapsule(const Capsule& start, Vec3 displacement, std::vector<SolidCandidate>& candidates,
                  std::vector<SlideContact>& contacts, float restingWithin = 0);

}  // namespace vorla
