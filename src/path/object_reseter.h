// SPDX-License-Identifier: MIT
// The recycler: objects the runner has passed enter its trigger volume and go back to their pools;
// each recycled path piece makes the generator lay one more piece ahead.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace vorla {

class ObjectReseter : public Behaviour {
public:
    std::vector<std::string> listNotCreatePath;

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void ResetObject(SceneObject& object, bool createPath);
};

}  // namespace vorla
