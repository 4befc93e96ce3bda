// SPDX-License-Identifier: MIT
// The two single-instance policies of the game's managers.
#pragma once

#include "platform/engine.h"

namespace vorla {

// Keep the first: a later duplicate destroys its own scene object at once. The kept one outlives
// scene loads. Returns false for a duplicate, which should do nothing more.
template <class T>
bool KeepFirstInstance(T*& instance, T& self) {
    if (instance && instance != &self) {
        Engine& engine = self.sceneObject().engine();
        engine.DestroyImmediate(self.sceneObject());
        return false;
    }
    instance = &self;
    self.sceneObject().engine().KeepAcrossLoads(self.sceneObject());
    return true;
}

// Replace: the old instance's scene object is destroyed at once and the new one takes over.
template <class T>
void ReplaceInstance(T*& instance, T& self) {
    if (instance && instance != &self) {
        T* old = instance;
        old->sceneObject().engine().DestroyImmediate(old->sceneObject());
    }
    instance = &self;
}

// For OnDestroy: forget the instance if it is this one.
template <class T>
void ReleaseInstance(T*& instance, T& self) {
    if (instance == &self) instance = nullptr;
}

}  // namespace vorla
