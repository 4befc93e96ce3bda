// SPDX-License-Identifier: MIT
// A thorn trap: its spikes lie in the plate until the runner touches it, then the trap springs 0.6 up in
// 0.1 s. Nothing lowers it; handing the trap back to its pool puts it back at the origin.
#pragma once

#include "platform/behaviour.h"
#include "platform/event.h"

namespace vorla {

class ThornTrapController : public Behaviour {
public:
    // For tools: raised each time the thorns spring.
    static Event<ThornTrapController&> Sprung;

    static constexpr float kRise = 0.6f;
    static constexpr float kRiseTime = 0.1f;

    // Authored, may be empty: the block under the plate. It stays where it was laid while the rest
    // rises, so the spikes are seen to come out of it.
    SceneObject* base = nullptr;

    // How many times its thorns have sprung, for tools.
    int springs = 0;

    void VisitReferences(const ReferenceMap& map) override { map(base); }
    void OnCreate() override;
    void OnEnable() override;
    void GoUp();
    Routine Up();

private:
    Vec3 baseLocal_;
};

}  // namespace vorla
