// SPDX-License-Identifier: MIT
#include "platform/physics/capsule_slide.h"

#include <cmath>
#include <limits>

namespace vorla {

namespace {

constexpr int kPushPasses = 4;
constexpr int kSlideSteps = 4;
constexpr float kTie = 1e-4f;  // contacts this close to the first one happen together
constexpr float kStill = 1e-7f;

// Pushes the capsule out of every shape it overlaps, a few passes for corners between two shapes. Each
// candidate keeps its last separation; `settled` tells that the last pass pushed nothing, so those are
// all from the capsule returned.
Capsule PushOut(Capsule cap, std::vector<SolidCandidate>& candidates, std::vector<SlideContact>& contacts,
                bool& settled) {
    settled = false;
    for (int pass = 0; pass < kPushPasses && !settled; ++pass) {
        settled = true;
        for (SolidCandidate& c : candidates) {
            c.rest = CapsuleSeparation(cap, *c.shape);
            if (c.rest.distance >= 0) continue;
            cap = cap.Moved(c.rest.normal * (kSkin - c.rest.distance));
            contacts.push_back({c.collider, c.rest.point, c.rest.normal, 0});
            c.touched = true;
            settled = false;
        }
    }
    return cap;
}

// The shapes within reach of where the slide started that no other contact met.
void AddResting(const Capsule& cap, bool settled, float within, std::vector<SolidCandidate>& candidates,
                std::vector<SlideContact>& contacts) {
    for (SolidCandidate& c : candidates) {
        if (c.touched) continue;
        if (!settled) c.rest = CapsuleSeparation(cap, *c.shape);
        if (c.rest.distance <= within) contacts.push_back({c.collider, c.rest.point, c.rest.normal, 0, true});
    }
}

// Keeps the rest of a move out of the planes touched so far: along the newest plane, and along the
// crease when it would run into the previous one.
Vec3 SlideAlong(Vec3 rest, Vec3 normal, bool hasPrevious, Vec3 previous) {
    rest -= normal * Dot(rest, normal);
    if (hasPrevious && Dot(rest, previous) < -kStill) {
        const Vec3 crease = Normalize(Cross(previous, normal));
        rest = crease * Dot(rest, crease);
    }
    return rest;
}

}  // namespace

Vec3 SlideCapsule(const Capsule& start, Vec3 displacement, std::vector<SolidCandidate>& candidates,
                  std::vector<SlideContact>& contacts, float restingWithin) {
    for (SolidCandidate& c : candidates) c.touched = false;
    bool settled = false;
    const Capsule from = PushOut(start, candidates, contacts, settled);
    Capsule cap = from;
    Vec3 rest = displacement;
    Vec3 previous;
    bool hasPrevious = false;
    float travelled = 0;
    for (int step = 0; step < kSlideSteps; ++step) {
        const float len = Length(rest);
        if (len < kStill) break;
        const Vec3 dir = rest / len;
        float first = std::numeric_limits<float>::infinity();
        const SolidCandidate* nearest = nullptr;
        for (SolidCandidate& c : candidates) {
            c.hit = SweepCapsule(cap, dir, len, *c.shape, kSkin, c.toi, c.at);
            if (c.hit && c.toi < first) {
                first = c.toi;
                nearest = &c;
            }
        }
        if (!nearest) {
            cap = cap.Moved(rest);
            break;
        }
        cap = cap.Moved(dir * first);
        travelled += first;
        for (SolidCandidate& c : candidates) {
            if (!c.hit || c.toi > first + kTie) continue;
            contacts.push_back({c.collider, c.at.point, c.at.normal, travelled});
            c.touched = true;
        }
        rest = SlideAlong(dir * (len - first), nearest->at.normal, hasPrevious, previous);
        previous = nearest->at.normal;
        hasPrevious = true;
    }
    if (restingWithin > 0) AddResting(from, settled, restingWithin, candidates, contacts);
    return cap.a - start.a;
}

}  // namespace vorla
