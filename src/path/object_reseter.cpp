// SPDX-License-Identifier: MIT
#include "path/object_reseter.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "platform/log.h"
#include "platform/physics/collider.h"

namespace vorla {

void ObjectReseter::OnFirstFrame() {
    // What stands beside or on a path piece: the piece's own recycling lays the replacement.
    for (const char* tag : {"Rock", "Coin", "Obstacle", "TorusTrap"}) listNotCreatePath.emplace_back(tag);
}

void ObjectReseter::OnTriggerEnter(Collider& other) {
    const bool createPath =
        std::find(listNotCreatePath.begin(), listNotCreatePath.end(), other.Tag()) == listNotCreatePath.end();
    ResetObject(other.sceneObject(), createPath);
}

void ObjectReseter::ResetObject(SceneObject& object, bool createPath) {
    Log::Info(object.name());
    GameManager& manager = *GameManager::Instance;
    manager.HandBack(object);
    if (!createPath) return;
    if (manager.isEasy)
        manager.CreatePathEasy();
    else
        manager.CreatePath();
}

}  // namespace vorla
