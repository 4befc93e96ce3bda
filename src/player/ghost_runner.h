// SPDX-License-Identifier: MIT
// The ghost of the day's best daily run: a translucent runner that walks the pose track of that run,
// one pose an engine step from the level's load, as the live runner did. It has no collider and is no
// player, so it never touches anything and never scores; enemies chase the live runner alone.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace vorla {

struct GhostPose {
    Vec3 position;
    Quat rotation;
};
using GhostTrack = std::vector<GhostPose>;

class GhostRunner : public Behaviour {
public:
    GhostTrack track;

    void OnFrame() override;
    std::size_t step() const { return step_; }

private:
    std::size_t step_ = 0;
};

// Notes the live runner's pose at every engine step of the level, for a later run's ghost.
class GhostRecorder : public Behaviour {
public:
    static constexpr std::size_t kReservedSteps = 20 * 60 * 60;  // twenty minutes at 60 steps a second

    void OnCreate() override;
    void OnFrame() override;
    const GhostTrack& track() const { return track_; }
    GhostTrack TakeTrack() { return std::move(track_); }

private:
    GhostTrack track_;
};

}  // namespace vorla
