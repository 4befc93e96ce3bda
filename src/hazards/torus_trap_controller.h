// SPDX-License-Identifier: MIT
// A torus beside a turn block: once placed it watches the runner, and the first time the runner comes
// onto the line of the torus's run it fires one bullet back down that run. One shot per enabling.
#pragma once

#include "platform/behaviour.h"
#include "platform/event.h"

namespace vorla {

class GameManager;
class ParticleSystem;
class PlayerController;

class TorusTrapController : public Behaviour {
public:
    // For tools: raised with the torus and the bullet it fired.
    static Event<TorusTrapController&, SceneObject&> Fired;

    GameManager* gameManager = nullptr;
    PlayerController* playerControl = nullptr;
    Vec3 size;
    bool checkXPos = false;
    float checkPos = 0;
    ParticleSystem* glow = nullptr;  // scene: the sparks about its eye, streaming while it watches

    static constexpr float kPlacedPoll = 0.1f;

    void VisitReferences(const ReferenceMap& map) override;
    void OnCreate() override;
    void OnEnable() override;

    void Fire();

private:
    Routine CheckPosition();
    Routine CheckAndFire();
    void ShowWatching(bool watching);
};

// To the nearest whole number, halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
float RoundHalfEven(float value);

}  // namespace vorla
