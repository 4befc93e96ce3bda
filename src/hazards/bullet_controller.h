// SPDX-License-Identifier: MIT
// The torus's bullet: flies straight along dir at the conductor's bulletSpeed and goes back to its
// pool once it is far above the view. It flies through everything; the runner's contacts kill.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class GameManager;

class BulletController : public Behaviour {
public:
    Vec3 dir;
    GameManager* gameManager = nullptr;

    static constexpr float kGoneAbove = 1.5f;  // viewport height

    void VisitReferences(const ReferenceMap& map) override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void Reset();
};

}  // namespace vorla
