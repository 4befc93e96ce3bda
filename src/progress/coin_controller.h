// SPDX-License-Identifier: MIT
// A coin on the path: spins while placed; the runner's touch adds one coin, lifts it away and frees it.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class Collider;

class CoinController : public Behaviour {
public:
    Collider* meshCollider = nullptr;
    float speed = 0;  // degrees per frame, drawn at each enable

    void VisitReferences(const ReferenceMap& map) override;
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine Rotate();
    Routine Up();
};

}  // namespace vorla
